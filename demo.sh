#!/usr/bin/env bash
# The kit on the bundled sample art, from a fresh Debian machine in one
# command: installs the Debian packages the build needs that are missing
# (as root, or through sudo), builds the release programs in build/release,
# runs the example build of examples/Makefile with them (tiles, sprites, a
# font, palettes, a tile map, the chip files and a text screen, in
# examples/out/), checks
# its outputs against examples/expected.sha256, and says where the programs
# and the outputs are. Run again, it does only what is out of date.
set -euo pipefail
cd "$(dirname "$0")"
root=$PWD
. .ci/lib.sh

# What the release build and the example build need, when the installer of
# .ci/deps/ is not there.
packages=(cmake ninja-build g++ make libspng-dev zlib1g-dev pkg-config libtomlplusplus-dev libpugixml-dev nlohmann-json3-dev)

log=build/logs/demo.log

# Runs a command with its output in the log; shows the log when it fails.
quietly() {
  if ! "$@" >>"$log" 2>&1; then
    echo "Failed: $*"
    grep -v -E '^\[[0-9]+/[0-9]+\] |^-- ' "$log" | tail -n 60
    echo "The whole output is in $root/$log."
    exit 1
  fi
}

if ! command -v dpkg-query >/dev/null || ! command -v apt-get >/dev/null; then
  echo "Not a Debian system: install ${packages[*]} (or their equivalents) yourself."
elif [ -f .ci/deps/install.sh ]; then
  bash .ci/deps/install.sh native
else
  ensure_packages "${packages[@]}"
fi

mkdir -p "$(dirname "$log")"
: >"$log"
echo "Building the release programs in build/release"
quietly cmake --preset release
quietly cmake --build --preset release

# The example build prints each command it runs, and nothing when its
# outputs are up to date.
bin=$root/build/release
if ! make --no-print-directory -q -C examples BIN="$bin" all 2>/dev/null; then
  make --no-print-directory -C examples BIN="$bin" all
fi
quietly make --no-print-directory -C examples BIN="$bin" check
echo "Its outputs match the checksums of examples/expected.sha256."

# The programs, as cmake/programs.cmake lists them (KIT_ALL_PROGRAMS), that the
# build holds.
read -r -a names < <(sed -n 's/^set(KIT_ALL_PROGRAMS \([^)]*\))$/\1/p' cmake/programs.cmake) || true
echo
echo "The programs (each in a folder of its own name in $bin):"
for name in "${names[@]}"; do
  if [ -x "$bin/$name/$name" ]; then
    echo "  $bin/$name/$name"
  fi
done
echo "The outputs, in $root/examples/out:"
for file in examples/out/*; do
  printf '  %-18s %8d bytes\n' "$(basename "$file")" "$(stat -c %s "$file")"
done
if [ -x "$bin/viewark/viewark" ]; then
  echo "To see the tiles: $bin/viewark/viewark tiles $root/examples/out/tiles.rom $root/examples/out/tiles.png"
fi
echo "To put the programs on PATH: cmake --install build/release --prefix ~/.local (see README.md)"
