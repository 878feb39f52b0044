#!/bin/bash
# Every C++ function of the program has its unwind record (an exception
# that reaches a function without one ends the program), except the dead
# inline functions whose records the link dropped on purpose: those the
# script the build wrote names.
#   check_unwind.sh PROGRAM TRIM_SCRIPT
set -u
exe="$1"
trim="$2"
python3 - "$exe" "$trim" <<'PY'
import bisect
import re
import subprocess
import sys

exe, trim = sys.argv[1], sys.argv[2]
frames = subprocess.run(["i686-w64-mingw32-objdump", "--dwarf=frames", exe],
                        capture_output=True, text=True, check=True).stdout
ranges = sorted((int(a, 16), int(b, 16))
                for a, b in re.findall(r" FDE cie=\S+ pc=([0-9a-f]+)\.\.([0-9a-f]+)", frames))
starts = [a for a, _ in ranges]
dropped = set(re.findall(r"\*\(\.eh_frame\$(\S+)\)", open(trim).read()))
symbols = subprocess.run(["i686-w64-mingw32-nm", exe], capture_output=True, text=True,
                         check=True).stdout
missing, functions = [], 0
for line in symbols.splitlines():
    fields = line.split()
    if len(fields) != 3 or fields[1] not in "tT" or not fields[2].startswith("__Z"):
        continue
    address, name = int(fields[0], 16), fields[2][1:]
    functions += 1
    i = bisect.bisect_right(starts, address) - 1
    if i >= 0 and ranges[i][0] <= address < ranges[i][1]:
        continue
    if name not in dropped:
        missing.append(name)
print("%s: %d unwind records, %d C++ functions, %d records dropped by %s"
      % (exe, len(ranges), functions, len(dropped), trim))
if functions < 100:
    sys.exit("too few C++ functions found: is %s the program?" % exe)
if missing:
    print("C++ functions without an unwind record:")
    for name in missing[:50]:
        print("  " + name)
    sys.exit(1)
PY
