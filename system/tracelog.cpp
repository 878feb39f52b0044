#include "system/tracelog.h"

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <memory>
#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

#include "system/mbcs.h"
#include "system/platform.h"
#include "system/textformat.h"

const char* const kTraceSeparator = "****************************************";

namespace {

#ifdef _WIN32
const char kPathSep = '\\';
#else
const char kPathSep = '/';
#endif

std::atomic<bool> g_enabled(false);

// The lock and the cached names exist before any other static object is
// constructed (a static constructor may trace) and are destroyed last.
sys::Lock g_lock __attribute__((init_priority(101)));

// Filled on the first written line, under the lock, and kept for the process.
std::string g_programFileName __attribute__((init_priority(101)));
std::string g_logPath __attribute__((init_priority(101)));

void ComputePaths()
{
    if (!g_logPath.empty())
        return;
    std::string module = sys::ModuleFilePath();
    size_t sep = mbcs::FindLastOf(module, "\\/:");
    std::string fileName = sep == std::string::npos ? module : module.substr(sep + 1);
    size_t dot = mbcs::FindLastOf(fileName, ".");
    std::string baseName = dot == std::string::npos ? fileName : fileName.substr(0, dot);
    std::string dir = sys::WindowsDirectory();
    if (!dir.empty() && !mbcs::EndsWithChar(dir, kPathSep))
        dir += kPathSep;
    g_programFileName = fileName;
    g_logPath = dir + baseName + ".log";
}

// Writing a line opens and closes the log file, which sets the system's
// last error; the caller's next GetLastError must still see its own.
class LastErrorKeeper {
public:
#ifdef _WIN32
    LastErrorKeeper() : error_(GetLastError()) {}
    ~LastErrorKeeper() { SetLastError(error_); }
#else
    LastErrorKeeper() : error_(errno) {}
    ~LastErrorKeeper() { errno = error_; }
#endif
    LastErrorKeeper(const LastErrorKeeper&) = delete;
    LastErrorKeeper& operator=(const LastErrorKeeper&) = delete;

private:
#ifdef _WIN32
    DWORD error_;
#else
    int error_;
#endif
};

#ifdef _WIN32
// Another program reading the log without letting others write (an
// editor, a support tool) makes the open fail for a moment with a sharing
// violation: the open is tried again, a little longer each time, for at
// most about a second, before the line is given up.
const int kOpenTries = 12;

HANDLE OpenForAppending(const std::string& path)
{
    DWORD pause = 1;
    for (int attempt = 1;; ++attempt) {
        HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE)
            return file;
        DWORD error = GetLastError();
        if ((error != ERROR_SHARING_VIOLATION && error != ERROR_LOCK_VIOLATION) ||
            attempt >= kOpenTries)
            return INVALID_HANDLE_VALUE;
        Sleep(pause);
        if (pause < 200)
            pause *= 2;
    }
}

// One line, with the CR LF a text-mode file would get, at the end of what
// earlier lines and runs wrote.
void AppendLine(const std::string& path, const std::string& line)
{
    HANDLE file = OpenForAppending(path);
    if (file == INVALID_HANDLE_VALUE)
        return;
    std::string text = line + "\r\n";
    SetFilePointer(file, 0, nullptr, FILE_END);
    DWORD written = 0;
    WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(file);
}
#else
void AppendLine(const std::string& path, const std::string& line)
{
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "a"), std::fclose);
    if (file)
        std::fprintf(file.get(), "%s\n", line.c_str());
}
#endif

void WriteLine(const char* level, const char* format, va_list args)
{
    if (!g_enabled.load())
        return;
    LastErrorKeeper keepError;
    sys::LockGuard hold(g_lock);

    char message[trace_detail::kMessageMax + 1];
    // msvcrt's _vsnprintf leaves no terminator when it cuts; terminate always.
#ifdef _WIN32
    int n = _vsnprintf(message, trace_detail::kMessageMax, format, args);
#else
    int n = vsnprintf(message, trace_detail::kMessageMax + 1, format, args);
#endif
    message[trace_detail::kMessageMax] = '\0';
    std::string text(message);
    if (n < 0 || n > trace_detail::kMessageMax)
        mbcs::TrimPartialChar(text);

    sys::LocalTime t = sys::GetLocalTimeNow();
    char stamp[32];
    sys::FormatText(stamp, sizeof stamp, "%04d/%02d/%02d %02d:%02d:%02d.%03d", t.year, t.month,
                    t.day, t.hour, t.minute, t.second, t.milliseconds);
    unsigned long threadId = sys::CurrentThreadId();
    ComputePaths();

    char head[160];
    sys::FormatText(head, sizeof head, "%s %s [0x%04lX]%s: ", stamp, g_programFileName.c_str(),
                    threadId, level);
    AppendLine(g_logPath, head + text);
}

}  // namespace

#define DEFINE_TRACE_LEVEL(name, tag)  \
    void name(const char* format, ...) \
    {                                  \
        va_list args;                  \
        va_start(args, format);        \
        WriteLine(tag, format, args);  \
        va_end(args);                  \
    }

DEFINE_TRACE_LEVEL(TraceLV1, "LV1")
DEFINE_TRACE_LEVEL(TraceLV2, "LV2")
DEFINE_TRACE_LEVEL(TraceLV3, "LV3")
DEFINE_TRACE_LEVEL(TraceLV4, "LV4")

void TraceApiError(unsigned long code)
{
    if (!g_enabled.load() || code == 0)
        return;
    std::string text = sys::SystemErrorText(code);
    if (text.empty())
        text = "(no system message for this code)";
    TraceLV1("APIERROR [0x%08lX] %s", code, text.c_str());
}

void EnableTrace() { g_enabled.store(true); }

bool IsTraceEnabled() { return g_enabled.load(); }
