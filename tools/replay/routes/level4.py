"""Route plan: Level4 to its exit portal, and its bonus route."""

from .common import Recorder, plan, shuttle, stop, take_portal, walk


@plan("level4.txt", bonus="level4_bonus.txt")
def level4(replay, bonus=False):
    r = Recorder(replay, """
Level4 (id 15) from its start to the exit portal.""")
    r.comment("Start the level directly: it has no hub button.")
    r.do("level 15")
    start = r.until("level 15 is current", lambda s: s.level == 15).step
    r.until("the player lands", lambda s: s.y == 364 and s.ys == 0)

    r.comment("Jump onto the spring at the foot of the wall and let it bounce the player up.")
    walk(r, "RIGHT", "before the spring", lambda s: s.x >= 180)
    r.do("tap SPACE")
    r.until("over the spring", lambda s: s.x >= 205)
    r.do("up RIGHT")
    r.until("high enough", lambda s: s.y + 26 < 290 and s.ys >= -1, limit=1500)
    r.comment("Steer onto the wall top.")
    r.do("down RIGHT")
    r.until("on the wall", lambda s: s.y == 274 and s.ys == 0)
    if bonus:
        level4_bonus(r)
        return

    r.comment("Down to checkpoint 2, then over the spike floor on the three springs.")
    walk(r, "RIGHT", "checkpoint 2", lambda s: s.checkpoint == 2)
    walk(r, "RIGHT", "the end of the ledge", lambda s: s.x >= 432)
    r.do("tap SPACE")
    r.until("past the springs", lambda s: s.x >= 730 and s.y == 364 and s.ys == 0, limit=600)

    r.comment("Checkpoint 3; stand on the plate while the shuttle runs out to the middle.")
    walk(r, "RIGHT", "on the plate", lambda s: s.x >= 830)
    stop(r)
    r.wait(22)
    r.comment("Step off: the shuttle stops; two jumps across the pit.")
    walk(r, "RIGHT", "the edge of the pit", lambda s: s.x >= 884)
    r.do("tap SPACE")
    r.until("on the shuttle", lambda s: s.x >= 940 and s.y == 364 and s.ys == 0)
    walk(r, "RIGHT", "the end of the shuttle", lambda s: s.x >= 1004)
    r.do("tap SPACE")
    r.until("across", lambda s: s.x >= 1080 and s.y == 364 and s.ys == 0)

    r.comment("Checkpoint 4; wait for the running shuttle at the near end, holding the plate.")
    walk(r, "RIGHT", "checkpoint 4", lambda s: s.checkpoint == 4)
    walk(r, "RIGHT", "before the second plate", lambda s: s.x >= 1140)
    stop(r)

    shuttle_b = shuttle(r, start, 1260, 120, 1170, 390, True)
    r.until("the shuttle comes back", lambda s: shuttle_b(s.step)[0] <= 1262 and shuttle_b(s.step)[1] < 0,
            limit=400)
    walk(r, "RIGHT", "on the second plate", lambda s: s.x >= 1200)
    stop(r)
    r.comment("Jump onto the stopped shuttle; off the plate it runs again and carries the player.")
    walk(r, "RIGHT", "the edge of the second pit", lambda s: s.x >= 1224)
    r.do("tap SPACE")
    r.until("on the second shuttle", lambda s: s.x >= 1250 and s.y == 364 and s.ys == 0)
    r.do("up RIGHT")
    r.until("carried to the far end", lambda s: s.x >= 1345, limit=300)
    r.do("tap SPACE")
    r.do("down RIGHT")
    r.until("across the second pit", lambda s: s.x >= 1440 and s.y == 364)

    r.comment("On to the exit portal.")
    take_portal(r, lambda s: s.x >= 1806, 16, "level4.txt")


def level4_bonus(r):
    r.comment("Back to the wall's left edge and jump left onto the ledge of the bonus portal.")
    r.do("up RIGHT")
    walk(r, "LEFT", "the wall's left edge", lambda s: s.x <= 242)
    r.do("tap SPACE")
    r.until("on the ledge", lambda s: s.y == 244 and s.ys == 0, limit=300)
    r.do("up LEFT")
    r.until("standing", lambda s: s.xs == 0)
    r.do("tap E")
    r.until("level 4 starts", lambda s: s.level == 4, limit=2)
    r.save("level4_bonus.txt")
