#!/usr/bin/env bash
# The cross builds, each with its whole test suite: s390x, a big-endian
# machine, under qemu's user-mode emulator, and 64-bit Windows under wine.
# Together with the golden-output tests they show that every build writes
# the same bytes.
set -euo pipefail
cd "$(dirname "$0")/../.."
. .ci/lib.sh

ensure_packages g++-s390x-linux-gnu qemu-user g++-mingw-w64-x86-64-posix wine wine64

# Runs a command and says how long it took.
timed() {
  local start=$SECONDS
  "$@"
  echo "-- $((SECONDS - start)) s: $*"
}

# The Windows suite's wine server would stay for another 30 s.
trap 'WINEPREFIX="$PWD/build/windows/wine-prefix" wineserver -k 2>/dev/null || true' EXIT

for preset in s390x windows; do
  echo "== Cross build $preset"
  timed cmake --preset "$preset"
  timed cmake --build --preset "$preset"
  timed ctest --preset "$preset"
done
