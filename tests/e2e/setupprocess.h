// The real SETUP.EXE under Wine, started as a user would start it: copies
// of the program, its windows, its trace log and the keyboard.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "support/childprocess_win32.h"
#include "support/testsupport.h"

namespace e2e {

// A path the build wrote with forward slashes, as Windows spells it.
inline std::string WindowsPath(std::string path)
{
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}

inline std::string SetupExe() { return WindowsPath(SETUP_EXE_PATH); }

inline std::string WindowsLog(const char* baseName)
{
    char dir[MAX_PATH];
    GetWindowsDirectoryA(dir, MAX_PATH);
    return std::string(dir) + "\\" + baseName + ".log";
}

// A copy of the program under its own folder and name, beside a script of
// one panel (without a script the program shows its information file error
// and ends).
inline std::string CopyProgram(const testsupport::TempDir& dir, const char* name)
{
    std::string target = dir.File(name);
    EXPECT_TRUE(CopyFileA(SetupExe().c_str(), target.c_str(), FALSE)) << target;
    testsupport::WriteFile(dir.File("SETUP.OIF"),
                           "[Main]\r\nDefPanelSection = Start\r\n\r\n[Start]\r\n"
                           "TitleString = \"Start\"\r\n");
    return target;
}

// The program under test, started as the user starts it, with arguments.
class Child : public testsupport::ChildProcess {
public:
    explicit Child(const std::string& exe, const std::string& arguments = std::string())
        : ChildProcess("\"" + exe + "\"" + (arguments.empty() ? "" : " " + arguments))
    {
    }
    // While waiting this thread serves its own windows: the program may send
    // to them (focus changes).
    DWORD WaitExit(DWORD ms) { return ChildProcess::WaitExit(ms, true); }
};

// An environment variable of this process (and so of the children it
// starts) for the life of the object.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const char* value) : name_(name)
    {
        char old[512] = "";
        DWORD n = GetEnvironmentVariableA(name, old, sizeof old);
        had_ = n != 0 && n < sizeof old;
        old_ = old;
        SetEnvironmentVariableA(name, value);
    }
    ~ScopedEnvironment() { SetEnvironmentVariableA(name_.c_str(), had_ ? old_.c_str() : nullptr); }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::string name_;
    bool had_;
    std::string old_;
};

struct FindArgs {
    DWORD pid;
    bool panel;  // the 640 x 480 panel, else a message dialog or box
    HWND found;
};

inline BOOL CALLBACK FindProc(HWND hwnd, LPARAM lParam)
{
    FindArgs* args = reinterpret_cast<FindArgs*>(lParam);
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    char cls[64] = "";
    GetClassNameA(hwnd, cls, sizeof cls);
    if (pid != args->pid || std::string(cls) != "#32770" || !IsWindowVisible(hwnd))
        return TRUE;
    RECT r;
    GetWindowRect(hwnd, &r);
    // A licence dialog is as large as the panel, but the panel owns it.
    bool panel =
        r.right - r.left == 640 && r.bottom - r.top == 480 && GetWindow(hwnd, GW_OWNER) == nullptr;
    if (panel == args->panel) {
        args->found = hwnd;
        return FALSE;
    }
    return TRUE;
}

// The visible panel (or message box) of the process, NULL when none
// appeared within ms.
inline HWND WaitForWindow(DWORD pid, bool panel, DWORD ms = 15000)
{
    DWORD start = GetTickCount();
    do {
        FindArgs args = {pid, panel, nullptr};
        EnumWindows(FindProc, reinterpret_cast<LPARAM>(&args));
        if (args.found != nullptr)
            return args.found;
        testsupport::PumpFor(20);
    } while (GetTickCount() - start < ms);
    return nullptr;
}

inline void PressControl(bool down)
{
    INPUT input;
    ZeroMemory(&input, sizeof input);
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = VK_CONTROL;
    input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
    SendInput(1, &input, sizeof input);
}

inline void PressKeys(const std::vector<WORD>& keys)
{
    std::vector<INPUT> inputs;
    for (size_t i = 0; i < keys.size() * 2; ++i) {
        INPUT input;
        ZeroMemory(&input, sizeof input);
        input.type = INPUT_KEYBOARD;
        bool up = i >= keys.size();
        input.ki.wVk = up ? keys[keys.size() * 2 - 1 - i] : keys[i];
        input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
        inputs.push_back(input);
    }
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

// Closes the panel as Escape or the close box would.
inline DWORD ClosePanel(Child& child, HWND panel)
{
    PostMessageA(panel, WM_COMMAND, IDCANCEL, 0);
    return child.WaitExit(15000);
}

// The trace log of SETUP.EXE, empty when there is none.
inline std::string ReadLog()
{
    std::string text;
    testsupport::ReadFile(WindowsLog("SETUP"), text);
    return text;
}

}  // namespace e2e
