#!/bin/bash
# Builds SETUP.EXE and runs it on the sample medium under Wine, as a user
# would start it from the medium. INSTALL=1 installs the medium instead,
# without a window (SETUP.EXE /S), and lists what was installed. With an X display (DISPLAY set) the
# program runs there until it is closed; without one it runs under an
# Xvfb of its own, a screenshot is left in build/run/screenshot.png and the
# program is closed. TRACE=1 presses Ctrl+Shift+L on the panel, which
# switches the trace log on (it is then copied to build/run/SETUP.log).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/setup-deps.sh

build=${BUILD_DIR:-$root/build}
win="$build/win"
run="$build/run"
cmake -S "$root" -B "$win" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" >/dev/null
cmake --build "$win" --target setup sampleinstaller >/dev/null

# The medium: the sample scripts with the program beside them, its
# pictures, and a sample installer for each software.
rm -rf "$run/medium"
mkdir -p "$run/medium/IMAGES"
cp -r samples/medium/. "$run/medium/"
cp "$win/SETUP.EXE" "$run/medium/SETUP.EXE"
python3 samples/make_images.py "$run/medium/IMAGES"
for software in DRIVER UTILITY; do
    mkdir -p "$run/medium/$software"
    cp "$win/sampleinstaller.exe" "$run/medium/$software/SETUP.EXE"
done
# The manual is a Windows Installer package.
mkdir -p "$run/medium/MANUAL"
(cd samples/msi && wixl -o "$run/medium/MANUAL/MANUAL.MSI" manual.wxs)

export WINEPREFIX="$run/wine"
export WINEDEBUG=-all
. scripts/xvfb.sh
own_display=0
if [ -z "${DISPLAY:-}" ]; then
    start_xvfb 24
    own_display=1
fi
tests/wine-env.sh start "$WINEPREFIX"
log="$WINEPREFIX/drive_c/windows/SETUP.log"
rm -f "$log"

cd "$run/medium"
if [ "${INSTALL:-0}" = 1 ]; then
    # The whole installation without a window; the exit code is SETUP.EXE's.
    status=0
    wine SETUP.EXE /S || status=$?
    echo "SETUP.EXE /S ended with $status"
    pf="$WINEPREFIX/drive_c/Program Files (x86)"
    [ -d "$pf" ] || pf="$WINEPREFIX/drive_c/Program Files"
    echo "installed:"
    find "$pf/Sample Device" "$pf/Sample Manual" -type f 2>/dev/null | sed "s|^$WINEPREFIX/||" || true
    [ -f "$log" ] && cp "$log" "$run/SETUP.log" && echo "trace log: $run/SETUP.log"
    cd "$root"
    tests/wine-env.sh stop "$WINEPREFIX"
    [ "$own_display" = 1 ] && stop_xvfb
    exit 0
fi
wine SETUP.EXE &
pid=$!
if [ "${TRACE:-0}" = 1 ]; then
    sleep 3
    xdotool key ctrl+shift+l || true
fi

if [ "$own_display" = 1 ]; then
    sleep 4
    xwd -root -silent -display "$DISPLAY" | convert xwd:- "$run/screenshot.png"
    echo "screenshot: $run/screenshot.png"
    # Escape closes the panel as a user would.
    xdotool key --clearmodifiers Escape || true
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill "$pid" 2>/dev/null || true
fi
wait "$pid" || true
[ -f "$log" ] && cp "$log" "$run/SETUP.log" && echo "trace log: $run/SETUP.log"
cd "$root"
tests/wine-env.sh stop "$WINEPREFIX"
[ "$own_display" = 1 ] && stop_xvfb
exit 0
