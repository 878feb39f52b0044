#!/bin/bash
# The functions nothing calls are gone from a program linked as SETUP.EXE
# is, the live ones keep their unwind records, and an exception passes
# through them (the program ends with 0 then).
#   check_unwind_link.sh PROGRAM
set -u
exe="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
i686-w64-mingw32-nm "$exe" >"$work/symbols" || exit 1
i686-w64-mingw32-objdump --dwarf=frames "$exe" >"$work/frames" || exit 1
python3 - "$exe" "$work/symbols" "$work/frames" <<'PY'
import re
import sys
exe, symbols, frames = sys.argv[1], open(sys.argv[2]).read(), open(sys.argv[3]).read()
ranges = [(int(a, 16), int(b, 16))
          for a, b in re.findall(r" FDE cie=\S+ pc=([0-9a-f]+)\.\.([0-9a-f]+)", frames)]
defined = {}
for line in symbols.splitlines():
    fields = line.split()
    if len(fields) == 3 and fields[1] in "tT" and fields[2].startswith("__Z"):
        defined[fields[2]] = int(fields[0], 16)
faults = []
for name in ("UnwindLinkDeadFirst", "UnwindLinkDeadPlain", "UnwindLinkDeadLast"):
    if any(name in symbol for symbol in defined):
        faults.append("%s, never called, is still in the program" % name)
for name in ("UnwindLinkThrough", "UnwindLinkInlineRelay", "UnwindLinkThrow"):
    if not any(name in symbol for symbol in defined):
        faults.append("%s is missing" % name)
for symbol, address in sorted(defined.items()):
    if "UnwindLink" in symbol and not any(a <= address < b for a, b in ranges):
        faults.append("%s has no unwind record" % symbol)
for fault in faults:
    print("%s: %s" % (exe, fault))
sys.exit(1 if faults else 0)
PY
status=$?
WINEDEBUG=-all wine "$exe"
result=$?
if [ "$result" -ne 0 ]; then
    echo "$exe: the exception did not pass through the live functions (exit $result)"
    status=1
fi
exit $status
