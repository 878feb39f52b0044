#!/bin/bash
# Checks the script set of a medium: builds the native script checker
# (build/check/setupcheck) and runs it on the folder given, the folder that
# SETUP.EXE starts from. Without a folder it checks the sample medium as
# the run command assembles it (scripts, pictures and installers). The
# exit status is the checker's: 0 no errors, 1 errors, 2 nothing to check,
# 3 the previews could not be made.
#   check.sh [--cd] [--previews OUTDIR] [MEDIUM [SCRIPT [RESOURCE]]]
# The sample medium of the source tree (samples/medium) is assembled in the
# same way when it is the MEDIUM given: as it stands in the tree it has no
# pictures or installers.
# With --previews the Windows checker (build/check-win/setupcheck.exe) runs
# under Wine, on an Xvfb of its own when no DISPLAY is set, and also draws
# every panel and dialog into OUTDIR/<Section>.bmp with OUTDIR/index.html.
# SETUPCHECK_WIN names a Windows checker already built (then nothing is
# built) and SETUPCHECK_WINEPREFIX a Wine prefix whose server runs already
# (then none is started or ended).
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup-deps.sh" >/dev/null || exit 2

# --cd: also the file names the medium's CD image would change.
cd_names=()
if [ "${1:-}" = --cd ]; then
    cd_names=(--cd)
    shift
fi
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
    checker_win=${SETUPCHECK_WIN:-$checkwin/setupcheck.exe}
    if [ -z "${SETUPCHECK_WIN:-}" ]; then
        cmake -S "$root" -B "$checkwin" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
            -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" >/dev/null &&
            cmake --build "$checkwin" --target setupcheck >/dev/null || exit 2
    fi
fi

# The source tree's sample medium is checked as the run command assembles it.
if [ $# -ge 1 ] && [ -d "$1" ] && [ "$(cd "$1" && pwd -P)" = "$(cd "$root/samples/medium" && pwd -P)" ]; then
    echo "check.sh: checking the sample medium as scripts/run.sh assembles it (pictures and installers added)" >&2
    shift
    sample_args=("$@")
    set --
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
    set -- "$medium" ${sample_args[@]+"${sample_args[@]}"}
fi
[ -n "$previews" ] || exec "$check/setupcheck" ${cd_names[@]+"${cd_names[@]}"} "$@"

# The previews: Wine in a prefix of the build folder, headless when there
# is no display.
export WINEPREFIX="${SETUPCHECK_WINEPREFIX:-$checkwin/wine}"
export WINEDEBUG=-all
stop_wine() {
    [ -n "${SETUPCHECK_WINEPREFIX:-}" ] || WINEPREFIX="$WINEPREFIX" wineserver -k >/dev/null 2>&1
}
if [ -z "${DISPLAY:-}" ]; then
    . "$root/scripts/xvfb.sh"
    start_xvfb 24
    trap 'stop_wine; stop_xvfb' EXIT
else
    trap 'stop_wine' EXIT
fi
if [ -z "${SETUPCHECK_WINEPREFIX:-}" ]; then
    bash "$root/tests/wine-env.sh" start "$WINEPREFIX" >/dev/null 2>&1 || { echo "check.sh: Wine could not start" >&2; exit 3; }
fi
mkdir -p "$previews"
args=(${cd_names[@]+"${cd_names[@]}"} --previews "$(winepath -w "$previews" 2>/dev/null)")
for arg in "$@"; do
    # The medium (the first argument) as Wine names it; scripts stay as given.
    if [ ${#args[@]} -eq $((2 + ${#cd_names[@]})) ]; then
        args+=("$(winepath -w "$(cd "$arg" && pwd)" 2>/dev/null)")
    else
        args+=("$arg")
    fi
done
wine "$checker_win" "${args[@]}" </dev/null
