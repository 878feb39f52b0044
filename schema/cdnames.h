// What the CD image of a medium (ISO 9660 with Joliet names, as Windows 95
// reads a CD) does to the medium's file names: a name longer than Joliet's
// 64 characters is cut, a character Joliet cannot hold is replaced, and a
// folder deeper than ISO 9660's eight levels (the root the first) is
// moved. The medium's scripts then name files the CD does not have.
#pragma once

#include <string>

// Joliet's longest name, in characters.
const size_t kJolietNameLength = 64;
// ISO 9660's deepest folder level, the root counted as level 1.
const unsigned kIsoFolderLevels = 8;

// Why the CD image would change path (relative to the medium, separated by
// '\' or '/'; folder: it names a folder), or empty when it keeps it.
// Characters are counted as the system's code page writes them (a
// double-byte character counts once).
std::string CdNameProblem(const std::string& path, bool folder);
