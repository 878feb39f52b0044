/*
 * Copies a file through the shell and tells whether a source file should count as newer than a
 * destination. CheckFileVersion and CheckFileTime each read both files, trace what they found and
 * leave the comparison to filecompare. They share one rule: an unreadable source gives FALSE, an
 * unreadable destination TRUE. Neither calls CopyFile; the caller joins the answers to the copy.
 */
#include "system/filecopy_win32.h"

#include <cstring>
#include <vector>

#include "system/handles_win32.h"
#include "system/shellcalls_win32.h"
#include "system/tracelog.h"

namespace CProcessUtil {

namespace {

// A path as the shell's file lists want it: ended by two NULs. The list
// holds any length; the shell itself refuses what it cannot handle.
std::vector<char> DoubleNulList(const char* path)
{
    size_t n = std::strlen(path);
    std::vector<char> list(n + 2, '\0');
    std::memcpy(list.data(), path, n);
    return list;
}

}  // namespace

// Works in two steps, the copy and then the clearing of the read-only attribute, and TRUE needs
// both. FALSE can therefore also mean that the file was copied but its attributes could not be
// changed.
BOOL CopyFile(const char* source, const char* destination, HWND owner)
{
    const char* kName = "CProcessUtil::CopyFile()";
    std::vector<char> from = DoubleNulList(source);
    std::vector<char> to = DoubleNulList(destination);
    SHFILEOPSTRUCTA operation;
    ZeroMemory(&operation, sizeof operation);
    operation.hwnd = owner;
    operation.wFunc = FO_COPY;
    operation.pFrom = from.data();
    operation.pTo = to.data();
    // These flags keep the shell from asking or showing errors, so the result and the abort flag
    // are what is left to tell of a failure.
    operation.fFlags = FOF_SILENT | FOF_NOCONFIRMATION | FOF_SIMPLEPROGRESS | FOF_NOERRORUI;
    int shellResult = sys::ShellFileOperation(operation);
    // The shell reports failure by a non-zero result or by an abort; an old
    // destination left in place is not a copy.
    BOOL copied = shellResult == 0 && !operation.fAnyOperationsAborted;
    TraceLV3("%s Src=%s Dst=%s Ret = %ld Error = %ld", kName, source, destination, copied ? 0L : 1L,
             static_cast<long>(GetLastError()));
    if (!copied)
        return FALSE;
    DWORD attributes = GetFileAttributesA(destination);
    // The invalid value has all bits set and must not be used as a mask. Attributes other than
    // read-only are written back as they were.
    BOOL cleared = attributes != INVALID_FILE_ATTRIBUTES &&
                   SetFileAttributesA(destination, attributes & ~FILE_ATTRIBUTE_READONLY);
    TraceLV3("%s Ret = %ld Error = %ld", kName, static_cast<long>(cleared),
             static_cast<long>(GetLastError()));
    return cleared;
}

// version is written only on success. A file without a version resource gives FALSE, just like a
// missing one.
BOOL GetFileVersion(const char* path, filecompare::FileVersion& version)
{
    DWORD handle = 0;
    DWORD size = GetFileVersionInfoSizeA(path, &handle);
    if (size == 0)
        return FALSE;
    std::vector<BYTE> data(size);
    if (!GetFileVersionInfoA(path, 0, size, data.data()))
        return FALSE;
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    char root[] = "\\";
    // fixed points into data, so the numbers have to be taken out before the vector goes away.
    if (!VerQueryValueA(data.data(), root, reinterpret_cast<void**>(&fixed), &length) ||
        fixed == nullptr || length < sizeof(VS_FIXEDFILEINFO))
        return FALSE;
    // Each 32-bit half packs two numbers, the higher one first: 0x0001000A is major 1, minor 10.
    version.Major = HIWORD(fixed->dwFileVersionMS);
    version.Minor = LOWORD(fixed->dwFileVersionMS);
    version.Build = HIWORD(fixed->dwFileVersionLS);
    version.Revision = LOWORD(fixed->dwFileVersionLS);
    return TRUE;
}

BOOL CheckFileVersion(const char* source, const char* destination)
{
    const char* kName = "CProcessUtil::CheckFileVersion()";
    filecompare::FileVersion from, to;
    if (!GetFileVersion(source, from))
        return FALSE;
    TraceLV3("%s SrcFile[%s] Version = [%d.%d.%d.%d]", kName, source, from.Major, from.Minor,
             from.Build, from.Revision);
    // A destination that is missing or has no version loses to a source that has one.
    if (!GetFileVersion(destination, to))
        return TRUE;
    TraceLV3("%s DstFile[%s] Version = [%d.%d.%d.%d]", kName, destination, to.Major, to.Minor,
             to.Build, to.Revision);
    return filecompare::IsNewerVersion(from, to);
}

BOOL GetFileWriteTime(const char* path, filecompare::FileTimeStamp& time)
{
    // The directory entry holds the same time as an open handle would give;
    // opening the file without sharing fails while anyone else has it open.
    WIN32_FIND_DATAA found;
    sys::FindHandle find(FindFirstFileA(path, &found));
    // FindFirstFile takes patterns, and with a wildcard it would report the time of whichever file
    // matched first.
    if (!find || std::strpbrk(path, "*?") != nullptr)
        return FALSE;
    SYSTEMTIME system;
    // The time stays in UTC for both files, so no time zone enters the comparison. Parts below a
    // millisecond are dropped, and files that differ by less compare as equal.
    if (!FileTimeToSystemTime(&found.ftLastWriteTime, &system))
        return FALSE;
    time.Year = system.wYear;
    time.Month = system.wMonth;
    time.Day = system.wDay;
    time.Hour = system.wHour;
    time.Minute = system.wMinute;
    time.Second = system.wSecond;
    time.Milliseconds = system.wMilliseconds;
    return TRUE;
}

BOOL CheckFileTime(const char* source, const char* destination)
{
    const char* kName = "CProcessUtil::CheckFileTime()";
    const char* kLine = "%s %sFile[%s] Time = [%04d/%02d/%02d %02d:%02d:%02d.%03d]";
    filecompare::FileTimeStamp from, to;
    if (!GetFileWriteTime(source, from))
        return FALSE;
    TraceLV3(kLine, kName, "Src", source, from.Year, from.Month, from.Day, from.Hour, from.Minute,
             from.Second, from.Milliseconds);
    if (!GetFileWriteTime(destination, to))
        return TRUE;
    TraceLV3(kLine, kName, "Dst", destination, to.Year, to.Month, to.Day, to.Hour, to.Minute,
             to.Second, to.Milliseconds);
    // Equal times give FALSE, so an unchanged file does not count as later.
    return filecompare::IsLaterTime(from, to);
}

}  // namespace CProcessUtil
