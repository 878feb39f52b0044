// The path rules of script files, as pure functions of text: what counts as
// absolute, how a relative path is put onto a base folder, and how a last
// component is taken off. Every rule steps over double-byte characters
// whole, so a trail byte 0x5C is never taken for a backslash.
#pragma once

#include <string>

// The longest path the system handles: MAX_PATH less the terminating NUL.
// A combination that would be longer is refused, never cut, since a cut path
// may name another file that exists.
const size_t kMaxPathLength = 259;

// TRUE for a UNC path ("\\server\share") and for one that starts with a
// drive ("C:", as the runtime's path splitter sees it); natively also for a
// host path that starts with "/".
bool IsAbsolutePath(const std::string& path);

// Appends relative to base in place: a drive in relative is dropped, leading
// ".\" parts are skipped and each "..\" takes the last component off base.
// FALSE, with base emptied, when the result would exceed kMaxPathLength.
bool CombinePath(std::string& base, const std::string& relative);

// C:\A\B becomes C:\A, C:\A becomes C:\, C:A becomes C:; a trailing
// separator (not one after a colon) is dropped first.
void RemoveLastPathComponent(std::string& path);

// The drive and folder part of a path, as the runtime's path splitter gives
// them: everything up to and including the last backslash or slash, or the
// drive alone ("C:") when there is no separator after it.
std::string DriveAndDirectory(const std::string& path);

// The folder that base-1 paths start from: the script's drive and folder
// without its last backslash (a drive root keeps it: "D:" alone would name
// the current folder of drive D).
std::string ScriptFolder(const std::string& scriptPath);

// The folder that base-0 paths start from: basePath (a BASEPATH: value,
// empty for none) when it is absolute, the program's folder combined with
// it when it is relative, else the program's folder. FALSE, with folder
// emptied, when the combination is too long.
bool SetupBaseFolder(const std::string& programDirectory, const std::string& basePath,
                     std::string& folder);
