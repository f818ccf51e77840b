"""Route plan: draftLevel8, the bonus room behind Level8."""

from .common import Recorder, attempt, plan, step_onto, take_portal, use


@plan("draftLevel8.txt")
def draft_level8(replay):
    r = Recorder(replay, """
draftLevel8 (id 8), the bonus room behind Level8, from its start to the exit portal.""")
    r.comment("Start the level directly: it has no hub button.")
    r.do("level 8")
    r.until("the player lands", lambda s: s.level == 8 and s.y == 364 and s.ys == 0)
    r.comment("Through the trap spikes' three rhythms, with a stop on the safe\n"
              "tile between the first two pairs.")
    attempt(r, "the first pair of traps", range(0, 200, 2),
            step_onto("RIGHT", lambda s: s.x >= 152, limit=100))
    r.until("stopped", lambda s: s.xs == 0)
    attempt(r, "the other traps", range(0, 200, 2),
            step_onto("RIGHT", lambda s: s.x >= 272, limit=100))
    r.comment("The reset switch sends the crusher up; pass under it while it creeps down.")
    use(r, 332, "the reset switch")
    attempt(r, "the crusher", range(0, 40, 2), step_onto("RIGHT", lambda s: s.x >= 510, limit=150))
    take_portal(r, lambda s: s.x >= 572 and s.y == 364, 20, "draftLevel8.txt")
