"""Route plan: Level10 from the hub to its exit portal, and its bonus route."""

from .common import Recorder, attempt, climb, from_hub, hops, plan, run_jump, stand_at, step_onto, stop, strobe_on, take_portal, timed, use, walk


@plan("level10.txt", bonus="level10_bonus.txt")
def level10(replay, bonus=False):
    r = Recorder(replay, f"""
Level10 (id 21) from the hub's eighth button to the {"bonus" if bonus else "exit"} portal.""")
    from_hub(r, 480, 21, 364)

    r.comment("Hop onto the platform, over the monster patrolling it and down its far end.")
    stand_at(r, 150, "before the platform")
    attempt(r, "the platform's monster", range(0, 400, 5),
            hops(lambda s: s.x >= 520 and s.y == 364 and s.ys == 0))
    walk(r, "RIGHT", "checkpoint 2", lambda s: s.checkpoint == 2)

    r.comment("Throw the lever: the node that turned the second monster back goes off,\n"
              "and the monster walks on into the spike pit. Then jump the pit.")
    use(r, 602, "the lever")
    r.wait(420)
    run_jump(r, 910, lambda s: s.x >= 992 and s.y == 364, "the spike pit")
    walk(r, "RIGHT", "checkpoint 3", lambda s: s.checkpoint == 3)
    if bonus:
        level10_bonus(r)
        return

    r.comment("At the door: the monster in the box above opens it while it stands on\n"
              "the plate. Walk through then.")
    stand_at(r, 1380, "the door")
    attempt(r, "the door", range(0, 400, 4),
            step_onto("RIGHT", lambda s: s.x >= 1445, limit=60))
    walk(r, "RIGHT", "checkpoint 4", lambda s: s.checkpoint == 4)

    r.comment("Strobe on, rate 4: the cyan monster in the low passage only kills in a\n"
              "flash. Meet it head-on between two flashes and walk through it.")
    stop(r)
    strobe_on(r, 4)
    timed(r, "the cyan monster", lambda s: s.x >= 1742, waits=range(0, 320, 2), limit=200)
    take_portal(r, lambda s: s.x >= 1802, 22, "level10.txt")


def level10_bonus(r):
    r.comment("Up the ladder beside the box onto its roof, and along it to the bonus portal.")
    walk(r, "RIGHT", "the ladder", lambda s: s.x >= 1052)
    climb(r, 180, 1081, 184, "the roof")
    take_portal(r, lambda s: s.x >= 1322 and s.y == 184, 10, "level10_bonus.txt",
                what="on the bonus portal")
