"""Route plan: draftLevel2, the bonus room behind Level2."""

from .common import Recorder, mover_path, plan, stand_at, strobe_on, take_portal, timed, wait_for_mover, walk


@plan("draftLevel2.txt")
def draft_level2(replay):
    r = Recorder(replay, """
draftLevel2 (id 2), the bonus room behind Level2, from its start to the exit portal.""")
    r.comment("Start the level directly: it has no hub button.")
    r.do("level 2")
    r.until("the player lands", lambda s: s.level == 2 and s.y == 364 and s.ys == 0)
    r.comment("Strobe on, rate 4 (a flash every 14 steps): a running start through\n"
              "both lasers between two flashes.")
    strobe_on(r, 4)
    timed(r, "the two lasers", lambda s: s.x >= 225, waits=range(14))
    walk(r, "RIGHT", "checkpoint 2", lambda s: s.checkpoint == 2)
    stand_at(r, 315, "the edge of the pit")
    r.comment("Wait for the orange block at this side, step on, ride at rate 1.")
    wait_for_mover(r, "the block at this side",
                   lambda h: mover_path(h, 2, 330, 330, 450, 5, 2), lambda x: x <= 333)
    walk(r, "RIGHT", "on the block", lambda s: s.x >= 338 and s.y == 364)
    r.do("up RIGHT")
    r.do("tap 1")
    wait_for_mover(r, "the block at the far side",
                   lambda h: mover_path(h, 2, 330, 330, 450, 5, 2), lambda x: x >= 450)
    r.do("tap 4")
    walk(r, "RIGHT", "checkpoint 3", lambda s: s.checkpoint == 3 and s.y == 364 and s.ys == 0)
    stand_at(r, 505, "before the doorway")
    timed(r, "the doorway's laser", lambda s: s.x >= 555, waits=range(14))
    take_portal(r, lambda s: s.x >= 572, 14, "draftLevel2.txt")
