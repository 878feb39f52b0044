// The few operating-system services that the portable layers (trace log,
// script loader, parsers) need. The Windows build implements them with
// Win32 calls (platform_win32.cpp); the native build used for sanitizers,
// fuzzing and benchmarks implements them with the C library
// (platform_posix.cpp).
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace sys {

namespace detail {
// 1 for the lead bytes of the active ANSI code page; filled while the static
// objects are built, before main or WinMain runs, so no static object may
// read it (the code page never changes in a process).
extern unsigned char leadBytes[256];
}  // namespace detail

// DBCS lead-byte test of the active ANSI code page. Every double-byte
// aware scan asks it for each character, so it is a table lookup.
inline bool IsLeadByte(unsigned char c) { return detail::leadBytes[c] != 0; }

// Reads a whole file into a buffer it allocates, of lead + size + 1 bytes:
// the file's size bytes at offset lead, a NUL after them, and lead bytes of
// room before them (the loader normalises the text in place). lead is
// computed from the size. FALSE when the file cannot be opened or read
// completely.
bool ReadWholeFileAt(const char* path, size_t (*leadFor)(size_t size),
                     std::unique_ptr<char[]>& buffer, size_t& lead, size_t& size);

inline size_t NoLead(size_t) { return 0; }

// Reads a whole file into a string. FALSE when it cannot be opened or read
// completely.
inline bool ReadWholeFile(const char* path, std::string& data)
{
    std::unique_ptr<char[]> buffer;
    size_t lead, size;
    bool ok = ReadWholeFileAt(path, NoLead, buffer, lead, size);
    data.assign(ok ? buffer.get() : "", ok ? size : 0);
    return ok;
}

// TRUE when a file-system search for path finds an entry: a file, a
// directory, or (with "*" or "?" in the last component) any match.
bool PathExists(const char* path);
// TRUE when path names an existing directory. Trailing backslashes are
// allowed, a drive ("C:" or "C:\\") names its root, and a path with
// wildcards names none.
bool IsDirectory(const char* path);

// A path the host system takes as absolute although the script path rules
// (drive letter, UNC) do not: natively one that starts with "/"; never on
// Windows, where those rules are complete.
bool IsNativeAbsolutePath(const char* path);

// Case-insensitive comparison of two ANSI texts, double-byte aware:
// negative, zero or positive like strcmp.
int CompareNoCase(const char* a, const char* b);

struct LocalTime {
    int year, month, day, hour, minute, second, milliseconds;
};
LocalTime GetLocalTimeNow();

unsigned long CurrentThreadId();

// Full path of the running program file.
std::string ModuleFilePath();

// The Windows directory, without a trailing backslash unless it is a root.
std::string WindowsDirectory();

// The system's text for an error code, as the system gives it (usually
// ending with CR LF); empty when the system has none.
std::string SystemErrorText(unsigned long code);

// Looks a file up the way the system looks for programs (on Windows,
// SearchPath: the program's folder, the current folder, the system folders,
// then PATH; natively the current folder, then PATH). TRUE with the full
// path; FALSE with the system's error code when nothing was found.
bool SearchFile(const std::string& file, std::string& fullPath, unsigned long& error);

// Process-wide lock that any thread can take; not recursive use only.
class Lock {
public:
    Lock();
    ~Lock();
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;
    void Enter();
    void Leave();

private:
    void* impl_;
};

// Holds a Lock for the life of the guard.
class LockGuard {
public:
    explicit LockGuard(Lock& lock) : lock_(lock) { lock_.Enter(); }
    ~LockGuard() { lock_.Leave(); }
    LockGuard(const LockGuard&) = delete;
    LockGuard& operator=(const LockGuard&) = delete;

private:
    Lock& lock_;
};

#ifndef _WIN32
// Native builds only: which code page's lead-byte ranges IsLeadByte uses
// (932 for Japanese Shift-JIS, anything else for single-byte).
void SetNativeCodePage(unsigned codePage);

// Native builds only: a medium held in memory (for the fuzz targets, whose
// results must not depend on what lies beside them). While one is in use,
// ReadWholeFileAt, PathExists, IsDirectory, SearchFile and ModuleFilePath
// answer from it alone and never look at the disk. Paths compare without
// regard to letter case (a to z), "/" and "\\" alike; a folder exists when
// a file lies in it. Program is the running program's full path, such as
// "M:\\SETUP.EXE".
struct MemoryMedium {
    std::string Program;
    std::vector<std::pair<std::string, std::string>> Files;  // full path, contents
};
// nullptr goes back to the disk. The medium must outlive its use.
void UseMemoryMedium(const MemoryMedium* medium);
#endif

}  // namespace sys
