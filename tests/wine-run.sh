#!/bin/sh
# ctest's emulator for the Windows test programs: runs one under Wine in
# the prefix that the test's environment names (made by tests/wine-env.sh).
: "${WINEPREFIX:?WINEPREFIX must name the test prefix}"
export WINEDEBUG="${WINEDEBUG:--all}"
exec wine "$@"
