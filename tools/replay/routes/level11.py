"""Route plan: Level11, the twin level: to its exit portal, its bonus route and its spike route."""

from .common import Recorder, plan, stop, take_portal, walk


@plan("level11.txt", bonus="level11_bonus.txt")
def level11(replay, bonus=False, spikes=False):
    goal = ("into the spikes of both lanes" if spikes else
            "to the bonus portal" if bonus else "to the exit portal")
    r = Recorder(replay, f"""
Level11 (id 22), the twin level, from the hub {goal}.
The main player walks the upper lane, the mirror the lower one.""")
    r.comment("Hub: click the ninth level button (game pixels 0..63, 192..255).")
    r.wait(1)
    r.do("click 32 224")
    r.until("level 22 is current", lambda s: s.level == 22)
    r.until("both twins land", lambda s: s.y == 244 and s.ys == 0 and s.my == 394)
    r.comment("R acts once for each twin: the strobe goes on and off again.")
    r.do("tap R")
    r.wait(2)

    r.comment("Walk right: the mirror picks up the key, which flies to the main player\n"
              "and opens the first door. Each twin walks on into a door, on a lever.")
    walk(r, "RIGHT", "both at their doors", lambda s: s.x == 347 and s.mx == 257)
    stop(r)
    r.comment("One press throws both levers: each opens the other lane's door.")
    r.do("tap E")
    r.wait(2)

    if spikes:
        r.comment("No jump: both twins walk into the spikes of their lanes at once and\n"
                  "come back at the spawn checkpoints of their lanes.")
        walk(r, "RIGHT", "both respawn", lambda s: s.x == 390 and s.y == 240 and s.mx == 300)
        r.do("up RIGHT")
        r.until("standing again", lambda s: s.y == 244 and s.my == 394 and s.ys == 0)
        r.save("level11_spikes.txt")
        return
    r.comment("Three tiles apart, as the spikes of the lanes are: one jump clears both.")
    walk(r, "RIGHT", "before the spikes", lambda s: s.x >= 388)
    r.do("tap SPACE")
    r.until("the main player over its spike", lambda s: s.x >= 452 and s.y == 244 and s.ys == 0)
    r.comment("The main player waits at the last door; the mirror walks on to its block.")
    walk(r, "RIGHT", "the mirror at the block", lambda s: s.mx == 407 and s.my == 394)
    if bonus:
        level11_bonus(r)
        return
    r.comment("Jump: the mirror over the block onto the plate against the end of its\n"
              "lane. The last door opens and the main player walks on to the exit.")
    r.do("tap SPACE")
    r.until("the mirror on the plate", lambda s: s.my == 394 and s.mx >= 440, limit=200)
    take_portal(r, lambda s: s.x >= 540 and s.my == 394, 23, "level11.txt")


@plan("level11_spikes.txt")
def level11_spikes_plan(replay):
    level11(replay, spikes=True)


def level11_bonus(r):
    r.comment("Jump, letting go over the block: the mirror lands on it.")
    r.do("tap SPACE")
    r.until("the mirror over the block", lambda s: s.mx >= 416)
    r.do("up RIGHT")
    r.until("the mirror on the block", lambda s: s.my == 364 and s.ys == 0, limit=200)
    r.comment("A running jump from the block's edge over the plate onto the end wall,\n"
              "then down into the pocket of the bonus portal.")
    walk(r, "RIGHT", "the block's edge", lambda s: s.mx >= 436)
    r.do("tap SPACE")
    r.until("the mirror on the end wall", lambda s: s.my == 334 and s.ys == 0, limit=200)
    walk(r, "RIGHT", "the mirror on the bonus portal", lambda s: s.mx >= 565 and s.my == 394)
    stop(r)
    r.do("tap E")
    r.until("level 11 starts", lambda s: s.level == 11, limit=2)
    r.save("level11_bonus.txt")
