"""Route plan: draftLevel11, the twin level's bonus room."""

from .common import Recorder, plan, take_portal, walk


@plan("draftLevel11.txt")
def draft_level11(replay):
    r = Recorder(replay, """
draftLevel11 (id 11), the twin level's bonus room, from its start to the exit portal.""")
    r.comment("Start the level directly: it has no hub button.")
    r.do("level 11")
    r.until("both twins land", lambda s: s.level == 11 and s.y == 244 and s.ys == 0 and s.my == 394)

    r.comment("One jump: the main player over its block, the mirror over its spike.")
    walk(r, "RIGHT", "before the block", lambda s: s.x >= DRAFT11_JUMP)
    r.do("tap SPACE")
    r.until("both past", lambda s: s.x >= 180 and s.y == 244 and s.ys == 0 and s.my == 394, limit=200)

    r.comment("On: the main player onto its plate against its door holds the mirror's\n"
              "door open; the mirror walks through it.")
    walk(r, "RIGHT", "the mirror through its door", lambda s: s.x == 317 and s.mx >= 400)
    r.comment("A running jump takes the mirror over the spike pit onto its plate.")
    walk(r, "RIGHT", "the mirror before the strip", lambda s: s.mx >= DRAFT11_STRIP)
    r.do("tap SPACE")
    r.until("the mirror on its plate", lambda s: s.my == 394 and s.mx >= 497, limit=200)
    r.comment("The plate opens the main lane's door: on to the exit.")
    take_portal(r, lambda s: s.x >= 565, 23, "draftLevel11.txt")


DRAFT11_JUMP = 122


DRAFT11_STRIP = 434
