"""Route plan: draftLevel9, the bonus room behind Level9."""

from .common import Recorder, attempt, hops, plan, strobe_on, take_portal, through


@plan("draftLevel9.txt")
def draft_level9(replay):
    r = Recorder(replay, """
draftLevel9 (id 9), the bonus room behind Level9, from its start to the exit portal.""")
    r.comment("Start the level directly: it has no hub button.")
    r.do("level 9")
    r.until("the player lands", lambda s: s.level == 9 and s.y == 184 and s.ys == 0)

    r.comment("Watch the orange shots race along the floor for a while, then strobe on,\n"
              "rate 4: they hang between flashes, and the cyan shots only hurt in a\n"
              "flash. Off the ledge into the crossfire and on to the foot of the ladder\n"
              "by the orange gun, hopping the hanging shots and slipping under the\n"
              "white stream.")
    r.wait(100)
    strobe_on(r, 4)
    attempt(r, "the crossfire", range(0, 120, 3),
            hops(lambda s: s.x >= 460 and s.y == 364 and s.ys == 0, limit=500))
    r.until("standing", lambda s: s.xs == 0)

    r.comment("Up the ladder, beside the cyan stream, and onto the exit ledge.")
    attempt(r, "the ladder", range(0, 90, 2), climb_to(182, 482, 184))
    take_portal(r, lambda s: s.x >= 572, 21, "draftLevel9.txt")


def climb_to(top, edge, floor):
    """A try that climbs the ladder the player stands at to `top` and steps
    right off it onto the floor at `floor`, alive."""
    def tryit(rec):
        if not through(rec, "UP", lambda s: s.y <= top, 400):
            return False
        if not through(rec, "RIGHT", lambda s: s.x >= edge and s.y == floor and s.ys == 0, 100):
            return False
        rec.do("up UP")
        rec.do("up RIGHT")
        return True
    return tryit
