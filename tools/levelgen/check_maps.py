#!/usr/bin/env python3
"""Checks that every level file made from a map still matches its map.

    tools/levelgen/check_maps.py MAPS_DIR LEVELS_DIR

Level files are written by levelgen.py and committed; a hand edit of one, or
a change to the tool that alters its output, would let the two drift apart
without a word. Exits 1 naming each file that differs or fails to build.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import levelgen  # noqa: E402


def main(argv):
    if len(argv) != 3:
        print(__doc__.strip().split("\n\n")[1], file=sys.stderr)
        return 2
    maps_dir, levels_dir = argv[1], argv[2]
    failures = 0
    names = sorted(n for n in os.listdir(maps_dir) if n.endswith(".map"))
    for name in names:
        level = os.path.join(levels_dir, name[:-4] + ".oel")
        with open(os.path.join(maps_dir, name), encoding="utf-8") as f:
            text = f.read()
        try:
            built = levelgen.build(text, maps_dir)
        except levelgen.MapError as e:
            print(f"{name}: {e}", file=sys.stderr)
            failures += 1
            continue
        try:
            with open(level, encoding="utf-8") as f:
                shipped = f.read()
        except OSError as e:
            print(f"{name}: {e}", file=sys.stderr)
            failures += 1
            continue
        if built != shipped:
            print(f"{name}: {level} differs from what its map builds", file=sys.stderr)
            failures += 1
    print(f"{len(names)} maps, {failures} failing")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
