#include "system/messagewait_win32.h"

namespace sys {

namespace {

IWaitHost* waitHost = nullptr;

void DispatchPlain(MSG& msg)
{
    if (msg.hwnd == nullptr)
        return;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
}

}  // namespace

IWaitHost* SetWaitHost(IWaitHost* host)
{
    IWaitHost* previous = waitHost;
    waitHost = host;
    return previous;
}

bool QuitPending()
{
    MSG msg;
    return PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE) != FALSE;
}

WaitResult WaitKeepingPosted(HANDLE handle, DWORD timeout)
{
    DWORD start = GetTickCount();
    for (;;) {
        DWORD left = INFINITE;
        if (timeout != INFINITE) {
            DWORD passed = GetTickCount() - start;
            if (passed >= timeout)
                return kWaitTimedOut;
            left = timeout - passed;
        }
        DWORD count = handle != nullptr ? 1 : 0;
        DWORD woke = MsgWaitForMultipleObjects(count, handle != nullptr ? &handle : nullptr, FALSE,
                                               left, QS_SENDMESSAGE);
        if (count == 1 && woke == WAIT_OBJECT_0)
            return kWaitSignalled;
        if (woke == WAIT_TIMEOUT)
            return kWaitTimedOut;
        if (woke == WAIT_FAILED)
            return kWaitFailed;
        // A look at the queue delivers the sent messages and removes nothing.
        MSG msg;
        PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
    }
}

WaitResult WaitDispatching(HANDLE handle, DWORD timeout)
{
    DWORD start = GetTickCount();
    for (;;) {
        // Drain first: MsgWaitForMultipleObjects wakes only for input that
        // arrived after the last look at the queue.
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                int code = static_cast<int>(msg.wParam);
                if (waitHost != nullptr)
                    waitHost->OnQuitDuringWait(code);
                PostQuitMessage(code);
                return kWaitQuit;
            }
            if (waitHost != nullptr)
                waitHost->DispatchWaitMessage(msg);
            else
                DispatchPlain(msg);
        }
        DWORD left = INFINITE;
        if (timeout != INFINITE) {
            DWORD passed = GetTickCount() - start;
            if (passed >= timeout)
                return kWaitTimedOut;
            left = timeout - passed;
        }
        DWORD count = handle != nullptr ? 1 : 0;
        DWORD woke = MsgWaitForMultipleObjects(count, handle != nullptr ? &handle : nullptr, FALSE,
                                               left, QS_ALLINPUT);
        if (count == 1 && woke == WAIT_OBJECT_0)
            return kWaitSignalled;
        if (woke == WAIT_TIMEOUT)
            return kWaitTimedOut;
        if (woke == WAIT_FAILED)
            return kWaitFailed;
        // WAIT_OBJECT_0 + count: messages arrived.
    }
}

}  // namespace sys
