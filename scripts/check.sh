#!/bin/bash
# Checks the script set of a medium: builds the native script checker
# (build/check/setupcheck) and runs it on the folder given, the folder that
# SETUP.EXE starts from. Without a folder it checks the sample medium as
# the run command assembles it (scripts, pictures and installers). The
# exit status is the checker's: 0 no errors, 1 errors, 2 nothing to check,
# 3 the previews could not be made.
#   check.sh [--previews OUTDIR] [MEDIUM [SCRIPT [RESOURCE]]]
# With --previews the Windows checker (build/check-win/setupcheck.exe) runs
# under Wine, on an Xvfb of its own when no DISPLAY is set, and also draws
# every panel into OUTDIR/<Section>.bmp with OUTDIR/index.html.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup-deps.sh" >/dev/null || exit 2

previews=
if [ "${1:-}" = --previews ]; then
    [ $# -ge 2 ] || { echo "usage: check.sh [--previews OUTDIR] [MEDIUM [SCRIPT [RESOURCE]]]" >&2; exit 2; }
    previews=$2
    shift 2
fi

build=${BUILD_DIR:-$root/build}
check="$build/check"
if [ -z "$previews" ]; then
    cmake -S "$root" -B "$check" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null &&
        cmake --build "$check" --target setupcheck >/dev/null || exit 2
else
    checkwin="$build/check-win"
    cmake -S "$root" -B "$checkwin" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
        -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" >/dev/null &&
        cmake --build "$checkwin" --target setupcheck >/dev/null || exit 2
fi

if [ $# -eq 0 ]; then
    # The sample medium with its pictures; the installers only need to
    # exist for the check.
    medium="$check/medium"
    rm -rf "$medium"
    mkdir -p "$medium/IMAGES"
    cp -r "$root/samples/medium/." "$medium/"
    python3 "$root/samples/make_images.py" "$medium/IMAGES" >/dev/null
    for software in DRIVER UTILITY MANUAL; do
        mkdir -p "$medium/$software"
        echo MZ >"$medium/$software/SETUP.EXE"
    done
    echo package >"$medium/MANUAL/MANUAL.MSI"
    set -- "$medium"
fi
[ -n "$previews" ] || exec "$check/setupcheck" "$@"

# The previews: Wine in a prefix of the build folder, headless when there
# is no display.
export WINEPREFIX="$checkwin/wine"
export WINEDEBUG=-all
if [ -z "${DISPLAY:-}" ]; then
    . "$root/scripts/xvfb.sh"
    start_xvfb 24
    trap 'WINEPREFIX="$WINEPREFIX" wineserver -k >/dev/null 2>&1; stop_xvfb' EXIT
else
    trap 'WINEPREFIX="$WINEPREFIX" wineserver -k >/dev/null 2>&1' EXIT
fi
bash "$root/tests/wine-env.sh" start "$WINEPREFIX" >/dev/null 2>&1 || { echo "check.sh: Wine could not start" >&2; exit 3; }
mkdir -p "$previews"
args=(--previews "$(winepath -w "$previews" 2>/dev/null)")
for arg in "$@"; do
    # The medium (the first argument) as Wine names it; scripts stay as given.
    if [ ${#args[@]} -eq 2 ]; then
        args+=("$(winepath -w "$(cd "$arg" && pwd)" 2>/dev/null)")
    else
        args+=("$arg")
    fi
done
wine "$checkwin/setupcheck.exe" "${args[@]}" </dev/null
