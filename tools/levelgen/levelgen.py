#!/usr/bin/env python3
"""Turns an ASCII level map into a level file (.oel).

    tools/levelgen/levelgen.py MAP [OUT]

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

A node must carry every attribute its constructor reads: a missing number
would load as 0 or NaN without a word, so the tool refuses it. It also checks
the layout rules the game's physics impose (see check_layout).
"""

import sys

TILE = 30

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
        else:
            raise MapError(f"line {line_no}: unknown line {words[0]!r}")
    if in_grid:
        raise MapError("grid without end")
    if not grid:
        raise MapError("no grid")
    return grid, legend, nodes, background


def build(text):
    grid, legend, nodes, background = parse_map(text)
    columns = max(len(row) for _, row in grid)
    rows = len(grid)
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
    placed += nodes
    # Grouped by kind in the order the game reads them, so the file reads
    # like the level it becomes; the game does not care.
    order = list(KINDS)
    placed.sort(key=lambda n: order.index(n[0]))
    check_layout(solids, placed)
    return render(columns, rows, solids, placed, background)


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


def main(argv):
    if len(argv) not in (2, 3):
        print(__doc__.strip().split("\n\n")[1], file=sys.stderr)
        return 2
    with open(argv[1], encoding="utf-8") as f:
        text = f.read()
    try:
        result = build(text)
    except MapError as e:
        print(f"{argv[1]}: {e}", file=sys.stderr)
        return 1
    if len(argv) == 3:
        with open(argv[2], "w", encoding="utf-8", newline="\n") as f:
            f.write(result)
    else:
        sys.stdout.write(result)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
