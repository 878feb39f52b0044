#!/bin/bash
# Checks the script set of a medium: builds the native script checker
# (build/check/setupcheck) and runs it on the folder given, the folder that
# SETUP.EXE starts from. Without a folder it checks the sample medium as
# the run command assembles it (scripts, pictures and installers). The
# exit status is the checker's: 0 no errors, 1 errors, 2 nothing to check.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup-deps.sh" >/dev/null || exit 2

build=${BUILD_DIR:-$root/build}
check="$build/check"
cmake -S "$root" -B "$check" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null &&
    cmake --build "$check" --target setupcheck >/dev/null || exit 2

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
    set -- "$medium"
fi
exec "$check/setupcheck" "$@"
