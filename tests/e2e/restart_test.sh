#!/bin/bash
# A restart in the middle of an installation, and a program ended while an
# installer runs, each in a throwaway Wine prefix of its own (ending the
# prefix is how a restart is simulated: every program of it ends, the
# registry and the files stay).
#
#   restart_test.sh SETUP-EXE HELPER-DIR SOURCE-DIR TEMPLATE-PREFIX WORK-FOLDER
#
# Restart: EasyInstall's Install button writes the RunOnce entry and
# installs the driver (which needs a restart) and the utility; the prefix
# ends; the program is started as the RunOnce value says; the saved panels
# bring it back to CustomInstall (its Mark button works there), and no
# installer runs again.
# Kill: the prefix ends while the driver's installer runs, and between the
# two entries; the next start comes back to CustomInstall as well, the
# state file says installed, and nothing runs by itself.
set -u
setup=$1
helpers=$2
source=$3
template=$4
work=$5
prefix=$work/restart-$$
medium=$work/restart-$$-medium
export WINEPREFIX=$prefix WINEDEBUG=-all
status=0
runonce='HKCU\Software\Microsoft\Windows\CurrentVersion\Runonce'

cleanup() {
    wineserver -k >/dev/null 2>&1 </dev/null
    rm -rf "$prefix" "$medium"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; status=1; }

. "$(dirname "${BASH_SOURCE[0]}")/throwawayprefix.sh"

make_medium() {
    rm -rf "$medium"
    mkdir -p "$medium/DRIVER" "$medium/UTILITY" "$medium/TOOLS"
    cp "$setup" "$medium/SETUP.EXE"
    cp "$source/SETUP.OIF" "$medium/"
    sed "s|^DriverArgs = .*|DriverArgs = \"$1\"|" "$source/SETUPRES.OIF" >"$medium/SETUPRES.OIF"
    cp "$helpers/fakeinstaller.exe" "$medium/DRIVER/drv_0.exe"
    cp "$helpers/fakeinstaller.exe" "$medium/UTILITY/util_0.exe"
    cp "$helpers/fakeinstaller.exe" "$medium/TOOLS/mark_0.exe"
}

# Every installer logs beside itself; the log of a run in program order.
installed() { cat "$medium"/DRIVER/install.log "$medium"/UTILITY/install.log "$medium"/TOOLS/install.log 2>/dev/null | tr -d '\r'; }
count() { installed | grep -c "^$1 \[" || true; }
wait_for() { for _ in $(seq 1 300); do installed | grep -q "$1" && return 0; sleep 0.1; done; return 1; }
click() { wine "$helpers/panelclick.exe" "$1" >/dev/null 2>&1 </dev/null; }
state() { tr -d '\r' <"$prefix/drive_c/windows/E2ERESTART.ini" 2>/dev/null; }

echo "== restart in the middle"
make_prefix "$template" "$prefix"
make_medium "/S"
(cd "$medium" && wine SETUP.EXE >/dev/null 2>&1 </dev/null &)
click 1 || fail "no panel to click"
wait_for "^util_0.exe end" || fail "the installation did not run: $(installed)"
sleep 1
value=$(wine reg query "$runonce" /v CDINSTALLER0 2>/dev/null </dev/null | tr -d '\r' | sed -n 's/.*REG_SZ *//p')
echo "RunOnce CDINSTALLER0: $value"
[ -n "$value" ] || fail "STARTUP wrote no RunOnce entry"
echo "state before the restart:"; state
state | grep -q '^Installed=1' || fail "the state file does not say installed"
# The restart: every program of the prefix ends. Windows runs the value
# once and deletes it; so does the test.
wineserver -k >/dev/null 2>&1 </dev/null
sleep 1
wine reg delete "$runonce" /v CDINSTALLER0 /f >/dev/null 2>&1 </dev/null
program=$(sed -n 's/^"\([^"]*\)".*/\1/p' <<<"$value")
arguments=$(sed -n 's/^"[^"]*" *//p' <<<"$value")
(cd "$medium" && wine "$program" $arguments >/dev/null 2>&1 </dev/null &)
click 2 || fail "no panel after the restart"
wait_for "^mark_0.exe end" || fail "the restart did not come back to CustomInstall: $(installed)"
click 5
echo "programs run:"; installed
[ "$(count drv_0.exe)" = 1 ] || fail "the driver's installer ran $(count drv_0.exe) times"
[ "$(count util_0.exe)" = 1 ] || fail "the utility's installer ran $(count util_0.exe) times"
[ "$(count mark_0.exe)" = 1 ] || fail "Mark ran $(count mark_0.exe) times"

# Ended at two points: while the driver's installer runs, and between the
# two entries (in the pause after the driver's installer ended).
for point in "during an installer" "between two entries"; do
    echo "== ended $point"
    make_prefix "$template" "$prefix"
    if [ "$point" = "during an installer" ]; then
        make_medium "/S /sleep:3000"
        mark="^drv_0.exe \\["
    else
        make_medium "/S"
        mark="^drv_0.exe end"
    fi
    (cd "$medium" && wine SETUP.EXE >/dev/null 2>&1 </dev/null &)
    click 1 || fail "no panel to click"
    wait_for "$mark" || fail "the driver's installer did not run"
    wineserver -k >/dev/null 2>&1 </dev/null
    sleep 1
    echo "state after the kill:"; state
    state | grep -q '^Installed=1' || fail "the state file lost the installed mark"
    state | grep -q 'CustomInstall' || fail "the state file lost the saved panels"
    (cd "$medium" && wine SETUP.EXE >/dev/null 2>&1 </dev/null &)
    click 2 || fail "no panel after the kill"
    wait_for "^mark_0.exe end" || fail "the next start did not come back to CustomInstall: $(installed)"
    click 5
    sleep 1
    echo "programs run:"; installed
    [ "$(count drv_0.exe)" = 1 ] || fail "the driver's installer ran $(count drv_0.exe) times"
    [ "$(count util_0.exe)" = 0 ] || fail "the utility's installer ran by itself"
    [ -f "$prefix/drive_c/windows/E2ERESTART.ini.undo" ] && fail "an unfinished state change was left"
done

[ $status -eq 0 ] && echo "restart and kill: resumed where the state file stood, nothing ran twice"
exit $status
