"""Route plan: Level13, the finale, from the hub to its exit portal."""

from .common import Recorder, attempt, board, jumped, plan, run_jump, stand_at, step_onto, stop, through, walk


def finale_try(*legs):
    """A try made of legs (key, goal, then): hold `key` until `goal` holds,
    alive, then deliver `then` (a command or None) and go on."""
    def tryit(rec):
        for key, goal, then in legs:
            if not through(rec, key, goal, 400):
                return False
            if then:
                rec.do(then)
        for key, _, _ in legs:
            if key in rec.held:
                rec.do(f"up {key}")
        return True
    return tryit


@plan("level13.txt")
def level13(replay):
    r = Recorder(replay, """
Level13 (id 24), the finale, from the hub's eleventh button to the exit portal.""")
    r.comment("Hub: click the eleventh level button (game pixels 128..191, 192..255).")
    r.wait(1)
    r.do("click 160 224")
    r.until("level 24 is current", lambda s: s.level == 24)
    r.until("the player lands", lambda s: s.y == 364 and s.ys == 0)

    r.comment("Through the cyan filter to checkpoint 2, which keeps the player cyan,\n"
              "and through the cyan check gate.")
    walk(r, "RIGHT", "cyan", lambda s: s.mode == 1)
    walk(r, "RIGHT", "checkpoint 2", lambda s: s.checkpoint == 2)
    walk(r, "RIGHT", "into the low corridor", lambda s: s.x >= 420)
    r.comment("With the strobe off the spike is always there: the player dies and\n"
              "is back at checkpoint 2, still cyan.")
    walk(r, "RIGHT", "the respawn", lambda s: s.x == 270 and s.y == 360)
    r.do("up RIGHT")
    r.until("standing again", lambda s: s.y == 364 and s.ys == 0)
    walk(r, "RIGHT", "back in the low corridor", lambda s: s.x >= 420)
    stop(r)
    r.comment("Rate 4 (60 steps), strobe on; right after a flash, through the spike.")
    r.do("tap 4")
    r.do("tap R", later=1)
    r.wait(2)
    r.until("a flash", lambda s: s.strobe and s.pulse)
    r.wait(1)
    walk(r, "RIGHT", "past the spike", lambda s: s.x >= 490)

    r.comment("The strobe off: between flashes a cyan player is out of the white\n"
              "filter's reach too. The white filter; checkpoint 3.")
    r.do("tap R")
    walk(r, "RIGHT", "white", lambda s: s.mode == 0)
    walk(r, "RIGHT", "checkpoint 3", lambda s: s.checkpoint == 3)

    r.comment("Before the turret's corridor: while the player is white the cyan\n"
              "check gate stops the shots. Watch a few.")
    stand_at(r, 700, "before the cyan filter")
    r.wait(120)
    r.do("tap R")
    r.wait(2)
    r.comment("Cyan again, the gate opens for the player and the shots alike: from a\n"
              "flash on, walk through them between flashes and jump the gun.")
    r.until("a flash", lambda s: s.pulse, limit=100)
    attempt(r, "the turrets' shots", range(60),
            finale_try(("RIGHT", lambda s: s.x >= 1165, "tap SPACE"),
                       ("RIGHT", lambda s: s.x >= 1240 and s.y == 364 and s.ys == 0, None)))

    r.comment("The strobe off; the white filter; checkpoint 4.")
    r.do("tap R")
    walk(r, "RIGHT", "white", lambda s: s.mode == 0)
    walk(r, "RIGHT", "checkpoint 4", lambda s: s.checkpoint == 4)

    r.comment("Onto the gun at the ledge's edge. A platform that meets the laser\n"
              "while the monster is off the plate is gone, and the player with it:\n"
              "ride one that way on purpose and die on the spikes.")
    stand_at(r, 1412, "on the gun")

    def ride_into_laser(rec):
        if not board(1452, 365)(rec):
            return False
        # The platform goes from under the player short of the beam.
        fall = rec.find(lambda s: s.y > 366, 150)
        if fall is None or fall.x + 13 >= 1560:
            return False
        return rec.find(lambda s: s.x == 1350 and s.y == 360, 100) is not None
    attempt(r, "a platform the laser takes", range(0, 360, 10), ride_into_laser)
    r.until("standing again", lambda s: s.y == 364 and s.ys == 0)

    r.comment("Back onto the gun; ride a platform that crosses the beam while the\n"
              "monster holds the laser off, and walk off its front onto the second gun.")
    stand_at(r, 1412, "on the gun again")

    def ride_across(rec):
        if not board(1452, 365)(rec):
            return False
        seen = []

        def done(s):
            died = bool(seen) and jumped(seen[-1], s)
            seen.append(s)
            return died or s.x >= 1600 or s.y > 370
        st = rec.find(done, 300)
        if st is None or st.x < 1600 or st.y > 370:
            return False
        if not through(rec, "RIGHT", lambda s: s.x >= 1652, 100):
            return False
        rec.do("up RIGHT")
        st = rec.find(lambda s: s.ys == 0 and s.y >= 394, 60)
        return st is not None and st.y == 394 and 1640 <= st.x <= 1675
    attempt(r, "a platform the laser lets through", range(0, 400, 5), ride_across)
    r.comment("The second gun's platform: board it and ride it to its end over the\n"
              "lower ledge.")

    def relay(rec):
        if not board(1692, 395)(rec):
            return False
        st = rec.find(lambda s: s.y > 400 and s.ys == 0, 300)
        return st is not None and st.y == 424 and st.x >= 1770
    attempt(r, "the second gun's platform", range(0, 120, 3), relay)
    walk(r, "RIGHT", "checkpoint 5", lambda s: s.checkpoint == 5)

    r.comment("Trap spikes shoot out of the floor on two rhythms: walk across\n"
              "between their pops.")
    stand_at(r, 1850, "before the traps")
    attempt(r, "the trap spikes", range(0, 170, 3),
            step_onto("RIGHT", lambda s: s.x >= 2075 and s.y == 424, 200))

    r.comment("Checkpoint 6; jump onto the step and take the key.")
    walk(r, "RIGHT", "checkpoint 6", lambda s: s.checkpoint == 6)
    run_jump(r, 2310, lambda s: s.x >= 2340 and s.y == 394, "the key's step")
    r.comment("On to the hatch: the key opens it, and the player drops into the shaft.")
    walk(r, "RIGHT", "through the hatch", lambda s: s.y > 480)
    r.do("up RIGHT")
    r.until("on the first ledge", lambda s: s.y == 724 and s.ys == 0)
    r.comment("Down the shaft: left off the first ledge, right off the second.")
    walk(r, "LEFT", "on the second ledge", lambda s: s.y == 1024 and s.ys == 0)
    r.do("up LEFT")
    walk(r, "RIGHT", "at the bottom", lambda s: s.y == 1384 and s.ys == 0)
    r.do("up RIGHT")
    r.comment("Left along the bottom to the exit portal, and into the end room.")
    walk(r, "LEFT", "on the portal", lambda s: s.x <= 2318)
    r.do("up LEFT")
    r.until("stopped", lambda s: s.xs == 0)
    r.do("tap E")
    r.until("level 30 starts", lambda s: s.level == 30, limit=2)
    r.save("level13.txt")
