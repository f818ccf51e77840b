"""Route plan: draftLevel5, the bonus room behind Level5."""

from .common import Recorder, plan, stand_at, strobe_on, take_portal, timed


@plan("draftLevel5.txt")
def draft_level5(replay):
    r = Recorder(replay, """
draftLevel5 (id 5), the bonus room behind Level5, from its start to the exit portal.""")
    r.comment("Start the level directly: it has no hub button. The player is cyan.")
    r.do("level 5")
    r.until("the player lands", lambda s: s.level == 5 and s.y == 124 and s.ys == 0)
    r.comment("Strobe on, rate 1; fall down the shaft through the red laser with a\n"
              "flash on while the player is in the beam: it falls fast enough.")
    strobe_on(r, 1)

    def flashed_in_beam(seen):
        return any(a.pulse and a.y < 334 and a.y + 26 > 330 for a in seen)

    timed(r, "the red laser in the shaft", lambda s: s.y == 394 and s.ys == 0,
          waits=range(5), also=flashed_in_beam)
    r.comment("Rate 4: through the cyan doorway, then the red one, between flashes.")
    r.do("tap 4")
    stand_at(r, 200, "before the cyan doorway")
    timed(r, "the cyan doorway", lambda s: s.x >= 255, waits=range(14))
    stand_at(r, 290, "before the red doorway")
    timed(r, "the red doorway", lambda s: s.x >= 345, waits=range(14))
    take_portal(r, lambda s: s.x >= 572, 17, "draftLevel5.txt")
