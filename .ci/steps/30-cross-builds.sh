#!/usr/bin/env bash
# The cross builds, each with its whole test suite: s390x, a big-endian
# machine, under qemu's user-mode emulator; 64-bit Windows under wine; and
# 32-bit x86 Linux, natively where the kernel runs 32-bit programs, else
# under qemu. Together with the golden-output tests they show that every
# build writes the same bytes.
set -euo pipefail
cd "$(dirname "$0")/../.."
. .ci/lib.sh

bash .ci/deps/install.sh s390x windows i686

# Runs a command and says how long it took.
timed() {
  local start=$SECONDS
  "$@"
  echo "-- $((SECONDS - start)) s: $*"
}

# The Windows suite's wine server would stay for another 30 s.
trap 'WINEPREFIX="$PWD/build/windows/wine-prefix" wineserver -k 2>/dev/null || true' EXIT

for preset in s390x windows i686; do
  echo "== Cross build $preset"
  timed cmake --preset "$preset"
  timed cmake --build --preset "$preset"
  timed ctest --preset "$preset"
done
