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
# No id reaches cameraTest.oel; while recording, this id loads it (the test
# loads its bytes itself).
CAMERA_TEST_ID = 11


def overlay_replay(replay, workdir):
    """A copy of the replay tool that finds, beside itself, the game's pictures
    and its level files, with the stand-in for every missing one."""
    assets = os.path.join(REPO, "assets")
    root = os.path.join(workdir, "assets")
    os.makedirs(os.path.join(root, "levels"))
    for sub in ("gfx", "font"):
        os.symlink(os.path.join(assets, sub), os.path.join(root, sub))
    os.symlink(os.path.join(assets, "levels", "cameraTest.oel"),
               os.path.join(root, "levels", f"draftLevel{CAMERA_TEST_ID}.oel"))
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
    r"mode (-?\d+) checkpoint (-?\d+) camera (\S+) (\S+)(?: strobe (\d)/(\d))?")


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
        # The strobe cycle runs; the next step sees a flash.
        self.cycle = m.group(12) == "1"
        self.pulse = m.group(13) == "1"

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


def stop(rec):
    """Lets go of the right key and waits until the player stands."""
    rec.do("up RIGHT")
    rec.until("stopped", lambda s: s.xs == 0)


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


@plan("level1_bonus.txt")
def level1_bonus_plan(replay):
    level1(replay, bonus=True)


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
One step is one frame; a command runs just before its step.""", preamble=[f"1 level {CAMERA_TEST_ID}"])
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
    r.until("a flash", lambda s: s.cycle and s.pulse)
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


@plan("level6_bonus.txt")
def level6_bonus_plan(replay):
    level6(replay, bonus=True)


def level6_bonus(r):
    r.comment("Through the orange check gate; stop left of the high ledge.")
    walk(r, "RIGHT", "left of the ledge", lambda s: s.x >= 1640)
    stop(r)
    r.comment("Strobe on at rate 1: between two flashes Space twice, the jumps stack.")
    r.do("tap 1")
    r.do("tap R")
    r.until("a flash", lambda s: s.cycle and s.pulse)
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


@plan("level4_bonus.txt")
def level4_bonus_plan(replay):
    level4(replay, bonus=True)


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
