// A child process that tests start in a chosen mode:
//
//   childmodes exit CODE                      exit with CODE
//   childmodes wait MS CODE                   sleep, then exit with CODE
//   childmodes mark FILE CODE                 append its own path and command line to FILE
//   childmodes spawn MS COMMAND-LINE...       start a child, sleep MS, exit 0
//   childmodes window CLASS TITLE MS          keep a window of that class and title for MS
//   childmodes hungwindow CLASS TITLE MS      make such a window, then take no message for MS
//   childmodes load MODULE MS                 load a module and keep it for MS
//   childmodes post HWND MSG WPARAM MS        post a message to a window, then sleep MS
//   childmodes postthread THREAD MSG WPARAM MS  post a thread message, then sleep MS
//   childmodes cwd FILE                       append the current folder to FILE
//   childmodes endsession FILE                a window that logs the end-session messages
//   childmodes reboot FILE                    ask Windows to restart, log the answer
//
// Exit code 10: bad arguments; 11: the mode's system call failed.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "system/reboot_win32.h"

namespace {

std::string logFile;

void AppendLine(const std::string& file, const std::string& line)
{
    FILE* f = std::fopen(file.c_str(), "ab");
    if (f == nullptr)
        return;
    std::fprintf(f, "%s\r\n", line.c_str());
    std::fclose(f);
}

DWORD Number(const char* text) { return std::strtoul(text, nullptr, 0); }

void PumpFor(DWORD ms)
{
    DWORD start = GetTickCount();
    for (;;) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        DWORD passed = GetTickCount() - start;
        if (passed >= ms)
            return;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, ms - passed, QS_ALLINPUT);
    }
}

LRESULT CALLBACK EndSessionProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_QUERYENDSESSION) {
        AppendLine(logFile, "WM_QUERYENDSESSION");
        return TRUE;
    }
    if (message == WM_ENDSESSION) {
        AppendLine(logFile, wParam ? "WM_ENDSESSION 1" : "WM_ENDSESSION 0");
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

HWND MakeWindow(const char* className, const char* title, WNDPROC proc)
{
    WNDCLASSA wc;
    ZeroMemory(&wc, sizeof wc);
    wc.lpfnWndProc = proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = className;
    RegisterClassA(&wc);
    return CreateWindowA(className, title, WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr,
                         wc.hInstance, nullptr);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return 10;
    std::string mode = argv[1];
    if (mode == "exit" && argc == 3)
        return static_cast<int>(Number(argv[2]));
    if (mode == "wait" && argc == 4) {
        Sleep(Number(argv[2]));
        return static_cast<int>(Number(argv[3]));
    }
    if (mode == "mark" && argc >= 4) {
        char path[MAX_PATH];
        GetModuleFileNameA(nullptr, path, MAX_PATH);
        AppendLine(argv[2], std::string(path) + "|" + GetCommandLineA());
        return static_cast<int>(Number(argv[3]));
    }
    if (mode == "spawn" && argc >= 4) {
        std::string line;
        for (int i = 3; i < argc; ++i) {
            if (i > 3)
                line += ' ';
            bool quote = std::strchr(argv[i], ' ') != nullptr;
            line += quote ? "\"" + std::string(argv[i]) + "\"" : std::string(argv[i]);
        }
        STARTUPINFOA startup;
        ZeroMemory(&startup, sizeof startup);
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process;
        if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                            &startup, &process))
            return 11;
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        Sleep(Number(argv[2]));
        return 0;
    }
    if (mode == "window" && argc == 5) {
        if (MakeWindow(argv[2], argv[3], DefWindowProcA) == nullptr)
            return 11;
        PumpFor(Number(argv[4]));
        return 0;
    }
    if (mode == "hungwindow" && argc == 5) {
        if (MakeWindow(argv[2], argv[3], DefWindowProcA) == nullptr)
            return 11;
        Sleep(Number(argv[4]));
        return 0;
    }
    if (mode == "load" && argc == 4) {
        if (LoadLibraryA(argv[2]) == nullptr)
            return 11;
        Sleep(Number(argv[3]));
        return 0;
    }
    if (mode == "post" && argc == 6) {
        HWND window = reinterpret_cast<HWND>(static_cast<uintptr_t>(Number(argv[2])));
        if (!PostMessageA(window, Number(argv[3]), Number(argv[4]), 0))
            return 11;
        Sleep(Number(argv[5]));
        return 0;
    }
    if (mode == "postthread" && argc == 6) {
        if (!PostThreadMessageA(Number(argv[2]), Number(argv[3]), Number(argv[4]), 0))
            return 11;
        Sleep(Number(argv[5]));
        return 0;
    }
    if (mode == "cwd" && argc == 3) {
        char folder[MAX_PATH];
        GetCurrentDirectoryA(MAX_PATH, folder);
        AppendLine(argv[2], folder);
        return 0;
    }
    if (mode == "endsession" && argc == 3) {
        logFile = argv[2];
        if (MakeWindow("ChildModesEndSession", "end session", EndSessionProc) == nullptr)
            return 11;
        AppendLine(logFile, "ready");
        PumpFor(60000);
        AppendLine(logFile, "timeout");
        return 0;
    }
    if (mode == "reboot" && argc == 3) {
        BOOL accepted = CProcessUtil::Reboot();
        AppendLine(argv[2], accepted ? "Reboot 1" : "Reboot 0");
        PumpFor(30000);
        return 0;
    }
    return 10;
}
