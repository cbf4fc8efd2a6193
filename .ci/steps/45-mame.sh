#!/usr/bin/env bash
# The board profiles judged by Debian's MAME and mame-tools: for each
# profile the kit ships, packark builds a set from random art; romcmp -d
# finds each chip file in the kit's own spaces as the profile lays it; a
# synthetic set (the kit's chip files in the profile's names, a program
# that waits in a loop, zeros for the rest) loads with no file missing; and
# Lua scripts that write the kit's maps, a sprite entry and the palette RAM
# image into the board's RAM get snapshots that show the art pixel for
# pixel, upright on gunfront's turned monitor. See tests/mame/judge.py.
#
#   .ci/steps/45-mame.sh   (KIT_BUILD names another build folder)
set -euo pipefail
cd "$(dirname "$0")/../.."
. .ci/lib.sh

ensure_packages mame mame-tools python3-pil
build=$(realpath "${KIT_BUILD:-build/default}")
if [ ! -x "$build/packark/packark" ]; then
  echo "No $build/packark/packark: build the default preset first."
  exit 1
fi
if [ ! -x /usr/games/mame ] && ! command -v mame >/dev/null; then
  skipped "Debian's mame is not installed"
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
/usr/bin/python3 tests/mame/judge.py "$build" "$work"
