#!/usr/bin/env bash
# Benchmarks of the kit, in one command: builds the Release configuration
# with the benchmark's own programs (build/bench) and the previous release's
# programs from its commit (build/bench-previous), generates the inputs,
# times each tool as a whole process against its floor, against the tool a
# user would pick instead and against the previous release, shows what the
# flush and the lock cost on tmpfs and on disk, times packark against the
# Makefile chain and over growing manifests, times scenark against chipark
# and over growing backgrounds, times objark against blitark on one sheet,
# counts instructions, system
# calls, page faults and peak memory, runs the microbenchmarks, and writes
# the tables to bench/results.md.
#
#   bench/run.sh
#
# Installs the Debian packages it needs when run as root; otherwise it names
# them. BENCH_ROUNDS and BENCH_RUNS change the amount of timing (10 and 20).
set -euo pipefail
cd "$(dirname "$0")/.."
. .ci/lib.sh

packages=(cmake ninja-build make g++ libbenchmark-dev hyperfine srecord imagemagick valgrind strace
          time python3)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
    missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "The benchmark needs these packages: sudo apt-get install ${missing[*]}"
    exit 1
  fi
  ensure_packages "${missing[@]}"
fi

cmake --preset release -B build/bench -DKIT_BENCH=ON >/dev/null
cmake --build build/bench

# The previous release, built once from its commit's files (git archive
# leaves the working tree alone); without the commit it is left out.
previous=$(python3 bench/measure.py --previous-commit)
previous_build=build/bench-previous
if [ ! -x "$previous_build/build/twinark/twinark" ] &&
   git cat-file -e "$previous^{commit}" 2>/dev/null; then
  rm -rf "$previous_build"
  mkdir -p "$previous_build/source"
  git archive "$previous" | tar -x -C "$previous_build/source"
  cmake -S "$previous_build/source" -B "$previous_build/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DKIT_TESTS=OFF -DKIT_STATIC=ON >/dev/null
  cmake --build "$previous_build/build" >/dev/null
fi
if [ -x "$previous_build/build/twinark/twinark" ]; then
  python3 bench/measure.py build/bench "$previous_build/build"
else
  echo "bench: commit $previous is not in this repository; the previous release is left out"
  python3 bench/measure.py build/bench
fi
