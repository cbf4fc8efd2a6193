#!/usr/bin/env bash
# Makes the corpus that the repository keeps in fuzz/corpus/TARGET, from
# which every run of fuzz/run.sh (and CI's) starts: builds the targets as
# run.sh does, writes make_seeds's seed corpus, fuzzes each target for
# SECONDS (default 120) from those seeds and the corpus kept already, then
# keeps in fuzz/corpus/TARGET the fewest inputs that reach what all of them
# reached (libFuzzer's -merge=1), none longer than 4096 bytes. The files are
# named by the SHA-1 of their bytes, as libFuzzer names them.
#
#   fuzz/make_corpus.sh [SECONDS] [TARGET...]
#
# A finding ends the script with status 1, as in run.sh; the kept corpus is
# then left as it was.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-120}"
[ $# -gt 0 ] && shift
targets=("$@")
build="${KIT_FUZZ_BUILD:-build/fuzz}"
jobs="${KIT_FUZZ_JOBS:-$(nproc)}"
max_len=4096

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

scratch_base="$build"
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
  scratch_base=/dev/shm
fi
scratch=$(mktemp -d "$scratch_base/kit-corpus.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

# Fuzzes target $1 into $build/grown/$1 and merges what it found with the
# seeds and the kept corpus into $build/merged/$1.
grow() {
  local target=$1 fuzzer="$build/fuzz/$1_fuzz" grown="$build/grown/$1" merged="$build/merged/$1"
  local kept=fuzz/corpus/$1 seeds="$build/seeds/$1" log="$build/logs/corpus-$1.log"
  rm -rf "$grown" "$merged"
  mkdir -p "$grown" "$merged" "$kept" "$seeds" "$build/findings/$1" "$build/logs"
  [ -n "$(ls -A "$seeds")" ] || printf 'kit fuzz seed: 0123456789abcdef' >"$seeds/bytes"
  mkdir -p "$scratch/$1"
  if ! TMPDIR="$scratch/$1" "$fuzzer" "$grown" "$kept" "$seeds" -max_len="$max_len" \
      -max_total_time="$seconds" -timeout=10 -artifact_prefix="$build/findings/$1/" >"$log" 2>&1 ||
    ! TMPDIR="$scratch/$1" "$fuzzer" -merge=1 -max_len="$max_len" "$merged" "$kept" "$seeds" "$grown" \
      >>"$log" 2>&1; then
    tail -n 40 "$log"
    echo "$1: a finding, or the merge failed (whole log: $log)"
    return 1
  fi
  echo "$1: $(find "$merged" -type f | wc -l) inputs, $(du -sk "$merged" | cut -f1) KB"
}
export -f grow
export build seconds max_len scratch

status=0
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'grow "$1"' grow {} || status=1
if [ "$status" -ne 0 ]; then
  exit 1
fi
for target in "${targets[@]}"; do
  rm -rf "fuzz/corpus/$target"
  mkdir -p "fuzz/corpus/$target"
  cp "$build/merged/$target"/* "fuzz/corpus/$target/"
done
echo "fuzz/corpus/: $(find fuzz/corpus -type f | wc -l) inputs, $(du -sk fuzz/corpus | cut -f1) KB"
