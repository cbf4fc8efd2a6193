#!/usr/bin/env bash
# The whole native test suite in one command: installs the Debian packages
# the build and the tests need that are missing (as root, or through sudo),
# then configures, builds (warnings are errors) and runs every test, the
# workflow `cmake --workflow --preset default`, in build/default. It prints
# CTest's counts with the number of skipped tests and CTest's list of the
# tests that did not run, or what went wrong; the whole output is in
# build/logs/test.log.
set -euo pipefail
cd "$(dirname "$0")"
root=$PWD
. .ci/lib.sh

# Other writers of PCX and PNG files and of Tiled maps (tiled brings
# tmxrasterizer), whose output the tests read, and Debian's MAME, which draws
# the sprite objects, with its tools, which .ci/steps/45-mame.sh judges the
# board profiles with.
test_tools=(netpbm python3-pil imagemagick tiled mame mame-tools)

if ! command -v dpkg-query >/dev/null || ! command -v apt-get >/dev/null; then
  echo "Not a Debian system: install what .ci/deps/install.sh names and ${test_tools[*]} yourself."
else
  bash .ci/deps/install.sh native
  ensure_packages "${test_tools[@]}"
fi

log=build/logs/test.log
mkdir -p "$(dirname "$log")"
echo "Building and running the test suite in build/default"
if ! cmake --workflow --preset default >"$log" 2>&1; then
  # The log without the lines of progress: compiler errors, the output of
  # the failed tests and CTest's list of them.
  grep -v -E '^\[[0-9]+/[0-9]+\] |^-- |^ *[0-9]+/[0-9]+ Test +#[0-9]+: .* Passed' "$log" | tail -n 200
  echo "The tests failed; the whole output is in $root/$log."
  exit 1
fi
# CTest's counts, and its list of the tests that did not run (skipped ones
# with their reason in the log), so that a skip is never hidden behind
# "100% tests passed".
summary=$(sed -n -E '/^[0-9]+% tests passed/,$p' "$log")
echo "$summary" | grep -E '^[0-9]+% tests passed|^Total Test time'
skips=$(echo "$summary" | sed -n '/^The following tests did not run:/,$p' | grep -c '(Skipped)' || true)
echo "$skips tests skipped"
echo "$summary" | sed -n '/^The following tests did not run:/,$p'
if [ "$skips" -gt 0 ] && [ "$(id -u)" -eq 0 ]; then
  echo "Root reads unreadable files, so their tests skip here: .ci/steps/15-unprivileged.sh runs them"
  echo "as an unprivileged user, and the protected_symlinks test with the rule on."
fi
