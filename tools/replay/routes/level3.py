"""Route plan: Level3 from the hub to its exit portal, and its bonus route."""

from .common import Recorder, from_hub, plan, run_jump, stop, take_portal, through, use, walk


@plan("level3.txt", bonus="level3_bonus.txt")
def level3(replay, bonus=False):
    r = Recorder(replay, """
Level3 (id 14) from the hub's third button to the exit portal.""")
    from_hub(r, 160, 14, 364)

    r.comment("The lever opens the first door.")
    use(r, 305, "the first lever")
    walk(r, "RIGHT", "checkpoint 2", lambda s: s.checkpoint == 2)

    r.comment("Two levers: the first toggles both doors, the second (on from the\n"
              "start) the second door; both together open the way.")
    use(r, 515, "the lever of both doors")
    use(r, 575, "the lever of the second door")
    walk(r, "RIGHT", "checkpoint 3", lambda s: s.checkpoint == 3)

    r.comment("Stand on the lift beside its lever and start it; hold right while it\n"
              "climbs, to step onto the plateau at the top.")
    use(r, 950, "the lift's lever")
    r.do("down RIGHT")
    r.until("on the plateau", lambda s: s.x >= 990 and s.y == 244 and s.ys == 0, limit=300)
    if bonus:
        level3_bonus(r)
        return

    r.comment("Jump onto the ledge for the key and carry it into the door.")
    run_jump(r, 1118, lambda s: s.x >= 1142 and s.y == 214, "the key's ledge")
    walk(r, "RIGHT", "through the key's door", lambda s: s.checkpoint == 5)

    r.comment("The second key, onto the hatch: it opens under the player.")
    walk(r, "RIGHT", "on the hatch", lambda s: s.x >= 1550)
    r.do("up RIGHT")
    r.until("down in the exit room", lambda s: s.y == 364 and s.ys == 0)
    take_portal(r, lambda s: s.x >= 1832 and s.y == 364, 15, "level3.txt")


def level3_bonus(r):
    r.comment("Back to the plateau's edge and jump the shaft to the ledge on the left\n"
              "while the lift is low; the key there opens the bonus door.")
    walk(r, "RIGHT", "a run-up", lambda s: s.x >= 1040)
    stop(r)
    start = r.mark()
    for w in range(0, 160, 4):
        r.wait(w)
        r.do("down LEFT")
        if r.find(lambda s: s.x <= 992, 100) is not None:
            r.do("tap SPACE")
            if through(r, "LEFT", lambda s: s.x <= 920 and s.y == 214 and s.ys == 0, 100):
                break
        r.back(start)
    else:
        r.dump()
        raise RuntimeError("never reached: the bonus ledge")
    walk(r, "LEFT", "through the bonus door", lambda s: s.x <= 798)
    r.do("up LEFT")
    r.until("stopped", lambda s: s.xs == 0)
    r.do("tap E")
    r.until("level 3 starts", lambda s: s.level == 3, limit=2)
    r.save("level3_bonus.txt")
