#!/bin/bash
# Builds everything and runs every test: the native build of the portable
# layers under the address and undefined-behaviour sanitizers, a bounded
# fuzzing run, and the Windows build under Wine and Xvfb (unit tests, the
# same script tests under code page 932, end-to-end runs of SETUP.EXE and
# the import-table check). Ends with one summary line.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/setup-deps.sh || exit 1

jobs=$(nproc)
build=${BUILD_DIR:-$root/build}
fuzz_seconds=${FUZZ_SECONDS:-30}
passed=0
failed=0

# Adds the counts of one ctest run (from its summary line) to the totals.
count_ctest() {
    local log=$1 line total bad
    line=$(grep -E 'tests passed, [0-9]+ tests failed out of [0-9]+' "$log" | tail -n1)
    if [ -z "$line" ]; then
        failed=$((failed + 1))
        return
    fi
    bad=$(sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+).*/\1/' <<<"$line")
    total=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$line")
    passed=$((passed + total - bad))
    failed=$((failed + bad))
}

# A test that fails is run once more, and fails the run only if it fails
# again; each one that needed the second run is listed after the run, so
# none goes unseen. Under Wine a test program has, rarely, stayed alive or
# crashed inside Wine after its last test had passed.
run_ctest() {
    local dir=$1 name=$2
    local log="$build/ctest-$name.log"
    (cd "$dir" && ctest -j"$jobs" --output-on-failure --timeout 300 --repeat until-pass:2) 2>&1 | tee "$log" \
        | grep -Ev '^\s*(Start|[0-9]+/[0-9]+ Test)' | grep -Ev '^\[ *(RUN|OK) ' || true
    grep -E '\*\*\*' "$log" | sed -E 's/^[0-9]+\/[0-9]+ /failed once, run again: /' || true
    count_ctest "$log"
}

configure_and_build() {
    local dir=$1
    shift
    cmake -S "$root" -B "$dir" -G Ninja "$@" >"$dir.configure.log" 2>&1 &&
        cmake --build "$dir" -j"$jobs" >"$dir.build.log" 2>&1
}

mkdir -p "$build"

echo "== native build (sanitizers)"
if configure_and_build "$build/native" -DCMAKE_BUILD_TYPE=Debug -DSETUP_SANITIZE=ON; then
    run_ctest "$build/native" native
else
    tail -n 40 "$build/native.build.log" "$build/native.configure.log" 2>/dev/null
    failed=$((failed + 1))
fi

echo "== fuzzing (${fuzz_seconds}s per target)"
if configure_and_build "$build/fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSETUP_FUZZ=ON \
    -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang -DFUZZ_SECONDS="$fuzz_seconds"; then
    run_ctest "$build/fuzz" fuzz
else
    tail -n 40 "$build/fuzz.build.log" "$build/fuzz.configure.log" 2>/dev/null
    failed=$((failed + 1))
fi

# A hidden window in a prefix for the whole run, started outside every
# test's output: Wine's desktop process then starts here and stays while the
# run lasts. Started by a test instead, it inherits that test's output pipe
# and keeps it open after the test has ended (ctest then waits for it).
keep_desktop() {
    WINEPREFIX=$1 WINEDEBUG=-all nohup wine "$build/win/tests/childmodes.exe" \
        window SetupTestDesktopKeeper keeper 86400000 >/dev/null 2>&1 </dev/null &
}

echo "== Windows build under Wine"
if configure_and_build "$build/win" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake"; then
    . scripts/xvfb.sh
    # A second X server of 256 colours, with a Wine prefix of its own, for
    # the tests of palette displays (they read its display and prefix from
    # the environment and skip without them).
    start_xvfb 8
    depth8_pid=$XVFB_PID
    export SETUP_XVFB_DEPTH8=$DISPLAY
    export SETUP_WINE_PREFIX_DEPTH8="$build/win/wine/depth8"
    tests/wine-env.sh start "$SETUP_WINE_PREFIX_DEPTH8"
    keep_desktop "$SETUP_WINE_PREFIX_DEPTH8"
    start_xvfb 24
    tests/wine-env.sh start "$build/win/wine/default"
    keep_desktop "$build/win/wine/default"
    tests/wine-env.sh start "$build/win/wine/ja" ja_JP.UTF-8
    LC_ALL=ja_JP.UTF-8 keep_desktop "$build/win/wine/ja"
    run_ctest "$build/win" win
    tests/wine-env.sh stop "$build/win/wine/default"
    tests/wine-env.sh stop "$build/win/wine/ja"
    tests/wine-env.sh stop "$SETUP_WINE_PREFIX_DEPTH8"
    stop_xvfb
    kill "$depth8_pid" 2>/dev/null && wait "$depth8_pid" 2>/dev/null
else
    tail -n 40 "$build/win.build.log" "$build/win.configure.log" 2>/dev/null
    failed=$((failed + 1))
fi

echo "tests: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
