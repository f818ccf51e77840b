#!/bin/sh
# Writes the README's pictures of the game to docs/ by replaying the
# playthrough scripts up to a chosen step. Run it again when the art or one
# of these levels changes, and look at the pictures before committing them:
# a changed level can move a telling moment to another step.
#   tools/replay/screenshots.sh BUILD/tools/replay/replay
set -eu

if [ $# -ne 1 ] || [ ! -x "$1" ]; then
    echo "usage: $0 PATH/TO/replay" >&2
    exit 2
fi
replay=$1
root=$(cd "$(dirname "$0")/../.." && pwd)
plays=$root/tests/data/playthrough
tmp=$(mktemp)
trap 'rm -f "$tmp"' EXIT

# shot SCRIPT STEP NAME: the screen after STEP of SCRIPT, to docs/NAME.png.
shot() {
    { cat "$plays/$1.txt"
      echo "$2 png $root/docs/$3.png"
      echo "$2 end"
    } >"$tmp"
    "$replay" "$tmp" >/dev/null
    echo "docs/$3.png"
}

# The hub before the first click.
shot level2 1 shot-hub
# Level2: riding the orange blocks over the spike pit, strobe on at rate 1.
shot level2 800 shot-level2
# Level11: both twins in mid-jump over their lanes' spikes.
shot level11 215 shot-level11
# Level12: inside the tower, its ladders, levers and spikes.
shot level12 2200 shot-level12
