"""Route plan: Level12, the tower, from the hub to its top portal."""

from .common import Recorder, plan, step_off, take_portal, walk


def tower_mark(rec):
    """The plan so far, to come back to when a try fails."""
    return list(rec.lines), rec.now, set(rec.held)


def tower_back(rec, mark):
    rec.lines, rec.now, rec.held = list(mark[0]), mark[1], set(mark[2])


def tower_respawned(a, b):
    """The player was put back at a spawn point between two states."""
    return abs(a.x - b.x) + abs(a.y - b.y) > 20


def tower_halt(rec, key):
    rec.do(f"up {key}")
    rec.until("stopped", lambda s: s.xs == 0 and s.ys == 0)


def tower_climb(rec, key, top, edge, floor, where):
    """At the foot of a ladder: climbs until y reaches `top`, walks with
    `key` until x passes `edge`, then lets go to stand at `floor`."""
    for k in ("LEFT", "RIGHT"):
        if k in rec.held:
            rec.do(f"up {k}")
    rec.do("down UP", later=1)
    rec.until(f"above {where}", lambda s: s.y <= top)
    rec.do(f"down {key}")
    if key == "LEFT":
        rec.until(f"over {where}", lambda s: s.x <= edge)
    else:
        rec.until(f"over {where}", lambda s: s.x >= edge)
    rec.do("up UP")
    rec.do(f"up {key}")
    rec.until(f"on {where}", lambda s: s.y == floor and s.ys == 0)


def tower_timed(rec, what, key, past, limit=300, release=True, also=None):
    """A cyan hazard: after a flash, tries each wait up to one period of
    rate 4 before holding `key` until `past`, and keeps the first that
    gets the player there without a respawn (and that `also`, given the
    states of the try, accepts)."""
    rec.until("a flash", lambda s: s.cycle and s.pulse, limit=100)
    start = tower_mark(rec)
    for w in range(60):
        rec.wait(w)
        rec.do(f"down {key}")
        seen = []

        def cond(s):
            seen.append(s)
            return past(s) or (len(seen) > 1 and tower_respawned(seen[-2], s))

        st = rec.find(cond, limit)
        if (st is not None and past(st) and not (len(seen) > 1 and tower_respawned(seen[-2], st))
                and (also is None or also(seen))):
            if release:
                rec.do(f"up {key}")
            return w
        tower_back(rec, start)
    rec.dump()
    raise RuntimeError(f"no timing gets past {what}")


def patrol_x(s0, step):
    """The tunnel patrol's x after `step`: from 240 in the level's first
    step out to 360 and back, 4 pixels a step."""
    m = (step - s0) % 60
    return 240 + 4 * (m if m <= 30 else 60 - m)


def orange_lift(s0, step):
    """The orange lift's top after `step`, while the strobe is off: it starts
    at the bottom (1110) in the level's first step and goes up and down by 5
    pixels a step between 1110 and 960."""
    m = (step - s0) % 60
    return 1110 - 5 * (m if m <= 30 else 60 - m)


@plan("level12.txt")
def level12(replay):
    r = Recorder(replay, """
Level12 (id 23), the tower, from the hub's tenth button to the top portal.""")
    r.comment("Hub: click the tenth level button (game pixels 64..127, 192..255).")
    r.wait(1)
    r.do("click 96 224")
    s0 = r.until("level 23 is current", lambda s: s.level == 23).step
    r.until("the player lands", lambda s: s.y == 1384 and s.ys == 0)

    r.comment("Ground floor: along to the ladder and up it to floor 1.")
    walk(r, "RIGHT", "the ladder", lambda s: s.x >= 572)
    tower_climb(r, "LEFT", 1203, 555, 1204, "floor 1")

    r.comment("Checkpoint 2; left along the corridor to the spring and onto it.")
    walk(r, "LEFT", "checkpoint 2", lambda s: s.checkpoint == 2)
    walk(r, "LEFT", "the spring", lambda s: s.x <= 122)
    r.do("tap SPACE")
    r.until("over the spring", lambda s: s.x <= 102)
    r.do("up LEFT")
    r.until("high enough", lambda s: s.y + 26 < 1100 and s.ys >= -1, limit=1500)
    r.comment("Steer onto the ledge of floor 2.")
    r.do("down RIGHT")
    r.until("on floor 2", lambda s: s.y == 1084 and s.ys == 0)

    r.comment("To the gap before the orange lift; rate 4 ready.")
    walk(r, "RIGHT", "the gap", lambda s: s.x >= 520)
    tower_halt(r, "RIGHT")
    r.do("tap 4")
    r.wait(2)
    r.comment("Strobe on while the racing lift is low: it stands; jump onto it.")
    s_on = next(s for s in range(r.now + 1, r.now + 200) if 1095 <= orange_lift(s0, s) <= 1110)
    r.now = s_on - 1
    r.do("tap R")
    r.wait(1)
    r.do("down RIGHT")
    r.until("the edge", lambda s: s.x >= 526)
    r.do("tap SPACE")
    r.until("against the wall on the lift", lambda s: s.x >= 587 and s.ys == 0 and s.y < 1090)
    r.do("up RIGHT")
    r.comment("Rate 1: the lift rides up at a pixel a step.")
    r.do("tap 1")
    r.until("at the top", lambda s: s.y <= 934, limit=1200)
    r.comment("Rate 4 stops it there; jump over the gap to floor 3.")
    r.do("tap 4")
    r.do("down LEFT")
    r.do("tap SPACE")
    r.until("on floor 3", lambda s: s.x < 540 and s.y == 934 and s.ys == 0)

    r.comment("Checkpoint 3; the strobe switch turns the patrol cyan.")
    walk(r, "LEFT", "the switch", lambda s: s.x <= 460)
    tower_halt(r, "LEFT")
    r.do("tap E")
    r.wait(2)
    r.comment("Through the tunnel between two flashes.")
    def no_flash_on_contact(seen):
        # A flash that finds the patrol touching the player may spare it
        # (a player wholly inside the spike's span is only pushed); the
        # route keeps clear of every flash instead.
        return not any(a.pulse and b.x <= patrol_x(s0, b.step) + 31 and b.x + 13 >= patrol_x(s0, b.step) - 1
                       for a, b in zip(seen, seen[1:]))
    tower_timed(r, "the patrol", "LEFT", lambda s: s.x <= 215, also=no_flash_on_contact)

    r.comment("Checkpoint 4. Up the ladder past the gun's white shots: shot down.")
    walk(r, "LEFT", "the ladder", lambda s: s.x <= 66)
    r.do("up LEFT")
    r.do("down UP", later=1)
    r.until("shot, back at checkpoint 4", lambda s: s.x == 180 and s.y == 930, limit=600)
    r.do("up UP")
    r.until("standing", lambda s: s.y == 934 and s.ys == 0)

    r.comment("The gun's strobe switch: its next shots are cyan.")
    walk(r, "LEFT", "the gun's switch", lambda s: s.x <= 135)
    tower_halt(r, "LEFT")
    r.do("tap E")
    r.wait(40)
    walk(r, "LEFT", "the ladder", lambda s: s.x <= 66)
    r.do("up LEFT")
    r.comment("Climb through the cyan shots between two flashes.")
    tower_timed(r, "the shots", "UP", lambda s: s.y <= 810, limit=200, release=False)
    step_off(r, 723, 92, 724, "floor 4")

    r.comment("Checkpoint 5; strobe off. Onto the gun in the floor; a lift comes up.")
    r.do("tap R")
    walk(r, "RIGHT", "the gun", lambda s: s.x >= 496)
    tower_halt(r, "RIGHT")
    r.until("lifted", lambda s: s.y < 720, limit=300)
    r.until("near the top", lambda s: s.y <= 566, limit=300)
    r.comment("Jump off to the left before the lift vanishes.")
    r.do("down LEFT")
    r.do("tap SPACE")
    r.until("on floor 5", lambda s: s.x < 450 and s.y == 574 and s.ys == 0)

    r.comment("Checkpoint 6; jump the spike pit.")
    walk(r, "LEFT", "checkpoint 6", lambda s: s.checkpoint == 6)
    walk(r, "LEFT", "the pit", lambda s: s.x <= 244)
    r.do("tap SPACE")
    r.until("across", lambda s: s.x < 180 and s.y == 574 and s.ys == 0)

    r.comment("Up the last ladder to the top floor and the portal.")
    walk(r, "LEFT", "the last ladder", lambda s: s.x <= 40)
    tower_climb(r, "RIGHT", 303, 62, 304, "the top floor")
    take_portal(r, lambda s: s.x >= 545 and s.y == 304, 24, "level12.txt")
