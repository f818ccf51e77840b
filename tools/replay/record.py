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

The plans live in routes/: one module per level (with its bonus route, if it
has one), named after the level (level1.py, draft_level1.py, end_level.py,
...), and routes/common.py with the recorder and the moves they share. NAME
is a script's file name (level1.txt); with none, every script is recorded.
"""

import os
import sys
import tempfile

# The plan modules are run in place by hand; a cache beside them is litter.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import routes  # noqa: E402
from routes.common import overlay_replay  # noqa: E402


def main(argv):
    if len(argv) < 2:
        print(__doc__.strip().split("\n\n")[1], file=sys.stderr)
        return 2
    plans = routes.load()
    names = argv[2:] or sorted(plans)
    unknown = [name for name in names if name not in plans]
    if unknown:
        print(f"no plan for {', '.join(unknown)}", file=sys.stderr)
        return 2
    with tempfile.TemporaryDirectory() as workdir:
        replay = overlay_replay(argv[1], workdir)
        for name in names:
            plans[name](replay)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
