#include "system/platform.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <new>

namespace sys {

// Single-byte (1252) until a test asks for another code page.
unsigned char detail::leadBytes[256];

void SetNativeCodePage(unsigned codePage)
{
    for (int c = 0; c < 256; ++c) {
        // Shift-JIS lead bytes, as code page 932 defines them.
        bool lead = codePage == 932 && ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC));
        detail::leadBytes[c] = lead ? 1 : 0;
    }
}

// Script paths separate with backslashes as Windows does; the native build
// takes each one as "/" (a double-byte character's trail byte stays).
static std::string NativePath(const char* path)
{
    std::string native;
    for (const char* p = path; *p != '\0'; ++p) {
        if (IsLeadByte(static_cast<unsigned char>(*p)) && p[1] != '\0') {
            native += *p++;
            native += *p;
        } else {
            native += *p == '\\' ? '/' : *p;
        }
    }
    return native;
}

// Windows wildcards: "*" any run, "?" any one character; nothing else
// special. Greedy with one back-track point, so linear in practice.
static bool WildcardMatch(const char* pattern, const char* name)
{
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*name != '\0') {
        if (*pattern == '*') {
            star = pattern++;
            resume = name;
        } else if (*pattern == '?' || *pattern == *name) {
            ++pattern;
            ++name;
        } else if (star != nullptr) {
            pattern = star + 1;
            name = ++resume;
        } else {
            return false;
        }
    }
    while (*pattern == '*')
        ++pattern;
    return *pattern == '\0';
}

bool IsDirectory(const char* path)
{
    if (path == nullptr || *path == '\0')
        return false;
    struct stat st;
    return stat(NativePath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool PathExists(const char* path)
{
    if (path == nullptr || *path == '\0')
        return false;
    std::string native = NativePath(path);
    size_t slash = native.find_last_of('/');
    std::string name = slash == std::string::npos ? native : native.substr(slash + 1);
    if (name.find_first_of("*?") == std::string::npos) {
        struct stat st;
        return stat(native.c_str(), &st) == 0;
    }
    std::string dir = slash == std::string::npos ? "." : native.substr(0, slash + 1);
    DIR* d = opendir(dir.c_str());
    if (d == nullptr)
        return false;
    bool found = false;
    while (dirent* entry = readdir(d)) {
        if (WildcardMatch(name.c_str(), entry->d_name)) {
            found = true;
            break;
        }
    }
    closedir(d);
    return found;
}

bool IsNativeAbsolutePath(const char* path) { return path != nullptr && path[0] == '/'; }

int CompareNoCase(const char* a, const char* b)
{
    for (;;) {
        unsigned char ca = static_cast<unsigned char>(*a);
        unsigned char cb = static_cast<unsigned char>(*b);
        bool leadA = IsLeadByte(ca) && a[1] != '\0';
        bool leadB = IsLeadByte(cb) && b[1] != '\0';
        if (leadA || leadB) {
            // Double-byte characters compare whole and exactly.
            unsigned va = leadA ? (ca << 8) | static_cast<unsigned char>(a[1]) : ca;
            unsigned vb = leadB ? (cb << 8) | static_cast<unsigned char>(b[1]) : cb;
            if (va != vb)
                return va < vb ? -1 : 1;
            a += leadA ? 2 : 1;
            b += leadB ? 2 : 1;
            continue;
        }
        if (ca >= 'a' && ca <= 'z')
            ca = static_cast<unsigned char>(ca - ('a' - 'A'));
        if (cb >= 'a' && cb <= 'z')
            cb = static_cast<unsigned char>(cb - ('a' - 'A'));
        if (ca != cb)
            return ca < cb ? -1 : 1;
        if (ca == '\0')
            return 0;
        ++a;
        ++b;
    }
}

bool ReadWholeFileAt(const char* path, size_t (*leadFor)(size_t size),
                     std::unique_ptr<char[]>& buffer, size_t& lead, size_t& size)
{
    buffer.reset();
    lead = size = 0;
    std::string native = NativePath(path);
    struct stat st;
    if (stat(native.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    FILE* file = std::fopen(native.c_str(), "rb");
    if (file == nullptr)
        return false;
    bool ok = false;
    if (std::fseek(file, 0, SEEK_END) == 0) {
        long length = std::ftell(file);
        if (length >= 0 && length < 0x40000000L && std::fseek(file, 0, SEEK_SET) == 0) {
            size_t n = static_cast<size_t>(length);
            size_t room = leadFor(n);
            buffer.reset(new (std::nothrow) char[room + n + 1]);
            ok = buffer && (n == 0 || std::fread(buffer.get() + room, 1, n, file) == n);
            if (ok) {
                buffer[room + n] = '\0';
                lead = room;
                size = n;
            }
        }
    }
    std::fclose(file);
    if (!ok)
        buffer.reset();
    return ok;
}

LocalTime GetLocalTimeNow()
{
    timeval tv;
    gettimeofday(&tv, nullptr);
    tm local;
    localtime_r(&tv.tv_sec, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
            local.tm_min,         local.tm_sec,     static_cast<int>(tv.tv_usec / 1000)};
}

unsigned long CurrentThreadId() { return static_cast<unsigned long>(syscall(SYS_gettid)); }

std::string ModuleFilePath()
{
    char path[4096];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    return n > 0 ? std::string(path, static_cast<size_t>(n)) : std::string();
}

std::string WindowsDirectory()
{
    // Native builds have no Windows folder; tests point WINDIR at a temporary one.
    const char* dir = std::getenv("WINDIR");
    return dir != nullptr ? std::string(dir) : std::string("/tmp");
}

std::string SystemErrorText(unsigned long code)
{
    return std::string(std::strerror(static_cast<int>(code))) + "\r\n";
}

static bool ResolveExisting(const std::string& path, std::string& fullPath)
{
    char* resolved = realpath(path.c_str(), nullptr);
    if (resolved == nullptr)
        return false;
    fullPath = resolved;
    std::free(resolved);
    return true;
}

bool SearchFile(const std::string& file, std::string& fullPath, unsigned long& error)
{
    error = ENOENT;
    if (file.empty())
        return false;
    if (ResolveExisting(file, fullPath))
        return true;
    const char* path = std::getenv("PATH");
    if (file.find('/') != std::string::npos || path == nullptr)
        return false;
    std::string dirs = path;
    for (size_t start = 0; start <= dirs.size();) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos)
            end = dirs.size();
        std::string dir = dirs.substr(start, end - start);
        if (!dir.empty() && ResolveExisting(dir + "/" + file, fullPath))
            return true;
        start = end + 1;
    }
    return false;
}

Lock::Lock() : impl_(new std::mutex) {}
Lock::~Lock() { delete static_cast<std::mutex*>(impl_); }
void Lock::Enter() { static_cast<std::mutex*>(impl_)->lock(); }
void Lock::Leave() { static_cast<std::mutex*>(impl_)->unlock(); }

}  // namespace sys
