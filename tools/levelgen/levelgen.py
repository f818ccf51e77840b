#!/usr/bin/env python3
"""Turns an ASCII level map into a level file (.oel).

    tools/levelgen/levelgen.py MAP [OUT]
    tools/levelgen/levelgen.py -o LEVELS_DIR MAP...

The map is plain text:

    # comment
    grid
    ....................
    #....P.......2.....#
    ####################
    end
    legend P thePlayer strobeMode=0 layer=5 freq1=5 fre2=6 freq3=10 freq4=14 isMirror=False
    legend 2 Checkpoint checkpointNo=2 strobeStore=0 spawnHere=True
    node CameraNode x=300 y=240 cameraLeftX=-1 ...
    bg TutorialGraphic x=60 y=200 width=30 height=30 graphicID=1_1 layer=11

In the grid "#" is a wall tile, "." and " " are empty, and every other
character is a node of the kind its legend line names, placed at that cell
(its "x" and "y" are the cell's pixel corner). "node" lines place a node at
explicit pixel coordinates, "bg" lines place the two decoration kinds that
live in "BackgroundEntities".

A variant map has no grid of its own: it names another map of its folder
and what to do to that level, so it follows the level when the level
changes:

    variant Level10.map mirror
    set pressureSwitch defaultState=False
    drop TutorialGraphic graphicID=10_1

"mirror" turns the level round left to right (see mirror below), "harmless"
takes out everything that can kill the player (see harmless below); "set"
lines then change an attribute of every node of a kind, and "drop" lines
take out the decorations that match every attribute given (a lesson about
something the variant took out).

With -o, each MAP is written to LEVELS_DIR under its own name (X.map to
X.oel): `levelgen.py -o assets/levels tools/levelgen/maps/Level10*.map`
remakes Level10 and its variants in one go.

A node must carry every attribute its constructor reads: a missing number
would load as 0 or NaN without a word, so the tool refuses it. It also checks
the layout rules the game's physics impose (see check_layout).
"""

import math
import os
import struct
import sys

TILE = 30
# The game's view, in game pixels.
VIEW_WIDTH = 639
ASSETS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets")

# Attributes of each kind, in constructor order ("x" and "y" first).
KINDS = {
    "thePlayer": ["strobeMode", "layer", "freq1", "fre2", "freq3", "freq4", "isMirror"],
    "theSpring": ["layer", "jumpHeight"],
    "theKey": ["layer"],
    "movingSpike": ["rangeX", "speedX", "rangeY", "speedY", "dirX", "dirY", "strobe", "spikeDir",
                    "layer", "switchID"],
    "movingWall": ["rangeX", "speedX", "rangeY", "speedY", "dirX", "dirY", "strobe", "layer",
                   "switchID"],
    "projectileGun": ["spawnRate", "endX", "endY", "speed", "strobe", "platformStrobe", "layer",
                      "initialTimer", "isOff", "switchID"],
    "movingProjectileGun": ["spawnRate", "endX", "endY", "speed", "strobe", "platformStrobe",
                            "layerNo", "gunEndX", "gunEndY", "gunSpeed", "initialTimer", "isOff",
                            "switchID"],
    "theSpike": ["strobe", "spikeDir", "layer"],
    "theDoor": ["layer", "switchID"],
    "DoorHori": ["layer", "switchID"],
    "laserGate": ["strobe", "layer", "switchID"],
    "laserGateHori": ["strobe", "layer", "switchID"],
    "wallGun": ["spawnRate", "spawnDir", "rangeX", "speedX", "rangeY", "speedY", "strobe",
                "platformStrobe", "layer", "initialTimer", "isOff", "switchID"],
    "movingWallGun": ["spawnRate", "spawnDir", "rangeX", "speedX", "rangeY", "speedY", "strobe",
                      "platformStrobe", "layer", "gunEndX", "gunEndY", "gunSpeed", "initialTimer",
                      "isOff", "switchID"],
    "gateEndTop": ["layer"],
    "gateEndBottom": ["layer"],
    "gateEndLeft": ["layer"],
    "theFence": ["layer"],
    "theLadder": ["layer"],
    "filterGate": ["filterStrobe", "strobe", "layer", "switchID"],
    "CheckGate": ["checkStrobe", "strobe", "layer", "switchID"],
    "CheckGateHori": ["checkStrobe", "strobe", "layer", "switchID"],
    "filterGateHori": ["filterStrobe", "strobe", "layer", "switchID"],
    "Checkpoint": ["checkpointNo", "strobeStore", "spawnHere"],
    "theSwitch": ["switchIDstart", "switchIDend", "layer", "defaultState"],
    "resetSwitch": ["switchIDstart", "switchIDend", "layer"],
    "strobeSwitch": ["switchIDstart", "switchIDend", "layer", "strobeOn", "strobeOff",
                     "platformStrobeOn", "platformStrobeOff"],
    "pressureSwitch": ["switchIDstart", "switchIDend", "layer", "defaultState", "strobeMode"],
    "movingMonsterGun": ["spawnRate", "spawnDir", "monsterSpeed", "strobe", "platformStrobe",
                         "layer", "gunEndX", "gunEndY", "gunSpeed", "monsterLimit",
                         "initialTimer", "isOff", "switchID"],
    "trapSpike": ["spikeDir", "timeOn", "timeOff", "strobe", "layer", "switchID"],
    "theMonster": ["strobe", "layer", "initDir", "defSpeed"],
    "CameraNode": ["cameraLeftX", "cameraRightX", "cameraTopY", "cameraBottomY",
                   "disableXScroll", "disableYScroll", "moveToX", "moveToY", "moveTime",
                   "xScrollFactor", "yScrollFactor"],
    "monsterNode": ["switchID"],
    "levelPortal": ["layer", "levelID"],
}
BACKGROUND_KINDS = {
    "TutorialGraphic": ["width", "height", "graphicID", "layer"],
    "LineObject": ["width", "height", "angle", "layer"],
}
# Gate ends cap a beam from inside the wall tiles next to it.
EMBEDDED = {"gateEndTop", "gateEndBottom", "gateEndLeft"}
# Ids that load a level file.
LEVEL_IDS = set(range(1, 25)) | {30}
# A player stuck in a wall is put here (world pixels).
RESCUE_POINT = (305, 225)


class MapError(Exception):
    pass


def parse_attrs(words, line_no):
    attrs = {}
    for w in words:
        if "=" not in w:
            raise MapError(f"line {line_no}: expected name=value, got {w!r}")
        name, value = w.split("=", 1)
        if name in attrs:
            raise MapError(f"line {line_no}: attribute {name!r} given twice")
        attrs[name] = value
    return attrs


def require(kind, attrs, wanted, line_no):
    missing = [a for a in wanted if a not in attrs]
    extra = [a for a in attrs if a not in wanted]
    if missing:
        raise MapError(f"line {line_no}: {kind} lacks {', '.join(missing)}")
    if extra:
        raise MapError(f"line {line_no}: {kind} has no attribute {', '.join(extra)}")


def parse_map(text):
    grid, legend, nodes, background = [], {}, [], []
    variant, changes, drops = None, [], []
    in_grid = False
    for line_no, raw in enumerate(text.split("\n"), 1):
        if in_grid:
            if raw.strip() == "end":
                in_grid = False
            else:
                grid.append((line_no, raw.rstrip()))
            continue
        line = raw.split("#", 1)[0].strip()
        if not line:
            continue
        words = line.split()
        if words[0] == "grid":
            in_grid = True
        elif words[0] == "legend":
            if len(words) < 3 or len(words[1]) != 1:
                raise MapError(f"line {line_no}: legend CHAR KIND attr=value...")
            char, kind = words[1], words[2]
            if char in "#. ":
                raise MapError(f"line {line_no}: {char!r} is reserved")
            if kind not in KINDS:
                raise MapError(f"line {line_no}: unknown kind {kind!r}")
            attrs = parse_attrs(words[3:], line_no)
            require(kind, attrs, KINDS[kind], line_no)
            legend[char] = (kind, attrs, line_no)
        elif words[0] in ("node", "bg"):
            table = KINDS if words[0] == "node" else BACKGROUND_KINDS
            if len(words) < 2 or words[1] not in table:
                raise MapError(f"line {line_no}: unknown {words[0]} kind")
            kind = words[1]
            attrs = parse_attrs(words[2:], line_no)
            require(kind, attrs, ["x", "y"] + table[kind], line_no)
            (nodes if words[0] == "node" else background).append((kind, attrs, line_no))
        elif words[0] == "variant":
            if variant or len(words) < 3 or any(t not in TRANSFORMS for t in words[2:]):
                raise MapError(f"line {line_no}: variant MAP {'|'.join(TRANSFORMS)}...")
            variant = (words[1], words[2:])
        elif words[0] == "set":
            if len(words) < 3 or words[1] not in KINDS:
                raise MapError(f"line {line_no}: set KIND attr=value...")
            attrs = parse_attrs(words[2:], line_no)
            unknown = [a for a in attrs if a not in KINDS[words[1]]]
            if unknown:
                raise MapError(f"line {line_no}: {words[1]} has no attribute {', '.join(unknown)}")
            changes.append((words[1], attrs, line_no))
        elif words[0] == "drop":
            if len(words) < 3 or words[1] not in BACKGROUND_KINDS:
                raise MapError(f"line {line_no}: drop {'|'.join(BACKGROUND_KINDS)} attr=value...")
            drops.append((words[1], parse_attrs(words[2:], line_no), line_no))
        else:
            raise MapError(f"line {line_no}: unknown line {words[0]!r}")
    if in_grid:
        raise MapError("grid without end")
    if variant and (grid or legend):
        raise MapError("a variant takes its grid from the map it names")
    if not grid and not variant:
        raise MapError("no grid")
    if (changes or drops) and not variant:
        raise MapError("set and drop lines belong to variants")
    return grid, legend, nodes, background, variant, changes + drops


def build(text, folder=None):
    """The level file of a map; `folder` is where a variant finds the map it
    names."""
    grid, legend, nodes, background, variant, changes = parse_map(text)
    if variant:
        name, transforms = variant
        if folder is None or os.path.basename(name) != name or not name.endswith(".map"):
            raise MapError(f"variant of {name!r}: not a map of this folder")
        try:
            with open(os.path.join(folder, name), encoding="utf-8") as f:
                base = parse_map(f.read())
        except (OSError, MapError) as e:
            raise MapError(f"variant of {name}: {e}") from None
        if base[4]:
            raise MapError(f"variant of {name}, itself a variant")
        columns, solids, placed = lay_out(*base[:3])
        background = [(k, dict(a), n) for k, a, n in base[3]] + background
        for t in transforms:
            solids, placed, background = TRANSFORMS[t](columns, solids, placed, background)
        for kind, attrs, line_no in changes:
            if kind in BACKGROUND_KINDS:  # a drop line: no node kind is a decoration kind
                kept = [b for b in background
                        if b[0] != kind or any(b[1].get(k) != v for k, v in attrs.items())]
                if len(kept) == len(background):
                    raise MapError(f"line {line_no}: the level has no such {kind}")
                background = kept
                continue
            hits = [a for k, a, _ in placed if k == kind]
            if not hits:
                raise MapError(f"line {line_no}: the level has no {kind}")
            for a in hits:
                a.update(attrs)
        placed += nodes
    else:
        columns, solids, placed = lay_out(grid, legend, nodes)
    rows = len(solids)
    # Grouped by kind in the order the game reads them, so the file reads
    # like the level it becomes; the game does not care.
    order = list(KINDS)
    placed.sort(key=lambda n: order.index(n[0]))
    check_layout(solids, placed)
    return render(columns, rows, solids, placed, background)


def lay_out(grid, legend, nodes):
    """The grid's wall rows ("1" a wall, "0" open) and every node, the
    grid's cells first."""
    columns = max(len(row) for _, row in grid)
    solids = []
    placed = []
    for r, (line_no, row) in enumerate(grid):
        cells = []
        for c in range(columns):
            ch = row[c] if c < len(row) else "."
            if ch == "#":
                cells.append("1")
                continue
            cells.append("0")
            if ch in ". ":
                continue
            if ch not in legend:
                raise MapError(f"line {line_no}: {ch!r} has no legend")
            kind, attrs, _ = legend[ch]
            placed.append((kind, dict(x=str(c * TILE), y=str(r * TILE), **attrs), line_no))
        solids.append("".join(cells))
    return columns, solids, placed + [(k, dict(a), n) for k, a, n in nodes]


def cell_of(attrs):
    return int(attrs["x"]) // TILE, int(attrs["y"]) // TILE


def check_layout(solids, placed):
    rows, columns = len(solids), len(solids[0])

    def wall(c, r):
        return 0 <= r < rows and 0 <= c < columns and solids[r][c] == "1"

    for r in (0, 1):
        if "1" in solids[r]:
            raise MapError(f"row {r} has walls: the strobe display sits behind them")
    for r in range(2, rows):
        if not (wall(0, r) and wall(columns - 1, r)):
            raise MapError(f"row {r}: the level is not closed at the sides")
    if "0" in solids[rows - 1]:
        raise MapError("the bottom row is not closed")

    spikes = {cell_of(a) for k, a, _ in placed if k == "theSpike"}
    # The rescue point and the fall below it must be open and spike-free.
    rc, rr = RESCUE_POINT[0] // TILE, RESCUE_POINT[1] // TILE
    r = rr
    while not wall(rc, r):
        if (rc, r) in spikes:
            raise MapError(f"spikes below the rescue point at cell {rc},{r}")
        r += 1
    if r <= rr + 1:
        raise MapError("the rescue point is inside a wall")

    targets = {int(a["switchID"]): k for k, a, _ in placed if "switchID" in a}
    players = [a for k, a, _ in placed if k == "thePlayer"]
    for a in players:
        if a["isMirror"] not in ("True", "False"):
            raise MapError("isMirror is True or False")
    # A twin level adds a mirror; the main player is still one.
    if len([a for a in players if a["isMirror"] != "True"]) != 1:
        raise MapError("a level needs exactly one player")
    if len(players) > 2:
        raise MapError("a level has at most one mirror player")
    for kind, attrs, line_no in placed:
        if kind == "levelPortal" and int(attrs["levelID"]) not in LEVEL_IDS:
            raise MapError(f"line {line_no}: portal to level {attrs['levelID']}, which has no file")
        if kind == "Checkpoint":
            if attrs["spawnHere"] not in ("True", "False"):
                raise MapError(f"line {line_no}: spawnHere is True or False")
            if attrs["spawnHere"] == "True" and int(attrs["checkpointNo"]) < 2:
                raise MapError(f"line {line_no}: spawn checkpoints are numbered from 2")
        if kind == "pressureSwitch":
            if attrs["defaultState"] not in ("True", "False"):
                raise MapError(f"line {line_no}: defaultState is True or False")
            c, r = cell_of(attrs)
            if wall(c + 1, r):
                raise MapError(f"line {line_no}: the plate's right half is inside a wall")
            ids = (int(attrs["switchIDstart"]), int(attrs["switchIDend"]))
            # Both -1: a plate that acts on nothing.
            for i in range(ids[0], ids[1] + 1) if ids != (-1, -1) else ():
                if targets.get(i) in (None, "monsterNode"):
                    raise MapError(f"line {line_no}: switch id {i} is no plate target")
        if kind in EMBEDDED:
            continue
        # A trap spike may rest inside a floor or ceiling tile (placed with a
        # "node" line) and shoot out of it.
        if kind in KINDS and kind not in ("monsterNode", "trapSpike") and wall(*cell_of(attrs)):
            raise MapError(f"line {line_no}: {kind} inside a wall")


# ---- variants -----------------------------------------------------------------------

# Kinds that stand on a row of tiles from their cell rightwards, by width in
# tiles; every other kind stands on its one cell.
WIDE = {"pressureSwitch": 2, "DoorHori": 2}
# The gates whose beams gate ends cap, by the axis the beam runs along.
UPRIGHT_GATES = {"laserGate", "filterGate", "CheckGate"}
LEVEL_GATES = {"laserGateHori", "filterGateHori", "CheckGateHori"}


def end_box(kind, attrs):
    """The top-left pixel of a gate end's 4 x 4 box."""
    x, y = int(attrs["x"]), int(attrs["y"])
    return (x, y + 26) if kind == "gateEndTop" else (x + 26, y) if kind == "gateEndLeft" else (x, y)


def gate_end_boxes(placed):
    """Where the gates' ends belong: the boxes just above and below an
    upright beam (on its left 4 pixels), just left and right of a level one."""
    boxes = set()
    for kind, attrs, _ in placed:
        c, r = cell_of(attrs)
        if kind in UPRIGHT_GATES:
            boxes |= {(c * TILE, r * TILE - 4), (c * TILE, (r + 1) * TILE)}
        elif kind in LEVEL_GATES:
            boxes |= {(c * TILE - 4, r * TILE), ((c + 1) * TILE, r * TILE)}
    return boxes


def flip_dir(value):
    """A left/right choice that is 0 for one way and anything else for the other."""
    return "1" if int(value) == 0 else "0"


def picture_width(graphic_id):
    """The width of an instruction picture, read from its PNG header."""
    path = os.path.join(ASSETS, "gfx", "gui", "instructions", graphic_id + ".png")
    try:
        with open(path, "rb") as f:
            head = f.read(24)
    except OSError:
        raise MapError(f"no picture {graphic_id!r} to mirror") from None
    if len(head) < 24 or head[:8] != b"\x89PNG\r\n\x1a\n":
        raise MapError(f"picture {graphic_id!r} is no PNG")
    return struct.unpack(">I", head[16:20])[0]


def number(value):
    return str(int(value)) if float(value).is_integer() else repr(value)


def mirror(columns, solids, placed, background):
    """The level turned round left to right. Cells swap sides; what moves or
    faces sideways is turned round, so the level plays the same way, right
    to left; portals keep their targets. Beams stay on the left 4 pixels of
    their tiles, as every beam does, so their top and bottom ends follow
    them there, while the ends of a level beam swap sides. The view starts
    at the level's right end, and each spawn checkpoint brings it back over
    the stretch ahead after a respawn (a respawn puts the view's left edge on
    the checkpoint, which would leave the way on, to the left, out of view).
    A level that frames itself with camera nodes of its own has them turned
    round instead: each stands on its mirrored cell and moves the view to the
    mirrored place, and no others are added."""
    width = columns * TILE

    def cell_x(attrs, tiles=1):
        x = int(attrs["x"])
        if x < 0:
            raise MapError(f"mirror: a node left of the level at x {x}")
        return str((columns - tiles - x // TILE) * TILE + x % TILE)

    def mirrored_view_x(value):
        # A timed move's target is the view's left edge, where 0 means no
        # move and so 1 stands for the left wall; the view over [x, x + 639]
        # turns into the one over [width - 639 - x, width - x].
        x = float(value)
        if x == 0:
            return value
        return number(max(width - VIEW_WIDTH - (0 if x == 1 else x), 1))

    level_ends = {((c + 1) * TILE, r * TILE) for c, r in
                  (cell_of(a) for k, a, _ in placed if k in LEVEL_GATES)}
    out = []
    for kind, attrs, line_no in placed:
        a = dict(attrs)
        if kind in ("wallGun", "movingWallGun"):
            # Their walls start on the gun's tile and the next one to the
            # right whichever way they go: a mirrored gun cannot send a
            # mirrored wall.
            raise MapError(f"line {line_no}: mirror: a {kind} cannot be turned round")
        if kind == "CameraNode":
            # Limits are screen distances from the view's left and right
            # edges; the node would have to swap and shift them.
            if any(a[k] != "-1" for k in ("cameraLeftX", "cameraRightX")):
                raise MapError(f"line {line_no}: mirror: a camera node with horizontal limits")
            a["moveToX"] = mirrored_view_x(a["moveToX"])
        if kind in ("movingWall", "movingSpike"):
            if int(a["rangeX"]) < 0:
                raise MapError(f"line {line_no}: mirror: a negative range")
            a["x"] = cell_x(attrs, 1 + int(a["rangeX"]))
            a["dirX"] = flip_dir(a["dirX"])
        elif kind in ("movingMonsterGun", "movingProjectileGun"):
            # The body runs from its tile over |gunEndX| tiles to the right,
            # starting at the far end when gunEndX is positive.
            end = int(a["gunEndX"])
            a["x"] = cell_x(attrs, 1 + abs(end))
            a["gunEndX"] = str(-end)
        elif kind == "gateEndTop":
            a["x"] = cell_x(attrs)
        elif kind == "gateEndLeft":
            kind, a["x"] = "gateEndBottom", str(width - int(a["x"]) - TILE)
        elif kind == "gateEndBottom":
            if end_box(kind, a) in level_ends:
                kind, a["x"] = "gateEndLeft", str(width - int(a["x"]) - TILE)
            else:
                a["x"] = cell_x(attrs)
        else:
            a["x"] = cell_x(attrs, WIDE.get(kind, 1))
        if kind == "theMonster":
            a["initDir"] = flip_dir(a["initDir"])
        if kind == "movingMonsterGun":
            a["spawnDir"] = flip_dir(a["spawnDir"])
        if kind in ("projectileGun", "movingProjectileGun"):
            a["endX"] = str(-int(a["endX"]))
        if "spikeDir" in a and a["spikeDir"] in ("0", "2"):
            a["spikeDir"] = "2" if a["spikeDir"] == "0" else "0"
        out.append((kind, a, line_no))

    def camera(attrs, move_to, move_time):
        fields = dict(x=attrs["x"], y=attrs["y"], cameraLeftX="-1", cameraRightX="-1",
                      cameraTopY="-1", cameraBottomY="-1", disableXScroll="False",
                      disableYScroll="False", moveToX=str(max(move_to, 1)), moveToY="0",
                      moveTime=move_time, xScrollFactor="-1", yScrollFactor="-1")
        return ("CameraNode", fields, 0)

    framed = any(kind == "CameraNode" for kind, _, _ in placed)
    if width > VIEW_WIDTH and not framed:
        for kind, a, _ in list(out):
            if kind == "thePlayer" and a["isMirror"] != "True":
                out.append(camera(a, width - VIEW_WIDTH, "0"))
            if kind == "Checkpoint" and a["spawnHere"] == "True":
                out.append(camera(a, int(a["x"]) + TILE - VIEW_WIDTH, "1"))

    turned = []
    for kind, attrs, line_no in background:
        a = dict(attrs)
        x = float(a["x"])
        if kind == "TutorialGraphic":
            # Drawn from its left edge, scaled by width / 30.
            drawn = picture_width(a["graphicID"]) * int(a["width"]) / 30
            a["x"] = number(width - x - drawn)
        else:
            # A guide line from (x, y) at an angle clockwise from +x, its
            # thickness on its right-hand side. Turned round, the line runs
            # the mirrored way, but its thickness would land on the other
            # side: the start moves across by it, so the line covers the
            # mirrored pixels (a line along a floor stays on that floor).
            angle = math.radians(float(a["angle"]))
            thick = float(a["height"])
            a["x"] = number(round(width - x + thick * math.sin(angle), 6))
            a["y"] = number(round(float(a["y"]) + thick * math.cos(angle), 6))
            a["angle"] = number(180 - float(a["angle"]))
        turned.append((kind, a, line_no))
    return [row[::-1] for row in solids], out, turned


# What can kill the player: spikes, beams, shots and monsters.
KILLERS = {"theSpike", "trapSpike", "movingSpike", "laserGate", "laserGateHori", "projectileGun",
           "movingProjectileGun", "theMonster"}


def harmless(columns, solids, placed, background):
    """The level without anything that can kill the player: no spikes, lasers,
    projectile guns or monsters; a monster gun keeps its moving body but
    releases nothing (spawn rate 0). Gate ends that capped only a removed
    laser go with it."""
    for kind, attrs, line_no in placed:
        if kind in KILLERS and attrs.get("switchID", "-1") != "-1":
            # Its switch would find an empty id, and say so every time.
            raise MapError(f"line {line_no}: harmless: a switch drives this {kind}")
    kept = [(k, dict(a), n) for k, a, n in placed if k not in KILLERS]
    capped = gate_end_boxes(kept)
    gone = gate_end_boxes([p for p in placed if p[0] in KILLERS])
    out = []
    for kind, a, line_no in kept:
        if kind in EMBEDDED and end_box(kind, a) in gone - capped:
            continue
        if kind == "movingMonsterGun":
            a["spawnRate"] = "0"
        out.append((kind, a, line_no))
    return solids, out, background


TRANSFORMS = {"mirror": mirror, "harmless": harmless}


def element(kind, attrs, order):
    text = " ".join(f'{name}="{attrs[name]}"' for name in order)
    return f"    <{kind} {text}/>"


def render(columns, rows, solids, placed, background):
    out = [f'<level width="{columns * TILE}" height="{rows * TILE}">', "  <Entities>"]
    for kind, attrs, _ in placed:
        out.append(element(kind, attrs, ["x", "y"] + KINDS[kind]))
    out.append("  </Entities>")
    if background:
        out.append("  <BackgroundEntities>")
        for kind, attrs, _ in background:
            out.append(element(kind, attrs, ["x", "y"] + BACKGROUND_KINDS[kind]))
        out.append("  </BackgroundEntities>")
    # The grid text starts right after the tag: every character but the line
    # feed is a cell, so no indentation may creep in.
    out.append("  <Solids>" + "\n".join(solids) + "\n</Solids>")
    out.append("</level>")
    return "\n".join(out) + "\n"


def build_file(path):
    with open(path, encoding="utf-8") as f:
        text = f.read()
    return build(text, os.path.dirname(os.path.abspath(path)))


def write(path, text):
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)


def main(argv):
    usage = __doc__.strip().split("\n\n")[1]
    args = argv[1:]
    if args[:1] == ["-o"]:
        if len(args) < 3:
            print(usage, file=sys.stderr)
            return 2
        out_dir, maps, outs = args[1], args[2:], []
        for m in maps:
            if not m.endswith(".map"):
                print(f"{m}: not a .map file", file=sys.stderr)
                return 2
            outs.append(os.path.join(out_dir, os.path.basename(m)[:-4] + ".oel"))
    elif len(args) in (1, 2):
        maps, outs = args[:1], args[1:] or [None]
    else:
        print(usage, file=sys.stderr)
        return 2
    results = []
    for m in maps:
        try:
            results.append(build_file(m))
        except MapError as e:
            print(f"{m}: {e}", file=sys.stderr)
            return 1
    # Written only once every map has built.
    for result, out in zip(results, outs):
        if out is None:
            sys.stdout.write(result)
        else:
            write(out, result)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
