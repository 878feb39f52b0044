#!/usr/bin/env python3
"""Links SETUP.EXE without the unwind records of its dead functions, and
with one common header for the records of its inline functions (see
cmake/unwindtrim.cmake).

    unwindlink.py PROBE.map WORKDIR -- LINK COMMAND...

Each object keeps the unwind records of its ordinary (not inline)
functions in one shared .eh_frame section, which the PE linker keeps
whole, and each record points at its function, so --gc-sections keeps
them all. PROBE.map is the map of the same link made without keeping
.eh_frame by force: a code section it discards is reached by nothing but
its unwind record. For each object or archive of the command that has
such sections, a copy is written to WORKDIR whose .eh_frame lacks their
records (and a common header no record uses any more); the link then runs
on the copies, and its own --gc-sections drops those functions.

An inline (link-once) function has its record in a section of its own,
.eh_frame$NAME, with a common header (CIE) of its own: the link takes the
first copy of each. Where the probe kept this object's copy of the
function, the copy moves the record into the object's shared .eh_frame,
beside a common header the same as its own, and leaves .eh_frame$NAME
empty (still the copy the link takes, so the other objects' copies go).

The copies also end each function's code section where its record says
the function ends, aligned to 2 bytes instead of the assembler's 4.

A function can still be kept by something the probe did not keep (code
that only another object's unwind records kept), and a link could take
another copy of an inline function than the probe did: the link's map
(the command's -Map=FILE) is read after each link, and a kept function
whose record was dropped gets it back, an inline function whose copy the
link did not take keeps its record where it was, in a new link. A
function whose record is missing would end the program on an exception
through it.
"""
import os
import re
import shutil
import struct
import subprocess
import sys

SECTION_LINE = re.compile(r"^ ([^ *]\S*)(?:\s+0x[0-9a-f]+\s+0x[0-9a-f]+\s+(\S.*))?$")
PLACE_LINE = re.compile(r"^\s+0x[0-9a-f]+\s+0x[0-9a-f]+\s+(\S.*)$")
MEMBER = re.compile(r"^(.*)\((.+)\)$")
MAX_LINKS = 6


def read_map(path):
    """{input file: (discarded section names, kept section names)}"""
    files = {}
    part = None
    pending = None
    with open(path, errors="replace") as f:
        for line in f:
            line = line.rstrip("\n")
            if line.startswith("Discarded input sections"):
                part = 0
                continue
            if line.startswith("Memory Configuration"):
                part = None
                continue
            if line.startswith("Linker script and memory map"):
                part = 1
                continue
            if part is None:
                continue
            m = SECTION_LINE.match(line)
            if m and m.group(2) is not None:
                files.setdefault(m.group(2).strip(), (set(), set()))[part].add(m.group(1))
                pending = None
                continue
            if m:
                pending = m.group(1)
                continue
            m = PLACE_LINE.match(line)
            if m and pending is not None:
                files.setdefault(m.group(1).strip(), (set(), set()))[part].add(pending)
            pending = None
    if not any(kept for _, kept in files.values()):
        sys.exit("%s: no kept sections found; is it a linker map?" % path)
    return files


class CoffObject:
    """The parts of a COFF object file that the rewrite of .eh_frame needs."""

    def __init__(self, data, label):
        self.data = bytearray(data)
        self.label = label
        (machine, count, _, self.symtab, self.nsyms, opt, _) = struct.unpack_from(
            "<HHIIIHH", data, 0)
        if machine != 0x14C or opt != 0:
            raise ValueError("%s: not an i386 COFF object" % label)
        self.strtab = self.symtab + 18 * self.nsyms
        self.sections = []
        for i in range(count):
            at = 20 + 40 * i
            raw = bytes(data[at:at + 8])
            name = raw.rstrip(b"\0").decode("latin-1")
            if name.startswith("/"):
                name = self.string(int(name[1:]))
            (size, pointer, relocs, nrelocs, flags) = struct.unpack_from("<8xIIIxxxxHxxI", data,
                                                                         at + 8)
            if flags & 0x01000000:
                raise ValueError("%s: section %s has too many relocations" % (label, name))
            self.sections.append(dict(name=name, header=at, size=size, pointer=pointer,
                                      relocs=relocs, nrelocs=nrelocs, flags=flags))
        self.symbols = {}
        i = 0
        while i < self.nsyms:
            at = self.symtab + 18 * i
            raw = bytes(data[at:at + 8])
            if raw[:4] == b"\0\0\0\0":
                name = self.string(struct.unpack_from("<I", raw, 4)[0])
            else:
                name = raw.rstrip(b"\0").decode("latin-1")
            value, section, _, storage, aux = struct.unpack_from("<IhHBB", data, at + 8)
            self.symbols[i] = dict(name=name, at=at, value=value, section=section,
                                   storage=storage, aux=aux)
            i += 1 + aux

    def string(self, offset):
        end = self.data.index(b"\0", self.strtab + offset)
        return self.data[self.strtab + offset:end].decode("latin-1")

    def relocations(self, section):
        result = []
        for i in range(section["nrelocs"]):
            result.append(struct.unpack_from("<IIH", self.data, section["relocs"] + 10 * i))
        return result

    def target_section(self, symbol_index):
        """The name of the section a relocation's symbol lies in, or None."""
        symbol = self.symbols[symbol_index]
        if symbol["section"] <= 0:
            return None
        return self.sections[symbol["section"] - 1]["name"]

    def records(self, section):
        """The records of an unwind section: [dict(start, end, cie, relocs)],
        cie the start of an FDE's common header (None for a header)."""
        body = bytes(self.data[section["pointer"]:section["pointer"] + section["size"]])
        relocs = self.relocations(section)
        records = []
        at = 0
        while at + 4 <= len(body):
            length = struct.unpack_from("<I", body, at)[0]
            if length == 0 or length == 0xFFFFFFFF:
                break
            end = at + 4 + length
            if end > len(body):
                raise ValueError("%s: a record runs past %s" % (self.label, section["name"]))
            cie_pointer = struct.unpack_from("<I", body, at + 4)[0]
            records.append(dict(start=at, end=end, body=body[at:end],
                                cie=None if cie_pointer == 0 else at + 4 - cie_pointer,
                                relocs=[r for r in relocs if at <= r[0] < end]))
            at = end
        if any(r[0] >= at for r in relocs) or any(body[at:]):
            raise ValueError("%s: data after the last record of %s" % (self.label,
                                                                     section["name"]))
        starts = {r["start"] for r in records}
        for record in records:
            if record["cie"] is not None and record["cie"] not in starts:
                raise ValueError("%s: a record whose common header is not found" % self.label)
        return records

    def header_key(self, record):
        """What makes two common headers the same: their bytes and what their
        relocations point at."""
        return (record["body"], tuple((o - record["start"], self.symbols[s]["name"], t)
                                      for o, s, t in record["relocs"]))

    def function_of(self, record):
        pc_begin = [r for r in record["relocs"] if r[0] == record["start"] + 8]
        if len(pc_begin) != 1:
            raise ValueError("%s: a record without its function" % self.label)
        return self.target_section(pc_begin[0][1])

    def rewrite_records(self, dead, gather):
        """Removes from .eh_frame the records of functions in sections named
        in dead, moves into it the records of the inline functions named in
        gather (from their own .eh_frame$NAME sections, which are left empty),
        sharing one common header among records whose headers are the same,
        and drops the headers no record uses then. Returns the names of the
        sections whose records went and of those whose records moved."""
        shared = [s for s in self.sections if s["name"] == ".eh_frame"]
        if not shared:
            return set(), set()
        shared = shared[0]
        index = self.sections.index(shared) + 1
        for symbol in self.symbols.values():
            if symbol["section"] == index and (symbol["value"] or symbol["storage"] != 3):
                raise ValueError("%s: a symbol inside .eh_frame" % self.label)
        records = self.records(shared)
        dropped = set()
        for record in records:
            if record["cie"] is not None and self.function_of(record) in dead:
                record["drop"] = True
                dropped.add(self.function_of(record))
        moved, sources = set(), []
        for section in self.sections:
            name = section["name"]
            if not name.startswith(".eh_frame$") or name[len(".eh_frame$"):] not in gather:
                continue
            own = self.records(section)
            fdes = [r for r in own if r["cie"] is not None]
            if not fdes or any(self.function_of(r) != ".text$" + name[10:] for r in fdes):
                continue
            by_start = {r["start"]: r for r in own}
            sources.append((section, [(r, by_start[r["cie"]]) for r in fdes]))
            moved.add(".text$" + name[10:])
        if not dropped and not moved:
            return set(), set()
        headers = {}
        new_body, new_relocs, placed = bytearray(), [], {}

        def place(record, cie_at):
            start = len(new_body)
            piece = bytearray(record["body"])
            if cie_at is not None:
                struct.pack_into("<I", piece, 4, start + 4 - cie_at)
            new_body.extend(piece)
            for offset, symbol, kind in record["relocs"]:
                new_relocs.append((offset - record["start"] + start, symbol, kind))
            return start

        used = {r["cie"] for r in records if r["cie"] is not None and not r.get("drop")}
        for record in records:
            if record.get("drop"):
                continue
            if record["cie"] is None:
                if record["start"] not in used:
                    key = self.header_key(record)
                    if not any(key == self.header_key(r) for _, pairs in sources
                               for _, r in pairs):
                        continue
                placed[record["start"]] = place(record, None)
                headers.setdefault(self.header_key(record), placed[record["start"]])
            else:
                place(record, placed[record["cie"]])
        for section, pairs in sources:
            for fde, cie in pairs:
                key = self.header_key(cie)
                if key not in headers:
                    headers[key] = place(cie, None)
                place(fde, headers[key])
        self.replace_section(shared, bytes(new_body), new_relocs)
        for section, _ in sources:
            self.replace_section(section, b"", [])
        return dropped, moved

    def tighten_code(self):
        """Each function's code section ends where its unwind record says the
        function ends, aligned to 2 bytes (the low bit of a member function
        pointer marks a virtual one) instead of the assembler's 4: the
        padding after the code goes. Returns how many bytes went."""
        ranges = {}
        for section in self.sections:
            if section["name"] == ".eh_frame" or section["name"].startswith(".eh_frame$"):
                for record in self.records(section):
                    if record["cie"] is None:
                        continue
                    pc_begin = [r for r in record["relocs"] if r[0] == record["start"] + 8][0]
                    begin = struct.unpack_from("<i", record["body"], 8)[0] - 4
                    length = struct.unpack_from("<I", record["body"], 12)[0]
                    ranges.setdefault(pc_begin[1], []).append((begin, length))
        by_section = {}
        for symbol, spans in ranges.items():
            number = self.symbols[symbol]["section"]
            if self.symbols[symbol]["value"] != 0 or number <= 0:
                continue
            by_section.setdefault(number, []).extend(spans)
        saved = 0
        for number, spans in by_section.items():
            section = self.sections[number - 1]
            align = (section["flags"] >> 20) & 0xF
            if not section["flags"] & 0x20 or align < 3 or len(spans) != 1 or spans[0][0] != 0:
                continue
            end = spans[0][1] + (spans[0][1] & 1)
            if end >= section["size"]:
                continue
            if any(r[0] + 4 > end for r in self.relocations(section)):
                continue
            if any(sym["section"] == number and sym["value"] >= end
                   for sym in self.symbols.values()):
                continue
            saved += section["size"] - end
            flags = (section["flags"] & ~0x00F00000) | 0x00200000
            struct.pack_into("<I", self.data, section["header"] + 16, end)
            struct.pack_into("<I", self.data, section["header"] + 36, flags)
            section.update(size=end, flags=flags)
            for symbol in self.symbols.values():
                if symbol["section"] == number and symbol["storage"] == 3 and symbol["aux"]:
                    struct.pack_into("<I", self.data, symbol["at"] + 18, end)
        return saved

    def replace_section(self, section, body, relocs):
        """New contents and relocations: where the old ones were when they
        fit, else at the end of the file."""
        if len(body) > section["size"] or len(relocs) > section["nrelocs"]:
            pointer = len(self.data) + (-len(self.data) & 3)
            self.data.extend(b"\0" * (pointer - len(self.data)) + body)
            reloc_at = len(self.data)
            self.data.extend(b"\0" * (10 * len(relocs)))
        else:
            pointer, reloc_at = section["pointer"], section["relocs"]
            self.data[pointer:pointer + len(body)] = body
        for i, r in enumerate(relocs):
            struct.pack_into("<IIH", self.data, reloc_at + 10 * i, *r)
        header = section["header"]
        struct.pack_into("<II", self.data, header + 16, len(body), pointer if body else 0)
        struct.pack_into("<I", self.data, header + 24, reloc_at if relocs else 0)
        struct.pack_into("<H", self.data, header + 32, len(relocs))
        section.update(size=len(body), pointer=pointer, relocs=reloc_at, nrelocs=len(relocs))
        number = self.sections.index(section) + 1
        for symbol in self.symbols.values():
            if symbol["section"] == number and symbol["storage"] == 3 and symbol["aux"]:
                struct.pack_into("<IH", self.data, symbol["at"] + 18, len(body), len(relocs))


def read_archive(path):
    """The members of an ar archive in order: [(name, data)]."""
    data = open(path, "rb").read()
    if not data.startswith(b"!<arch>\n"):
        raise ValueError("%s: not an ar archive" % path)
    members, names = [], b""
    at = 8
    while at + 60 <= len(data):
        header = data[at:at + 60]
        name = header[:16].decode("latin-1").rstrip()
        size = int(header[48:58].decode("latin-1").strip())
        body = data[at + 60:at + 60 + size]
        at += 60 + size + (size & 1)
        if name == "//":
            names = body
        elif name in ("/", "/SYM64/"):
            continue
        elif name.startswith("/"):
            offset = int(name[1:])
            name = names[offset:names.index(b"/\n", offset)].decode("latin-1")
            members.append((name, body))
        else:
            members.append((name.rstrip("/"), body))
    return members


def copy_path(workdir, path):
    return os.path.join(workdir, path.lstrip("/").replace("..", "_"))


def plan(key, files, kept_back, unmoved):
    """What to do with one object's records: the functions whose records go
    (dropped in the probe) and the inline functions whose records move to
    the shared section (kept in the probe: this object's copy is the one the
    link takes). Members of the same name share their key in the map: a
    section both kept and dropped under it counts as neither."""
    discarded, kept = files.get(key, (set(), set()))
    dead = discarded - kept - kept_back.get(key, set())
    gather = {name[len(".text$"):] for name in kept - discarded
              if name.startswith(".text$")} - unmoved.get(key, set())
    return dead, gather


def rewrite(command, workdir, files, kept_back, unmoved):
    """Writes the copies; returns the command on them and
    {key: (copy key, dropped, moved)}."""
    ar = os.environ.get("SETUP_AR", "i686-w64-mingw32-ar")
    new_command, changes = [], {}
    for arg in command:
        if arg.endswith(".obj") and arg in files:
            dead, gather = plan(arg, files, kept_back, unmoved)
            obj = CoffObject(open(arg, "rb").read(), arg)
            dropped, moved = obj.rewrite_records(dead, gather)
            if obj.tighten_code() or dropped or moved:
                out = copy_path(workdir, arg)
                os.makedirs(os.path.dirname(out), exist_ok=True)
                open(out, "wb").write(obj.data)
                changes[arg] = (out, dropped, moved)
                arg = out
        elif arg.endswith(".a") and any(k.startswith(arg + "(") for k in files):
            members = read_archive(arg)
            out = copy_path(workdir, arg)
            parts = out + ".members"
            shutil.rmtree(parts, ignore_errors=True)
            paths, changed = [], False
            for number, (name, body) in enumerate(members):
                key = "%s(%s)" % (arg, name)
                if key in files and body[:2] == b"\x4c\x01":
                    dead, gather = plan(key, files, kept_back, unmoved)
                    obj = CoffObject(body, key)
                    dropped, moved = obj.rewrite_records(dead, gather)
                    if obj.tighten_code() or dropped or moved:
                        body = bytes(obj.data)
                        changed = True
                        copy_key = "%s(%s)" % (out, name)
                        _, d, m = changes.get(key, (copy_key, set(), set()))
                        changes[key] = (copy_key, d | dropped, m | moved)
                member = os.path.join(parts, str(number), name)
                os.makedirs(os.path.dirname(member), exist_ok=True)
                open(member, "wb").write(body)
                paths.append(member)
            if changed:
                if os.path.exists(out):
                    os.remove(out)
                subprocess.run([ar, "qcs", out] + paths, check=True)
                arg = out
        new_command.append(arg)
    return new_command, changes


def main():
    if len(sys.argv) < 5 or sys.argv[3] != "--":
        sys.exit(__doc__)
    probe_map, workdir, command = sys.argv[1], sys.argv[2], sys.argv[4:]
    maps = [a.split("-Map=", 1)[1] for a in command if "-Map=" in a]
    if len(maps) != 1 or any(a.startswith("@") for a in command):
        sys.exit("unwindlink.py: the link command needs one -Map=FILE and no response file")
    files = read_map(probe_map)
    os.makedirs(workdir, exist_ok=True)
    kept_back, unmoved = {}, {}
    for _ in range(MAX_LINKS):
        link, changes = rewrite(command, workdir, files, kept_back, unmoved)
        result = subprocess.run(link)
        if result.returncode != 0:
            sys.exit(result.returncode)
        linked = read_map(maps[0])
        again = False
        for key, (copy_key, dropped, moved) in changes.items():
            kept = linked.get(copy_key, (set(), set()))[1]
            back = dropped & kept
            if back:
                kept_back.setdefault(key, set()).update(back)
                again = True
            # A moved record must describe the copy the link took.
            lost = {name for name in moved if name not in kept}
            if lost:
                unmoved.setdefault(key, set()).update(n[len(".text$"):] for n in lost)
                again = True
        if not again:
            print("unwindlink.py: unwind records of %d dead functions dropped, %d records "
                  "of inline functions moved to their object's shared section, in %d objects"
                  % (sum(len(c[1]) for c in changes.values()),
                     sum(len(c[2]) for c in changes.values()), len(changes)))
            return
    sys.exit("unwindlink.py: the records still disagree with the link after %d links"
             % MAX_LINKS)


if __name__ == "__main__":
    main()
