"""Route plan: draftLevel1, the bonus room behind Level1."""

from .common import Recorder, climb, plan, step_off, stop, take_portal, walk


def patrol(start_x, left_turn, right_turn, speed=1):
    """Where a monster walking left from `start_x` from the level's first
    update on is after each step, as a function of the step: it turns on
    entering either node's box (the given x where it first overlaps)."""
    def at(steps):
        x, v = start_x, -speed
        for _ in range(steps):
            x += v
            if v < 0 and x <= left_turn:
                v = speed
            elif v > 0 and x >= right_turn:
                v = -speed
        return x, v
    return at


@plan("draftLevel1.txt")
def draft_level1(replay):
    r = Recorder(replay, """
draftLevel1 (id 1), the bonus room, from its start to the exit portal.""")
    r.comment("Start the level directly: it has no hub button.")
    r.do("level 1")
    r.until("the player lands", lambda s: s.level == 1 and s.y == 364 and s.ys == 0)
    walk(r, "RIGHT", "checkpoint 2", lambda s: s.checkpoint == 2)

    r.comment("Walk off the start floor into the spikes: back at checkpoint 2.")
    walk(r, "RIGHT", "the respawn", lambda s: s.x == 210 and s.y == 360)
    r.do("up RIGHT")
    r.until("standing again", lambda s: s.y == 364 and s.ys == 0)

    r.comment("Precision jumps over the spike pillars, stopping on each.")
    hops = [(316, lambda s: s.x >= 380 and s.y == 334),   # up onto the first pillar
            (413, lambda s: s.x >= 470 and s.y == 334),   # across to the second
            (503, lambda s: s.x >= 560 and s.y == 364),   # down to the third
            (593, lambda s: s.x >= 620 and s.y == 334),   # up to the fourth
            (653, lambda s: s.x >= 680 and s.y == 334)]   # onto the landing
    for edge, landed in hops:
        walk(r, "RIGHT", f"x {edge}", lambda s, e=edge: s.x >= e)
        r.do("tap SPACE")
        r.until("landed", lambda s, f=landed: f(s) and s.ys == 0)
        stop(r)
    walk(r, "RIGHT", "checkpoint 3", lambda s: s.checkpoint == 3)

    r.comment("Up the ladder and onto the first ledge.")
    walk(r, "RIGHT", "the ladder", lambda s: s.x >= 903)
    climb(r, 180, 932, 184, "the ledge")

    r.comment("Jump from the ledge and catch the next ladder in mid-air, holding up.")
    walk(r, "RIGHT", "the end of the ledge", lambda s: s.x >= 1003)
    r.do("tap SPACE")
    r.do("down UP", later=1)
    r.until("on the ladder", lambda s: s.x >= 1070 and s.xs == 0 and s.ys < 0)
    r.do("up RIGHT")
    step_off(r, 120, 1112, 124, "the second ledge")

    r.comment("The fence maze: right, down, right, up, right.")
    walk(r, "RIGHT", "the fence", lambda s: s.x >= 1195)
    r.do("tap UP")
    walk(r, "RIGHT", "the first corner", lambda s: s.x >= 1292)
    r.do("up RIGHT")
    r.do("down DOWN", later=1)
    r.until("the bottom run", lambda s: s.y >= 290)
    r.do("up DOWN")
    walk(r, "RIGHT", "the second corner", lambda s: s.x >= 1413)
    r.do("up RIGHT")
    r.do("down UP", later=1)
    r.until("the top run", lambda s: s.y <= 152)
    r.do("up UP")
    walk(r, "RIGHT", "out of the maze", lambda s: s.x >= 1532 and s.y == 154 and s.ys == 0)

    r.comment("Checkpoint 4 on the way out; drop to the monster's floor.")
    walk(r, "RIGHT", "checkpoint 4", lambda s: s.checkpoint == 4)
    walk(r, "RIGHT", "down on the floor", lambda s: s.y == 364 and s.ys == 0)
    r.do("up RIGHT")
    r.until("stopped", lambda s: s.xs == 0 and s.ys == 0)

    r.comment("Wait for the monster to turn back towards the player, run at it and jump over it.")
    monster = patrol(1830, 1741, 1921)
    r.until("the monster turns", lambda s: monster(s.step - 1)[1] < 0 and monster(s.step - 1)[0] <= 1900)
    walk(r, "RIGHT", "jumping distance", lambda s: monster(s.step - 1)[0] - (s.x + 13) <= 40)
    r.do("tap SPACE")
    r.until("past the monster", lambda s: s.x >= monster(s.step - 1)[0] + 28 and s.y == 364 and s.ys == 0)
    take_portal(r, lambda s: s.x >= 2042, 13, "draftLevel1.txt")
