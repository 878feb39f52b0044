#!/bin/sh
# Runs host commands for a UI test under Wine: the test leaves NAME.cmd in
# the folder, this runs it and leaves its exit code in NAME.done. Started
# once by the test (each start of a host program from under Wine risks a
# hang in Wine's fork), ends when the test leaves "quit" or after 60 s
# without work.
dir=$1
idle=0
while [ "$idle" -lt 3000 ] && [ ! -e "$dir/quit" ]; do
    found=0
    for f in "$dir"/*.cmd; do
        [ -e "$f" ] || continue
        found=1
        base=${f%.cmd}
        mv "$f" "$base.run" || continue
        sh "$base.run" >/dev/null 2>&1 </dev/null
        echo $? >"$base.tmp"
        mv "$base.tmp" "$base.done"
        rm -f "$base.run"
    done
    if [ "$found" = 1 ]; then
        idle=0
    else
        idle=$((idle + 1))
        sleep 0.02
    fi
done
rm -rf "$dir"
