#include "system/processlauncher_win32.h"

#include <vector>

#include "system/dynload_win32.h"
#include "system/handles_win32.h"
#include "system/launchrules.h"
#include "system/messagewait_win32.h"
#include "system/platform.h"
#include "system/processlist_win32.h"
#include "system/registry_win32.h"
#include "system/shellcalls_win32.h"
#include "system/tracelog.h"

namespace CProcessUtil {

namespace {

const char* const kExecute = "CProcessUtil::Execute()";

// SearchPathA into a buffer that grows to what the system asks for: an
// answer larger than the buffer is the size needed, not a path.
bool SearchFullPath(const char* folder, const char* file, std::string& fullPath, DWORD& error)
{
    std::vector<char> buffer(MAX_PATH);
    for (int tries = 0; tries < 4; ++tries) {
        char* filePart = nullptr;
        SetLastError(ERROR_SUCCESS);
        DWORD n = SearchPathA(folder, file, nullptr, static_cast<DWORD>(buffer.size()),
                              buffer.data(), &filePart);
        if (n == 0) {
            error = GetLastError();
            return false;
        }
        if (n < buffer.size()) {
            fullPath.assign(buffer.data(), n);
            return true;
        }
        buffer.resize(n + 1);
    }
    error = ERROR_INSUFFICIENT_BUFFER;
    return false;
}

bool PathExistsAsIs(const std::string& path)
{
    WIN32_FIND_DATAA found;
    sys::FindHandle find(FindFirstFileA(path.c_str(), &found));
    return find.Valid();
}

bool IsRelative(const std::string& path)
{
    bool rooted = !path.empty() && (path[0] == '\\' || path[0] == '/');
    bool drive = path.size() >= 2 && path[1] == ':';
    return !rooted && !drive;
}

std::string Combine(const std::string& folder, const std::string& name)
{
    if (folder.empty())
        return name;
    std::string path = folder;
    if (path[path.size() - 1] != '\\' && path[path.size() - 1] != ':')
        path += '\\';
    return path + name;
}

// A folder as an absolute path, relative ones taken from the current one.
std::string AbsoluteFolder(const std::string& folder)
{
    std::vector<char> buffer(MAX_PATH);
    for (int tries = 0; tries < 4; ++tries) {
        char* filePart = nullptr;
        DWORD n = ::GetFullPathNameA(folder.c_str(), static_cast<DWORD>(buffer.size()),
                                     buffer.data(), &filePart);
        if (n == 0)
            return folder;
        if (n < buffer.size())
            return std::string(buffer.data(), n);
        buffer.resize(n + 1);
    }
    return folder;
}

bool HasProgramExtension(const std::string& file)
{
    std::string name = launchrules::FileNameOf(file);
    size_t dot = name.rfind('.');
    if (dot == std::string::npos)
        return false;
    std::string extension = name.substr(dot);
    return lstrcmpiA(extension.c_str(), ".exe") == 0 || lstrcmpiA(extension.c_str(), ".com") == 0;
}

// A program file is started directly: the shell would do the same after
// much more work (measured under Wine: several times a plain start). The
// program goes as the application name and, quoted, at the head of the
// command line, so nothing in a blank-holding path or in the arguments
// can name another program. FALSE (nothing started) for anything that is
// not a program file found here; the shell then decides.
bool StartProgramFile(const std::string& file, const std::string& arguments,
                      const std::string& directory, HANDLE& process, DWORD& error)
{
    if (!HasProgramExtension(file))
        return false;
    std::string path;
    if (launchrules::HasDriveOrDirectory(file)) {
        DWORD attributes = GetFileAttributesA(file.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
            return false;
        path = file;
    } else if (!SearchFullPath(nullptr, file.c_str(), path, error)) {
        return false;
    }
    std::string commandLine = "\"" + path + "\"";
    if (!arguments.empty())
        commandLine += " " + arguments;
    // CreateProcess wants a folder, not a drive's current folder.
    std::string folder = directory;
    if (folder.size() == 2 && folder[1] == ':')
        folder += '\\';
    STARTUPINFOA startup;
    ZeroMemory(&startup, sizeof startup);
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWNORMAL;
    PROCESS_INFORMATION info;
    ZeroMemory(&info, sizeof info);
    if (!CreateProcessA(path.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr,
                        folder.empty() ? nullptr : folder.c_str(), &startup, &info)) {
        error = GetLastError();
        TraceLV1("%s CreateProcess Error = %lu", kExecute, static_cast<unsigned long>(error));
        return false;
    }
    CloseHandle(info.hThread);
    process = info.hProcess;
    return true;
}

// Documents, and programs the direct start could not take, through the
// shell: file and parameters apart, no dialog on failure.
bool StartThroughShell(const std::string& file, const std::string& arguments,
                       const std::string& directory, HANDLE& process, DWORD& error)
{
    SHELLEXECUTEINFOA launch;
    ZeroMemory(&launch, sizeof launch);
    launch.cbSize = sizeof launch;
    launch.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
    launch.lpFile = file.c_str();
    launch.lpParameters = arguments.c_str();
    launch.lpDirectory = directory.empty() ? nullptr : directory.c_str();
    launch.nShow = SW_SHOWNORMAL;
    SetLastError(ERROR_SUCCESS);
    if (!sys::ShellExecuteEx(launch)) {
        error = GetLastError();
        // Some systems answer a document without an association with
        // ERROR_BAD_EXE_FORMAT and SE_ERR_NOASSOC; it is the same case.
        if (reinterpret_cast<INT_PTR>(launch.hInstApp) == SE_ERR_NOASSOC)
            error = ERROR_NO_ASSOCIATION;
        return false;
    }
    process = launch.hProcess;
    return true;
}

struct ModuleSearch {
    const std::vector<std::string>* Names;
};

int MatchModule(const sys::ProcessRecord& record, void* context)
{
    const ModuleSearch& search = *static_cast<ModuleSearch*>(context);
    for (const std::string& name : *search.Names)
        if (launchrules::ModuleNameMatches(name, record.Name))
            return 1;
    return 0;
}

bool AnyWindowOfClass(const CMonitorList& list)
{
    for (const std::string& name : list.Names)
        if (!name.empty() && FindWindowA(name.c_str(), nullptr) != nullptr)
            return true;
    return false;
}

bool AnyWindowTitled(const CMonitorList& list)
{
    for (const std::string& name : list.Names)
        if (!name.empty() && FindWindowA(nullptr, name.c_str()) != nullptr)
            return true;
    return false;
}

}  // namespace

BOOL Execute(const char* program, const char* arguments, BOOL wait, DWORD* result)
{
    const char* args = arguments != nullptr ? arguments : "";
    TraceLV3("%s %s %s [%ld]", kExecute, program, args, static_cast<long>(wait));
    std::string file;
    if (!launchrules::ProgramFileOf(program, file)) {
        // A quote inside would let the rest of the text be read as another
        // program or as arguments: nothing is started.
        if (result != nullptr)
            *result = ERROR_INVALID_NAME;
        TraceLV1("%s ShellExecuteEx Error = %lu", kExecute,
                 static_cast<unsigned long>(ERROR_INVALID_NAME));
        return FALSE;
    }
    std::string directory = launchrules::WorkingDirectoryOf(file);

    HANDLE started = nullptr;
    DWORD error = ERROR_SUCCESS;
    if (!StartProgramFile(file, args, directory, started, error)) {
        // The direct start traced its own failure; the shell then tries.
        DWORD direct = error;
        error = ERROR_SUCCESS;
        if (!StartThroughShell(file, args, directory, started, error)) {
            if (error == ERROR_SUCCESS)
                error = direct;
            if (result != nullptr)
                *result = error;
            TraceLV1("%s ShellExecuteEx Error = %lu", kExecute, static_cast<unsigned long>(error));
            return FALSE;
        }
    }
    sys::KernelHandle process(started);
    if (wait && process && sys::WaitDispatching(process.Get(), INFINITE) == sys::kWaitQuit) {
        // The user quit while the program runs: it is let finish (ending an
        // installer half way could leave the machine broken), then the
        // caller stops; the quit stays queued for the application's loop.
        TraceLV2("%s %s: quit requested, waiting for the program to end", kExecute, program);
        sys::WaitKeepingPosted(process.Get(), INFINITE);
    }
    DWORD exitCode = 0;
    BOOL read = FALSE;
    if (process) {
        read = GetExitCodeProcess(process.Get(), &exitCode);
        if (result != nullptr)
            *result = exitCode;
    } else if (result != nullptr) {
        *result = 0;
    }
    TraceLV3("%s %s %s [%ld][%ld][%lu,%ld] end", kExecute, program, args, static_cast<long>(wait),
             1L, static_cast<unsigned long>(exitCode), static_cast<long>(read));
    return TRUE;
}

BOOL StartExecList(const std::vector<CExecEntry>& programs, BOOL wait)
{
    BOOL started = FALSE;
    for (const CExecEntry& entry : programs)
        started = Execute(entry.Program.c_str(), entry.Arguments.c_str(), wait, nullptr);
    return started;
}

BOOL FindProgramFile(const char* program, const char* directory, BOOL useAppPaths)
{
    std::string name = program != nullptr ? program : "";
    if (name.empty())
        return FALSE;
    std::string folder = directory != nullptr ? directory : "";
    // A relative name is looked for in the given folder, as the current
    // folder would be; the current folder itself is never changed (other
    // threads resolve relative names against it).
    std::string asGiven = !folder.empty() && IsRelative(name) ? Combine(folder, name) : name;
    if (PathExistsAsIs(asGiven))
        return TRUE;
    std::string found;
    DWORD error = 0;
    if (!folder.empty() && SearchFullPath(folder.c_str(), name.c_str(), found, error))
        return TRUE;
    if (SearchFullPath(nullptr, name.c_str(), found, error))
        return TRUE;
    if (!useAppPaths)
        return FALSE;
    std::string key = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\" + name;
    std::string value;
    if (ReadRegistryString(HKEY_LOCAL_MACHINE, key.c_str(), nullptr, "", value, nullptr) !=
        ERROR_SUCCESS)
        return FALSE;
    value = launchrules::UnquoteAppPath(value);
    return !value.empty() && PathExistsAsIs(value);
}

void GetFullPathName(std::string& file, const char* directory, const char* basePath)
{
    const char* kName = "CProcessUtil::GetFullPathName()";
    std::string folder = directory != nullptr ? directory : "";
    std::string base = basePath != nullptr ? basePath : "";
    if (!folder.empty()) {
        if (!base.empty() && IsRelative(folder))
            folder = Combine(launchrules::WorkingDirectoryOf(base), folder);
        folder = AbsoluteFolder(folder);
        if (!sys::IsDirectory(folder.c_str()))
            TraceApiError(ERROR_PATH_NOT_FOUND);
    }
    std::string found;
    DWORD error = 0;
    bool ok = (!folder.empty() && SearchFullPath(folder.c_str(), file.c_str(), found, error)) ||
              SearchFullPath(nullptr, file.c_str(), found, error);
    if (ok) {
        file = found;
        TraceLV3("%s SearchPath, FullPath=%s", kName, file.c_str());
    } else {
        TraceLV1("%s SearchPath Error = %ld, File=%s", kName, static_cast<long>(error),
                 file.c_str());
    }
}

// A list read from a script always has a positive interval; one built in
// code without it must not make the wait spin.
static DWORD PassInterval(const CMonitorList& list)
{
    return static_cast<DWORD>(list.Interval > 0 ? list.Interval : kDefaultMonitorInterval);
}

BOOL WaitWhileMonitored(const CMonitorList& classes, const CMonitorList& titles,
                        const CMonitorList& modules)
{
    BOOL waited = FALSE;
    for (;;) {
        DWORD interval;
        if (AnyWindowOfClass(classes))
            interval = PassInterval(classes);
        else if (AnyWindowTitled(titles))
            interval = PassInterval(titles);
        else if (IsModuleRunning(modules.Names))
            interval = PassInterval(modules);
        else
            return waited;
        waited = TRUE;
        if (sys::WaitDispatching(nullptr, interval) == sys::kWaitQuit)
            return waited;
    }
}

BOOL IsModuleRunning(const std::vector<std::string>& names)
{
    if (names.empty())
        return FALSE;
    ModuleSearch search = {&names};
    return sys::EnumProcesses(MatchModule, &search) != 0;
}

BOOL MonitorModuleNameForControlFlag(const char* program, DWORD interval)
{
    const char* kName = "CProcessUtil::MonitorModuleNameForControlFlag()";
    std::string name = launchrules::FileNameOf(program != nullptr ? program : "");
    TraceLV3("%s WaitFileName = %s", kName, name.c_str());
    std::vector<std::string> names(1, name);
    BOOL waited = FALSE;
    while (!name.empty() && IsModuleRunning(names)) {
        waited = TRUE;
        if (sys::WaitDispatching(nullptr, interval) == sys::kWaitQuit)
            break;
    }
    TraceLV3("%s WaitFileName = %s End MonitorExist=%s", kName, name.c_str(),
             waited ? "YES" : "NO");
    return waited;
}

namespace {

struct OpenWithCall {
    OpenAsFunction OpenAs;
    HWND Owner;
    const char* Document;
};

void RunOpenWith(void* context)
{
    const OpenWithCall& call = *static_cast<OpenWithCall*>(context);
    call.OpenAs(call.Owner, nullptr, call.Document, SW_SHOW);
}

}  // namespace

void ShowOpenWithDialogWith(OpenAsFunction openAs, HWND owner, const char* document)
{
    if (openAs == nullptr)
        return;
    OpenWithCall call = {openAs, owner, document != nullptr ? document : ""};
    if (!sys::CallOnOwnThread(RunOpenWith, &call))
        TraceLV1("%s %s: the dialog could not be shown", "CProcessUtil::ShowOpenWithDialog()",
                 call.Document);
}

void ShowOpenWithDialog(HWND owner, const char* document)
{
    sys::ModuleHandle shell(sys::LoadSystemLibrary("shell32.dll"));
    if (!shell)
        return;
    OpenAsFunction openAs = reinterpret_cast<OpenAsFunction>(
        reinterpret_cast<void*>(GetProcAddress(shell.Get(), "OpenAs_RunDLL")));
    ShowOpenWithDialogWith(openAs, owner, document);
}

}  // namespace CProcessUtil
