#!/bin/bash
# Wine prefixes for the test run, each with a persistent wineserver.
#   wine-env.sh start PREFIX [LOCALE]   make the prefix if needed and start its server
#   wine-env.sh stop PREFIX             end its server
# The server keeps the locale it started with, so each code page needs a
# prefix of its own. Wine's services are started once outside any pipe;
# otherwise the first test starts them, they inherit ctest's output pipe and
# ctest waits forever.
set -eu
action=$1
export WINEPREFIX=$2
export WINEDEBUG=-all
[ $# -ge 3 ] && export LC_ALL=$3

case "$action" in
start)
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
        mkdir -p "$WINEPREFIX"
        wineboot -i >/dev/null 2>&1 </dev/null
        wineserver -w
        # Without a window manager on Xvfb, Wine waits 2 s on every closed
        # top-level window for one that never answers.
        wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1 </dev/null
        wineserver -w
    fi
    nohup wineserver -p >/dev/null 2>&1 </dev/null &
    wine cmd /c exit >/dev/null 2>&1 </dev/null
    ;;
stop)
    wineserver -k >/dev/null 2>&1 </dev/null || true
    ;;
*)
    echo "usage: $0 start|stop PREFIX [LOCALE]" >&2
    exit 2
    ;;
esac
