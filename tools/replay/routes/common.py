"""What every route plan shares: the recorder, which plays a plan against
the game through the replay tool and writes its script; the state lines it
reads; the registry of plans; and the moves more than one level uses.

A plan is a function of the replay tool's path, registered with @plan under
the name of the script it writes; each level's plans live in their own
module beside this one (a level and its bonus route in one).
"""

import functools
import os
import re
import shutil
import subprocess
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.normpath(os.path.join(HERE, "..", "..", ".."))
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
        # Every script says how its steps are read, under its own heading.
        self.lines.append("# One step is one frame; a command runs just before its step.")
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


# Every plan by the name of the script it writes.
PLANS = {}


def plan(name, bonus=None):
    """Registers a plan for the script `name`. A level with a bonus route
    names its bonus script too: that script plays the level, called with
    bonus=True, up to the bonus portal instead of the exit."""
    def register(fn):
        PLANS[name] = fn
        if bonus:
            PLANS[bonus] = functools.partial(fn, bonus=True)
        return fn
    return register


# ---- moves the plans share ----------------------------------------------------------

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
{name} (no level id){about}""")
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
