#!/bin/sh
# ctest's emulator for the Windows test programs: runs one under Wine in
# the prefix that the test's environment names (made by tests/wine-env.sh).
: "${WINEPREFIX:?WINEPREFIX must name the test prefix}"
export WINEDEBUG="${WINEDEBUG:--all}"
# SETUP_ONE_CPU set: the test and every program it starts run on the first
# CPU only, as on a single-processor machine, where a wait between two
# threads that several CPUs hide shows.
if [ -n "${SETUP_ONE_CPU:-}" ]; then
    exec taskset -c 0 wine "$@"
fi
exec wine "$@"
