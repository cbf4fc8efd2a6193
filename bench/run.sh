#!/usr/bin/env bash
# Benchmarks of the kit, in one command: builds the Release configuration
# with the benchmark's own programs (build/bench), generates the inputs, times
# each tool as a whole process against its floor and against the tool a user
# would pick instead, counts instructions, system calls and peak memory, runs
# the microbenchmarks, and writes the tables to bench/results.md.
#
#   bench/run.sh
#
# Installs the Debian packages it needs when run as root; otherwise it names
# them. BENCH_ROUNDS and BENCH_RUNS change the amount of timing (10 and 20).
set -euo pipefail
cd "$(dirname "$0")/.."
. .ci/lib.sh

packages=(cmake ninja-build g++ libbenchmark-dev hyperfine srecord imagemagick valgrind strace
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
python3 bench/measure.py build/bench
