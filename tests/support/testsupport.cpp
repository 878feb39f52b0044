/*
 * Gives the tests scratch folders, whole-file reads and writes, fixture paths, a code page switch
 * and a thread runner, on Win32 calls or on POSIX ones. A TempDir makes its folder in the
 * constructor and empties it in the destructor; on Windows a file still open there can keep the
 * folder from being removed. TraceLogPath derives the log's name from the running program, so a
 * test can empty that log before a run and read it afterwards.
 */
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#ifdef _WIN32
#include <windows.h>
#else
#include <thread>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "system/platform.h"

namespace testsupport {

static const char kSep =
#ifdef _WIN32
    '\\';
#else
    '/';
#endif

// Either slash becomes kSep, so a/b\c turns into a\b\c on Windows and a/b/c elsewhere.
static std::string Native(std::string path)
{
    for (char& c : path)
        if (c == '/' || c == '\\')
            c = kSep;
    return path;
}

TempDir::TempDir()
{
#ifdef _WIN32
    char base[MAX_PATH] = "";
    GetTempPathA(MAX_PATH, base);
    // Shared by every TempDir of the process and raised atomically, so two threads get different
    // numbers; the process id keeps test programs running side by side apart.
    static LONG counter = 0;
    // A name may be taken already; a folder that cannot be made at all
    // (missing or read-only) must not keep the test here for good.
    for (int attempt = 0; attempt < kAttempts && !made_; ++attempt) {
        char name[MAX_PATH];
        wsprintfA(name, "%ssetuptest_%lu_%ld", base, GetCurrentProcessId(),
                  InterlockedIncrement(&counter));
        path_ = name;
        // Creating fails when the name exists, so success means the folder is new and ours. path_
        // is set first so that the failure message can name the last try.
        made_ = CreateDirectoryA(name, nullptr) != FALSE;
    }
#else
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern =
        std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/setuptest_XXXXXX";
    // mkdtemp writes the chosen letters over the X's in the string itself, so path_ must be copied
    // after the call.
    made_ = mkdtemp(&pattern[0]) != nullptr;
    path_ = pattern;
#endif
    if (!made_)
        ADD_FAILURE() << "TempDir: no folder could be made, last tried " << path_;
}

TempDir::~TempDir()
{
    // A name that could not be made may be somebody else's folder, so nothing in it is touched.
    if (!made_)
        return;
#ifdef _WIN32
    std::string pattern = path_ + "\\*";
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA(pattern.c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            std::string name = data.cFileName;
            if (name == "." || name == "..")
                continue;
            std::string full = path_ + "\\" + name;
            // DeleteFileA refuses a read-only file, so the attribute goes first. data still holds
            // the old attributes for the folder check below. Only one level is emptied: a
            // subfolder with contents stays, and the outer folder with it.
            SetFileAttributesA(full.c_str(), FILE_ATTRIBUTE_NORMAL);
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveDirectoryA(full.c_str());
            else
                DeleteFileA(full.c_str());
        } while (FindNextFileA(find, &data));
        FindClose(find);
    }
    RemoveDirectoryA(path_.c_str());
#else
    DIR* dir = opendir(path_.c_str());
    if (dir != nullptr) {
        while (dirent* entry = readdir(dir)) {
            std::string name = entry->d_name;
            if (name != "." && name != "..")
                unlink((path_ + "/" + name).c_str());
        }
        closedir(dir);
    }
    rmdir(path_.c_str());
#endif
}

std::string TempDir::File(const std::string& name) const { return path_ + kSep + name; }

bool WriteFile(const std::string& path, const std::string& bytes)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose comes first in the expression so that the file is closed even after a short write;
    // buffered bytes may fail to reach the disk only here.
    return std::fclose(file) == 0 && ok;
}

bool ReadFile(const std::string& path, std::string& bytes)
{
#ifdef _WIN32
    // Shared for writing and deleting: a program that writes the file
    // meanwhile (a trace log) must not find it locked by the test.
    bytes.clear();
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    char buffer[4096];
    DWORD read = 0;
    bool ok = true;
    // A successful read of zero bytes is the end of the file. The leading :: picks the Win32 call
    // over this namespace's function of the same name. After a failed read, bytes keeps what
    // arrived before it.
    while ((ok = ::ReadFile(file, buffer, sizeof buffer, &read, nullptr) != FALSE) && read != 0)
        bytes.append(buffer, read);
    CloseHandle(file);
    return ok;
#else
    return sys::ReadWholeFile(path.c_str(), bytes);
#endif
}

bool FileExists(const std::string& path)
{
    // Existence is judged by opening for reading, so a file that cannot be opened counts as
    // absent.
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    std::fclose(file);
    return true;
}

void RemoveFile(const std::string& path) { std::remove(path.c_str()); }

std::string DataPath(const std::string& relative)
{
    return Native(std::string(TEST_DATA_DIR) + "/" + relative);
}

std::string BinPath(const std::string& relative)
{
    return Native(std::string(TEST_BIN_DIR) + "/" + relative);
}

static bool Use932()
{
#ifdef _WIN32
    return GetACP() == 932;
#else
    sys::SetNativeCodePage(932);
    return true;
#endif
}

// The old state is read in the initializer, before Use932 can change it. 0x81 is a lead byte in
// 932 but not in 1252, the page the destructor otherwise goes back to.
CodePage932::CodePage932() : wasActive_(sys::IsLeadByte(0x81)) { active = Use932(); }

CodePage932::~CodePage932()
{
#ifndef _WIN32
    sys::SetNativeCodePage(wasActive_ ? 932 : 1252);
#endif
}

// "a\r\n\nb" gives "a", "" and "b": empty lines inside the text are kept. A CR with no LF after it
// stays in its line.
std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::string line;
    for (char c : text) {
        if (c == '\n') {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

#ifdef _WIN32
struct ThreadStart {
    void (*fn)(int);
    int index;
};

static DWORD WINAPI ThreadMain(void* param)
{
    ThreadStart* start = static_cast<ThreadStart*>(param);
    start->fn(start->index);
    return 0;
}
#endif

void RunOnThreads(int count, void (*fn)(int))
{
#ifdef _WIN32
    // Sized up front because each thread gets a pointer to its element; growing the vector would
    // move them. It must also outlive the wait below.
    std::vector<ThreadStart> starts(count);
    std::vector<HANDLE> threads;
    for (int i = 0; i < count; ++i) {
        starts[i] = {fn, i};
        threads.push_back(CreateThread(nullptr, 0, ThreadMain, &starts[i], 0, nullptr));
    }
    // One call waits for at most MAXIMUM_WAIT_OBJECTS (64) handles, which bounds count on Windows.
    WaitForMultipleObjects(static_cast<DWORD>(threads.size()), threads.data(), TRUE, INFINITE);
    for (HANDLE h : threads)
        CloseHandle(h);
#else
    std::vector<std::thread> threads;
    for (int i = 0; i < count; ++i)
        threads.emplace_back(fn, i);
    for (std::thread& t : threads)
        t.join();
#endif
}

std::string TraceLogPath()
{
    std::string module = sys::ModuleFilePath();
    size_t sep = module.find_last_of("\\/");
    std::string base = module.substr(sep == std::string::npos ? 0 : sep + 1);
    // Only the last extension goes: C:\T\a.b.exe gives a.b, and with C:\WINDOWS as the folder the
    // log is C:\WINDOWS\a.b.log.
    size_t dot = base.find_last_of('.');
    if (dot != std::string::npos)
        base.erase(dot);
    std::string dir = sys::WindowsDirectory();
    if (!dir.empty() && dir.back() != kSep)
        dir += kSep;
    return dir + base + ".log";
}

}  // namespace testsupport
