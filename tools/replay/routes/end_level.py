"""Route plan: EndLevel, the last room, to the portal back to Level1."""

from .common import Recorder, plan, take_portal


@plan("EndLevel.txt")
def end_level(replay):
    r = Recorder(replay, """
EndLevel (id 30), the last room, from its start to the portal back to Level1.""")
    r.comment("Start the level directly: it has no hub button.")
    r.do("level 30")
    r.until("the player lands", lambda s: s.level == 30 and s.y == 394 and s.ys == 0)
    r.comment("Walk right under THE END to the portal.")
    take_portal(r, lambda s: s.x >= 1052, 12, "EndLevel.txt")
