#!/bin/sh
# Runs a program of the Windows build under wine, for ctest and for the build's own steps.
# Wine may start its services (wineserver, services.exe, winedevice.exe) from this program,
# and they inherit its output and live on: were that the pipe that ctest reads, ctest would
# wait for them to end, long after the test. So the program writes into files, and this
# script hands on what they hold once the program has ended.
out=$(mktemp) && err=$(mktemp) || exit 125
trap 'rm -f "$out" "$err"' EXIT
WINEDEBUG=-all wine "$@" >"$out" 2>"$err" </dev/null
status=$?
cat "$out"
cat "$err" >&2
exit $status
