#!/bin/bash
# Sourced by the shell tests that need a Wine prefix of their own:
#   . throwawayprefix.sh; make_prefix TEMPLATE PREFIX
# make_prefix ends the server of PREFIX (the WINEPREFIX of the caller) and
# makes PREFIX afresh: hard links to the template's files with copies of
# its registry files (so the test's registry changes stay its own), or a
# new prefix when the template cannot be linked; Wine then manages no
# window (on Xvfb without a window manager every closed window would wait
# 2 s for one).
make_prefix() {
    local template=$1 prefix=$2 f
    wineserver -k >/dev/null 2>&1 </dev/null
    rm -rf "$prefix"
    mkdir -p "$(dirname "$prefix")"
    if [ -f "$template/system.reg" ] && cp -al "$template" "$prefix" 2>/dev/null; then
        for f in system.reg user.reg userdef.reg; do
            rm -f "$prefix/$f"
            [ -f "$template/$f" ] && cp "$template/$f" "$prefix/$f"
        done
    else
        rm -rf "$prefix"
        wineboot -i >/dev/null 2>&1 </dev/null
    fi
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1 </dev/null
}
