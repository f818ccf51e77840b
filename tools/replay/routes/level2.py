"""Route plan: Level2 from the hub to its exit portal, and its bonus route."""

from .common import Recorder, from_hub, mover_path, plan, run_jump, stand_at, step_off, stop, strobe_on, take_portal, timed, wait_for_mover, walk


@plan("level2.txt", bonus="level2_bonus.txt")
def level2(replay, bonus=False):
    r = Recorder(replay, """
Level2 (id 13) from the hub's second button to the exit portal.""")
    from_hub(r, 96, 13, 364)

    r.comment("With the strobe off the cyan laser is always on: walking into it\n"
              "kills, and the player is back at checkpoint 2.")
    walk(r, "RIGHT", "checkpoint 2", lambda s: s.checkpoint == 2)
    walk(r, "RIGHT", "the respawn", lambda s: s.x == 420 and s.y == 360)
    r.do("up RIGHT")
    r.until("standing again", lambda s: s.y == 364 and s.ys == 0)

    r.comment("Strobe on, rate 4 (a flash every 40 steps); walk through between flashes.")
    strobe_on(r, 4)
    stand_at(r, 560, "before the laser")
    timed(r, "the cyan laser", lambda s: s.x >= 620)

    r.comment("At the spike pit, rate 1 brings the orange blocks over at a pixel a\n"
              "step; rate 4 holds them while the player steps on.")
    walk(r, "RIGHT", "checkpoint 3", lambda s: s.checkpoint == 3)
    stand_at(r, 855, "the edge of the pit")
    r.do("tap 1")
    wait_for_mover(r, "the blocks at this side",
                   lambda h: mover_path(h, 13, 870, 870, 990, 5, 2),
                   lambda x: x <= 875)
    r.do("tap 4")
    r.wait(2)
    walk(r, "RIGHT", "on the blocks", lambda s: s.x >= 885 and s.y == 364)
    r.do("up RIGHT")
    r.comment("Rate 1: ride across and step off onto the far ledge.")
    r.do("tap 1")
    wait_for_mover(r, "the blocks at the far side",
                   lambda h: mover_path(h, 13, 870, 870, 990, 5, 2), lambda x: x >= 990)
    r.comment("Rate 4 again holds them at the far side while the player steps off.")
    r.do("tap 4")
    walk(r, "RIGHT", "the far ledge", lambda s: s.x >= 1055 and s.y == 364 and s.ys == 0)

    r.comment("The spike run: checkpoint 4, then four rows of spikes to jump.")
    walk(r, "RIGHT", "checkpoint 4", lambda s: s.checkpoint == 4)
    run_jump(r, 1215, lambda s: s.x >= 1262 and s.y == 364, "the first spike")
    if bonus:
        level2_bonus(r)
        return
    for edge, land, what in ((1336, 1412, "the second row"), (1485, 1532, "the third"),
                             (1576, 1652, "the fourth")):
        run_jump(r, edge, lambda s, l=land: s.x >= l and s.y == 364, what)
    r.comment("On to the exit portal.")
    take_portal(r, lambda s: s.x >= 1832 and s.y == 364, 14, "level2.txt")


def level2_bonus(r):
    r.comment("Back from the first spike's landing to the ladder: climb it to the\n"
              "upper corridor and its two cyan lasers.")
    stop(r)
    walk(r, "LEFT", "the ladder", lambda s: s.x <= 1270)
    stop(r, "LEFT")
    r.do("down UP")
    step_off(r, 205, 1295, 214, "the upper floor")
    walk(r, "RIGHT", "checkpoint 5", lambda s: s.checkpoint == 5)
    stop(r)
    r.do("tap 4")
    r.wait(2)
    stand_at(r, 1400, "before the lasers")
    timed(r, "the two cyan lasers", lambda s: s.x >= 1510)
    take_portal(r, lambda s: s.x >= 1652, 2, "level2_bonus.txt", what="on the bonus portal")
