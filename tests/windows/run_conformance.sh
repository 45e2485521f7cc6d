#!/usr/bin/env bash
# Runs a conformance program built for the stand-in and the same program built for Windows (under
# Wine, on an X server of its own), each writing into its own directory, and compares the two.
# usage: run_conformance.sh <stand-in program> <Windows program> <work directory> <Wine prefix>
set -euo pipefail
here=$(dirname "$0")
standin_program=$1 windows_program=$2 work=$3
. "$here/wine.sh" "$4"
rm -rf "$work"
mkdir -p "$work/stand-in" "$work/windows"
trap stop_wine EXIT

status=0
"$standin_program" "$work/stand-in" || { echo "the stand-in run failed ($?)"; status=1; }
start_display
"$wine" "$windows_program" "Z:$work/windows" ||
  { echo "the Windows run failed ($?)"; status=1; }
stop_wine
/usr/bin/python3 "$here/compare_runs.py" "$work/stand-in" "$work/windows" || status=1
exit $status
