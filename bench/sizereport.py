#!/usr/bin/env python3
"""Where the bytes of a Windows program go: its stripped size, its sections
and, from the linker's map (-Wl,-Map), the objects that take the most code,
unwind tables and constants. Prints figures only.

    sizereport.py PROGRAM.EXE PROGRAM.map [count]
"""
import os
import re
import subprocess
import sys
import tempfile
from collections import defaultdict

OUTPUT = re.compile(r"^(\.\S+)\s+0x[0-9a-f]+\s+0x([0-9a-f]+)")
INPUT = re.compile(r"^ (\S+)?\s+0x([0-9a-f]+)\s+0x([0-9a-f]+)\s+(\S.*)$")
NAME_ONLY = re.compile(r"^ (\S+)\s*$")
KINDS = {".text": "code", ".eh_frame": "unwind", ".rdata": "constants", ".data": "data"}


def sections(exe):
    out = subprocess.run(["i686-w64-mingw32-objdump", "-h", exe], capture_output=True,
                         text=True, check=True).stdout
    result = []
    for line in out.splitlines():
        fields = line.split()
        if len(fields) >= 7 and fields[0].isdigit():
            result.append((fields[1], int(fields[2], 16)))
    return result


def owner(path):
    """A short name for an input file: the object, with its library."""
    m = re.match(r"(.*/)?([^/(]+)\((.+)\)$", path)
    if m:
        lib, member = m.group(2), m.group(3)
        if lib == "libsetupcore.a":
            return member.replace(".cpp.obj", "")
        return "%s:%s" % (lib, member)
    name = os.path.basename(path)
    for target in ("setupmain.dir/", "setup.dir/"):
        if target in path:
            return path.split(target)[-1].replace(".cpp.obj", "")
    return name


def objects(mapfile):
    sizes = defaultdict(lambda: defaultdict(int))
    section = None
    pending = None
    started = False
    with open(mapfile, errors="replace") as f:
        for line in f:
            line = line.rstrip("\n")
            if not started:
                started = line.startswith("Linker script and memory map")
                continue
            m = OUTPUT.match(line)
            if m:
                section = m.group(1)
                pending = None
                continue
            m = INPUT.match(line)
            if m and section in KINDS:
                size = int(m.group(3), 16)
                path = m.group(4).strip()
                if size and not path.startswith("0x") and "(size before relaxing)" not in path:
                    sizes[owner(path)][KINDS[section]] += size
                pending = None
                continue
            m = NAME_ONLY.match(line)
            pending = m.group(1) if m else None
    return sizes


def main():
    exe, mapfile = sys.argv[1], sys.argv[2]
    count = int(sys.argv[3]) if len(sys.argv) > 3 else 20
    with tempfile.TemporaryDirectory() as tmp:
        stripped = os.path.join(tmp, "stripped.exe")
        subprocess.run(["i686-w64-mingw32-strip", "-o", stripped, exe], check=True)
        print("%s: %d bytes as built, %d stripped" % (os.path.basename(exe),
                                                     os.path.getsize(exe),
                                                     os.path.getsize(stripped)))
        print("sections (stripped):")
        for name, size in sections(stripped):
            print("  %-10s %9d" % (name, size))
    sizes = objects(mapfile)
    ours = {k: v for k, v in sizes.items() if ":" not in k and not k.endswith(".o")}
    for title, pool in (("all objects", sizes), ("our objects", ours)):
        total = defaultdict(int)
        for v in pool.values():
            for kind, size in v.items():
                total[kind] += size
        print("%s: code %d, unwind %d, constants %d, data %d" %
              (title, total["code"], total["unwind"], total["constants"], total["data"]))
    print("largest objects (code + unwind + constants):")
    rank = sorted(sizes.items(), key=lambda kv: -(kv[1]["code"] + kv[1]["unwind"] +
                                                  kv[1]["constants"]))
    print("  %-52s %8s %8s %8s" % ("object", "code", "unwind", "const"))
    for name, v in rank[:count]:
        print("  %-52s %8d %8d %8d" % (name[:52], v["code"], v["unwind"], v["constants"]))
    libs = defaultdict(int)
    for name, v in sizes.items():
        lib = name.split(":")[0] if ":" in name else ("startup" if name.endswith(".o") else "ours")
        libs[lib] += v["code"] + v["unwind"] + v["constants"]
    print("by library (code + unwind + constants):")
    for lib, size in sorted(libs.items(), key=lambda kv: -kv[1]):
        print("  %-30s %8d" % (lib, size))


if __name__ == "__main__":
    main()
