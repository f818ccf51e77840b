"""Route plan: Level6 to its exit portal, and its bonus route."""

from .common import Recorder, plan, stop, take_portal, walk


@plan("level6.txt", bonus="level6_bonus.txt")
def level6(replay, bonus=False):
    r = Recorder(replay, """
Level6 (id 17) from its start to the exit portal.""")
    r.comment("Start the level directly: it has no hub button.")
    r.do("level 17")
    r.until("the player lands", lambda s: s.level == 17 and s.y == 304 and s.ys == 0)

    r.comment("Through the cyan filter and the cyan check gate to checkpoint 2.")
    walk(r, "RIGHT", "cyan", lambda s: s.mode == 1)
    walk(r, "RIGHT", "checkpoint 2", lambda s: s.checkpoint == 2)

    r.comment("Stop before the spike in the low corridor; rate 4 (60 steps), strobe on.")
    walk(r, "RIGHT", "before the spike", lambda s: s.x >= 570)
    stop(r)
    r.do("tap 4")
    r.do("tap R")
    r.comment("Right after a flash, walk through the spike; then the strobe off again.")
    r.until("a flash", lambda s: s.strobe and s.pulse)
    r.wait(1)
    walk(r, "RIGHT", "past the spike", lambda s: s.x >= 640)
    r.do("tap R")

    r.comment("Drop through the cyan floor gate into the passage below.")
    walk(r, "RIGHT", "down the shaft", lambda s: s.y == 364 and s.ys == 0)

    r.comment("Jump onto the step with the white filter and walk over it.")
    walk(r, "RIGHT", "the foot of the step", lambda s: s.x >= 1112)
    r.do("tap SPACE")
    r.until("on the step", lambda s: s.y == 334 and s.ys == 0)
    walk(r, "RIGHT", "white", lambda s: s.mode == 0)

    r.comment("Down again, through the white check gate and the orange filter.")
    walk(r, "RIGHT", "orange", lambda s: s.mode == 2 and s.y == 364)

    if bonus:
        level6_bonus(r)
        return
    r.comment("Through the orange check gate to the exit portal.")
    take_portal(r, lambda s: s.x >= 1806, 18, "level6.txt")


def level6_bonus(r):
    r.comment("Through the orange check gate; stop left of the high ledge.")
    walk(r, "RIGHT", "left of the ledge", lambda s: s.x >= 1640)
    stop(r)
    r.comment("Strobe on at rate 1: between two flashes Space twice, the jumps stack.")
    r.do("tap 1")
    r.do("tap R")
    r.until("a flash", lambda s: s.strobe and s.pulse)
    r.wait(1)
    r.do("tap SPACE")
    r.do("tap SPACE", later=2)
    r.until("above the ledge", lambda s: s.y <= 200, limit=400)
    r.do("down RIGHT")
    r.until("on the ledge", lambda s: s.y == 214 and s.ys == 0, limit=600)
    r.do("up RIGHT")
    r.do("tap R", later=1)
    r.wait(2)
    take_portal(r, lambda s: s.x >= 1716, 6, "level6_bonus.txt", what="on the bonus portal")
