#!/usr/bin/env bash
# Fuzzes each target for 5 seconds, as many at once as there are cores
# (about 35 s in all on two), each starting from the corpus the repository
# keeps in fuzz/corpus/TARGET; any finding fails the step. A longer run is
# fuzz/run.sh SECONDS.
set -euo pipefail
cd "$(dirname "$0")/../.."
. .ci/lib.sh

ensure_packages clang libclang-rt-14-dev llvm cmake ninja-build

bash fuzz/run.sh 5
