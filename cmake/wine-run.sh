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
[ $# -eq 0 ] || exec wine "$@"
