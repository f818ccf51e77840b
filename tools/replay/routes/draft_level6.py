"""Route plan: draftLevel6, the bonus room behind Level6."""

from .common import Recorder, plan, stand_at, take_portal, walk


@plan("draftLevel6.txt")
def draft_level6(replay):
    r = Recorder(replay, """
draftLevel6 (id 6), the bonus room behind Level6, from its start to the exit portal.""")
    r.comment("Start the level directly: it has no hub button.")
    r.do("level 6")
    r.until("the player lands", lambda s: s.level == 6 and s.y == 124 and s.ys == 0)

    r.comment("Through the cyan filter onto the cyan trapdoor: down to the middle floor.")
    walk(r, "RIGHT", "cyan", lambda s: s.mode == 1)
    walk(r, "RIGHT", "down on the middle floor", lambda s: s.y == 244 and s.ys == 0)
    r.do("up RIGHT")
    r.comment("The orange check gate stops a cyan player: back left to the orange filter.")
    walk(r, "LEFT", "orange", lambda s: s.mode == 2)
    r.do("up LEFT")
    r.comment("Through the orange gate and down the shaft to the foot of the tower.")
    walk(r, "RIGHT", "down at the bottom", lambda s: s.y == 364 and s.ys == 0)
    stand_at(r, 505, "the foot of the tower")

    r.comment("Strobe on at rate 4, fourteen steps between flashes: Space twice between two of them, the jumps stack.")
    r.do("tap 4")
    r.do("tap R")
    r.until("a flash", lambda s: s.cycle and s.pulse)
    r.wait(1)
    r.do("tap SPACE")
    r.do("tap SPACE", later=4)
    r.until("above the tower", lambda s: s.y + 26 <= 200, limit=400)
    r.do("down RIGHT")
    r.until("on the tower", lambda s: s.y == 184 and s.ys == 0, limit=600)
    r.do("up RIGHT")
    r.do("tap R", later=1)
    r.wait(2)
    take_portal(r, lambda s: s.x >= 566, 18, "draftLevel6.txt")
