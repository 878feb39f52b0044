#!/bin/bash
# The script checker as authors run it: on the sample medium assembled as
# the run command assembles it (no findings, exit status 0), on the
# checker's fixture (findings in the compilers' form, exit status 1) and on
# a folder without scripts (exit status 2), and the previews option's
# wrong uses. Arguments: the checker
# program, the source tree, and "wine" for the Windows build.
set -uo pipefail
checker=$1
source=$2
mode=${3:-native}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A folder as the checker is given it: a Windows path under Wine.
arg() {
    if [ "$mode" = wine ]; then echo "Z:${1//\//\\}"; else echo "$1"; fi
}
run() {
    if [ "$mode" = wine ]; then "$source/tests/wine-run.sh" "$checker" "$@"; else "$checker" "$@"; fi
}
fail=0
expect_status() {
    local name=$1 want=$2 got=$3
    if [ "$got" != "$want" ]; then
        echo "FAIL $name: exit status $got, expected $want"
        fail=1
    fi
}

sample="$work/sample"
mkdir -p "$sample/IMAGES"
cp "$source/samples/medium/"* "$sample/"
for picture in BACK LISTBACK BARBACK BARSEG BARDONE; do echo BM >"$sample/IMAGES/$picture.BMP"; done
for software in DRIVER UTILITY; do mkdir -p "$sample/$software"; echo MZ >"$sample/$software/SETUP.EXE"; done
mkdir -p "$sample/MANUAL"; echo package >"$sample/MANUAL/MANUAL.MSI"
out=$(run "$(arg "$sample")" | tr -d '\r'); status=$?
expect_status sample 0 $status
if [ "$out" != "0 error(s), 0 warning(s), 0 note(s)" ]; then
    echo "FAIL sample: findings on the sample medium:"; echo "$out"; fail=1
fi

# The main script is looked for where the program looks for it: the
# script named, with the resource named or SETUPRES.OIF beside it, else
# SETUP.OIF in the medium's folder, in _SETIMG\ and in OIF\. The sample's
# two scripts are moved into the folder of each case.
for case in "DISK|DISK\\SETUP.OIF|" "DISK|DISK\\SETUP.OIF|DISK\\SETUPRES.OIF" "OIF||"; do
    IFS='|' read -r folder script resource <<<"$case"
    where="$work/where-$folder-${resource:+res}"
    cp -r "$sample" "$where"
    mkdir -p "$where/$folder"
    mv "$where/SETUP.OIF" "$where/SETUPRES.OIF" "$where/$folder/"
    out=$(run "$(arg "$where")" $script $resource | tr -d '\r'); status=$?
    expect_status "scripts in $folder ($case)" 0 $status
    if [ "$out" != "0 error(s), 0 warning(s), 0 note(s)" ]; then
        echo "FAIL scripts in $folder ($case): findings:"; echo "$out"; fail=1
    fi
done

fixture="$work/fixture"
mkdir -p "$fixture/IMAGES"
cp "$source/tests/schema/checkermedium/"* "$fixture/"
echo BM >"$fixture/IMAGES/BACK.BMP"
out=$(run "$(arg "$fixture")" | tr -d '\r'); status=$?
expect_status fixture 1 $status
for line in "SETUP.OIF(35): error: action 'NoSuchAction'" "SETUP.OIF(33): warning: 'Buton4' is not read by anything" \
            "SETUP.OIF(55): error: picture 'NOCELL.BMP' is not on the medium (IMAGES" \
            "11 error(s), 16 warning(s), 1 note(s)"; do
    if ! grep -qF "$line" <<<"$out"; then echo "FAIL fixture: no line '$line' in:"; echo "$out"; fail=1; fi
done
# Files are named relative to the medium, never by the folder it was checked in.
if grep -qiF -e "$fixture" -e "$(arg "$fixture")" <<<"$out"; then
    echo "FAIL fixture: a finding names the checked folder:"; grep -iF -e "$fixture" -e "$(arg "$fixture")" <<<"$out"; fail=1
fi

mkdir -p "$work/empty"
run "$(arg "$work/empty")" >/dev/null; status=$?
expect_status "no scripts" 2 $status
run >/dev/null 2>&1; status=$?
expect_status "no arguments" 2 $status
run --previews >/dev/null 2>&1; status=$?
expect_status "previews without a folder" 2 $status
# Natively the previews cannot be drawn (they need the panel window): said
# so, exit status 3, nothing written. Under Wine the e2e test draws them.
if [ "$mode" = native ]; then
    err=$(run --previews "$work/previews" "$(arg "$sample")" 2>&1 >/dev/null); status=$?
    expect_status "previews natively" 3 $status
    grep -q "previews need Windows" <<<"$err" || { echo "FAIL previews natively: no reason given: $err"; fail=1; }
    [ ! -e "$work/previews" ] || { echo "FAIL previews natively: $work/previews was made"; fail=1; }
fi

[ $fail = 0 ] && echo "setupcheck: all cases passed"
exit $fail
