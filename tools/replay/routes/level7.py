"""Route plan: Level7 from the hub to its exit portal, and its bonus route."""

from .common import Recorder, attempt, board, from_hub, plan, stand_at, step_onto, stop, strobe_on, take_portal, through, walk


def lifted(rec, what, below_y, limit=400):
    """Waits, standing, until something lifts the player above `below_y`."""
    rec.until(what, lambda s: s.y < below_y, limit=limit)


@plan("level7.txt", bonus="level7_bonus.txt")
def level7(replay, bonus=False):
    r = Recorder(replay, """
Level7 (id 18) from the hub's fifth button to the exit portal.""")
    from_hub(r, 288, 18, 364)

    r.comment("Stand on the gun at the ledge's edge; board a white platform as it\n"
              "sets off over the pit, ride it and step off onto the lower ledge.")
    stand_at(r, 302, "on the gun")
    attempt(r, "the white platform", range(0, 140, 3), board(340, 365))
    attempt(r, "the lower ledge", range(0, 140, 2),
            step_onto("RIGHT", lambda s: s.x >= 515 and s.y == 394 and s.ys == 0))
    walk(r, "RIGHT", "checkpoint 2", lambda s: s.checkpoint == 2)

    r.comment("The floor gun's lift: stand on the cell beside it until a platform\n"
              "comes up, hold right and step onto the ledge at the top.")
    stand_at(r, 755, "beside the lift's gun")
    lifted(r, "a lift", 390)
    r.do("down RIGHT")
    r.until("on the upper ledge", lambda s: s.y == 274 and s.ys == 0 and s.x >= 785, limit=300)
    walk(r, "RIGHT", "checkpoint 3", lambda s: s.checkpoint == 3)

    r.comment("Strobe on, rate 2: the cyan bridge shows only in the flashes and\n"
              "carries all the same; walk across it and drop onto the ledge.")
    stop(r)
    strobe_on(r, 2)
    walk(r, "RIGHT", "across the cyan bridge", lambda s: s.x >= 1115 and s.y == 304 and s.ys == 0)
    walk(r, "RIGHT", "checkpoint 4", lambda s: s.checkpoint == 4)

    r.comment("Rate 1: the orange platforms creep. Board one at the gun, ride it\n"
              "and step off onto the ledge beyond the pit.")
    stop(r)
    r.do("tap 1")
    r.wait(2)
    stand_at(r, 1262, "on the orange gun")
    attempt(r, "an orange platform", range(0, 330, 5), board(1300, 305))
    attempt(r, "the far ledge", range(0, 300, 5),
            step_onto("RIGHT", lambda s: s.x >= 1445 and s.y == 334 and s.ys == 0))
    r.comment("The strobe off again.")
    r.do("tap R")
    r.wait(2)
    walk(r, "RIGHT", "checkpoint 5", lambda s: s.checkpoint == 5)
    if bonus:
        level7_bonus(r)
        return
    take_portal(r, lambda s: s.x >= 1832 and s.y == 334, 19, "level7.txt")


def level7_bonus(r):
    r.comment("The gun sliding in the floor sends lifts up from where it is: wait\n"
              "over its track for one, ride it up and jump to the bonus platform.")
    stand_at(r, 1612, "over the sliding gun")

    def ride(rec):
        st = rec.find(lambda s: s.y < 300, 300)
        if st is None:
            return False
        rec.until("high on the lift", lambda s: s.y <= 230 or s.ys > 0, limit=200)
        rec.do("down RIGHT")
        rec.do("tap SPACE")
        if through(rec, "RIGHT", lambda s: s.x >= 1682 and s.y == 244 and s.ys == 0, 150):
            rec.do("up RIGHT")
            return True
        return False
    attempt(r, "a lift to the bonus platform", range(0, 250, 10), ride)
    take_portal(r, lambda s: s.x >= 1742 and s.y == 244, 7, "level7_bonus.txt",
                what="on the bonus portal")
