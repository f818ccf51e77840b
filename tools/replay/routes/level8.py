"""Route plan: Level8 from the hub to its exit portal, and its bonus route."""

from .common import Recorder, attempt, board, from_hub, plan, stand_at, step_onto, take_portal, use, walk


@plan("level8.txt", bonus="level8_bonus.txt")
def level8(replay, bonus=False):
    r = Recorder(replay, """
Level8 (id 19) from the hub's sixth button to the exit portal.""")
    from_hub(r, 352, 19, 364)
    if bonus:
        level8_bonus(r)
        return

    r.comment("Stand on the first trap spike in the floor: when it shoots up the\n"
              "player dies and is back at the start.")
    stand_at(r, 205, "on the first trap")
    r.until("the respawn at the start", lambda s: s.x == 90 and s.y == 360, limit=200)
    r.until("standing again", lambda s: s.y == 364 and s.ys == 0)

    r.comment("Cross the first trap while it rests, then the three after it.")
    stand_at(r, 150, "before the first trap")
    attempt(r, "the first trap", range(0, 140, 3),
            step_onto("RIGHT", lambda s: s.x >= 242, limit=120))
    walk(r, "RIGHT", "checkpoint 2", lambda s: s.checkpoint == 2)
    stand_at(r, 300, "before the three traps")
    attempt(r, "the three traps", range(0, 140, 3),
            step_onto("RIGHT", lambda s: s.x >= 422, limit=120))
    walk(r, "RIGHT", "checkpoint 3", lambda s: s.checkpoint == 3)

    r.comment("Under the first ceiling trap, which misses in the high passage, then\n"
              "through the low corridor between the pops of its three.")
    stand_at(r, 500, "under the first ceiling trap")
    attempt(r, "the ceiling traps", range(0, 110, 3),
            step_onto("RIGHT", lambda s: s.x >= 632, limit=120))
    walk(r, "RIGHT", "checkpoint 4", lambda s: s.checkpoint == 4)

    r.comment("The spike pointing down shuttles over the pit: board its blunt top\n"
              "at this edge, ride it and step off at the far edge.")
    stand_at(r, 733, "the edge of the pit")
    attempt(r, "the shuttle", range(0, 260, 4), board(760, 364))
    attempt(r, "the far edge", range(0, 200, 3),
            step_onto("RIGHT", lambda s: s.x >= 905 and s.y == 364 and s.ys == 0))
    walk(r, "RIGHT", "checkpoint 5", lambda s: s.checkpoint == 5)

    r.comment("The crusher: pass under it while it is up; then the two floor traps\n"
              "straight after it.")
    stand_at(r, 1040, "before the crusher")
    attempt(r, "the crusher", range(0, 200, 3),
            step_onto("RIGHT", lambda s: s.x >= 1172, limit=100))
    attempt(r, "the last traps", range(0, 140, 3),
            step_onto("RIGHT", lambda s: s.x >= 1262, limit=120))
    walk(r, "RIGHT", "checkpoint 6", lambda s: s.checkpoint == 6)

    r.comment("The lift stands at the foot of the wall, stopped by its lever: jump\n"
              "onto it, stand over the lever and start it, ride it up.")
    stand_at(r, 1322, "on the lever")
    r.do("down RIGHT")
    r.do("tap SPACE")
    r.until("on the lift", lambda s: s.x >= 1340 and s.y == 334 and s.ys == 0, limit=100)
    r.do("up RIGHT")
    r.until("stopped", lambda s: s.xs == 0)
    if r.find(lambda s: s.x <= 1344, 0) is None and r.run([f"{r.now} print"])[-1].x > 1344:
        walk(r, "LEFT", "over the lever", lambda s: s.x <= 1344)
        r.do("up LEFT")
        r.until("stopped", lambda s: s.xs == 0)
    r.do("tap E")
    r.until("the lift rises", lambda s: s.y < 330, limit=20)
    r.until("at the top", lambda s: s.y <= 246, limit=200)
    walk(r, "RIGHT", "on the upper ledge", lambda s: s.x >= 1385 and s.y == 244 and s.ys == 0)

    r.comment("The reset switch calls the lift back to its top end.")
    use(r, 1442, "the reset switch")
    take_portal(r, lambda s: s.x >= 1832 and s.y == 244, 20, "level8.txt")


def level8_bonus(r):
    r.comment("Behind the start: wait for the spike in the hole to come down flush\n"
              "with the floor, step onto its blunt top, ride it up to the ledge.")
    walk(r, "LEFT", "beside the hole", lambda s: s.x <= 64)
    r.do("up LEFT")
    r.until("stopped", lambda s: s.xs == 0)
    attempt(r, "the spike lift", range(0, 260, 3), board(44, 364, key="LEFT"))
    r.until("near the top", lambda s: s.y <= 262, limit=200)
    r.do("down RIGHT")
    r.until("on the ledge", lambda s: s.x >= 62 and s.y == 244 and s.ys == 0, limit=100)
    r.do("up RIGHT")
    take_portal(r, lambda s: s.x >= 122 and s.y == 244, 8, "level8_bonus.txt",
                what="on the bonus portal")
