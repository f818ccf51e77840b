#!/usr/bin/env python3
"""Records the playthrough scripts of tests/data/playthrough/.

    tools/replay/record.py REPLAY_BINARY [NAME...]

A script is a list of key events at fixed steps; written by hand, every
change early in a level shifts every later step. Here each level's route is
a plan of moves with conditions on the game's state ("hold right until x
reaches 640, then jump"); the recorder plays the plan against the real game
through the replay tool, finds the step at which each condition first holds
and writes the script with those steps. Re-record after changing a level,
then check the result with the playthrough tests.
"""

import functools
import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.normpath(os.path.join(HERE, "..", ".."))
OUT_DIR = os.path.join(REPO, "tests", "data", "playthrough")
# Every level file the table can name; a portal's target that is not written
# yet loads this stand-in, as in the playthrough tests.
TABLE_FILES = ([f"draftLevel{n}.oel" for n in range(1, 12)] +
               [f"Level{n}.oel" for n in range(1, 14)] + ["EndLevel.oel"])


def overlay_replay(replay, workdir):
    """A copy of the replay tool that finds, beside itself, the game's pictures
    and its level files, with the stand-in for every missing one."""
    assets = os.path.join(REPO, "assets")
    root = os.path.join(workdir, "assets")
    os.makedirs(os.path.join(root, "levels"))
    for sub in ("gfx", "font"):
        os.symlink(os.path.join(assets, sub), os.path.join(root, sub))
    for name in TABLE_FILES + sorted(os.listdir(os.path.join(assets, "levels"))):
        real = os.path.join(assets, "levels", name)
        link = os.path.join(root, "levels", name)
        if not os.path.lexists(link):
            os.symlink(real if os.path.exists(real) else os.path.join(OUT_DIR, "standin.oel"), link)
    copy = os.path.join(workdir, "replay")
    shutil.copy2(replay, copy)
    return copy


STATE = re.compile(
    r"step (\d+) level (-?\d+) pending (-?\d+) player (\S+) (\S+) speed (\S+) (\S+) "
    r"mode (-?\d+) checkpoint (-?\d+) camera (\S+) (\S+)(?: strobe (\d)/(\d))?"
    r"(?: mirror (\S+) (\S+))?")


class State:
    def __init__(self, m):
        self.step = int(m.group(1))
        self.level = int(m.group(2))
        self.pending = int(m.group(3))
        self.x, self.y = float(m.group(4)), float(m.group(5))
        self.xs, self.ys = float(m.group(6)), float(m.group(7))
        self.mode = int(m.group(8))
        self.checkpoint = int(m.group(9))
        self.camx, self.camy = float(m.group(10)), float(m.group(11))
        # The strobe cycle runs; a flash (pulse) is on for the next step.
        self.strobe = m.group(12) == "1"
        # The strobe cycle runs; the next step sees a flash.
        self.cycle = m.group(12) == "1"
        self.pulse = m.group(13) == "1"
        # The mirror player of a twin level.
        self.mx = float(m.group(14)) if m.group(14) else None
        self.my = float(m.group(15)) if m.group(15) else None

    def __repr__(self):
        return (f"step {self.step} at ({self.x:g}, {self.y:g}) speed ({self.xs:g}, {self.ys:g}) "
                f"checkpoint {self.checkpoint} camera ({self.camx:g}, {self.camy:g})")


class Recorder:
    def __init__(self, replay, title, preamble=()):
        self.replay = replay
        # Commands played but not saved: what a test does in code instead.
        self.preamble = list(preamble)
        self.lines = [f"# {line}" if line else "#" for line in title.strip().split("\n")]
        self.now = 0  # the last step whose outcome the plan has seen
        self.held = set()

    def comment(self, text):
        self.lines.append("")
        self.lines += [f"# {line}" for line in text.strip().split("\n")]

    def do(self, command, later=0):
        """Adds a command delivered before the next step (or `later` steps after it)."""
        self.lines.append(f"{self.now + 1 + later} {command}")
        verb, *args = command.split()
        if verb == "down":
            self.held.add(args[0])
        elif verb == "up":
            self.held.discard(args[0])

    def wait(self, steps):
        self.now += steps

    def mark(self):
        """The plan so far, to come back to when a try fails."""
        return list(self.lines), self.now, set(self.held)

    def back(self, mark):
        lines, self.now, held = mark
        self.lines, self.held = list(lines), set(held)

    def history(self, ahead):
        """The state after every step from the first up to `ahead` steps past now."""
        return self.run([f"{s} print" for s in range(1, self.now + ahead + 1)])

    def run(self, extra):
        with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False) as f:
            f.write("\n".join(self.preamble + self.lines + extra) + "\n")
            path = f.name
        try:
            out = subprocess.run([self.replay, path], capture_output=True, text=True)
        finally:
            os.unlink(path)
        if out.returncode != 0:
            raise RuntimeError(out.stderr)
        return [State(m) for m in STATE.finditer(out.stdout)]

    def find(self, cond, limit):
        """Plays up to `limit` more steps; the first state after which `cond`
        holds, which becomes now, or None with now moved `limit` steps on."""
        states = self.run([f"{s} print" for s in range(self.now + 1, self.now + limit + 1)])
        for st in states:
            if cond(st):
                self.now = st.step
                return st
        self.now += limit
        return None

    def until(self, what, cond, limit=800):
        start = self.now
        st = self.find(cond, limit)
        if st is None:
            self.now = start
            last = self.run([f"{start + limit} print"])
            self.dump()
            raise RuntimeError(f"never reached: {what}; last {last[-1] if last else None}")
        return st

    def dump(self):
        """Leaves the script so far in the temp folder, to look into a failure."""
        with open(os.path.join(tempfile.gettempdir(), "record-partial.txt"), "w") as f:
            f.write("\n".join(self.preamble + self.lines) + "\n")

    def save(self, name):
        text = "\n".join(self.lines) + "\n"
        with open(os.path.join(OUT_DIR, name), "w", newline="\n") as f:
            f.write(text)
        print(f"{name}: {self.now} steps")


# ---- the plans ----------------------------------------------------------------------

def walk(rec, key, what, cond, limit=1500, stride=70):
    """Holds a walking key until `cond`, letting go now and then as a player
    does: the camera follows a held key at the unrounded speed and would
    otherwise run ahead of the player."""
    if key not in rec.held:
        rec.do(f"down {key}")
    walked = 0
    while True:
        st = rec.find(cond, stride)
        if st is not None:
            return st
        walked += stride
        if walked > limit:
            rec.dump()
            raise RuntimeError(f"never reached: {what}")
        rec.do(f"up {key}")
        rec.do(f"down {key}", later=1)
        rec.wait(1)


def stop(rec, key="RIGHT"):
    """Lets go of `key` and waits until the player stands."""
    rec.do(f"up {key}")
    rec.until("stopped", lambda s: s.xs == 0)


def start_by_file(replay, name, about, kind, land_y):
    """A recorder for a level that no level id reaches: starts it by its
    file and waits until the player lands at `land_y`."""
    r = Recorder(replay, f"""
{name} (no level id){about}
One step is one frame; a command runs just before its step.""")
    r.comment(f"Start the {kind} by its file: no level id reaches it.")
    r.do(f"file levels/{name}.oel")
    r.until("the player lands", lambda s: s.y == land_y and s.ys == 0)
    return r


def climb(rec, top, edge, floor, where):
    """At the foot of a ladder, walking right: climbs it and steps onto the
    ledge at its top."""
    rec.do("up RIGHT")
    rec.do("down UP", later=1)
    step_off(rec, top, edge, floor, where)


def step_off(rec, top, edge, floor, where):
    """On a ladder, holding up: climbs until y reaches `top`, walks right
    until x reaches `edge`, then lets go to stand on the floor at `floor`."""
    rec.until(f"above {where}", lambda s: s.y <= top)
    rec.do("down RIGHT")
    rec.until(f"over {where}", lambda s: s.x >= edge)
    rec.do("up UP")
    rec.do("up RIGHT")
    rec.until(f"on {where}", lambda s: s.y == floor and s.ys == 0)


def take_portal(rec, on_portal, level, name, what="on the portal"):
    """Walks right onto the portal, enters it and saves the script: the
    level it leads to starts on the next step."""
    walk(rec, "RIGHT", what, on_portal)
    stop(rec)
    rec.do("tap E")
    rec.until(f"level {level} starts", lambda s: s.level == level, limit=2)
    rec.save(name)


def jumped(a, b):
    """The player was moved back to a spawn point between two states."""
    return abs(a.x - b.x) + abs(a.y - b.y) > 20


def through(rec, key, past, limit=300, also=None):
    """Holds `key` until `past` holds; true when the player got there alive
    (and `also`, given every state on the way, agrees)."""
    seen = []

    def cond(s):
        died = bool(seen) and jumped(seen[-1], s)
        seen.append(s)
        return died or past(s)

    if key not in rec.held:
        rec.do(f"down {key}")
    st = rec.find(cond, limit)
    if st is None or not past(st) or (len(seen) > 1 and jumped(seen[-2], seen[-1])):
        return False
    return also is None or also(seen)


def timed(rec, what, past, key="RIGHT", waits=range(60), limit=300, also=None):
    """A hazard that acts on the flash: waits for a flash, then tries each
    wait in turn before holding `key` until `past`, and keeps the first one
    after which the player gets past alive."""
    rec.until("a flash", lambda s: s.pulse, limit=100)
    start = rec.mark()
    for w in waits:
        rec.wait(w)
        if through(rec, key, past, limit, also):
            rec.do(f"up {key}")
            return
        rec.back(start)
    rec.dump()
    raise RuntimeError(f"no timing gets past {what}")


def run_jump(rec, edge, landed, what, runup=40):
    """Stops `runup` pixels before `edge`, runs at it and jumps there, so the
    jump leaves at full speed whatever the walk before it did."""
    walk(rec, "RIGHT", f"{what}: the run-up", lambda s: s.x >= edge - runup)
    stop(rec)
    rec.do("down RIGHT")
    rec.until(f"{what}: the take-off", lambda s: s.x >= edge)
    rec.do("tap SPACE")
    rec.until(f"{what}: landed", lambda s: landed(s) and s.ys == 0)


def stand_at(rec, x, what):
    """Walks right to `x` and stands there."""
    walk(rec, "RIGHT", what, lambda s: s.x >= x)
    stop(rec)


def use(rec, x, what):
    """Walks right to `x`, stands and presses E (a lever under the player)."""
    stand_at(rec, x, what)
    rec.do("tap E")
    rec.wait(2)


def mover_path(states, level, start, near, far, speed, mode):
    """Where a moving block goes (its coordinate after each step, by step),
    worked out from the strobe flashes the states show: in modes 2 and 3 it
    moves only on a flash, and it turns once it is at or past an end."""
    pos, move, out, flash = start, 0, {}, None
    for s in states:
        if flash is None:
            if s.level == level:
                flash = s.pulse
            continue
        if near >= pos:
            move = speed
        elif far <= pos:
            move = -speed
        if mode not in (2, 3) or flash:
            pos += move
        out[s.step] = pos
        flash = s.pulse
    return out


def wait_for_mover(rec, what, path_of, cond, ahead=800):
    """Moves now on to the first later step after which the block's position
    meets `cond`."""
    path = path_of(rec.history(ahead))
    for step in sorted(path):
        if step > rec.now and cond(path[step]):
            rec.now = step
            return path[step]
    rec.dump()
    raise RuntimeError(f"never reached: {what}")


PLANS = {}


def plan(name):
    def register(fn):
        PLANS[name] = fn
        return fn
    return register


@plan("level1.txt")
def level1(replay, bonus=False):
    r = Recorder(replay, """
Level1 (id 12) from the hub to the exit portal.
One step is one frame; a command runs just before its step.""")
    r.comment("Hub: click the first level button (game pixels 0..63, 128..191).")
    r.wait(1)
    r.do("click 32 160")
    r.until("level 12 is current", lambda s: s.level == 12)
    r.until("the player lands", lambda s: s.ys == 0 and s.y == 364)

    r.comment("Walk right and jump onto the one-tile step.")
    walk(r, "RIGHT", "the foot of the step", lambda s: s.x >= 440)
    r.do("tap SPACE")
    r.until("on the step", lambda s: s.x > 480 and s.y == 334 and s.ys == 0)
    walk(r, "RIGHT", "checkpoint 2", lambda s: s.checkpoint == 2)

    r.comment("Walk on into the spike pit: the player dies and respawns at checkpoint 2.")
    walk(r, "RIGHT", "the respawn", lambda s: s.x == 570 and s.y == 330)
    r.do("up RIGHT")
    r.until("standing again", lambda s: s.y == 334 and s.ys == 0)

    r.comment("Jump the two-tile pit.")
    walk(r, "RIGHT", "the edge of the pit", lambda s: s.x >= 642)
    r.do("tap SPACE")
    r.until("across the pit", lambda s: s.x >= 720 and s.y == 334 and s.ys == 0)

    r.comment("Walk to the ladder and climb up the cliff, then step onto it.")
    walk(r, "RIGHT", "the foot of the cliff", lambda s: s.x >= 947)
    climb(r, 140, 962, 154, "the cliff top")

    r.comment("Checkpoint 3 on the cliff top.")
    walk(r, "RIGHT", "checkpoint 3", lambda s: s.checkpoint == 3)

    r.comment("At the edge take hold of the fence and cross the spikes on it.")
    walk(r, "RIGHT", "the fence", lambda s: s.x >= 1164)
    r.do("tap UP")
    walk(r, "RIGHT", "past the fence", lambda s: s.x >= 1442 and s.y == 154 and s.ys == 0)
    if bonus:
        level1_bonus(r)
        return

    r.comment("Drop down to the exit and walk onto the portal.")
    take_portal(r, lambda s: s.x >= 1776 and s.y == 364, 13, "level1.txt")


def level1_bonus(r):
    r.comment("Jump over the blocks in the top right to the nook of the bonus portal.")
    walk(r, "RIGHT", "the end of the landing", lambda s: s.x >= 1545)
    r.do("tap SPACE")
    r.until("on the first block", lambda s: s.x >= 1600 and s.y == 154 and s.ys == 0)
    stop(r)
    walk(r, "RIGHT", "the edge of the first block", lambda s: s.x >= 1636)
    r.do("tap SPACE")
    r.until("on the second block", lambda s: s.x >= 1697 and s.y == 124 and s.ys == 0)
    stop(r)
    walk(r, "RIGHT", "the edge of the second block", lambda s: s.x >= 1726)
    r.do("tap SPACE")
    r.until("in the nook", lambda s: s.x >= 1787 and s.y == 124 and s.ys == 0)
    take_portal(r, lambda s: s.x >= 1836, 1, "level1_bonus.txt", what="on the bonus portal")


def patrol(start_x, left_turn, right_turn, speed=1):
    """Where a monster walking left from `start_x` from the level's first
    update on is after each step, as a function of the step: it turns on
    entering either node's box (the given x where it first overlaps)."""
    def at(steps):
        x, v = start_x, -speed
        for _ in range(steps):
            x += v
            if v < 0 and x <= left_turn:
                v = speed
            elif v > 0 and x >= right_turn:
                v = -speed
        return x, v
    return at


@plan("draftLevel1.txt")
def draft_level1(replay):
    r = Recorder(replay, """
draftLevel1 (id 1), the bonus room, from its start to the exit portal.
One step is one frame; a command runs just before its step.""")
    r.comment("Start the level directly: it has no hub button.")
    r.do("level 1")
    r.until("the player lands", lambda s: s.level == 1 and s.y == 364 and s.ys == 0)
    walk(r, "RIGHT", "checkpoint 2", lambda s: s.checkpoint == 2)

    r.comment("Walk off the start floor into the spikes: back at checkpoint 2.")
    walk(r, "RIGHT", "the respawn", lambda s: s.x == 210 and s.y == 360)
    r.do("up RIGHT")
    r.until("standing again", lambda s: s.y == 364 and s.ys == 0)

    r.comment("Precision jumps over the spike pillars, stopping on each.")
    hops = [(316, lambda s: s.x >= 380 and s.y == 334),   # up onto the first pillar
            (413, lambda s: s.x >= 470 and s.y == 334),   # across to the second
            (503, lambda s: s.x >= 560 and s.y == 364),   # down to the third
            (593, lambda s: s.x >= 620 and s.y == 334),   # up to the fourth
            (653, lambda s: s.x >= 680 and s.y == 334)]   # onto the landing
    for edge, landed in hops:
        walk(r, "RIGHT", f"x {edge}", lambda s, e=edge: s.x >= e)
        r.do("tap SPACE")
        r.until("landed", lambda s, f=landed: f(s) and s.ys == 0)
        stop(r)
    walk(r, "RIGHT", "checkpoint 3", lambda s: s.checkpoint == 3)

    r.comment("Up the ladder and onto the first ledge.")
    walk(r, "RIGHT", "the ladder", lambda s: s.x >= 903)
    climb(r, 180, 932, 184, "the ledge")

    r.comment("Jump from the ledge and catch the next ladder in mid-air, holding up.")
    walk(r, "RIGHT", "the end of the ledge", lambda s: s.x >= 1003)
    r.do("tap SPACE")
    r.do("down UP", later=1)
    r.until("on the ladder", lambda s: s.x >= 1070 and s.xs == 0 and s.ys < 0)
    r.do("up RIGHT")
    step_off(r, 120, 1112, 124, "the second ledge")

    r.comment("The fence maze: right, down, right, up, right.")
    walk(r, "RIGHT", "the fence", lambda s: s.x >= 1195)
    r.do("tap UP")
    walk(r, "RIGHT", "the first corner", lambda s: s.x >= 1292)
    r.do("up RIGHT")
    r.do("down DOWN", later=1)
    r.until("the bottom run", lambda s: s.y >= 290)
    r.do("up DOWN")
    walk(r, "RIGHT", "the second corner", lambda s: s.x >= 1413)
    r.do("up RIGHT")
    r.do("down UP", later=1)
    r.until("the top run", lambda s: s.y <= 152)
    r.do("up UP")
    walk(r, "RIGHT", "out of the maze", lambda s: s.x >= 1532 and s.y == 154 and s.ys == 0)

    r.comment("Checkpoint 4 on the way out; drop to the monster's floor.")
    walk(r, "RIGHT", "checkpoint 4", lambda s: s.checkpoint == 4)
    walk(r, "RIGHT", "down on the floor", lambda s: s.y == 364 and s.ys == 0)
    r.do("up RIGHT")
    r.until("stopped", lambda s: s.xs == 0 and s.ys == 0)

    r.comment("Wait for the monster to turn back towards the player, run at it and jump over it.")
    monster = patrol(1830, 1741, 1921)
    r.until("the monster turns", lambda s: monster(s.step - 1)[1] < 0 and monster(s.step - 1)[0] <= 1900)
    walk(r, "RIGHT", "jumping distance", lambda s: monster(s.step - 1)[0] - (s.x + 13) <= 40)
    r.do("tap SPACE")
    r.until("past the monster", lambda s: s.x >= monster(s.step - 1)[0] + 28 and s.y == 364 and s.ys == 0)
    take_portal(r, lambda s: s.x >= 2042, 13, "draftLevel1.txt")


@plan("EndLevel.txt")
def end_level(replay):
    r = Recorder(replay, """
EndLevel (id 30), the last room, from its start to the portal back to Level1.
One step is one frame; a command runs just before its step.""")
    r.comment("Start the level directly: it has no hub button.")
    r.do("level 30")
    r.until("the player lands", lambda s: s.level == 30 and s.y == 394 and s.ys == 0)
    r.comment("Walk right under THE END to the portal.")
    take_portal(r, lambda s: s.x >= 842, 12, "EndLevel.txt")


@plan("cameraTest.txt")
def camera_test(replay):
    r = Recorder(replay, """
cameraTest (no level id) through all its camera nodes to its portal.
The test loads the level before step 1.
One step is one frame; a command runs just before its step.""", preamble=["1 file levels/cameraTest.oel"])
    r.until("the player lands", lambda s: s.y == 244 and s.ys == 0)
    r.comment("Along the upper ledge through nodes a and b, and off its end.")
    walk(r, "RIGHT", "off the ledge", lambda s: s.x >= 510)
    r.do("up RIGHT")
    r.comment("Fall through node c to the lower floor.")
    landed = r.until("landed", lambda s: s.y == 604 and s.ys == 0)
    r.comment("Walk left until the camera follows.")
    walk(r, "LEFT", "the camera follows left", lambda s: s.camx < landed.camx)
    r.wait(10)
    r.do("up LEFT")
    r.comment("Walk right through node d up to node e; stand while the camera glides.")
    walk(r, "RIGHT", "node e", lambda s: s.x >= 888)
    r.do("up RIGHT")
    r.until("the glide ends", lambda s: s.camx >= 800)
    r.wait(10)
    r.comment("On to the ladder through node f; climb it through node g onto the ledge.")
    walk(r, "RIGHT", "the ladder", lambda s: s.x >= 1345)
    climb(r, 205, 1382, 214, "the ledge")
    r.comment("Onto the portal.")
    take_portal(r, lambda s: s.x >= 1412, 12, "cameraTest.txt")


def from_hub(r, button_x, level, floor_y):
    r.comment("Hub: click the level's button.")
    r.wait(1)
    r.do(f"click {button_x} 160")
    r.until(f"level {level} is current", lambda s: s.level == level)
    r.until("the player lands", lambda s: s.ys == 0 and s.y == floor_y)


def strobe_on(r, rate):
    r.do("tap R")
    r.wait(2)
    r.do(f"tap {rate}")
    r.wait(2)


@plan("level2.txt")
def level2(replay, bonus=False):
    r = Recorder(replay, """
Level2 (id 13) from the hub's second button to the exit portal.
One step is one frame; a command runs just before its step.""")
    from_hub(r, 96, 13, 364)

    r.comment("With the strobe off the cyan laser is always on: walking into it\n"
              "kills, and the player is back at checkpoint 2.")
    walk(r, "RIGHT", "checkpoint 2", lambda s: s.checkpoint == 2)
    walk(r, "RIGHT", "the respawn", lambda s: s.x == 420 and s.y == 360)
    r.do("up RIGHT")
    r.until("standing again", lambda s: s.y == 364 and s.ys == 0)

    r.comment("Strobe on, rate 4 (a flash every 40 steps); walk through between flashes.")
    strobe_on(r, 4)
    stand_at(r, 560, "before the laser")
    timed(r, "the cyan laser", lambda s: s.x >= 620)

    r.comment("At the spike pit, rate 1 brings the orange blocks over at a pixel a\n"
              "step; rate 4 holds them while the player steps on.")
    walk(r, "RIGHT", "checkpoint 3", lambda s: s.checkpoint == 3)
    stand_at(r, 855, "the edge of the pit")
    r.do("tap 1")
    wait_for_mover(r, "the blocks at this side",
                   lambda h: mover_path(h, 13, 870, 870, 990, 5, 2),
                   lambda x: x <= 875)
    r.do("tap 4")
    r.wait(2)
    walk(r, "RIGHT", "on the blocks", lambda s: s.x >= 885 and s.y == 364)
    r.do("up RIGHT")
    r.comment("Rate 1: ride across and step off onto the far ledge.")
    r.do("tap 1")
    wait_for_mover(r, "the blocks at the far side",
                   lambda h: mover_path(h, 13, 870, 870, 990, 5, 2), lambda x: x >= 990)
    r.comment("Rate 4 again holds them at the far side while the player steps off.")
    r.do("tap 4")
    walk(r, "RIGHT", "the far ledge", lambda s: s.x >= 1055 and s.y == 364 and s.ys == 0)

    r.comment("The spike run: checkpoint 4, then four rows of spikes to jump.")
    walk(r, "RIGHT", "checkpoint 4", lambda s: s.checkpoint == 4)
    run_jump(r, 1215, lambda s: s.x >= 1262 and s.y == 364, "the first spike")
    if bonus:
        level2_bonus(r)
        return
    for edge, land, what in ((1336, 1412, "the second row"), (1485, 1532, "the third"),
                             (1576, 1652, "the fourth")):
        run_jump(r, edge, lambda s, l=land: s.x >= l and s.y == 364, what)
    r.comment("On to the exit portal.")
    take_portal(r, lambda s: s.x >= 1832 and s.y == 364, 14, "level2.txt")


def level2_bonus(r):
    r.comment("Up the ladder to the upper corridor and its two cyan lasers.")
    walk(r, "RIGHT", "the ladder", lambda s: s.x >= 1297)
    climb(r, 205, 1325, 214, "the upper floor")
    walk(r, "RIGHT", "checkpoint 5", lambda s: s.checkpoint == 5)
    stop(r)
    r.do("tap 4")
    r.wait(2)
    stand_at(r, 1400, "before the lasers")
    timed(r, "the two cyan lasers", lambda s: s.x >= 1510)
    take_portal(r, lambda s: s.x >= 1652, 2, "level2_bonus.txt", what="on the bonus portal")


@plan("level3.txt")
def level3(replay, bonus=False):
    r = Recorder(replay, """
Level3 (id 14) from the hub's third button to the exit portal.
One step is one frame; a command runs just before its step.""")
    from_hub(r, 160, 14, 364)

    r.comment("The lever opens the first door.")
    use(r, 305, "the first lever")
    walk(r, "RIGHT", "checkpoint 2", lambda s: s.checkpoint == 2)

    r.comment("Two levers: the first toggles both doors, the second (on from the\n"
              "start) the second door; both together open the way.")
    use(r, 515, "the lever of both doors")
    use(r, 575, "the lever of the second door")
    walk(r, "RIGHT", "checkpoint 3", lambda s: s.checkpoint == 3)

    r.comment("Stand on the lift beside its lever and start it; hold right while it\n"
              "climbs, to step onto the plateau at the top.")
    use(r, 950, "the lift's lever")
    r.do("down RIGHT")
    r.until("on the plateau", lambda s: s.x >= 990 and s.y == 244 and s.ys == 0, limit=300)
    if bonus:
        level3_bonus(r)
        return

    r.comment("Jump onto the ledge for the key and carry it into the door.")
    run_jump(r, 1118, lambda s: s.x >= 1142 and s.y == 214, "the key's ledge")
    walk(r, "RIGHT", "through the key's door", lambda s: s.checkpoint == 5)

    r.comment("The second key, onto the hatch: it opens under the player.")
    walk(r, "RIGHT", "on the hatch", lambda s: s.x >= 1550)
    r.do("up RIGHT")
    r.until("down in the exit room", lambda s: s.y == 364 and s.ys == 0)
    take_portal(r, lambda s: s.x >= 1832 and s.y == 364, 15, "level3.txt")


def level3_bonus(r):
    r.comment("Back to the plateau's edge and jump the shaft to the ledge on the left\n"
              "while the lift is low; the key there opens the bonus door.")
    walk(r, "RIGHT", "a run-up", lambda s: s.x >= 1040)
    stop(r)
    start = r.mark()
    for w in range(0, 160, 4):
        r.wait(w)
        r.do("down LEFT")
        if r.find(lambda s: s.x <= 992, 100) is not None:
            r.do("tap SPACE")
            if through(r, "LEFT", lambda s: s.x <= 920 and s.y == 214 and s.ys == 0, 100):
                break
        r.back(start)
    else:
        r.dump()
        raise RuntimeError("never reached: the bonus ledge")
    walk(r, "LEFT", "through the bonus door", lambda s: s.x <= 798)
    r.do("up LEFT")
    r.until("stopped", lambda s: s.xs == 0)
    r.do("tap E")
    r.until("level 3 starts", lambda s: s.level == 3, limit=2)
    r.save("level3_bonus.txt")


@plan("level5.txt")
def level5(replay, bonus=False):
    r = Recorder(replay, """
Level5 (id 16) from the hub's fourth button to the exit portal.
One step is one frame; a command runs just before its step.""")
    from_hub(r, 224, 16, 244)

    r.comment("Up the two steps to the lever: it switches the red laser off.")
    run_jump(r, 192, lambda s: s.x >= 212 and s.y == 214, "the first step", runup=30)
    r.do("up RIGHT")
    r.until("stopped", lambda s: s.xs == 0)
    walk(r, "RIGHT", "the second step", lambda s: s.x >= 222)
    r.do("tap SPACE")
    r.until("over the second step", lambda s: s.x >= 250)
    r.do("up RIGHT")
    r.until("on the second step", lambda s: s.y == 184 and s.ys == 0)
    r.until("stopped", lambda s: s.xs == 0)
    r.do("tap E")
    r.wait(2)
    r.comment("Down and through the red laser, now off.")
    walk(r, "RIGHT", "checkpoint 2", lambda s: s.checkpoint == 2)

    r.comment("Strobe on, rate 4; one cyan laser, then two.")
    stop(r)
    strobe_on(r, 4)
    stand_at(r, 620, "before the cyan laser")
    timed(r, "the cyan laser", lambda s: s.x >= 680)
    stand_at(r, 860, "before the two lasers")
    timed(r, "the two cyan lasers", lambda s: s.x >= 975)

    r.comment("Drop down the shaft through the horizontal laser between flashes.")
    walk(r, "RIGHT", "checkpoint 4", lambda s: s.checkpoint == 4)
    stand_at(r, 1115, "the edge of the shaft")
    timed(r, "the laser across the shaft", lambda s: s.y == 394 and s.ys == 0)

    r.comment("The doorway of two stacked cyan lasers.")
    walk(r, "RIGHT", "checkpoint 5", lambda s: s.checkpoint == 5)
    stand_at(r, 1340, "before the doorway")
    timed(r, "the doorway", lambda s: s.x >= 1400)
    if bonus:
        level5_bonus(r)
        return
    take_portal(r, lambda s: s.x >= 1832 and s.y == 394, 17, "level5.txt")


def level5_bonus(r):
    r.comment("Up the ladder to the three lasers side by side in front of the bonus portal.")
    walk(r, "RIGHT", "the ladder", lambda s: s.x >= 1507)
    climb(r, 148, 1535, 154, "the upper floor")
    stand_at(r, 1585, "before the three lasers")
    timed(r, "the three lasers", lambda s: s.x >= 1695)
    take_portal(r, lambda s: s.x >= 1772, 5, "level5_bonus.txt", what="on the bonus portal")


@plan("draftLevel2.txt")
def draft_level2(replay):
    r = Recorder(replay, """
draftLevel2 (id 2), the bonus room behind Level2, from its start to the exit portal.
One step is one frame; a command runs just before its step.""")
    r.comment("Start the level directly: it has no hub button.")
    r.do("level 2")
    r.until("the player lands", lambda s: s.level == 2 and s.y == 364 and s.ys == 0)
    r.comment("Strobe on, rate 4 (a flash every 14 steps): a running start through\n"
              "both lasers between two flashes.")
    strobe_on(r, 4)
    timed(r, "the two lasers", lambda s: s.x >= 225, waits=range(14))
    walk(r, "RIGHT", "checkpoint 2", lambda s: s.checkpoint == 2)
    stand_at(r, 315, "the edge of the pit")
    r.comment("Wait for the orange block at this side, step on, ride at rate 1.")
    wait_for_mover(r, "the block at this side",
                   lambda h: mover_path(h, 2, 330, 330, 450, 5, 2), lambda x: x <= 333)
    walk(r, "RIGHT", "on the block", lambda s: s.x >= 338 and s.y == 364)
    r.do("up RIGHT")
    r.do("tap 1")
    wait_for_mover(r, "the block at the far side",
                   lambda h: mover_path(h, 2, 330, 330, 450, 5, 2), lambda x: x >= 450)
    r.do("tap 4")
    walk(r, "RIGHT", "checkpoint 3", lambda s: s.checkpoint == 3 and s.y == 364 and s.ys == 0)
    stand_at(r, 505, "before the doorway")
    timed(r, "the doorway's laser", lambda s: s.x >= 555, waits=range(14))
    take_portal(r, lambda s: s.x >= 572, 14, "draftLevel2.txt")


@plan("draftLevel3.txt")
def draft_level3(replay):
    r = Recorder(replay, """
draftLevel3 (id 3), the bonus room behind Level3, from its start to the exit portal.
One step is one frame; a command runs just before its step.""")
    r.comment("Start the level directly: it has no hub button.")
    r.do("level 3")
    r.until("the player lands", lambda s: s.level == 3 and s.y == 364 and s.ys == 0)
    r.comment("All three levers once: the first two here, the third behind door 1.")
    use(r, 65, "the first lever")
    use(r, 95, "the second lever")
    use(r, 215, "the third lever")
    r.comment("Through doors 2 to 4 with the key, into the key's door.")
    take_portal(r, lambda s: s.x >= 572, 15, "draftLevel3.txt")


@plan("draftLevel5.txt")
def draft_level5(replay):
    r = Recorder(replay, """
draftLevel5 (id 5), the bonus room behind Level5, from its start to the exit portal.
One step is one frame; a command runs just before its step.""")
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
    stand_at(r, 320, "before the red doorway")
    timed(r, "the red doorway", lambda s: s.x >= 375, waits=range(14))
    take_portal(r, lambda s: s.x >= 572, 17, "draftLevel5.txt")


@plan("level6.txt")
def level6(replay, bonus=False):
    r = Recorder(replay, """
Level6 (id 17) from its start to the exit portal.
One step is one frame; a command runs just before its step.""")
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


def attempt(rec, what, waits, tryit):
    """Tries `tryit` after each wait in turn and keeps the first wait after
    which it succeeds: for movers whose place the states do not show."""
    start = rec.mark()
    for w in waits:
        rec.wait(w)
        if tryit(rec):
            return w
        rec.back(start)
    rec.dump()
    raise RuntimeError(f"no wait gets past {what}")


def board(x_over, y_on, key="RIGHT"):
    """A try that walks out over a gap onto a platform that should be there
    and stands on it: no fall and no death for a while after letting go."""
    def tryit(rec):
        if not through(rec, key, lambda s: s.x >= x_over if key == "RIGHT" else s.x <= x_over, 80):
            return False
        rec.do(f"up {key}")
        seen = []

        def bad(s):
            died = bool(seen) and jumped(seen[-1], s)
            seen.append(s)
            away = s.x < x_over - 20 if key == "RIGHT" else s.x > x_over + 20
            return died or away or s.y > y_on + 2
        return rec.find(bad, 25) is None
    return tryit


def step_onto(key, landed, limit=200):
    """A try that holds `key` until `landed` holds, alive."""
    def tryit(rec):
        if through(rec, key, landed, limit):
            rec.do(f"up {key}")
            return True
        return False
    return tryit


def lifted(rec, what, below_y, limit=400):
    """Waits, standing, until something lifts the player above `below_y`."""
    rec.until(what, lambda s: s.y < below_y, limit=limit)


@plan("level7.txt")
def level7(replay, bonus=False):
    r = Recorder(replay, """
Level7 (id 18) from the hub's fifth button to the exit portal.
One step is one frame; a command runs just before its step.""")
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


@plan("level8.txt")
def level8(replay, bonus=False):
    r = Recorder(replay, """
Level8 (id 19) from the hub's sixth button to the exit portal.
One step is one frame; a command runs just before its step.""")
    from_hub(r, 352, 19, 364)
    if bonus:
        level8_bonus(r)
        return

    r.comment("Stand on the first trap spike in the floor: when it shoots up the\n"
              "player dies and is back at the start.")
    stand_at(r, 152, "on the first trap")
    r.until("the respawn at the start", lambda s: s.x == 90 and s.y == 360, limit=200)
    r.until("standing again", lambda s: s.y == 364 and s.ys == 0)

    r.comment("Cross the traps while they rest.")
    stand_at(r, 120, "before the traps")
    attempt(r, "the floor traps", range(0, 140, 3),
            step_onto("RIGHT", lambda s: s.x >= 240, limit=120))
    walk(r, "RIGHT", "checkpoint 2", lambda s: s.checkpoint == 2)

    r.comment("The low corridor: pass under the ceiling traps between their pops.")
    stand_at(r, 470, "at the corridor")
    attempt(r, "the ceiling traps", range(0, 110, 3),
            step_onto("RIGHT", lambda s: s.x >= 610, limit=120))
    walk(r, "RIGHT", "checkpoint 3", lambda s: s.checkpoint == 3)

    r.comment("The spike pointing down shuttles over the pit: board its blunt top\n"
              "at this edge, ride it and step off at the far edge.")
    stand_at(r, 733, "the edge of the pit")
    attempt(r, "the shuttle", range(0, 260, 4), board(760, 364))
    attempt(r, "the far edge", range(0, 200, 3),
            step_onto("RIGHT", lambda s: s.x >= 905 and s.y == 364 and s.ys == 0))
    walk(r, "RIGHT", "checkpoint 4", lambda s: s.checkpoint == 4)

    r.comment("The crusher: pass under it while it is up.")
    stand_at(r, 1040, "before the crusher")
    attempt(r, "the crusher", range(0, 200, 3),
            step_onto("RIGHT", lambda s: s.x >= 1115, limit=100))
    walk(r, "RIGHT", "checkpoint 5", lambda s: s.checkpoint == 5)

    r.comment("The lift stands at the foot of the wall, stopped by its lever: jump\n"
              "onto it, stand over the lever and start it, ride it up.")
    stand_at(r, 1322, "on the lever")
    r.do("down RIGHT")
    r.do("tap SPACE")
    r.until("on the lift", lambda s: s.x >= 1340 and s.y == 334 and s.ys == 0, limit=100)
    r.do("up RIGHT")
    r.until("stopped", lambda s: s.xs == 0)
    if r.find(lambda s: s.x <= 1344, 0) is None and r.run([f"{r.now} print"])[-1].x > 1344:
        walk(r, "LEFT", "over the lever", lambda s: s.x <= 1344)
        r.do("up LEFT")
        r.until("stopped", lambda s: s.xs == 0)
    r.do("tap E")
    r.until("the lift rises", lambda s: s.y < 330, limit=20)
    r.until("at the top", lambda s: s.y <= 246, limit=200)
    walk(r, "RIGHT", "on the upper ledge", lambda s: s.x >= 1385 and s.y == 244 and s.ys == 0)

    r.comment("The reset switch calls the lift back to its top end.")
    use(r, 1442, "the reset switch")
    take_portal(r, lambda s: s.x >= 1832 and s.y == 244, 20, "level8.txt")


def level8_bonus(r):
    r.comment("Behind the start: wait for the spike in the hole to come down flush\n"
              "with the floor, step onto its blunt top, ride it up to the ledge.")
    walk(r, "LEFT", "beside the hole", lambda s: s.x <= 64)
    r.do("up LEFT")
    r.until("stopped", lambda s: s.xs == 0)
    attempt(r, "the spike lift", range(0, 260, 3), board(44, 364, key="LEFT"))
    r.until("near the top", lambda s: s.y <= 262, limit=200)
    r.do("down RIGHT")
    r.until("on the ledge", lambda s: s.x >= 62 and s.y == 244 and s.ys == 0, limit=100)
    r.do("up RIGHT")
    take_portal(r, lambda s: s.x >= 122 and s.y == 244, 8, "level8_bonus.txt",
                what="on the bonus portal")
def shuttle(r, since, near_x, range_px, plate_x, plate_y, default_on, speed=1):
    """Where the near block of a plate-driven shuttle is after a step, from
    `since` on: up to now worked out from the player's positions (the plate,
    updated before the shuttle in a step, sees where the player stood after
    the previous step; the shuttle runs while the plate's targets are on),
    after now as if nothing pressed the plate. A function of the step giving
    the block's x and its signed step."""
    states = r.run([f"{s} print" for s in range(since, r.now + 1)])
    x, move, on_plate = near_x, 0, False
    where = {}

    def advance(running):
        nonlocal x, move
        if near_x >= x:
            move = speed
        elif near_x + range_px <= x:
            move = -speed
        if running:
            x += move

    for st in states:
        advance(default_on != on_plate)
        where[st.step] = (x, move)
        # The plate's box raised by one pixel against the player's box.
        on_plate = (st.x < plate_x + 60 and st.x + 13 > plate_x and
                    st.y < plate_y + 29 and st.y + 26 > plate_y - 1)
    last = max(where)

    def at(step):
        nonlocal last
        while last < step:
            advance(default_on)
            last += 1
            where[last] = (x, move)
        return where[step]
    return at


@plan("level4.txt")
def level4(replay, bonus=False):
    r = Recorder(replay, """
Level4 (id 15) from its start to the exit portal.
One step is one frame; a command runs just before its step.""")
    r.comment("Start the level directly: it has no hub button.")
    r.do("level 15")
    start = r.until("level 15 is current", lambda s: s.level == 15).step
    r.until("the player lands", lambda s: s.y == 364 and s.ys == 0)

    r.comment("Jump onto the spring at the foot of the wall and let it bounce the player up.")
    walk(r, "RIGHT", "before the spring", lambda s: s.x >= 180)
    r.do("tap SPACE")
    r.until("over the spring", lambda s: s.x >= 205)
    r.do("up RIGHT")
    r.until("high enough", lambda s: s.y + 26 < 290 and s.ys >= -1, limit=1500)
    r.comment("Steer onto the wall top.")
    r.do("down RIGHT")
    r.until("on the wall", lambda s: s.y == 274 and s.ys == 0)
    if bonus:
        level4_bonus(r)
        return

    r.comment("Down to checkpoint 2, then over the spike floor on the three springs.")
    walk(r, "RIGHT", "checkpoint 2", lambda s: s.checkpoint == 2)
    walk(r, "RIGHT", "the end of the ledge", lambda s: s.x >= 432)
    r.do("tap SPACE")
    r.until("past the springs", lambda s: s.x >= 730 and s.y == 364 and s.ys == 0, limit=600)

    r.comment("Checkpoint 3; stand on the plate while the shuttle runs out to the middle.")
    walk(r, "RIGHT", "on the plate", lambda s: s.x >= 830)
    stop(r)
    r.wait(22)
    r.comment("Step off: the shuttle stops; two jumps across the pit.")
    walk(r, "RIGHT", "the edge of the pit", lambda s: s.x >= 884)
    r.do("tap SPACE")
    r.until("on the shuttle", lambda s: s.x >= 940 and s.y == 364 and s.ys == 0)
    walk(r, "RIGHT", "the end of the shuttle", lambda s: s.x >= 1004)
    r.do("tap SPACE")
    r.until("across", lambda s: s.x >= 1080 and s.y == 364 and s.ys == 0)

    r.comment("Checkpoint 4; wait for the running shuttle at the near end, holding the plate.")
    walk(r, "RIGHT", "checkpoint 4", lambda s: s.checkpoint == 4)
    walk(r, "RIGHT", "before the second plate", lambda s: s.x >= 1140)
    stop(r)

    shuttle_b = shuttle(r, start, 1260, 120, 1170, 390, True)
    r.until("the shuttle comes back", lambda s: shuttle_b(s.step)[0] <= 1262 and shuttle_b(s.step)[1] < 0,
            limit=400)
    walk(r, "RIGHT", "on the second plate", lambda s: s.x >= 1200)
    stop(r)
    r.comment("Jump onto the stopped shuttle; off the plate it runs again and carries the player.")
    walk(r, "RIGHT", "the edge of the second pit", lambda s: s.x >= 1224)
    r.do("tap SPACE")
    r.until("on the second shuttle", lambda s: s.x >= 1250 and s.y == 364 and s.ys == 0)
    r.do("up RIGHT")
    r.until("carried to the far end", lambda s: s.x >= 1345, limit=300)
    r.do("tap SPACE")
    r.do("down RIGHT")
    r.until("across the second pit", lambda s: s.x >= 1440 and s.y == 364)

    r.comment("On to the exit portal.")
    take_portal(r, lambda s: s.x >= 1806, 16, "level4.txt")


def level4_bonus(r):
    r.comment("Back to the wall's left edge and jump left onto the ledge of the bonus portal.")
    r.do("up RIGHT")
    walk(r, "LEFT", "the wall's left edge", lambda s: s.x <= 242)
    r.do("tap SPACE")
    r.until("on the ledge", lambda s: s.y == 244 and s.ys == 0, limit=300)
    r.do("up LEFT")
    r.until("standing", lambda s: s.xs == 0)
    r.do("tap E")
    r.until("level 4 starts", lambda s: s.level == 4, limit=2)
    r.save("level4_bonus.txt")


def hops(past, limit=400, every=4, key="RIGHT"):
    """A try that holds `key` and presses Space every few steps, so the
    player hops again as soon as it lands, until `past` holds, alive."""
    def tryit(rec):
        first = len(rec.lines)
        for k in range(0, limit, every):
            rec.do("tap SPACE", later=k)
        taps = rec.lines[first:]
        del rec.lines[first:]
        rec.lines += taps
        if not through(rec, key, past, limit):
            return False
        # The hops planned past the goal are not played.
        rec.lines = [ln for ln in rec.lines if ln not in taps or int(ln.split()[0]) <= rec.now]
        rec.do(f"up {key}")
        return True
    return tryit


def hop_from(rec, what, x0, offsets, tryit):
    """For obstacles that hang still: tries hopping from each starting point
    `x0` + offset in turn, walking there first."""
    start = rec.mark()
    for dx in offsets:
        walk(rec, "RIGHT", f"{what}: the start", lambda s, x=x0 + dx: s.x >= x)
        stop(rec)
        if tryit(rec):
            return dx
        rec.back(start)
    rec.dump()
    raise RuntimeError(f"no start gets past {what}")


def climb_past(top, edge, floor):
    """A try that climbs a ladder to `top` and steps right off it onto the
    floor at `floor`, alive."""
    def tryit(rec):
        if not through(rec, "RIGHT", lambda s: s.x >= 684, 60):
            return False
        rec.do("up RIGHT")
        if not through(rec, "UP", lambda s: s.y <= top, 300):
            return False
        if not through(rec, "RIGHT", lambda s: s.x >= edge and s.y == floor and s.ys == 0, 100):
            return False
        rec.do("up UP")
        rec.do("up RIGHT")
        return True
    return tryit


@plan("level9.txt")
def level9(replay, bonus=False):
    r = Recorder(replay, f"""
Level9 (id 20) from the hub's seventh button to the {"bonus" if bonus else "exit"} portal.
One step is one frame; a command runs just before its step.""")
    from_hub(r, 416, 20, 364)

    r.comment("Hop along the low corridor over the gun's shots and onto the gun.")
    stand_at(r, 150, "the corridor")
    attempt(r, "the corridor gun", range(0, 90, 3),
            hops(lambda s: s.x >= 512 and s.y == 334 and s.ys == 0))
    walk(r, "RIGHT", "checkpoint 2", lambda s: s.checkpoint == 2)
    stand_at(r, 660, "before the ladder")

    r.comment("Climb the ladder between two of the shots that come down its shaft.")
    attempt(r, "the shaft", range(0, 300, 5), climb_past(182, 722, 184))
    walk(r, "RIGHT", "checkpoint 3", lambda s: s.checkpoint == 3)

    r.comment("Strobe on, rate 4: the cyan shots only hurt in a flash; hop through\n"
              "them and over their gun, then over the hanging orange shots and\n"
              "their gun.")
    stop(r)
    strobe_on(r, 4)
    attempt(r, "the cyan shots", range(0, 120, 3),
            hops(lambda s: s.x >= 1058 and s.y == 184 and s.ys == 0))
    hop_from(r, "the orange shots", 1062, range(0, 90, 3),
             hops(lambda s: s.x >= 1356 and s.y == 184 and s.ys == 0))
    if bonus:
        level9_bonus(r)
        return

    r.comment("Down to the lower floor and under the slab: a laser eats the first\n"
              "gun's shots, the cyan check gate the second's; the third's cyan shots\n"
              "pass it and only hurt in a flash.")
    walk(r, "RIGHT", "checkpoint 4", lambda s: s.checkpoint == 4 and s.ys == 0)
    stop(r)
    attempt(r, "under the slab", range(0, 120, 3),
            step_onto("RIGHT", lambda s: s.x >= 1800, limit=250))
    take_portal(r, lambda s: s.x >= 1832 and s.y == 364, 21, "level9.txt")


def level9_bonus(r):
    r.comment("A running jump from the end of the upper floor onto the slab, then\n"
              "over the three guns in its holes: their shots go down, not up.")
    run_jump(r, 1436, lambda s: s.x >= 1500 and s.y == 244, "onto the slab")
    for gun, slab in ((1560, 1590), (1650, 1680), (1740, 1770)):
        over_gun(r, gun, slab)
    r.comment("On the bonus portal, beside the last gun.")
    r.do("tap E")
    r.until("level 9 starts", lambda s: s.level == 9, limit=2)
    r.save("level9_bonus.txt")


def over_gun(r, gun, slab):
    """On the slab, jumps over the gun at `gun` onto the slab beyond, whose
    left edge is at `slab`."""
    walk(r, "RIGHT", "the foot of a gun", lambda s: s.x >= gun - 16)
    r.do("tap SPACE")
    r.until("over the gun", lambda s: s.x >= slab + 2 and s.y == 244 and s.ys == 0, limit=100)
    stop(r)


@plan("level10.txt")
def level10(replay, bonus=False):
    r = Recorder(replay, f"""
Level10 (id 21) from the hub's eighth button to the {"bonus" if bonus else "exit"} portal.
One step is one frame; a command runs just before its step.""")
    from_hub(r, 480, 21, 364)

    r.comment("Hop onto the platform, over the monster patrolling it and down its far end.")
    stand_at(r, 150, "before the platform")
    attempt(r, "the platform's monster", range(0, 400, 5),
            hops(lambda s: s.x >= 520 and s.y == 364 and s.ys == 0))
    walk(r, "RIGHT", "checkpoint 2", lambda s: s.checkpoint == 2)

    r.comment("Throw the lever: the node that turned the second monster back goes off,\n"
              "and the monster walks on into the spike pit. Then jump the pit.")
    use(r, 602, "the lever")
    r.wait(420)
    run_jump(r, 910, lambda s: s.x >= 992 and s.y == 364, "the spike pit")
    walk(r, "RIGHT", "checkpoint 3", lambda s: s.checkpoint == 3)
    if bonus:
        level10_bonus(r)
        return

    r.comment("At the door: the monster in the box above opens it while it stands on\n"
              "the plate. Walk through then.")
    stand_at(r, 1380, "the door")
    attempt(r, "the door", range(0, 400, 4),
            step_onto("RIGHT", lambda s: s.x >= 1445, limit=60))
    walk(r, "RIGHT", "checkpoint 4", lambda s: s.checkpoint == 4)

    r.comment("Strobe on, rate 4: the cyan monster in the low passage only kills in a\n"
              "flash. Meet it head-on between two flashes and walk through it.")
    stop(r)
    strobe_on(r, 4)
    timed(r, "the cyan monster", lambda s: s.x >= 1742, waits=range(0, 320, 2), limit=200)
    take_portal(r, lambda s: s.x >= 1802, 22, "level10.txt")


def level10_bonus(r):
    r.comment("Up the ladder beside the box onto its roof, and along it to the bonus portal.")
    walk(r, "RIGHT", "the ladder", lambda s: s.x >= 1052)
    climb(r, 180, 1081, 184, "the roof")
    take_portal(r, lambda s: s.x >= 1322 and s.y == 184, 10, "level10_bonus.txt",
                what="on the bonus portal")


@plan("Level10noDeath.txt")
def level10_no_death(replay):
    r = start_by_file(replay, "Level10noDeath",
                      ", Level10 with nothing that can kill the player,\n"
                      "from its start to the exit portal.", "level", 364)

    r.comment("Up onto the empty platform and off its far end.")
    stand_at(r, 150, "before the platform")
    r.do("down RIGHT")
    r.do("tap SPACE", later=1)
    r.until("on the platform", lambda s: s.y == 334 and s.ys == 0)
    walk(r, "RIGHT", "off the platform", lambda s: s.x >= 520 and s.y == 364 and s.ys == 0)
    walk(r, "RIGHT", "checkpoint 2", lambda s: s.checkpoint == 2)

    r.comment("Down into the pit, which has no spikes, and out of it.")
    walk(r, "RIGHT", "in the pit", lambda s: s.y == 394 and s.ys == 0)
    stop(r, "RIGHT")
    r.do("down RIGHT")
    r.do("tap SPACE", later=1)
    r.until("out of the pit", lambda s: s.x >= 992 and s.y == 364 and s.ys == 0)
    walk(r, "RIGHT", "checkpoint 3", lambda s: s.checkpoint == 3)

    r.comment("Through the door, which stands open, to the portal.")
    walk(r, "RIGHT", "checkpoint 4", lambda s: s.checkpoint == 4)
    take_portal(r, lambda s: s.x >= 1802, 22, "Level10noDeath.txt")


@plan("Level10weirdVer.txt")
def level10_weird_ver(replay):
    # Level10's route turned round: x here is 1920 - 13 - x there.
    r = start_by_file(replay, "Level10weirdVer",
                      ", Level10 turned round left to right, from its\n"
                      "start at the right end to the exit portal at the left end.", "level", 364)

    r.comment("Hop onto the platform, over the monster patrolling it and down its far end.")
    walk(r, "LEFT", "before the platform", lambda s: s.x <= 1757)
    stop(r, "LEFT")
    attempt(r, "the platform's monster", range(0, 400, 5),
            hops(lambda s: s.x <= 1387 and s.y == 364 and s.ys == 0, key="LEFT"))
    walk(r, "LEFT", "checkpoint 2", lambda s: s.checkpoint == 2)

    r.comment("Throw the lever: the node that turned the second monster back goes off,\n"
              "and the monster walks on into the spike pit. Then jump the pit.")
    walk(r, "LEFT", "the lever", lambda s: s.x <= 1305)
    stop(r, "LEFT")
    r.do("tap E")
    r.wait(2)
    r.wait(420)
    walk(r, "LEFT", "the pit: the run-up", lambda s: s.x <= 1037)
    stop(r, "LEFT")
    r.do("down LEFT")
    r.until("the pit: the take-off", lambda s: s.x <= 997)
    r.do("tap SPACE")
    r.until("the pit: landed", lambda s: s.x <= 915 and s.y == 364 and s.ys == 0)
    walk(r, "LEFT", "checkpoint 3", lambda s: s.checkpoint == 3)

    r.comment("At the door: the monster in the box above opens it while it stands on\n"
              "the plate. Walk through then.")
    walk(r, "LEFT", "the door", lambda s: s.x <= 527)
    stop(r, "LEFT")
    attempt(r, "the door", range(0, 400, 4), step_onto("LEFT", lambda s: s.x <= 462, limit=60))
    walk(r, "LEFT", "checkpoint 4", lambda s: s.checkpoint == 4)

    r.comment("Strobe on, rate 4, as in Level10: a cyan monster only kills in a flash.\n"
              "Walk on to the portal between two flashes.")
    stop(r, "LEFT")
    strobe_on(r, 4)
    timed(r, "the last stretch", lambda s: s.x <= 165, key="LEFT", waits=range(0, 320, 2), limit=200)
    walk(r, "LEFT", "on the portal", lambda s: s.x <= 105)
    stop(r, "LEFT")
    r.do("tap E")
    r.until("level 22 starts", lambda s: s.level == 22, limit=2)
    r.save("Level10weirdVer.txt")


def jump_onto(landed, limit=120):
    """A try that runs right and jumps, until `landed` holds, alive."""
    def tryit(rec):
        rec.do("down RIGHT")
        rec.do("tap SPACE", later=1)
        if through(rec, "RIGHT", landed, limit):
            rec.do("up RIGHT")
            rec.until("stopped", lambda s: s.xs == 0)
            return True
        return False
    return tryit


@plan("draftLevel7.txt")
def draft_level7(replay):
    r = Recorder(replay, """
draftLevel7 (id 7), the bonus room behind Level7, from its start to the exit portal.
One step is one frame; a command runs just before its step.""")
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


@plan("draftLevel8.txt")
def draft_level8(replay):
    r = Recorder(replay, """
draftLevel8 (id 8), the bonus room behind Level8, from its start to the exit portal.
One step is one frame; a command runs just before its step.""")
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


@plan("draftLevel9.txt")
def draft_level9(replay):
    r = Recorder(replay, """
draftLevel9 (id 9), the bonus room behind Level9, from its start to the exit portal.
One step is one frame; a command runs just before its step.""")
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

    r.comment("Up the ladder through the cyan shots between two flashes, and onto\n"
              "the exit ledge.")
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


# Monster patrols in draftLevel10, in monster x: a node in column k turns a
# monster whose left edge lies strictly between 30k - 30 and 30k + 32.
def node_span(col):
    return (30 * col - 30, 30 * col + 32)


def herded(start_x, fixed, gate, flips, first):
    """Where a monster walking left from `start_x` is after each step from
    the step `first` on: it turns on entering a fixed node's span or, while
    it is on, the gate node's; the gate goes off and on at the steps
    `flips`."""
    def at(step):
        x, v, on = start_x, -1, True
        for s in range(first, step + 1):
            if s in flips:
                on = not on
            x += v
            spans = fixed + ([gate] if on else [])
            if any(lo < x < hi for lo, hi in spans):
                v = -v
        return x, v
    return at


@plan("draftLevel10.txt")
def draft_level10(replay):
    r = Recorder(replay, """
draftLevel10 (id 10), the bonus room behind Level10, from its start to the exit portal.
One step is one frame; a command runs just before its step.""")
    r.comment("Start the level directly: it has no hub button.")
    r.do("level 10")
    first = r.until("level 10 is current", lambda s: s.level == 10).step
    r.until("the player lands", lambda s: s.y == 364 and s.ys == 0)

    def herd(lever_x, start_x, fixed, gate, inside, what):
        use(r, lever_x, f"{what}'s lever")
        flips = {r.now - 1}
        monster = herded(start_x, fixed, gate, flips, first)
        r.comment(f"Once {what} has walked past its node onto the plate, the lever again:\n"
                  "the node now keeps it there.")
        r.until(f"{what} turns on its plate",
                lambda s: inside(monster(s.step)[0]) and monster(s.step)[1] != monster(s.step - 1)[1],
                limit=600)
        r.do("tap E")
        r.wait(2)

    r.comment("The left lever lets the upper monster walk on over its plate.")
    herd(92, 90, [node_span(1), node_span(8)], node_span(5), lambda x: x > 190, "the upper monster")
    r.comment("The right lever does the same for the lower one.")
    herd(392, 540, [node_span(12), node_span(19)], node_span(15), lambda x: x < 410, "the lower monster")
    r.comment("Both plates are held: the door is open.")
    take_portal(r, lambda s: s.x >= 566, 22, "draftLevel10.txt")


@plan("draftLevel4.txt")
def draft_level4(replay):
    r = Recorder(replay, """
draftLevel4 (id 4), the bonus room behind Level4, from its start to the exit portal.
One step is one frame; a command runs just before its step.""")
    r.comment("Start the level directly: it has no hub button.")
    r.do("level 4")
    start = r.until("level 4 is current", lambda s: s.level == 4).step
    r.until("the player lands", lambda s: s.y == 364 and s.ys == 0)

    r.comment("Stand at the plate's right end while the first shuttle runs out to the\n"
              "middle of the pit, then jump onto it: off the plate it stops.")
    walk(r, "RIGHT", "the plate's right end", lambda s: s.x >= 100)
    stop(r)
    # Held, the shuttle goes on a pixel a step from where it is now.
    x, move = shuttle(r, start, 120, 90, 60, 390, False)(r.now)
    waited = 0
    while not (150 <= x <= 160 and move > 0):
        move = 1 if x <= 120 else -1 if x >= 210 else move
        x += move
        waited += 1
    r.wait(waited)
    r.do("tap SPACE")
    r.do("down RIGHT")
    r.until("on the shuttle", lambda s: s.x >= 150 and s.y == 364 and s.ys == 0)
    walk(r, "RIGHT", "the end of the shuttle", lambda s: s.x >= 200)
    r.do("tap SPACE")
    r.until("across the first pit", lambda s: s.checkpoint == 2 and s.y == 364 and s.ys == 0)

    r.comment("Wait before the second plate until the fast shuttle comes back, then\n"
              "step on the plate: it stops the shuttle at the near end; step onto it\n"
              "and ride it across.")
    stop(r)
    walk(r, "LEFT", "off the second plate", lambda s: s.x <= 278)
    r.do("up LEFT")
    r.until("standing", lambda s: s.xs == 0)
    shuttle_b = shuttle(r, start, 360, 60, 300, 390, True, speed=2)
    r.until("the shuttle coming back", lambda s: shuttle_b(s.step)[0] <= 372 and shuttle_b(s.step)[1] < 0,
            limit=300)
    walk(r, "RIGHT", "on the second shuttle", lambda s: s.x >= 364)
    r.do("up RIGHT")
    r.until("carried to the far end", lambda s: s.x >= 408, limit=300)
    r.comment("Jump off at the far end onto the foot of the spring.")
    r.do("tap SPACE")
    r.do("down RIGHT")
    r.until("over the last floor", lambda s: s.x >= 470, limit=100)
    r.do("up RIGHT")
    r.until("on the last floor", lambda s: s.checkpoint == 3 and s.y == 364 and s.ys == 0)

    r.comment("Jump onto the spring; bounce until the ledge is in reach, then steer\n"
              "onto it before a bounce reaches the spikes.")
    r.do("tap SPACE")
    r.do("down RIGHT")
    r.until("over the spring", lambda s: s.x >= 505)
    r.do("up RIGHT")
    r.until("high enough", lambda s: s.y + 26 < 290 and s.ys >= -1, limit=1500)
    r.do("down RIGHT")
    r.until("on the ledge", lambda s: s.y == 274 and s.ys == 0)
    take_portal(r, lambda s: s.x >= 570, 16, "draftLevel4.txt")


@plan("draftLevel6.txt")
def draft_level6(replay):
    r = Recorder(replay, """
draftLevel6 (id 6), the bonus room behind Level6, from its start to the exit portal.
One step is one frame; a command runs just before its step.""")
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

    r.comment("Strobe on at rate 1: between two flashes Space twice, the jumps stack.")
    r.do("tap 1")
    r.do("tap R")
    r.until("a flash", lambda s: s.cycle and s.pulse)
    r.wait(1)
    r.do("tap SPACE")
    r.do("tap SPACE", later=2)
    r.until("above the tower", lambda s: s.y + 26 <= 200, limit=400)
    r.do("down RIGHT")
    r.until("on the tower", lambda s: s.y == 184 and s.ys == 0, limit=600)
    r.do("up RIGHT")
    r.do("tap R", later=1)
    r.wait(2)
    take_portal(r, lambda s: s.x >= 566, 18, "draftLevel6.txt")


# ---- the twin level, its bonus room and the rooms no id reaches ----------------------

@plan("UnsavedLevel.txt")
def unsaved_level(replay):
    r = start_by_file(replay, "UnsavedLevel", " from its start to the portal to Level1.", "room", 394)
    r.comment("Walk right onto the portal.")
    take_portal(r, lambda s: s.x >= 535, 12, "UnsavedLevel.txt")


@plan("UnsavedLevel2.txt")
def unsaved_level2(replay):
    r = start_by_file(replay, "UnsavedLevel2", " from its start to the portal to Level1.", "room", 394)
    r.comment("Walk left onto the portal.")
    walk(r, "LEFT", "on the portal", lambda s: s.x <= 80)
    stop(r, "LEFT")
    r.do("tap E")
    r.until("level 12 starts", lambda s: s.level == 12, limit=2)
    r.save("UnsavedLevel2.txt")


@plan("UnsavedLevel3.txt")
def unsaved_level3(replay):
    r = start_by_file(replay, "UnsavedLevel3", " from its start up the step to the portal to Level1.", "room", 394)
    r.comment("Jump onto the step and walk onto the portal.")
    walk(r, "RIGHT", "the foot of the step", lambda s: s.x >= 362)
    r.do("tap SPACE")
    r.until("on the step", lambda s: s.y == 364 and s.ys == 0)
    take_portal(r, lambda s: s.x >= 425, 12, "UnsavedLevel3.txt")


@plan("level11.txt")
def level11(replay, bonus=False, spikes=False):
    goal = ("into the spikes of both lanes" if spikes else
            "to the bonus portal" if bonus else "to the exit portal")
    r = Recorder(replay, f"""
Level11 (id 22), the twin level, from the hub {goal}.
The main player walks the upper lane, the mirror the lower one.
One step is one frame; a command runs just before its step.""")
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


@plan("draftLevel11.txt")
def draft_level11(replay):
    r = Recorder(replay, """
draftLevel11 (id 11), the twin level's bonus room, from its start to the exit portal.
One step is one frame; a command runs just before its step.""")
    r.comment("Start the level directly: it has no hub button.")
    r.do("level 11")
    r.until("both twins land", lambda s: s.level == 11 and s.y == 244 and s.ys == 0 and s.my == 394)

    r.comment("One jump: the main player over its block, the mirror over its spike.")
    walk(r, "RIGHT", "before the block", lambda s: s.x >= DRAFT11_JUMP)
    r.do("tap SPACE")
    r.until("both past", lambda s: s.x >= 180 and s.y == 244 and s.ys == 0 and s.my == 394, limit=200)

    r.comment("On: the main player onto its plate against its door holds the mirror's\n"
              "door open; the mirror walks through it.")
    walk(r, "RIGHT", "the mirror through its door", lambda s: s.x == 317 and s.mx >= 400)
    r.comment("A running jump takes the mirror over the spike pit onto its plate.")
    walk(r, "RIGHT", "the mirror before the strip", lambda s: s.mx >= DRAFT11_STRIP)
    r.do("tap SPACE")
    r.until("the mirror on its plate", lambda s: s.my == 394 and s.mx >= 497, limit=200)
    r.comment("The plate opens the main lane's door: on to the exit.")
    take_portal(r, lambda s: s.x >= 565, 23, "draftLevel11.txt")


DRAFT11_JUMP = 122
DRAFT11_STRIP = 434
# ---- Level12, the tower ---------------------------------------------------------------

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
Level12 (id 23), the tower, from the hub's tenth button to the top portal.
One step is one frame; a command runs just before its step.""")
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


def finale_try(*legs):
    """A try made of legs (key, goal, then): hold `key` until `goal` holds,
    alive, then deliver `then` (a command or None) and go on."""
    def tryit(rec):
        for key, goal, then in legs:
            if not through(rec, key, goal, 400):
                return False
            if then:
                rec.do(then)
        for key, _, _ in legs:
            if key in rec.held:
                rec.do(f"up {key}")
        return True
    return tryit


@plan("level13.txt")
def level13(replay):
    r = Recorder(replay, """
Level13 (id 24), the finale, from the hub's eleventh button to the exit portal.
One step is one frame; a command runs just before its step.""")
    r.comment("Hub: click the eleventh level button (game pixels 128..191, 192..255).")
    r.wait(1)
    r.do("click 160 224")
    r.until("level 24 is current", lambda s: s.level == 24)
    r.until("the player lands", lambda s: s.y == 364 and s.ys == 0)

    r.comment("Through the cyan filter to checkpoint 2, which keeps the player cyan,\n"
              "and through the cyan check gate.")
    walk(r, "RIGHT", "cyan", lambda s: s.mode == 1)
    walk(r, "RIGHT", "checkpoint 2", lambda s: s.checkpoint == 2)
    walk(r, "RIGHT", "into the low corridor", lambda s: s.x >= 420)
    r.comment("With the strobe off the spike is always there: the player dies and\n"
              "is back at checkpoint 2, still cyan.")
    walk(r, "RIGHT", "the respawn", lambda s: s.x == 210 and s.y == 360)
    r.do("up RIGHT")
    r.until("standing again", lambda s: s.y == 364 and s.ys == 0)
    walk(r, "RIGHT", "back in the low corridor", lambda s: s.x >= 420)
    stop(r)
    r.comment("Rate 4 (60 steps), strobe on; right after a flash, through the spike.")
    r.do("tap 4")
    r.do("tap R", later=1)
    r.wait(2)
    r.until("a flash", lambda s: s.strobe and s.pulse)
    r.wait(1)
    walk(r, "RIGHT", "past the spike", lambda s: s.x >= 490)

    r.comment("The strobe off: between flashes a cyan player is out of the white\n"
              "filter's reach too. The white filter; checkpoint 3.")
    r.do("tap R")
    walk(r, "RIGHT", "white", lambda s: s.mode == 0)
    walk(r, "RIGHT", "checkpoint 3", lambda s: s.checkpoint == 3)

    r.comment("Before the turret's corridor: while the player is white the cyan\n"
              "check gate stops the shots. Watch a few.")
    stand_at(r, 700, "before the cyan filter")
    r.wait(120)
    r.do("tap R")
    r.wait(2)
    r.comment("Cyan again, the gate opens for the player and the shots alike: from a\n"
              "flash on, walk through them between flashes and jump the gun.")
    r.until("a flash", lambda s: s.pulse, limit=100)
    attempt(r, "the turrets' shots", range(60),
            finale_try(("RIGHT", lambda s: s.x >= 1165, "tap SPACE"),
                       ("RIGHT", lambda s: s.x >= 1240 and s.y == 364 and s.ys == 0, None)))

    r.comment("The strobe off; the white filter; checkpoint 4.")
    r.do("tap R")
    walk(r, "RIGHT", "white", lambda s: s.mode == 0)
    walk(r, "RIGHT", "checkpoint 4", lambda s: s.checkpoint == 4)

    r.comment("Onto the gun at the ledge's edge. A platform that meets the laser\n"
              "while the monster is off the plate is gone, and the player with it:\n"
              "ride one that way on purpose and die on the spikes.")
    stand_at(r, 1412, "on the gun")

    def ride_into_laser(rec):
        if not board(1452, 365)(rec):
            return False
        # The platform goes from under the player short of the beam.
        fall = rec.find(lambda s: s.y > 366, 150)
        if fall is None or fall.x + 13 >= 1560:
            return False
        return rec.find(lambda s: s.x == 1350 and s.y == 360, 100) is not None
    attempt(r, "a platform the laser takes", range(0, 360, 10), ride_into_laser)
    r.until("standing again", lambda s: s.y == 364 and s.ys == 0)

    r.comment("Back onto the gun; ride a platform that crosses the beam while the\n"
              "monster holds the laser off, and walk off its front onto the second gun.")
    stand_at(r, 1412, "on the gun again")

    def ride_across(rec):
        if not board(1452, 365)(rec):
            return False
        seen = []

        def done(s):
            died = bool(seen) and jumped(seen[-1], s)
            seen.append(s)
            return died or s.x >= 1600 or s.y > 370
        st = rec.find(done, 300)
        if st is None or st.x < 1600 or st.y > 370:
            return False
        if not through(rec, "RIGHT", lambda s: s.x >= 1652, 100):
            return False
        rec.do("up RIGHT")
        st = rec.find(lambda s: s.ys == 0 and s.y >= 394, 60)
        return st is not None and st.y == 394 and 1640 <= st.x <= 1675
    attempt(r, "a platform the laser lets through", range(0, 400, 5), ride_across)
    r.comment("The second gun's platform: board it and ride it to its end over the\n"
              "lower ledge.")

    def relay(rec):
        if not board(1692, 395)(rec):
            return False
        st = rec.find(lambda s: s.y > 400 and s.ys == 0, 300)
        return st is not None and st.y == 424 and st.x >= 1770
    attempt(r, "the second gun's platform", range(0, 120, 3), relay)
    walk(r, "RIGHT", "checkpoint 5", lambda s: s.checkpoint == 5)

    r.comment("Trap spikes shoot out of the floor on two rhythms: walk across\n"
              "between their pops.")
    stand_at(r, 1850, "before the traps")
    attempt(r, "the trap spikes", range(0, 170, 3),
            step_onto("RIGHT", lambda s: s.x >= 2075 and s.y == 424, 200))

    r.comment("Checkpoint 6; jump onto the step and take the key.")
    walk(r, "RIGHT", "checkpoint 6", lambda s: s.checkpoint == 6)
    run_jump(r, 2310, lambda s: s.x >= 2340 and s.y == 394, "the key's step")
    r.comment("On to the hatch: the key opens it, and the player drops into the shaft.")
    walk(r, "RIGHT", "through the hatch", lambda s: s.y > 480)
    r.do("up RIGHT")
    r.until("on the first ledge", lambda s: s.y == 724 and s.ys == 0)
    r.comment("Down the shaft: left off the first ledge, right off the second.")
    walk(r, "LEFT", "on the second ledge", lambda s: s.y == 1024 and s.ys == 0)
    r.do("up LEFT")
    walk(r, "RIGHT", "at the bottom", lambda s: s.y == 1384 and s.ys == 0)
    r.do("up RIGHT")
    r.comment("Left along the bottom to the exit portal, and into the end room.")
    walk(r, "LEFT", "on the portal", lambda s: s.x <= 2318)
    r.do("up LEFT")
    r.until("stopped", lambda s: s.xs == 0)
    r.do("tap E")
    r.until("level 30 starts", lambda s: s.level == 30, limit=2)
    r.save("level13.txt")


# Every level with a bonus route: its bonus script plays the level up to the
# bonus portal instead of the exit.
for _level in (level1, level2, level3, level4, level5, level6, level7, level8, level9, level10, level11):
    plan(_level.__name__ + "_bonus.txt")(functools.partial(_level, bonus=True))


def main(argv):
    if len(argv) < 2:
        print(__doc__.strip().split("\n\n")[1], file=sys.stderr)
        return 2
    names = argv[2:] or sorted(PLANS)
    with tempfile.TemporaryDirectory() as workdir:
        replay = overlay_replay(argv[1], workdir)
        for name in names:
            PLANS[name](replay)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
