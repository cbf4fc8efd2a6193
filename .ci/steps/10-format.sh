#!/usr/bin/env bash
# Every C++ source the repository holds is formatted as .clang-format says.
set -euo pipefail
cd "$(dirname "$0")/../.."
. .ci/lib.sh

ensure_packages clang-format git

git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror
echo "formatting checked"
