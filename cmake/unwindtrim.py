#!/usr/bin/env python3
"""Writes the linker script that drops the unwind records of dead inline
functions (see cmake/unwindtrim.cmake).

    unwindtrim.py PROBE.map OUT.ld

PROBE.map is the map of a link whose .eh_frame inputs were not kept by
force: its discarded .text$NAME sections with no kept copy are the
functions nothing but their own unwind record reaches. For each, the
script discards .eh_frame$NAME and .gcc_except_table$NAME, the record and
the landing-pad table that an inline (link-once) function has to itself.
"""
import re
import sys

SECTION = re.compile(r"^ (\.text\$([A-Za-z0-9_.$]+))(\s|$)")


def main():
    mapfile, out = sys.argv[1], sys.argv[2]
    discarded, kept = set(), set()
    part = None
    with open(mapfile, errors="replace") as f:
        for line in f:
            if line.startswith("Discarded input sections"):
                part = discarded
                continue
            if line.startswith("Memory Configuration") or line.startswith(
                    "Linker script and memory map"):
                part = kept
                continue
            m = SECTION.match(line.rstrip("\n"))
            if m and part is not None:
                part.add(m.group(2))
    if not kept:
        sys.exit("%s: no kept code sections found; is it a linker map?" % mapfile)
    dead = sorted(discarded - kept)
    with open(out, "w") as f:
        f.write("/* Written by cmake/unwindtrim.py from %s: %d dead inline functions. */\n"
                % (mapfile.split("/")[-1], len(dead)))
        f.write("SECTIONS\n{\n  /DISCARD/ :\n  {\n")
        for name in dead:
            f.write("    *(.eh_frame$%s)\n    *(.gcc_except_table$%s)\n" % (name, name))
        f.write("  }\n}\nINSERT BEFORE .text;\n")

if __name__ == "__main__":
    main()
