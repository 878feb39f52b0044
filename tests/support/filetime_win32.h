// Gives a file a chosen last-write time (15 June of the year, 10:00:second
// and milliseconds), for tests of what is newer than what. Writes only the
// file's attributes, so a read-only file can be given a time too.
#pragma once

#include <windows.h>

#include <string>

namespace testsupport {

inline bool SetWriteTime(const std::string& path, WORD year, WORD second = 0, WORD milliseconds = 0)
{
    SYSTEMTIME system;
    ZeroMemory(&system, sizeof system);
    system.wYear = year;
    system.wMonth = 6;
    system.wDay = 15;
    system.wHour = 10;
    system.wSecond = second;
    system.wMilliseconds = milliseconds;
    FILETIME time;
    SystemTimeToFileTime(&system, &time);
    HANDLE file = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    BOOL ok = SetFileTime(file, nullptr, nullptr, &time);
    CloseHandle(file);
    return ok != FALSE;
}

}  // namespace testsupport
