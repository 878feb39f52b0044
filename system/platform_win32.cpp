#include "system/platform.h"

#include <windows.h>

#include <new>

#include "system/handles_win32.h"
#include "system/mbcs.h"

namespace sys {

unsigned char detail::leadBytes[256];

namespace {

struct LeadByteTable {
    LeadByteTable()
    {
        for (int c = 0; c < 256; ++c)
            detail::leadBytes[c] = IsDBCSLeadByte(static_cast<BYTE>(c)) ? 1 : 0;
    }
} g_leadByteTable;

}  // namespace

bool ReadWholeFileAt(const char* path, size_t (*leadFor)(size_t size),
                     std::unique_ptr<char[]>& buffer, size_t& lead, size_t& size)
{
    buffer.reset();
    lead = size = 0;
    FileHandle file(CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return false;
    bool ok = false;
    DWORD high = 0;
    DWORD low = GetFileSize(file.Get(), &high);
    // INVALID_FILE_SIZE can also be the low half of a real size, so GetLastError decides. Sizes
    // from 0x40000000 (1 GiB) up are refused.
    if (!(low == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) && high == 0 &&
        low < 0x40000000u) {
        size_t room = leadFor(low);
        buffer.reset(new (std::nothrow) char[room + low + 1]);
        DWORD got = 0;
        // An empty file skips the read and succeeds with just the NUL; a short read counts as
        // failure.
        ok = buffer &&
             (low == 0 ||
              (ReadFile(file.Get(), buffer.get() + room, low, &got, nullptr) && got == low));
        if (ok) {
            buffer[room + low] = '\0';
            lead = room;
            size = low;
        }
    }
    if (!ok)
        buffer.reset();
    return ok;
}

bool PathExists(const char* path)
{
    if (path == nullptr || *path == '\0')
        return false;
    WIN32_FIND_DATAA data;
    // The handle is wanted only for its validity; the owner ends the search on return.
    FindHandle find(FindFirstFileA(path, &data));
    return find.Valid();
}

bool IsDirectory(const char* path)
{
    if (path == nullptr || *path == '\0')
        return false;
    std::string folder = path;
    // A search would match a directory with them; no name holds them (and
    // neither is ever a trail byte).
    if (folder.find_first_of("*?") != std::string::npos)
        return false;
    // The directory is asked for without trailing backslashes; a drive
    // alone is its root, not its current folder.
    while (folder.size() > 1 && mbcs::EndsWithChar(folder, '\\'))
        folder.erase(folder.size() - 1);
    if (folder.size() == 2 && folder[1] == ':')
        folder += '\\';
    DWORD attributes = GetFileAttributesA(folder.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool IsNativeAbsolutePath(const char*) { return false; }

int CompareNoCase(const char* a, const char* b) { return lstrcmpiA(a, b); }

LocalTime GetLocalTimeNow()
{
    SYSTEMTIME st;
    GetLocalTime(&st);
    return {st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, st.wMilliseconds};
}

unsigned long CurrentThreadId() { return GetCurrentThreadId(); }

std::string ModuleFilePath()
{
    char path[MAX_PATH + 1];
    DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    // A path that did not fit is reported as MAX_PATH characters; the caller gets an empty text
    // rather than a cut path.
    if (n == 0 || n >= MAX_PATH)
        return std::string();
    return std::string(path, n);
}

std::string WindowsDirectory()
{
    char dir[MAX_PATH + 1];
    UINT n = GetWindowsDirectoryA(dir, MAX_PATH);
    // When the buffer is too small, n is the size needed, not a length.
    if (n == 0 || n >= MAX_PATH)
        return std::string();
    return std::string(dir, n);
}

std::string SystemErrorText(unsigned long code)
{
    char* text = nullptr;
    // With ALLOCATE_BUFFER the call stores a pointer, so the address of text is passed under a
    // cast. IGNORE_INSERTS leaves marks such as %1 alone, as no arguments are given.
    DWORD n = FormatMessageA(
        FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_ALLOCATE_BUFFER,
        nullptr, code, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<char*>(&text), 0,
        nullptr);
    // The system allocated the text; it goes back even if the copy throws.
    std::unique_ptr<char, HLOCAL(WINAPI*)(HLOCAL)> owned(text, LocalFree);
    return n != 0 && owned ? std::string(owned.get(), n) : std::string();
}

bool SearchFile(const std::string& file, std::string& fullPath, unsigned long& error)
{
    error = ERROR_FILE_NOT_FOUND;
    if (file.empty())
        return false;
    std::string buffer(MAX_PATH, '\0');
    // A path of 300 characters first gives n = 301; the buffer grows to 302 and the next call
    // gives 300. The tries are bounded in case the result keeps growing.
    for (int attempt = 0; attempt < 3; ++attempt) {
        char* filePart = nullptr;
        SetLastError(ERROR_SUCCESS);
        DWORD n = SearchPathA(nullptr, file.c_str(), nullptr, static_cast<DWORD>(buffer.size()),
                              &buffer[0], &filePart);
        if (n == 0) {
            error = GetLastError();
            return false;
        }
        // Too small a buffer is answered with the size needed, not a path.
        if (n < buffer.size()) {
            fullPath.assign(buffer.data(), n);
            return true;
        }
        buffer.assign(n + 1, '\0');
    }
    error = ERROR_INSUFFICIENT_BUFFER;
    return false;
}

// The header holds the section as void* and so needs no Windows types; each use here casts it
// back.
Lock::Lock() : impl_(new CRITICAL_SECTION)
{
    InitializeCriticalSection(static_cast<CRITICAL_SECTION*>(impl_));
}

Lock::~Lock()
{
    DeleteCriticalSection(static_cast<CRITICAL_SECTION*>(impl_));
    delete static_cast<CRITICAL_SECTION*>(impl_);
}

void Lock::Enter() { EnterCriticalSection(static_cast<CRITICAL_SECTION*>(impl_)); }
void Lock::Leave() { LeaveCriticalSection(static_cast<CRITICAL_SECTION*>(impl_)); }

}  // namespace sys
