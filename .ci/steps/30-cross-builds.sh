#!/usr/bin/env bash
# The cross builds, each with its whole test suite: s390x, a big-endian
# machine, under qemu's user-mode emulator; 64-bit Windows under wine; and
# 32-bit x86 Linux, natively where the kernel runs 32-bit programs, else
# under qemu. Together with the golden-output tests they show that every
# build writes the same bytes.
#
# The builds run one after the other, each on every core; a build's suite
# runs in the background from the moment its build ends, beside the next
# build, since a suite under an emulator leaves cores idle while it starts
# programs. Each suite's output is in build/logs/PRESET-test.log; a failed
# suite shows its failures. A test that a suite skipped fails the step, as
# in the native suite, unless the table below accounts for it: the tests
# that cannot run in that build (root reads unreadable files, as natively;
# a preloaded library or a shell that runs programs without the build's
# emulator, which a cross build's programs need), each with its reason. A
# skip of any other test says "skipped: ..." and fails.
#
# The s390x and i686 suites run the native build's POSIX file layer under
# an emulator or in 32 bits: their folder swap makes 10 runs a case
# (KIT_SWAP_RUNS in their test presets; the native suite makes 40 and the
# races step 160 more), and their call-table walk fails or interrupts every
# second call (KIT_CALL_STEP; the native and Windows suites every call).
set -euo pipefail
cd "$(dirname "$0")/../.."
. .ci/lib.sh

bash .ci/deps/install.sh s390x windows i686

# Skips each build accounts for, as extended regular expressions over the
# tests' names.
# As root, as natively: 15-unprivileged runs these in the native suites.
root_skips='Unreadable|ALinkTheKernelWillNotFollow'
# The full and the hanging disk are libraries preloaded into a native
# (x86-64) Linux program, which a program of another machine does not load.
preload_skips='DiskFills|EndedBySignal'
# Tests that start programs through a shell or make, which would run them
# without the build's emulator, or that compile with the build machine's C
# compiler.
launcher_skips='PackarkRun\.RunsAtOnceOnOneRomTakeTurns|PackarkRun\.TheCHeaderCompilesAsC|ExampleBuild\.TheMakefilesChain'
# Under wine: the other programs the tests compare with or make their
# inputs with (Pillow, ImageMagick, netpbm, Tiled, MAME) run on the build machine,
# outside wine; Windows has no FIFOs, sockets, full device, permission bits
# or links as POSIX has them; its names hold no control characters.
wine_skips='Pillow\.|PackarkTiled\.|ImageMagick\.|Netpbm\.|RealWriters\.|RealReaders\.|MapLaws\.|ScenarkTiled\.|ScenarkLevelData\.|ScenarkRun\.PacksTheColoursOfAPictureOfColours'
wine_skips+='|MameJudge\.|Scene\.|Objark\.(AsepriteSheetInEitherForm|MirroredFramesFollowTheirFrames)|ObjectsView\.SheetThrough'
wine_skips+='|Fifo|Socket|OnAFullDevice|IsALoopOfLinks|Replacement\.'
wine_skips+='|WriteFile\.(ReplacesTheFileALinkPointsTo|AReplacedFileKeepsItsPermissionBits|DevicesAreWrittenDirectly)'
wine_skips+='|OverTwoLines|NamedWithControls|NamedWithATab'
declare -A accounted=(
  [s390x]="$root_skips|$preload_skips|$launcher_skips"
  [windows]="$root_skips|$preload_skips|$launcher_skips|$wine_skips"
  [i686]="$root_skips|$preload_skips"
)
presets=(s390x windows i686)

# The Windows suite's wine server would stay for another 30 s.
trap 'WINEPREFIX="$PWD/build/windows/wine-prefix" wineserver -k 2>/dev/null || true' EXIT

mkdir -p build/logs
pids=()
for preset in "${presets[@]}"; do
  echo "== Cross build $preset"
  timed cmake --preset "$preset"
  timed cmake --build --preset "$preset"
  echo "-- Testing $preset in the background: build/logs/$preset-test.log"
  (timed ctest --preset "$preset" >"build/logs/$preset-test.log" 2>&1) &
  pids+=($!)
done

failed=0
not_made=()
for i in "${!presets[@]}"; do
  preset=${presets[$i]}
  log=build/logs/$preset-test.log
  echo "== Tests of the $preset build"
  if ! wait "${pids[$i]}"; then
    # The log without the lines of progress: the failed tests' output and
    # CTest's list of them.
    grep -v -E '^ *Start +[0-9]+: |^ *[0-9]+/[0-9]+ Test +#[0-9]+: .* Passed' "$log" | tail -n 200
    echo "The $preset suite failed; the whole output is in $log."
    failed=1
  fi
  grep -E '^[0-9]+% tests passed|^Total Test time|^-- [0-9]+ s: ' "$log" || true
  while read -r test; do
    [ -z "$test" ] || not_made+=("$preset: $test")
  done <<<"$(ctest_skips "$log" "${accounted[$preset]}")"
done
[ "$failed" -eq 0 ] || exit 1
for test in "${not_made[@]}"; do
  echo "CTest skipped $test"
done
if [ ${#not_made[@]} -gt 0 ]; then
  skipped "the cross suites skipped ${#not_made[@]} tests that they should run (listed above)"
fi
