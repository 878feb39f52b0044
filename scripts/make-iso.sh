#!/bin/bash
# Writes the CD image of a medium: an ISO 9660 image with Joliet names (the
# names Windows 95 and later read from a CD) and Rock Ridge, holding the
# medium's folder as it is and an AUTORUN.INF that starts SETUP.EXE when
# the medium has none of its own. The script checker runs first, with the
# check of the names the image would change or that Windows 95's CD file
# system cannot read; errors stop the image, warnings are printed.
#   make-iso.sh MEDIUM OUT.iso [VOLUME-LABEL]
# The exit status: 0 the image was written, 1 the checker found errors,
# 2 wrong use or the image could not be written.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ $# -lt 2 ] || [ $# -gt 3 ] || [ ! -d "$1" ]; then
    echo "usage: make-iso.sh MEDIUM OUT.iso [VOLUME-LABEL]" >&2
    exit 2
fi
medium=$(cd "$1" && pwd -P)
out=$2
label=${3:-SETUP}
if [ "$medium" = "$(cd "$root/samples/medium" && pwd -P)" ]; then
    echo "make-iso.sh: samples/medium holds only the scripts; scripts/run.sh assembles the whole" \
        "medium in build/run/medium" >&2
    exit 2
fi
if [ ${#label} -gt 32 ] || [[ ! "$label" =~ ^[A-Z0-9_]+$ ]]; then
    echo "make-iso.sh: the volume label must be 1 to 32 of A-Z, 0-9 and _" >&2
    exit 2
fi
bash "$root/scripts/setup-deps.sh" >/dev/null || exit 2

# The medium's own names, case as written: the program is SETUP.EXE.
program=$(cd "$medium" && ls | grep -ix 'setup.exe' | head -n1)
if [ -z "$program" ]; then
    echo "make-iso.sh: $1 has no SETUP.EXE: AUTORUN.INF would start nothing" >&2
    exit 2
fi

bash "$root/scripts/check.sh" --cd "$medium"
case $? in
0) ;;
1) echo "make-iso.sh: the checker found errors; no image written" >&2; exit 1 ;;
*) exit 2 ;;
esac

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
grafts=("/=$medium")
if ! (cd "$medium" && ls | grep -qix 'autorun.inf'); then
    printf '[autorun]\r\nopen=%s\r\nicon=%s,0\r\n' "$program" "$program" >"$work/AUTORUN.INF"
    grafts+=("/AUTORUN.INF=$work/AUTORUN.INF")
fi
rm -f "$out"
# -J Joliet names (64 characters at most), -r Rock Ridge with the files
# read-only for everyone, as a pressed CD gives them.
if ! xorriso -as mkisofs -quiet -o "$out" -V "$label" -J -r -graft-points "${grafts[@]}"; then
    echo "make-iso.sh: xorriso could not write $out" >&2
    exit 2
fi
echo "CD image written: $out"
