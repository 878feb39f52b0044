#include "system/platform.h"

#include <sys/time.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>

namespace sys {

static unsigned g_codePage = 1252;

void SetNativeCodePage(unsigned codePage) { g_codePage = codePage; }

bool IsLeadByte(unsigned char c)
{
    // Shift-JIS lead bytes, as code page 932 defines them.
    if (g_codePage == 932)
        return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
    return false;
}

bool ReadWholeFile(const char* path, std::string& data)
{
    data.clear();
    FILE* file = std::fopen(path, "rb");
    if (file == nullptr)
        return false;
    bool ok = false;
    if (std::fseek(file, 0, SEEK_END) == 0) {
        long size = std::ftell(file);
        if (size >= 0 && std::fseek(file, 0, SEEK_SET) == 0) {
            data.resize(static_cast<size_t>(size));
            ok = size == 0 || std::fread(&data[0], 1, data.size(), file) == data.size();
        }
    }
    std::fclose(file);
    if (!ok)
        data.clear();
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
