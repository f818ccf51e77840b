"""Route plan: draftLevel7, the bonus room behind Level7."""

from .common import Recorder, attempt, board, plan, stand_at, step_onto, take_portal, through


def jump_onto(landed, limit=120):
    """A try that runs right and jumps, until `landed` holds, alive, without
    standing on another platform on the way (a platform's top is a pixel
    lower than a gun's): the relay rides each gun's platform in turn."""
    def straight(seen):
        # The first states may still stand on the platform jumped from.
        return not any(s.y == 365 and s.ys == 0 for s in seen[3:])

    def tryit(rec):
        rec.do("down RIGHT")
        rec.do("tap SPACE", later=1)
        if through(rec, "RIGHT", landed, limit, also=straight):
            rec.do("up RIGHT")
            rec.until("stopped", lambda s: s.xs == 0)
            return True
        return False
    return tryit


@plan("draftLevel7.txt")
def draft_level7(replay):
    r = Recorder(replay, """
draftLevel7 (id 7), the bonus room behind Level7, from its start to the exit portal.""")
    r.comment("Start the level directly: it has no hub button.")
    r.do("level 7")
    r.until("the player lands", lambda s: s.level == 7 and s.y == 364 and s.ys == 0)
    r.comment("The first platform, then a hop onto the second gun.")
    stand_at(r, 92, "on the first gun")
    attempt(r, "the first platform", range(0, 130, 3), board(130, 365))
    attempt(r, "the second gun", range(0, 120, 2),
            jump_onto(lambda s: s.x >= 272 and s.y == 364 and s.ys == 0))
    r.comment("Wait on the second gun for its platform, then hop onto the third gun.")
    attempt(r, "the second platform", range(0, 160, 3), board(335, 365))
    attempt(r, "the third gun", range(0, 120, 2),
            jump_onto(lambda s: s.x >= 452 and s.y == 364 and s.ys == 0))
    r.comment("The third platform ends over the exit ledge.")
    attempt(r, "the third platform", range(0, 140, 3), board(515, 365))
    attempt(r, "the exit ledge", range(0, 120, 2),
            step_onto("RIGHT", lambda s: s.x >= 545 and s.y == 394 and s.ys == 0))
    take_portal(r, lambda s: s.x >= 572 and s.y == 394, 19, "draftLevel7.txt")
