"""Route plan: UnsavedLevel, started by its file."""

from .common import plan, start_by_file, take_portal


@plan("UnsavedLevel.txt")
def unsaved_level(replay):
    r = start_by_file(replay, "UnsavedLevel", " from its start to the portal to Level1.", "room", 394)
    r.comment("Walk right onto the portal.")
    take_portal(r, lambda s: s.x >= 535, 12, "UnsavedLevel.txt")
