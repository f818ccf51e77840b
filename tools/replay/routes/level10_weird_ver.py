"""Route plan: Level10weirdVer, Level10 turned round."""

from .common import attempt, hops, plan, start_by_file, step_onto, stop, strobe_on, timed, walk


@plan("Level10weirdVer.txt")
def level10_weird_ver(replay):
    # Level10's route turned round: x here is 1920 - 13 - x there.
    r = start_by_file(replay, "Level10weirdVer",
                      ", Level10 turned round left to right, from its\n"
                      "start at the right end to the exit portal at the left end.", "level", 364)

    r.comment("Hop onto the platform, over the monster patrolling it and down its far end.")
    walk(r, "LEFT", "before the platform", lambda s: s.x <= 1757)
    stop(r, "LEFT")
    attempt(r, "the platform's monster", range(0, 400, 5),
            hops(lambda s: s.x <= 1387 and s.y == 364 and s.ys == 0, key="LEFT"))
    walk(r, "LEFT", "checkpoint 2", lambda s: s.checkpoint == 2)

    r.comment("Throw the lever: the node that turned the second monster back goes off,\n"
              "and the monster walks on into the spike pit. Then jump the pit.")
    walk(r, "LEFT", "the lever", lambda s: s.x <= 1305)
    stop(r, "LEFT")
    r.do("tap E")
    r.wait(2)
    r.wait(420)
    walk(r, "LEFT", "the pit: the run-up", lambda s: s.x <= 1037)
    stop(r, "LEFT")
    r.do("down LEFT")
    r.until("the pit: the take-off", lambda s: s.x <= 997)
    r.do("tap SPACE")
    r.until("the pit: landed", lambda s: s.x <= 915 and s.y == 364 and s.ys == 0)
    walk(r, "LEFT", "checkpoint 3", lambda s: s.checkpoint == 3)

    r.comment("At the door: the monster in the box above opens it while it stands on\n"
              "the plate. Walk through then.")
    walk(r, "LEFT", "the door", lambda s: s.x <= 527)
    stop(r, "LEFT")
    attempt(r, "the door", range(0, 400, 4), step_onto("LEFT", lambda s: s.x <= 462, limit=60))
    walk(r, "LEFT", "checkpoint 4", lambda s: s.checkpoint == 4)

    r.comment("Strobe on, rate 4, as in Level10: a cyan monster only kills in a flash.\n"
              "Walk on to the portal between two flashes.")
    stop(r, "LEFT")
    strobe_on(r, 4)
    timed(r, "the last stretch", lambda s: s.x <= 165, key="LEFT", waits=range(0, 320, 2), limit=200)
    walk(r, "LEFT", "on the portal", lambda s: s.x <= 105)
    stop(r, "LEFT")
    r.do("tap E")
    r.until("level 22 starts", lambda s: s.level == 22, limit=2)
    r.save("Level10weirdVer.txt")
