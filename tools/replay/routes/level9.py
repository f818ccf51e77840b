"""Route plan: Level9 from the hub to its exit portal, and its bonus route."""

from .common import Recorder, attempt, from_hub, hops, plan, run_jump, stand_at, step_onto, stop, strobe_on, take_portal, through, walk


def hop_from(rec, what, x0, offsets, tryit):
    """For obstacles that hang still: tries hopping from each starting point
    `x0` + offset in turn, walking there first."""
    start = rec.mark()
    for dx in offsets:
        walk(rec, "RIGHT", f"{what}: the start", lambda s, x=x0 + dx: s.x >= x)
        stop(rec)
        if tryit(rec):
            return dx
        rec.back(start)
    rec.dump()
    raise RuntimeError(f"no start gets past {what}")


def climb_past(top, edge, floor):
    """A try that climbs a ladder to `top` and steps right off it onto the
    floor at `floor`, alive."""
    def tryit(rec):
        if not through(rec, "RIGHT", lambda s: s.x >= 684, 60):
            return False
        rec.do("up RIGHT")
        if not through(rec, "UP", lambda s: s.y <= top, 300):
            return False
        if not through(rec, "RIGHT", lambda s: s.x >= edge and s.y == floor and s.ys == 0, 100):
            return False
        rec.do("up UP")
        rec.do("up RIGHT")
        return True
    return tryit


@plan("level9.txt", bonus="level9_bonus.txt")
def level9(replay, bonus=False):
    r = Recorder(replay, f"""
Level9 (id 20) from the hub's seventh button to the {"bonus" if bonus else "exit"} portal.""")
    from_hub(r, 416, 20, 364)

    r.comment("Hop along the low corridor over the gun's shots and onto the gun.")
    stand_at(r, 150, "the corridor")
    attempt(r, "the corridor gun", range(0, 90, 3),
            hops(lambda s: s.x >= 512 and s.y == 334 and s.ys == 0))
    walk(r, "RIGHT", "checkpoint 2", lambda s: s.checkpoint == 2)
    stand_at(r, 660, "before the ladder")

    r.comment("Climb the ladder between two of the shots that come down its shaft.")
    attempt(r, "the shaft", range(0, 300, 5), climb_past(182, 722, 184))
    walk(r, "RIGHT", "checkpoint 3", lambda s: s.checkpoint == 3)

    r.comment("Strobe on, rate 4: the cyan shots only hurt in a flash; hop through\n"
              "them and over their gun, then over the hanging orange shots and\n"
              "their gun.")
    stop(r)
    strobe_on(r, 4)
    attempt(r, "the cyan shots", range(0, 120, 3),
            hops(lambda s: s.x >= 1058 and s.y == 184 and s.ys == 0))
    hop_from(r, "the orange shots", 1062, range(0, 90, 3),
             hops(lambda s: s.x >= 1356 and s.y == 184 and s.ys == 0))
    if bonus:
        level9_bonus(r)
        return

    r.comment("Down to the lower floor and under the slab: a laser eats the first\n"
              "gun's shots, the cyan check gate the second's; the third's cyan shots\n"
              "pass it and only hurt in a flash.")
    walk(r, "RIGHT", "checkpoint 4", lambda s: s.checkpoint == 4 and s.ys == 0)
    stop(r)
    attempt(r, "under the slab", range(0, 120, 3),
            step_onto("RIGHT", lambda s: s.x >= 1800, limit=250))
    take_portal(r, lambda s: s.x >= 1832 and s.y == 364, 21, "level9.txt")


def level9_bonus(r):
    r.comment("A running jump from the end of the upper floor onto the slab, then\n"
              "over the three guns in its holes: their shots go down, not up.")
    run_jump(r, 1436, lambda s: s.x >= 1500 and s.y == 244, "onto the slab")
    for gun, slab in ((1560, 1590), (1650, 1680), (1740, 1770)):
        over_gun(r, gun, slab)
    r.comment("On the bonus portal, beside the last gun.")
    r.do("tap E")
    r.until("level 9 starts", lambda s: s.level == 9, limit=2)
    r.save("level9_bonus.txt")


def over_gun(r, gun, slab):
    """On the slab, jumps over the gun at `gun` onto the slab beyond, whose
    left edge is at `slab`."""
    walk(r, "RIGHT", "the foot of a gun", lambda s: s.x >= gun - 16)
    r.do("tap SPACE")
    r.until("over the gun", lambda s: s.x >= slab + 2 and s.y == 244 and s.ys == 0, limit=100)
    stop(r)
