"""Route plan: UnsavedLevel3, started by its file."""

from .common import plan, start_by_file, take_portal, walk


@plan("UnsavedLevel3.txt")
def unsaved_level3(replay):
    r = start_by_file(replay, "UnsavedLevel3", " from its start up the step to the portal to Level1.", "room", 394)
    r.comment("Jump onto the step and walk onto the portal.")
    walk(r, "RIGHT", "the foot of the step", lambda s: s.x >= 362)
    r.do("tap SPACE")
    r.until("on the step", lambda s: s.y == 364 and s.ys == 0)
    take_portal(r, lambda s: s.x >= 425, 12, "UnsavedLevel3.txt")
