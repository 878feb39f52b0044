#!/bin/bash
# The check command as the README gives it, on the source tree's sample
# medium (scripts only, as a fresh clone has it): check.sh assembles it as
# the run command does, finds nothing, and with --previews writes the
# pictures of its panels, of its licence dialog and the index page.
# Arguments: the source tree, the Windows checker, the Wine prefix.
set -uo pipefail
source=$1
checker=$2
prefix=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0

out=$(cd "$work" && BUILD_DIR="$work/build" SETUPCHECK_WIN="$checker" SETUPCHECK_WINEPREFIX="$prefix" \
    bash "$source/scripts/check.sh" --previews previews "$source/samples/medium" 2>&1 | tr -d '\r')
status=$?
if [ $status -ne 0 ]; then echo "FAIL: exit status $status:"; echo "$out"; fail=1; fi
grep -qx "0 error(s), 0 warning(s), 0 note(s)" <<<"$out" || { echo "FAIL: findings on the sample medium:"; echo "$out"; fail=1; }
for file in index.html Welcome.bmp EasyInstall.bmp Install.bmp Finish.Immediate.InstMsi.bmp ShowLicence.Dialog.bmp; do
    [ -s "$work/previews/$file" ] || { echo "FAIL: no previews/$file"; fail=1; }
done
[ $fail = 0 ] && echo "check.sh --previews on the sample medium: passed"
exit $fail
