#!/bin/bash
# The restart, for real, in a throwaway Wine prefix of its own: a program
# with a window waits for the end-session messages, a second one asks
# Windows to restart; the first must get the query, the end of the session,
# and end. Wine ends the prefix's programs and its server; the host is not
# restarted.
#   reboot_win32_test.sh HELPER TEMPLATE-PREFIX WORK-FOLDER
set -u
helper=$1
template=$2
work=$3
prefix=$work/reboot-$$
log=$work/reboot-$$-endsession.log
answer=$work/reboot-$$-answer.log
export WINEPREFIX=$prefix WINEDEBUG=-all
status=0

cleanup() {
    wineserver -k >/dev/null 2>&1 </dev/null
    rm -rf "$prefix" "$log" "$answer"
}
trap cleanup EXIT

mkdir -p "$work"
if [ -f "$template/system.reg" ]; then
    # Hard links keep the copy cheap (a prefix holds about a gigabyte); the
    # registry files, which the server rewrites, are real copies.
    if cp -al "$template" "$prefix" 2>/dev/null; then
        for f in system.reg user.reg userdef.reg; do
            rm -f "$prefix/$f"
            [ -f "$template/$f" ] && cp "$template/$f" "$prefix/$f"
        done
    else
        rm -rf "$prefix"
        cp -a "$template" "$prefix"
    fi
else
    wineboot -i >/dev/null 2>&1 </dev/null
fi
# Every Wine process writes to a file, never to ctest's pipe.
wine "$helper" endsession "Z:$log" >"$prefix.out" 2>&1 </dev/null &
waiter=$!
for _ in $(seq 1 300); do
    grep -q ready "$log" 2>/dev/null && break
    sleep 0.1
done
grep -q ready "$log" 2>/dev/null || { echo "the waiting program never came up"; exit 1; }

wine "$helper" reboot "Z:$answer" >>"$prefix.out" 2>&1 </dev/null &
for _ in $(seq 1 600); do
    kill -0 "$waiter" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$waiter" 2>/dev/null; then
    echo "FAIL: the waiting program did not end"
    kill "$waiter"
    status=1
fi
echo "--- end-session log:"
cat "$log"
echo "--- restart answer:"
cat "$answer" 2>/dev/null || echo "(none: the asking program was ended first)"
grep -q '^WM_QUERYENDSESSION' "$log" || { echo "FAIL: no end-session query"; status=1; }
grep -q '^WM_ENDSESSION 1' "$log" || { echo "FAIL: the session did not end"; status=1; }
grep -q '^timeout' "$log" && { echo "FAIL: the program ran until its time-out"; status=1; }
grep -q 'Reboot 0' "$answer" 2>/dev/null && { echo "FAIL: the restart was refused"; status=1; }
rm -f "$prefix.out"
[ $status -eq 0 ] && echo "restart: query answered, session ended, program gone"
exit $status
