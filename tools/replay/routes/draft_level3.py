"""Route plan: draftLevel3, the bonus room behind Level3."""

from .common import Recorder, plan, take_portal, use


@plan("draftLevel3.txt")
def draft_level3(replay):
    r = Recorder(replay, """
draftLevel3 (id 3), the bonus room behind Level3, from its start to the exit portal.""")
    r.comment("Start the level directly: it has no hub button.")
    r.do("level 3")
    r.until("the player lands", lambda s: s.level == 3 and s.y == 364 and s.ys == 0)
    r.comment("All three levers once: the first two here, the third behind door 1.")
    use(r, 65, "the first lever")
    use(r, 95, "the second lever")
    use(r, 215, "the third lever")
    r.comment("Through doors 2 to 4 with the key, into the key's door.")
    take_portal(r, lambda s: s.x >= 572, 15, "draftLevel3.txt")
