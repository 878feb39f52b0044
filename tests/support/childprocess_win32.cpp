/*
 * Starts and waits for child processes through Win32, serving this thread's messages between short
 * waits when asked, and writes Wine's per-program version setting to the registry.
 */
#include "support/childprocess_win32.h"

namespace testsupport {

void PumpFor(DWORD ms)
{
    // The unsigned difference of two tick counts stays right when the counter wraps to zero.
    DWORD start = GetTickCount();
    MSG msg;
    do {
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
        // Sleeps up to 10 ms but wakes early for new messages, so the loop neither spins nor
        // delays them.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    } while (GetTickCount() - start < ms);
}

ChildProcess::ChildProcess(const std::string& commandLine)
{
    ZeroMemory(&process_, sizeof process_);
    STARTUPINFOA startup;
    ZeroMemory(&startup, sizeof startup);
    startup.cb = sizeof startup;
    // CreateProcessA takes a non-const command line, so it gets a copy.
    std::string line = commandLine;
    started_ = CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                              &startup, &process_) != FALSE;
}

ChildProcess::~ChildProcess()
{
    if (!started_)
        return;
    // A child still running after 10 seconds is ended with code 99, so it cannot outlive the test.
    if (WaitForSingleObject(process_.hProcess, 10000) == WAIT_TIMEOUT)
        TerminateProcess(process_.hProcess, 99);
    CloseHandle(process_.hThread);
    CloseHandle(process_.hProcess);
}

DWORD ChildProcess::WaitExit(DWORD ms, bool pump)
{
    if (!started_)
        return 0xFFFFFFFF;
    DWORD start = GetTickCount();
    for (;;) {
        // Without pumping a single wait covers the whole time; with it, 10 ms slices leave room
        // for messages.
        DWORD slice = pump ? 10 : ms;
        if (WaitForSingleObject(process_.hProcess, slice) == WAIT_OBJECT_0)
            break;
        if (ms != INFINITE && GetTickCount() - start >= ms)
            return STILL_ACTIVE;
        if (pump)
            PumpFor(1);
    }
    DWORD code = 0xFFFFFFFF;
    GetExitCodeProcess(process_.hProcess, &code);
    return code;
}

bool SetWineVersion(const std::string& exeName, const char* version)
{
    std::string key = "Software\\Wine\\AppDefaults\\" + exeName;
    HKEY h;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &h,
                        nullptr) != ERROR_SUCCESS)
        return false;
    // The size of a REG_SZ value includes the closing zero, hence the 1 added.
    LONG result = RegSetValueExA(h, "Version", 0, REG_SZ, reinterpret_cast<const BYTE*>(version),
                                 static_cast<DWORD>(lstrlenA(version) + 1));
    RegCloseKey(h);
    return result == ERROR_SUCCESS;
}

DWORD RunAndWait(const std::string& commandLine)
{
    ChildProcess child(commandLine);
    return child.Started() ? child.WaitExit() : 0xFFFFFFFF;
}

}  // namespace testsupport
