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

    char thread[24];
    sys::FormatText(thread, sizeof thread, " [0x%04lX]", threadId);
    std::string line = std::string(stamp) + ' ' + g_programFileName + thread + level + ": " + text;
    line += '\n';

    // Text mode: each line ends with CR LF on disk.
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(g_logPath.c_str(), "a"), std::fclose);
    if (file)
        std::fputs(line.c_str(), file.get());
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
