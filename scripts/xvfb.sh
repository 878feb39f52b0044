#!/bin/bash
# Sourced: starts an Xvfb of its own and exports DISPLAY; stop_xvfb ends it.
#   . scripts/xvfb.sh; start_xvfb [DEPTH]; ...; stop_xvfb
XVFB_PID=

start_xvfb() {
    local depth=${1:-24} fdfile
    fdfile=$(mktemp)
    Xvfb -displayfd 3 -screen 0 1024x768x"$depth" -nolisten tcp 3>"$fdfile" >/dev/null 2>&1 &
    XVFB_PID=$!
    for _ in $(seq 100); do
        [ -s "$fdfile" ] && break
        sleep 0.05
    done
    export DISPLAY=":$(head -n1 "$fdfile")"
    rm -f "$fdfile"
}

stop_xvfb() {
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null && wait "$XVFB_PID" 2>/dev/null
    XVFB_PID=
}
