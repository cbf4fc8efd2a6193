#!/usr/bin/env bash
# The tests whose outcome depends on who runs them. Root may read and write
# a file whatever its permission bits say, so that the tests of unreadable
# inputs skip when CI runs as root: here they run again as an unprivileged
# user (nobody, 65534), on the suites the default build made. Then, as root,
# the test of Linux's protected_symlinks rule runs with the rule on: a link
# owned by another user in a sticky folder that anyone may write is not
# followed, and the write through it is refused. The step sets
# fs.protected_symlinks itself for that test and puts the old value back.
# It needs root and a kernel setting that root may change: CI's own machine
# has both. Elsewhere it says "skipped: ..." and fails, unless KIT_ALLOW_SKIP=1
# accepts the skip (see .ci/lib.sh).
#
#   .ci/steps/15-unprivileged.sh   (KIT_BUILD names another build folder)
set -euo pipefail
cd "$(dirname "$0")/../.."
. .ci/lib.sh

build=$(realpath "${KIT_BUILD:-build/default}")
common_tests=$build/tests/common/common_tests
fault_tests=$build/tests/faults/fault_tests
for suite in "$common_tests" "$fault_tests"; do
  if [ ! -x "$suite" ]; then
    echo "No $suite: build the default preset first."
    exit 1
  fi
done

if [ "$(id -u)" -ne 0 ]; then
  skipped "not root: the suites ran unprivileged already, but the protected_symlinks test needs root"
  exit 0
fi
ensure_packages util-linux

work=$(mktemp -d)
chown 65534:65534 "$work"
setting=/proc/sys/fs/protected_symlinks
old_setting=""
finish() {
  if [ -n "$old_setting" ]; then
    sysctl -q -w "fs.protected_symlinks=$old_setting" || true
  fi
  rm -rf "$work"
}
trap finish EXIT

# Runs a command as nobody, with a home and a temporary folder of its own.
as_nobody() {
  (cd "$work" && setpriv --reuid=65534 --regid=65534 --clear-groups \
    env HOME="$work" TMPDIR="$work" "$@")
}

if ! as_nobody test -x "$common_tests"; then
  echo "User 65534 cannot reach $build: every folder above it must let others in."
  exit 1
fi

# Runs a suite as nobody; a test that skips there fails the step, since
# these suites run here because nothing keeps their tests from running.
unprivileged_suite() {
  local report
  report=$(as_nobody "$@" --gtest_brief=1 2>&1) || {
    echo "$report"
    return 1
  }
  echo "$report" | tail -n 1
  if echo "$report" | grep -q SKIPPED; then
    echo "$report"
    echo "Tests of $(basename "$1") were skipped as user 65534."
    return 1
  fi
}

echo "-- As user 65534: the file tests and the fault suite"
unprivileged_suite "$common_tests" --gtest_filter='ReadFilePrefix.*:WriteFile.*:SameFile.*:Lock.*'
unprivileged_suite "$fault_tests"

echo "-- As root with fs.protected_symlinks=1"
if [ ! -r "$setting" ]; then
  skipped "$setting is not there (not Linux, or /proc is not mounted)"
  exit 0
fi
current=$(cat "$setting")
if [ "$current" != 1 ]; then
  # The value is read back: a container may accept the write and keep 0.
  if ! sysctl -q -w fs.protected_symlinks=1 2>/dev/null || [ "$(cat "$setting")" != 1 ]; then
    skipped "fs.protected_symlinks is $current and cannot be set to 1 here (a container without the right to)"
    exit 0
  fi
  old_setting=$current
fi
report=$("$common_tests" --gtest_filter='Permissions.ALinkTheKernelWillNotFollow*' 2>&1) || {
  echo "$report"
  exit 1
}
echo "$report" | tail -n 1
if echo "$report" | grep -q SKIPPED; then
  echo "$report"
  echo "The protected_symlinks test was skipped although the rule is on."
  exit 1
fi
