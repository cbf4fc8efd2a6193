#!/bin/sh
# wine-run.sh PREFIX [PROGRAM [ARGUMENT...]]
# Runs a Windows program under wine in the wine prefix PREFIX (made on first
# use): CTest starts every test program of the Windows build through it.
# Without a program, it only makes sure that the prefix exists and that its
# server runs.
#
# A bare `wine` costs seconds a run: when no wine server is running, the
# first program starts wine's helper processes (services, device drivers),
# they inherit that program's output, and CTest waits for the end of the
# output until they quit. So the server is started here as a persistent one
# (it stays 30 s after its last program) and the prefix is booted with all
# output on /dev/null; the runs that follow find the helpers running.
#
# Starting the server is best effort: whatever fails there, wine itself
# still runs the program, only more slowly.
prefix=$1
shift
export WINEPREFIX="$prefix" WINEDEBUG=-all
mkdir -p "$prefix"
# Runs that start together wait for the first to start the server; the
# server and the helpers must not inherit the lock, or they would hold it.
(
  flock 9
  if wineserver -p30 9>&-; then
    wineboot --init 9>&-
  fi
) 9>"$prefix.lock" >/dev/null 2>&1 </dev/null
[ $# -gt 0 ] || exit 0

# Now and then (a few starts in ten thousand, on a busy machine) wine ends
# with status 1 within milliseconds and the program never runs: it prints
# nothing. Every program started here is a test program, whose first act is
# a line on standard output, so a failed run without a byte of output is
# such a start, and the program is started again, at most three times in
# all. Standard output passes through as it comes; a copy is kept only to
# see whether there was any.
seen=$(mktemp) && status=$(mktemp) || exit 1
trap 'rm -f "$seen" "$status"' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
attempt=1
while :; do
  { wine "$@"; echo $? >"$status"; } | tee "$seen"
  code=$(cat "$status")
  if [ "$code" -eq 0 ] || [ -s "$seen" ] || [ "$attempt" -eq 3 ]; then
    exit "$code"
  fi
  echo "wine-run.sh: wine ended with status $code before $1 wrote anything; starting it again" >&2
  attempt=$((attempt + 1))
done
