#!/bin/bash
# Builds SETUP.EXE and runs it on the sample medium under Wine, as a user
# would start it from the medium. INSTALL=1 installs the medium instead,
# without a window (SETUP.EXE /S), and lists what was installed. With an X display (DISPLAY set) the
# program runs there until it is closed; without one it runs under an
# Xvfb of its own, a screenshot is left in build/run/screenshot.png and the
# program is closed. Under its own Xvfb, and with TRACE=1 on a display of
# yours, Control is held while the program starts, which traces the whole
# run: the trace log is copied to build/run/SETUP.log and the panels the
# program opened are printed.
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
trace=${TRACE:-$own_display}
helper_pid=
if [ "$trace" = 1 ]; then
    # Wine sees a key held only through X events that reach one of its
    # windows: a small Wine window takes the focus while Control goes down.
    wine notepad >/dev/null 2>&1 &
    helper_pid=$!
    helper_window=$(timeout 20 xdotool search --sync --onlyvisible --class notepad 2>/dev/null | head -n1 || true)
    [ -n "$helper_window" ] && xdotool windowfocus --sync "$helper_window" 2>/dev/null || true
    xdotool keydown Control_L || true
fi
if [ "${INSTALL:-0}" = 1 ]; then
    # The whole installation without a window, from the EasyInstall panel
    # (the first panel, Welcome, installs nothing); the exit code is
    # SETUP.EXE's.
    summary="$run/SUMMARY.TXT"  # option values are read upper-cased
    rm -f "$summary"
    wine SETUP.EXE /S /S:EasyInstall "/SUMMARY:$(winepath -w "$summary" 2>/dev/null)" &
    pid=$!
    if [ "$trace" = 1 ]; then
        for _ in $(seq 100); do [ -f "$log" ] && break; sleep 0.1; done
        xdotool keyup Control_L || true
        [ -n "$helper_pid" ] && kill "$helper_pid" 2>/dev/null || true
    fi
    status=0
    wait "$pid" || status=$?
    # wine's own status keeps only the low 8 bits of the exit code (3010
    # shows as 194); the summary's last line holds the whole code.
    code=$(tail -n1 "$summary" 2>/dev/null | tr '\t' '\n' | sed -n 's/^exitcode=//p' | tr -d '\r')
    echo "SETUP.EXE /S ended with exit code ${code:-$status} (wine status $status)"
    [ -f "$summary" ] && echo "run summary: $summary"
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
if [ "$trace" = 1 ]; then
    for _ in $(seq 100); do [ -f "$log" ] && break; sleep 0.1; done
    xdotool keyup Control_L || true
    [ -n "$helper_pid" ] && kill "$helper_pid" 2>/dev/null || true
fi

if [ "$own_display" = 1 ]; then
    sleep 4
    # import reads the frame buffer as it is; xwd builds its root picture
    # window by window and leaves black where a dialog lies over the panel.
    import -silent -display "$DISPLAY" -window root "$run/screenshot.png"
    echo "screenshot: $run/screenshot.png"
    # Escape closes the panel as a user would.
    xdotool key --clearmodifiers Escape || true
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill "$pid" 2>/dev/null || true
fi
wait "$pid" || true
if [ -f "$log" ]; then
    cp "$log" "$run/SETUP.log"
    echo "trace log: $run/SETUP.log"
    grep -o '!CHANGEPANEL! .*' "$run/SETUP.log" | sed 's/^!CHANGEPANEL! /panel opened: /' || true
fi
cd "$root"
tests/wine-env.sh stop "$WINEPREFIX"
[ "$own_display" = 1 ] && stop_xvfb
exit 0
