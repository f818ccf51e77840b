"""Route plan: UnsavedLevel2, started by its file."""

from .common import plan, start_by_file, stop, walk


@plan("UnsavedLevel2.txt")
def unsaved_level2(replay):
    r = start_by_file(replay, "UnsavedLevel2", " from its start to the portal to Level1.", "room", 394)
    r.comment("Walk left onto the portal.")
    walk(r, "LEFT", "on the portal", lambda s: s.x <= 80)
    stop(r, "LEFT")
    r.do("tap E")
    r.until("level 12 starts", lambda s: s.level == 12, limit=2)
    r.save("UnsavedLevel2.txt")
