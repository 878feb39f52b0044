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
static unsigned g_codePage = 1252;

void SetNativeCodePage(unsigned codePage)
{
    g_codePage = codePage == 932 ? 932 : 1252;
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

static const MemoryMedium* g_medium = nullptr;

void UseMemoryMedium(const MemoryMedium* medium) { g_medium = medium; }

// A path of the memory medium as it is compared: "/" as "\\", a run of
// separators as one, a to z upper-cased, no separator at the end.
static std::string MediumKey(const char* path)
{
    std::string key;
    for (const char* p = path; *p != '\0'; ++p) {
        char c = *p == '/' ? '\\' : *p;
        if (c == '\\' && !key.empty() && key.back() == '\\')
            continue;
        key += (c >= 'a' && c <= 'z') ? static_cast<char>(c - ('a' - 'A')) : c;
    }
    while (key.size() > 1 && key.back() == '\\')
        key.pop_back();
    return key;
}

static const std::string* MediumFile(const char* path)
{
    std::string key = MediumKey(path);
    for (const auto& file : g_medium->Files)
        if (MediumKey(file.first.c_str()) == key)
            return &file.second;
    return nullptr;
}

static bool MediumFolder(const char* path)
{
    std::string key = MediumKey(path) + "\\";
    for (const auto& file : g_medium->Files)
        if (MediumKey(file.first.c_str()).compare(0, key.size(), key) == 0)
            return true;
    return false;
}

// A file or folder of the memory medium that path names or, with
// wildcards in its last part, matches.
static bool MediumEntryExists(const char* path)
{
    std::string key = MediumKey(path);
    size_t slash = key.find_last_of('\\');
    std::string name = slash == std::string::npos ? key : key.substr(slash + 1);
    if (name.find_first_of("*?") == std::string::npos)
        return MediumFile(path) != nullptr || MediumFolder(path);
    std::string dir = slash == std::string::npos ? std::string() : key.substr(0, slash + 1);
    for (const auto& file : g_medium->Files) {
        std::string other = MediumKey(file.first.c_str());
        if (other.compare(0, dir.size(), dir) != 0)
            continue;
        std::string rest = other.substr(dir.size());
        std::string first = rest.substr(0, rest.find('\\'));
        if (WildcardMatch(name.c_str(), first.c_str()))
            return true;
    }
    return false;
}

bool IsDirectory(const char* path)
{
    if (path == nullptr || *path == '\0')
        return false;
    if (g_medium != nullptr)
        return MediumFolder(path);
    struct stat st;
    return stat(NativePath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool PathExists(const char* path)
{
    if (path == nullptr || *path == '\0')
        return false;
    if (g_medium != nullptr)
        return MediumEntryExists(path);
    std::string native = NativePath(path);
    size_t slash = native.find_last_of('/');
    std::string name = slash == std::string::npos ? native : native.substr(slash + 1);
    if (name.find_first_of("*?") == std::string::npos) {
        struct stat st;
        return stat(native.c_str(), &st) == 0;
    }
    std::string dir = slash == std::string::npos ? "." : native.substr(0, slash + 1);
    std::unique_ptr<DIR, int (*)(DIR*)> d(opendir(dir.c_str()), closedir);
    if (!d)
        return false;
    while (dirent* entry = readdir(d.get()))
        if (WildcardMatch(name.c_str(), entry->d_name))
            return true;
    return false;
}

bool IsNativeAbsolutePath(const char* path) { return path != nullptr && path[0] == '/'; }

// The case folding of lstrcmpiA, which the Windows build uses. Code page
// 1252: ASCII, the accented capitals 0xC0-0xDE (not the multiplication sign)
// and the four whose small letters sit apart (0x8A 0x8C 0x8E 0x9F). Code
// page 932: ASCII only among single bytes (half-width katakana have no
// case); among double-byte characters the full-width Latin, Greek and
// Cyrillic letters.
static unsigned char FoldSingle(unsigned char c)
{
    if (c >= 'a' && c <= 'z')
        return static_cast<unsigned char>(c - ('a' - 'A'));
    if (g_codePage == 932)
        return c;
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
        return static_cast<unsigned char>(c - 0x20);
    switch (c) {
    case 0x9A: return 0x8A;
    case 0x9C: return 0x8C;
    case 0x9E: return 0x8E;
    case 0xFF: return 0x9F;
    default: return c;
    }
}

static unsigned FoldDouble(unsigned c)
{
    if (c >= 0x8281 && c <= 0x829A)  // full-width a-z
        return c - 0x21;
    if (c >= 0x83BF && c <= 0x83D6)  // Greek small letters
        return c - 0x20;
    if (c >= 0x8470 && c <= 0x847E)  // Cyrillic small letters, before the gap at 0x847F
        return c - 0x30;
    if (c >= 0x8480 && c <= 0x8491)
        return c - 0x31;
    return c;
}

// Case is folded as Windows folds it; what lstrcmpiA adds beyond case (its
// linguistic order, and equalities such as 0xDF with "ss") is left out.
// Every caller asks for equality only, and the native build serves tests,
// fuzzing and benchmarks, never users.
int CompareNoCase(const char* a, const char* b)
{
    for (;;) {
        unsigned char ca = static_cast<unsigned char>(*a);
        unsigned char cb = static_cast<unsigned char>(*b);
        bool leadA = IsLeadByte(ca) && a[1] != '\0';
        bool leadB = IsLeadByte(cb) && b[1] != '\0';
        if (leadA || leadB) {
            // Double-byte characters compare whole.
            unsigned va = leadA ? FoldDouble((ca << 8) | static_cast<unsigned char>(a[1])) : ca;
            unsigned vb = leadB ? FoldDouble((cb << 8) | static_cast<unsigned char>(b[1])) : cb;
            if (va != vb)
                return va < vb ? -1 : 1;
            a += leadA ? 2 : 1;
            b += leadB ? 2 : 1;
            continue;
        }
        ca = FoldSingle(ca);
        cb = FoldSingle(cb);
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
    if (g_medium != nullptr) {
        const std::string* file = MediumFile(path);
        if (file == nullptr)
            return false;
        size_t room = leadFor(file->size());
        buffer.reset(new char[room + file->size() + 1]);
        file->copy(buffer.get() + room, file->size());
        buffer[room + file->size()] = '\0';
        lead = room;
        size = file->size();
        return true;
    }
    std::string native = NativePath(path);
    struct stat st;
    if (stat(native.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(native.c_str(), "rb"), std::fclose);
    if (!file)
        return false;
    bool ok = false;
    if (std::fseek(file.get(), 0, SEEK_END) == 0) {
        long length = std::ftell(file.get());
        if (length >= 0 && length < 0x40000000L && std::fseek(file.get(), 0, SEEK_SET) == 0) {
            size_t n = static_cast<size_t>(length);
            size_t room = leadFor(n);
            buffer.reset(new (std::nothrow) char[room + n + 1]);
            ok = buffer && (n == 0 || std::fread(buffer.get() + room, 1, n, file.get()) == n);
            if (ok) {
                buffer[room + n] = '\0';
                lead = room;
                size = n;
            }
        }
    }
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
    return {local.tm_year + 1900,
            local.tm_mon + 1,
            local.tm_mday,
            local.tm_hour,
            local.tm_min,
            local.tm_sec,
            static_cast<int>(tv.tv_usec / 1000)};
}

unsigned long CurrentThreadId() { return static_cast<unsigned long>(syscall(SYS_gettid)); }

std::string ModuleFilePath()
{
    if (g_medium != nullptr)
        return g_medium->Program;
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
    if (g_medium != nullptr) {
        // A full path, else the program's folder: the medium has no PATH.
        if (MediumFile(file.c_str()) != nullptr) {
            fullPath = file;
            return true;
        }
        std::string folder = g_medium->Program.substr(0, g_medium->Program.find_last_of("\\/") + 1);
        if (MediumFile((folder + file).c_str()) == nullptr)
            return false;
        fullPath = folder + file;
        return true;
    }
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
