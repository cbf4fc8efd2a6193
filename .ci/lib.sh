# Shared by .ci/run, the scripts in .ci/steps/ and .ci/deps/.
# shellcheck shell=bash

# Runs a command as root: directly when this is root, through sudo when
# that is there; otherwise says what to run and fails.
as_root() {
  if [ "$(id -u)" -eq 0 ]; then
    "$@"
  elif command -v sudo >/dev/null 2>&1; then
    sudo "$@"
  else
    echo "This needs root: $*"
    return 1
  fi
}

# Installs the named Debian packages that are not installed yet; prints
# nothing when all are there. Without root or sudo it names the missing ones
# and fails.
ensure_packages() {
  local missing=() package
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    if [ "$(id -u)" -ne 0 ] && ! command -v sudo >/dev/null 2>&1; then
      echo "Missing Debian packages; as root: apt-get install ${missing[*]}"
      return 1
    fi
    echo "Installing: ${missing[*]}"
    if [ -z "${KIT_APT_UPDATED:-}" ]; then
      as_root env DEBIAN_FRONTEND=noninteractive apt-get update -qq
      export KIT_APT_UPDATED=1
    fi
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}

# Says in one line that a check could not be made, and why. A skipped check
# fails the step, so that a check that cannot fail never passes for one that
# passed: only a machine that truly cannot make it (not Linux, a container
# without the right to change a kernel setting) may accept the skip, with
# KIT_ALLOW_SKIP=1, which .ci/run never sets. An accepted skip returns 0
# and is listed again at the end of .ci/run.
skipped() {
  echo "skipped: $*"
  if [ -n "${KIT_SKIP_LOG:-}" ]; then
    echo "$(basename "$0" .sh): $*" >>"$KIT_SKIP_LOG"
  fi
  if [ "${KIT_ALLOW_SKIP:-}" = 1 ]; then
    return 0
  fi
  echo "A check that this machine should make was skipped (KIT_ALLOW_SKIP=1 accepts it where it cannot)."
  exit 1
}

# The compiler cache of every build (CMakeLists.txt puts ccache before the
# compilers): in build/ccache unless the environment names another, so that
# a fresh clone has one and `git clean` empties it; paths under the
# repository are hashed relative to it, so that two clones share results.
: "${CCACHE_DIR:=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/build/ccache}"
: "${CCACHE_BASEDIR:=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}"
# The tests' precompiled headers are cached only when ccache is told that
# the macros and time stamps they hold do not change their meaning.
: "${CCACHE_SLOPPINESS:=pch_defines,time_macros}"
export CCACHE_DIR CCACHE_BASEDIR CCACHE_SLOPPINESS

# The tests that the CTest output in file $1 lists as skipped, one name a
# line, but for those whose names match the extended regular expression $2
# (the skips the caller accounts for; empty: none). CTest's list of the
# tests that did not run marks a skip "(Skipped)", after a test's
# parameter, if any, as "# GetParam() = ...".
ctest_skips() {
  local log=$1 accounted=${2:-}
  sed -n '/^The following tests did not run:/,$p' "$log" | grep '(Skipped)' |
    sed -E 's/^[[:space:]]*[0-9]+ - //; s/ +(#.*|\(Skipped\))$//' |
    if [ -n "$accounted" ]; then grep -v -E "$accounted"; else cat; fi || true
}

# Runs a command and then says how long it took, in a line "-- N s: COMMAND";
# its status is the command's.
timed() {
  local start=$SECONDS status=0
  "$@" || status=$?
  echo "-- $((SECONDS - start)) s: $*"
  return "$status"
}
