"""Route plan: Level5 from the hub to its exit portal, and its bonus route."""

from .common import Recorder, climb, from_hub, plan, run_jump, stand_at, stop, strobe_on, take_portal, timed, walk


@plan("level5.txt", bonus="level5_bonus.txt")
def level5(replay, bonus=False):
    r = Recorder(replay, """
Level5 (id 16) from the hub's fourth button to the exit portal.""")
    from_hub(r, 224, 16, 244)

    r.comment("Up the two steps to the lever: it switches the red laser off.")
    run_jump(r, 192, lambda s: s.x >= 212 and s.y == 214, "the first step", runup=30)
    r.do("up RIGHT")
    r.until("stopped", lambda s: s.xs == 0)
    walk(r, "RIGHT", "the second step", lambda s: s.x >= 222)
    r.do("tap SPACE")
    r.until("over the second step", lambda s: s.x >= 250)
    r.do("up RIGHT")
    r.until("on the second step", lambda s: s.y == 184 and s.ys == 0)
    r.until("stopped", lambda s: s.xs == 0)
    r.do("tap E")
    r.wait(2)
    r.comment("Down and through the red laser, now off.")
    walk(r, "RIGHT", "checkpoint 2", lambda s: s.checkpoint == 2)

    r.comment("Strobe on, rate 4; one cyan laser, then two.")
    stop(r)
    strobe_on(r, 4)
    stand_at(r, 620, "before the cyan laser")
    timed(r, "the cyan laser", lambda s: s.x >= 680)
    stand_at(r, 860, "before the two lasers")
    timed(r, "the two cyan lasers", lambda s: s.x >= 975)

    r.comment("Drop down the shaft through the horizontal laser between flashes.")
    walk(r, "RIGHT", "checkpoint 4", lambda s: s.checkpoint == 4)
    stand_at(r, 1115, "the edge of the shaft")
    timed(r, "the laser across the shaft", lambda s: s.y == 394 and s.ys == 0)

    r.comment("The doorway of two stacked cyan lasers.")
    walk(r, "RIGHT", "checkpoint 5", lambda s: s.checkpoint == 5)
    stand_at(r, 1340, "before the doorway")
    timed(r, "the doorway", lambda s: s.x >= 1400)
    if bonus:
        level5_bonus(r)
        return
    take_portal(r, lambda s: s.x >= 1832 and s.y == 394, 17, "level5.txt")


def level5_bonus(r):
    r.comment("Up the ladder to the three lasers side by side in front of the bonus portal.")
    walk(r, "RIGHT", "the ladder", lambda s: s.x >= 1507)
    climb(r, 148, 1535, 154, "the upper floor")
    stand_at(r, 1585, "before the three lasers")
    timed(r, "the three lasers", lambda s: s.x >= 1695)
    take_portal(r, lambda s: s.x >= 1772, 5, "level5_bonus.txt", what="on the bonus portal")
