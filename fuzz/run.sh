#!/usr/bin/env bash
# Fuzzes the kit: builds the libFuzzer targets in build/fuzz, or in the
# folder KIT_FUZZ_BUILD names (clang, with AddressSanitizer and
# UndefinedBehaviorSanitizer), writes their seed corpus and runs each target
# for SECONDS seconds (default 300):
#
#   fuzz/run.sh [SECONDS] [TARGET...]
#
# The targets are named without "_fuzz": pcx png tiled bank_pack aseprite scene, and one for
# each program built (chipark blitark runark fieldark twinark viewark
# packark); by default every target that was built.
#
# Each target starts from the corpus the repository keeps in
# fuzz/corpus/TARGET (made by fuzz/make_corpus.sh), which a run only reads;
# a target without one starts from make_seeds's seeds. What a run finds
# grows in build/fuzz/corpus/TARGET from run to run. A
# crash, a leak, a sanitizer report, a broken property or an input that runs
# longer than 10 seconds is a finding: it is saved in build/fuzz/findings/TARGET/,
# the end of the target's log is shown, and the script ends with status 1.
# Last, a table gives for each target how long it ran, how many inputs it
# ran and at what rate, and how many inputs its corpus holds.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-300}"
[ $# -gt 0 ] && shift
targets=("$@")
build="${KIT_FUZZ_BUILD:-build/fuzz}"

cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKIT_FUZZ=ON -DKIT_TESTS=OFF -DKIT_WERROR=ON >/dev/null
cmake --build "$build"
rm -rf "$build/seeds"
"$build/fuzz/make_seeds" "$build/seeds" >/dev/null
if [ ${#targets[@]} -eq 0 ]; then
  for binary in "$build"/fuzz/*_fuzz; do
    target=$(basename "$binary")
    targets+=("${target%_fuzz}")
  done
fi

# The targets write the files of each run into a scratch folder; one in
# memory keeps them fast.
scratch_base="$build"
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
  scratch_base=/dev/shm
fi
scratch=$(mktemp -d "$scratch_base/kit-fuzz.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

# Fuzzes target $1 and writes its row of the table to its .row file; ends
# with status 1 on a finding.
fuzz_one() {
  local target=$1 corpus findings log start started result=ok ran execs rate inputs
  corpus="$build/corpus/$target"
  findings="$build/findings/$target"
  log="$build/logs/$target.log"
  mkdir -p "$corpus" "$findings" "$build/logs"
  echo "Fuzzing $target for $seconds s"
  started=$(date +%s)
  start=fuzz/corpus/$target
  if [ -z "$(ls -A "$start" 2>/dev/null)" ]; then
    start=$build/seeds/$target
    # A target without seeds of its own starts from one input of a few
    # bytes: libFuzzer gives up on a target whose empty input reaches none
    # of the kit.
    if [ ! -d "$start" ]; then
      mkdir -p "$start"
      printf 'kit fuzz seed: 0123456789abcdef' >"$start/bytes"
    fi
  fi
  if ! TMPDIR="$scratch" "$build/fuzz/${target}_fuzz" "$corpus" "$start" \
      -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
      -artifact_prefix="$findings/" >"$log" 2>&1; then
    result=FINDING
    tail -n 60 "$log"
  fi
  ran=$(($(date +%s) - started))
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
  inputs=$(sed -n 's/.*DONE .* corp: \([0-9]*\)\/.*/\1/p' "$log")
  printf '%-9s %-8s %5ss %10s %8s/s %7s\n' "$target" "$result" "$ran" \
    "${execs:--}" "${rate:--}" "${inputs:--}" >"$build/logs/$target.row"
  [ "$result" = ok ]
}

# The targets run as many at a time as there are cores (KIT_FUZZ_JOBS),
# each fuzzing on one; their rows are printed in the targets' order.
jobs=${KIT_FUZZ_JOBS:-$(nproc)}
rm -f "$build"/logs/*.row
status=0
running=0
for target in "${targets[@]}"; do
  if [ "$running" -ge "$jobs" ]; then
    wait -n || status=1
    running=$((running - 1))
  fi
  fuzz_one "$target" &
  running=$((running + 1))
done
while [ "$running" -gt 0 ]; do
  wait -n || status=1
  running=$((running - 1))
done

printf '%-9s %-8s %6s %10s %10s %7s\n' target result time inputs rate corpus
for target in "${targets[@]}"; do
  cat "$build/logs/$target.row"
done
exit $status
