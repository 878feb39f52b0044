// Copying a file through the shell, and whether a source is newer than its
// destination by version resource or by last-write time.
#pragma once

#include <windows.h>

#include "system/filecompare.h"

namespace CProcessUtil {

// The shell's silent copy of source onto destination (folders created as
// needed), then the destination's read-only attribute cleared. TRUE only
// when the shell copied and the attribute was cleared. owner may be NULL.
BOOL CopyFile(const char* source, const char* destination, HWND owner = nullptr);

// The four numbers of a file's version resource. FALSE without one.
BOOL GetFileVersion(const char* path, filecompare::FileVersion& version);

// TRUE when source has a version and it is newer than destination's (a
// destination without a version counts as older).
BOOL CheckFileVersion(const char* source, const char* destination);

// A file's last-write time (UTC). Read without opening the file, so a file
// in use elsewhere still has a time.
BOOL GetFileWriteTime(const char* path, filecompare::FileTimeStamp& time);

// TRUE when source's last-write time is later than destination's (an
// unreadable destination counts as older, an unreadable source as not
// newer).
BOOL CheckFileTime(const char* source, const char* destination);

}  // namespace CProcessUtil
