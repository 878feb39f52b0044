#include "support/childprocess_win32.h"

namespace testsupport {

void PumpFor(DWORD ms)
{
    DWORD start = GetTickCount();
    MSG msg;
    do {
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    } while (GetTickCount() - start < ms);
}

ChildProcess::ChildProcess(const std::string& commandLine)
{
    ZeroMemory(&process_, sizeof process_);
    STARTUPINFOA startup;
    ZeroMemory(&startup, sizeof startup);
    startup.cb = sizeof startup;
    std::string line = commandLine;
    started_ = CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                              &startup, &process_) != FALSE;
}

ChildProcess::~ChildProcess()
{
    if (!started_)
        return;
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

DWORD RunAndWait(const std::string& commandLine)
{
    ChildProcess child(commandLine);
    return child.Started() ? child.WaitExit() : 0xFFFFFFFF;
}

}  // namespace testsupport
