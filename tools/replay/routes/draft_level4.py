"""Route plan: draftLevel4, the bonus room behind Level4."""

from .common import Recorder, plan, shuttle, stop, take_portal, walk


@plan("draftLevel4.txt")
def draft_level4(replay):
    r = Recorder(replay, """
draftLevel4 (id 4), the bonus room behind Level4, from its start to the exit portal.""")
    r.comment("Start the level directly: it has no hub button.")
    r.do("level 4")
    start = r.until("level 4 is current", lambda s: s.level == 4).step
    r.until("the player lands", lambda s: s.y == 364 and s.ys == 0)

    r.comment("Stand at the plate's right end while the first shuttle runs out to the\n"
              "middle of the pit, then jump onto it: off the plate it stops.")
    walk(r, "RIGHT", "the plate's right end", lambda s: s.x >= 100)
    stop(r)
    # Held, the shuttle goes on a pixel a step from where it is now.
    x, move = shuttle(r, start, 120, 90, 60, 390, False)(r.now)
    waited = 0
    while not (150 <= x <= 160 and move > 0):
        move = 1 if x <= 120 else -1 if x >= 210 else move
        x += move
        waited += 1
    r.wait(waited)
    r.do("tap SPACE")
    r.do("down RIGHT")
    r.until("on the shuttle", lambda s: s.x >= 150 and s.y == 364 and s.ys == 0)
    walk(r, "RIGHT", "the end of the shuttle", lambda s: s.x >= 200)
    r.do("tap SPACE")
    r.until("across the first pit", lambda s: s.checkpoint == 2 and s.y == 364 and s.ys == 0)

    r.comment("Wait before the second plate until the fast shuttle comes back, then\n"
              "step on the plate: it stops the shuttle at the near end; step onto it\n"
              "and ride it across.")
    stop(r)
    walk(r, "LEFT", "off the second plate", lambda s: s.x <= 278)
    r.do("up LEFT")
    r.until("standing", lambda s: s.xs == 0)
    shuttle_b = shuttle(r, start, 360, 60, 300, 390, True, speed=2)
    r.until("the shuttle coming back", lambda s: shuttle_b(s.step)[0] <= 372 and shuttle_b(s.step)[1] < 0,
            limit=300)
    walk(r, "RIGHT", "on the second shuttle", lambda s: s.x >= 364)
    r.do("up RIGHT")
    r.until("carried to the far end", lambda s: s.x >= 408, limit=300)
    r.comment("Jump off at the far end onto the foot of the spring.")
    r.do("tap SPACE")
    r.do("down RIGHT")
    r.until("over the last floor", lambda s: s.x >= 470, limit=100)
    r.do("up RIGHT")
    r.until("on the last floor", lambda s: s.checkpoint == 3 and s.y == 364 and s.ys == 0)

    r.comment("Jump onto the spring; bounce until the ledge is in reach, then steer\n"
              "onto it before a bounce reaches the spikes.")
    r.do("tap SPACE")
    r.do("down RIGHT")
    r.until("over the spring", lambda s: s.x >= 505)
    r.do("up RIGHT")
    r.until("high enough", lambda s: s.y + 26 < 290 and s.ys >= -1, limit=1500)
    r.do("down RIGHT")
    r.until("on the ledge", lambda s: s.y == 274 and s.ys == 0)
    take_portal(r, lambda s: s.x >= 570, 16, "draftLevel4.txt")
