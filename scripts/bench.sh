#!/bin/bash
# Builds the native benchmarks in release mode and runs them; they print
# their figures (nothing is asserted).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup-deps.sh"
build=${BUILD_DIR:-$root/build}/bench
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSETUP_BENCH=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" >/dev/null
for b in "$build"/bench/*_bench; do
    echo "== $(basename "$b")"
    "$b" "$@"
done

# The launcher benchmark is a Windows program: cross-built and run under
# Wine in a prefix of its own, pinned to one CPU (unpinned timings spread
# widely on a shared machine). BENCH_WINE=0 skips it.
if [ "${BENCH_WINE:-1}" != 0 ]; then
    win=${BUILD_DIR:-$root/build}/bench-win
    cmake -S "$root" -B "$win" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
        -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" >/dev/null
    cmake --build "$win" --target launcherbench installbench benchchild setup floorwindow \
        firstpanelbench sampleinstaller >/dev/null
    export WINEPREFIX=$win/wine WINEDEBUG=-all
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
        mkdir -p "$WINEPREFIX"
        wineboot -i >/dev/null 2>&1 </dev/null
        wineserver -w
    fi
    # The display first: the warm-up below starts Wine's desktop process,
    # which keeps the display it found for the whole session.
    own_display=0
    if [ -z "${DISPLAY:-}" ]; then
        . "$root/scripts/xvfb.sh"
        start_xvfb 24
        own_display=1
    fi
    cpu=$(($(nproc) - 1))
    pin=""
    command -v taskset >/dev/null && pin="taskset -c $cpu"
    $pin wineserver -p >/dev/null 2>&1 </dev/null &
    $pin wine cmd /c exit >/dev/null 2>&1 </dev/null
    echo "== launcherbench (Windows, under Wine)"
    $pin wine "$win/launcherbench.exe" "Z:$win/benchchild.exe" "${BENCH_WAIT_MS:-10000}" \
        "${BENCH_CHILDREN:-40}"
    echo "== installbench (Windows, under Wine)"
    $pin wine "$win/installbench.exe" "Z:$win/benchchild.exe" "${BENCH_CHILDREN:-40}"

    # The first panel: SETUP.EXE on the sample medium (stripped, as it
    # ships) against a bare 640 x 480 window, under an Xvfb of its own.
    medium="$win/medium"
    rm -rf "$medium"
    mkdir -p "$medium/IMAGES"
    cp -r "$root/samples/medium/." "$medium/"
    i686-w64-mingw32-strip -o "$medium/SETUP.EXE" "$win/SETUP.EXE"
    python3 "$root/samples/make_images.py" "$medium/IMAGES"
    for software in DRIVER UTILITY MANUAL; do
        mkdir -p "$medium/$software"
        cp "$win/sampleinstaller.exe" "$medium/$software/SETUP.EXE"
    done
    # BENCH_COMPARE names another SETUP.EXE (an earlier build): it runs on a
    # copy of the same medium in the same rounds, after the floor.
    compare=()
    if [ -n "${BENCH_COMPARE:-}" ]; then
        rm -rf "$medium-compare"
        cp -r "$medium" "$medium-compare"
        i686-w64-mingw32-strip -o "$medium-compare/SETUP.EXE" "$BENCH_COMPARE"
        compare=("Z:$medium-compare/SETUP.EXE")
    fi
    echo "== SETUP.EXE size"
    python3 "$root/bench/sizereport.py" "$win/SETUP.EXE" "$win/SETUP.map" 15
    echo "== firstpanelbench (Windows, under Wine)"
    echo "SETUP.EXE: $(stat -c %s "$win/SETUP.EXE") bytes as built, $(stat -c %s "$medium/SETUP.EXE") stripped"
    [ -n "${BENCH_COMPARE:-}" ] &&
        echo "compared with $BENCH_COMPARE: $(stat -c %s "$medium-compare/SETUP.EXE") stripped"
    $pin wine "$win/firstpanelbench.exe" "Z:$medium/SETUP.EXE" "Z:$win/floorwindow.exe" \
        "${BENCH_ROUNDS:-30}" "${compare[@]}"
    [ "$own_display" = 1 ] && stop_xvfb
    wineserver -k >/dev/null 2>&1 </dev/null || true
fi
