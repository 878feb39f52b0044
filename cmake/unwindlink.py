#!/usr/bin/env python3
"""Links SETUP.EXE without the unwind records of its dead functions (see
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

A function can still be kept by something the probe did not keep (code
that only another object's unwind records kept): the link's map (the
command's -Map=FILE) is read after each link, and any kept function whose
record was dropped gets it back in a new link. A function whose record
is missing would end the program on an exception through it.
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
                                      relocs=relocs, nrelocs=nrelocs))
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

    def drop_records(self, dead):
        """Removes from .eh_frame the records of functions in sections named
        in dead, and the common headers no record uses then. Returns the names
        of the sections whose records went."""
        eh = [s for s in self.sections if s["name"] == ".eh_frame"]
        if not eh or not dead:
            return set()
        eh = eh[0]
        index = self.sections.index(eh) + 1
        for symbol in self.symbols.values():
            if symbol["section"] == index and (symbol["value"] or symbol["storage"] != 3):
                raise ValueError("%s: a symbol inside .eh_frame" % self.label)
        body = bytes(self.data[eh["pointer"]:eh["pointer"] + eh["size"]])
        relocs = self.relocations(eh)
        records = []
        at = 0
        while at + 4 <= len(body):
            length = struct.unpack_from("<I", body, at)[0]
            if length == 0 or length == 0xFFFFFFFF:
                break
            end = at + 4 + length
            if end > len(body):
                raise ValueError("%s: a record runs past .eh_frame" % self.label)
            cie_pointer = struct.unpack_from("<I", body, at + 4)[0]
            own = [r for r in relocs if at <= r[0] < end]
            records.append(dict(start=at, end=end, cie=None if cie_pointer == 0 else
                                at + 4 - cie_pointer, relocs=own))
            at = end
        tail = body[at:]
        if any(r[0] >= at for r in relocs):
            raise ValueError("%s: a relocation after the last record" % self.label)
        starts = {r["start"] for r in records}
        dropped = set()
        for record in records:
            if record["cie"] is None:
                continue
            if record["cie"] not in starts:
                raise ValueError("%s: a record whose common header is not found" % self.label)
            pc_begin = [r for r in record["relocs"] if r[0] == record["start"] + 8]
            if len(pc_begin) != 1:
                raise ValueError("%s: a record without its function" % self.label)
            function = self.target_section(pc_begin[0][1])
            if function in dead:
                record["drop"] = True
                dropped.add(function)
        if not dropped:
            return set()
        used = {r["cie"] for r in records if r["cie"] is not None and not r.get("drop")}
        for record in records:
            if record["cie"] is None and record["start"] not in used:
                record["drop"] = True
        new_body = bytearray()
        new_relocs = []
        placed = {}
        for record in records:
            if record.get("drop"):
                continue
            start = len(new_body)
            placed[record["start"]] = start
            piece = bytearray(body[record["start"]:record["end"]])
            if record["cie"] is not None:
                struct.pack_into("<I", piece, 4, start + 4 - placed[record["cie"]])
            new_body += piece
            for offset, symbol, kind in record["relocs"]:
                new_relocs.append((offset - record["start"] + start, symbol, kind))
        new_body += tail
        # The copy fits where the old one was; the rest stays unused.
        self.data[eh["pointer"]:eh["pointer"] + len(new_body)] = new_body
        for i, r in enumerate(new_relocs):
            struct.pack_into("<IIH", self.data, eh["relocs"] + 10 * i, *r)
        struct.pack_into("<I", self.data, eh["header"] + 16, len(new_body))
        struct.pack_into("<H", self.data, eh["header"] + 32, len(new_relocs))
        for symbol in self.symbols.values():
            if symbol["section"] == index and symbol["storage"] == 3 and symbol["aux"]:
                struct.pack_into("<IH", self.data, symbol["at"] + 18, len(new_body),
                                 len(new_relocs))
        return dropped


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


def rewrite(command, workdir, files, kept_back):
    """Writes the copies; returns the command on them and {copy key: dropped}."""
    ar = os.environ.get("SETUP_AR", "i686-w64-mingw32-ar")
    new_command, dropped_by_key = [], {}
    for arg in command:
        if arg.endswith(".obj") and arg in files:
            discarded, kept = files[arg]
            dead = discarded - kept - kept_back.get(arg, set())
            obj = CoffObject(open(arg, "rb").read(), arg)
            dropped = obj.drop_records(dead)
            if dropped:
                out = copy_path(workdir, arg)
                os.makedirs(os.path.dirname(out), exist_ok=True)
                open(out, "wb").write(obj.data)
                dropped_by_key[arg] = (out, dropped)
                arg = out
        elif arg.endswith(".a") and any(k.startswith(arg + "(") for k in files):
            members = read_archive(arg)
            out = copy_path(workdir, arg)
            parts = out + ".members"
            shutil.rmtree(parts, ignore_errors=True)
            paths, changed = [], False
            for number, (name, body) in enumerate(members):
                key = "%s(%s)" % (arg, name)
                discarded, kept = files.get(key, (set(), set()))
                # Members of the same name share their key in the map: a
                # section that is kept under it counts as kept in each.
                dead = discarded - kept - kept_back.get(key, set())
                if dead and body[:2] == b"\x4c\x01":
                    obj = CoffObject(body, key)
                    dropped = obj.drop_records(dead)
                    if dropped:
                        body = bytes(obj.data)
                        changed = True
                        copy_key = "%s(%s)" % (out, name)
                        earlier = dropped_by_key.get(key, (copy_key, set()))[1]
                        dropped_by_key[key] = (copy_key, earlier | dropped)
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
    return new_command, dropped_by_key


def main():
    if len(sys.argv) < 5 or sys.argv[3] != "--":
        sys.exit(__doc__)
    probe_map, workdir, command = sys.argv[1], sys.argv[2], sys.argv[4:]
    maps = [a.split("-Map=", 1)[1] for a in command if "-Map=" in a]
    if len(maps) != 1 or any(a.startswith("@") for a in command):
        sys.exit("unwindlink.py: the link command needs one -Map=FILE and no response file")
    files = read_map(probe_map)
    os.makedirs(workdir, exist_ok=True)
    kept_back = {}
    for _ in range(MAX_LINKS):
        link, dropped_by_key = rewrite(command, workdir, files, kept_back)
        result = subprocess.run(link)
        if result.returncode != 0:
            sys.exit(result.returncode)
        linked = read_map(maps[0])
        again = False
        for key, (copy_key, dropped) in dropped_by_key.items():
            back = dropped & linked.get(copy_key, (set(), set()))[1]
            if back:
                kept_back.setdefault(key, set()).update(back)
                again = True
        if not again:
            count = sum(len(d) for _, d in dropped_by_key.values())
            print("unwindlink.py: unwind records of %d dead functions dropped in %d objects"
                  % (count, len(dropped_by_key)))
            return
    sys.exit("unwindlink.py: functions whose records were dropped still kept after %d links"
             % MAX_LINKS)


if __name__ == "__main__":
    main()
