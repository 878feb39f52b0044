// Running the real SETUP.EXE the way a user does: a copy of the program in
// a folder of its own beside the scripts of a test, its trace log read
// while it runs, its windows found by process, and keys pressed through
// the X display (xdotool) as a person presses them.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "resources/resource.h"
#include "support/childprocess_win32.h"
#include "support/testsupport.h"
#include "e2e/setupprocess.h"

namespace setuprun {

using e2e::SetupExe;

inline std::string WindowsFile(const std::string& name)
{
    char dir[MAX_PATH];
    GetWindowsDirectoryA(dir, MAX_PATH);
    return std::string(dir) + "\\" + name;
}

// Reads a file that another process may be appending to.
inline bool ReadShared(const std::string& path, std::string& text)
{
    text.clear();
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    char buffer[4096];
    DWORD read = 0;
    while (::ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read != 0)
        text.append(buffer, read);
    CloseHandle(file);
    return true;
}

// Dispatches this thread's messages until done() holds; false after ms.
inline bool PumpUntil(const std::function<bool()>& done, DWORD ms = 15000)
{
    DWORD start = GetTickCount();
    while (!done()) {
        if (GetTickCount() - start >= ms)
            return false;
        testsupport::PumpFor(20);
    }
    return true;
}

inline std::string HostPath(const std::string& windowsPath)
{
    std::string path = windowsPath;
    if (path.size() >= 2 && (path[0] == 'Z' || path[0] == 'z') && path[1] == ':')
        path = path.substr(2);
    for (char& c : path)
        if (c == '\\')
            c = '/';
    return path;
}

// Runs a command of the host (Wine starts host programs but gives no
// handle to wait on: the command leaves its exit code in a file).
inline int RunHost(const std::string& command, DWORD ms = 20000)
{
    static int serial = 0;
    char name[64];
    std::snprintf(name, sizeof name, "e2e-host-%lu-%d.done", GetCurrentProcessId(), ++serial);
    std::string marker = testsupport::BinPath(name);
    DeleteFileA(marker.c_str());
    std::string line =
        "/bin/sh -c \"(" + command + ") >/dev/null 2>&1; echo $? > '" + HostPath(marker) + "'\"";
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    std::vector<char> buffer(line.begin(), line.end());
    buffer.push_back('\0');
    if (!CreateProcessA(nullptr, buffer.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process))
        return -1;
    if (process.hProcess != nullptr)
        CloseHandle(process.hProcess);
    if (process.hThread != nullptr)
        CloseHandle(process.hThread);
    std::string code;
    if (!PumpUntil([&] { return ReadShared(marker, code) && !code.empty(); }, ms))
        return -1;
    DeleteFileA(marker.c_str());
    return std::atoi(code.c_str());
}

// A key as a person presses it, to whatever window has the focus.
inline int PressKey(const char* key) { return RunHost(std::string("xdotool key ") + key); }

// A folder with a copy of the program and the test's scripts; the program
// file's name names its trace log (<WINDIR>\<name>.log).
class Medium {
public:
    explicit Medium(const std::string& programName = "SETUP.EXE") : name_(programName)
    {
        CopyFileA(SetupExe().c_str(), dir_.File(programName).c_str(), FALSE);
        std::string base = programName.substr(0, programName.rfind('.'));
        log_ = WindowsFile(base + ".log");
        DeleteFileA(log_.c_str());
    }
    ~Medium() { DeleteFileA(log_.c_str()); }

    // Writes a file of the medium; folders on the way are made.
    bool Write(const std::string& relative, const std::string& text)
    {
        std::string path = dir_.File(relative);
        for (size_t i = dir_.Path().size() + 1; i < path.size(); ++i)
            if (path[i] == '\\')
                CreateDirectoryA(path.substr(0, i).c_str(), nullptr);
        return testsupport::WriteFile(path, text);
    }
    std::string File(const std::string& relative) const { return dir_.File(relative); }
    std::string Program() const { return dir_.File(name_); }
    const std::string& Log() const { return log_; }
    std::string LogText() const
    {
        std::string text;
        ReadShared(log_, text);
        return text;
    }
    // Waits until the trace log holds text (after from, a position in it).
    bool WaitForLog(const std::string& text, DWORD ms = 15000, size_t from = 0) const
    {
        return PumpUntil(
            [&] {
                std::string log = LogText();
                return log.size() > from && log.find(text, from) != std::string::npos;
            },
            ms);
    }

private:
    testsupport::TempDir dir_;
    std::string name_;
    std::string log_;
};

inline void PressControl(bool down)
{
    INPUT input;
    ZeroMemory(&input, sizeof input);
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = VK_CONTROL;
    input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
    SendInput(1, &input, sizeof input);
}

// The program started from its folder with arguments. Traced: Control is
// held while it starts (the program then traces its whole run) and let go
// once its log exists.
class SetupRun : public testsupport::ChildProcess {
public:
    SetupRun(const Medium& medium, const std::string& arguments, bool traced = true)
        : ChildProcess(Start(medium, arguments, traced))
    {
        if (traced) {
            PumpUntil([&] { return testsupport::FileExists(medium.Log()); }, 10000);
            PressControl(false);
        }
    }
    DWORD WaitExit(DWORD ms) { return ChildProcess::WaitExit(ms, true); }

private:
    static std::string Start(const Medium& medium, const std::string& arguments, bool traced)
    {
        if (traced)
            PressControl(true);
        return "\"" + medium.Program() + "\"" + (arguments.empty() ? "" : " " + arguments);
    }
};

// The visible panel (or message box) of the process.
using e2e::WaitForWindow;

// Clicks Button1 to Button5 of the panel as their controls report a click.
inline void ClickButton(HWND panel, int number)
{
    PostMessageA(panel, WM_COMMAND, MAKEWPARAM(IDC_BUTTON_1 + number - 1, BN_CLICKED), 0);
}

// Closes the panel as Escape or the close box would.
// While the chain before still holds the dialog lock the program refuses
// the close with a beep, as it would a person's; close again until it ends.
inline DWORD ClosePanel(SetupRun& run, HWND panel)
{
    DWORD code = STILL_ACTIVE;
    for (int attempt = 0; attempt < 15 && code == STILL_ACTIVE; ++attempt) {
        PostMessageA(panel, WM_COMMAND, IDCANCEL, 0);
        code = run.WaitExit(1000);
    }
    return code;
}

// The start of most runs: the program has started and shows its panel
// window, which has opened section (none asked for when it is empty) and,
// with shown, has been shown once. panel receives the window. A failure
// names the step that did not come, with the trace log.
inline ::testing::AssertionResult ShowsFirstPanel(const SetupRun& run, const Medium& medium,
                                                  const std::string& section, HWND& panel,
                                                  bool shown = false)
{
    panel = nullptr;
    if (!run.Started())
        return ::testing::AssertionFailure() << "SETUP.EXE did not start";
    panel = WaitForWindow(run.Pid(), true);
    if (panel == nullptr)
        return ::testing::AssertionFailure() << "no panel appeared\n" << medium.LogText();
    if (!section.empty() && !medium.WaitForLog("!CHANGEPANEL! " + section))
        return ::testing::AssertionFailure() << "the panel " << section << " did not open\n"
                                             << medium.LogText();
    if (shown && !medium.WaitForLog("CSetupDlg::OnDialogShow()"))
        return ::testing::AssertionFailure() << "the panel " << section << " was never shown\n"
                                             << medium.LogText();
    return ::testing::AssertionSuccess();
}

// Clicks a button and waits until the program has taken the click: a click
// that comes while the chain before still holds the dialog lock is refused
// (a beep, nothing traced), so it is made again. A taken click writes the
// lock's trace line.
inline bool ClickButtonTaken(const Medium& medium, HWND panel, int number)
{
    const std::string lockLine = "CSetupApp::DlgLock()";
    for (int attempt = 0; attempt < 20; ++attempt) {
        std::string log = medium.LogText();
        size_t before = 0;
        for (size_t at = log.find(lockLine); at != std::string::npos;
             at = log.find(lockLine, at + 1))
            ++before;
        ClickButton(panel, number);
        for (int wait = 0; wait < 40; ++wait) {
            testsupport::PumpFor(50);
            log = medium.LogText();
            size_t now = 0;
            for (size_t at = log.find(lockLine); at != std::string::npos;
                 at = log.find(lockLine, at + 1))
                ++now;
            if (now > before)
                return true;
        }
    }
    return false;
}

}  // namespace setuprun
