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

// Waits for the handle (none when null) or for messages of wakeMask, within
// what is left of timeout since start. True when messages arrived; otherwise
// result says how the wait ended.
static bool WaitForMessages(HANDLE handle, DWORD start, DWORD timeout, DWORD wakeMask,
                            WaitResult& result)
{
    DWORD left = INFINITE;
    if (timeout != INFINITE) {
        DWORD passed = GetTickCount() - start;
        if (passed >= timeout) {
            result = kWaitTimedOut;
            return false;
        }
        left = timeout - passed;
    }
    DWORD count = handle != nullptr ? 1 : 0;
    DWORD woke = MsgWaitForMultipleObjects(count, handle != nullptr ? &handle : nullptr, FALSE,
                                           left, wakeMask);
    if (count == 1 && woke == WAIT_OBJECT_0)
        result = kWaitSignalled;
    else if (woke == WAIT_TIMEOUT)
        result = kWaitTimedOut;
    else if (woke == WAIT_FAILED)
        result = kWaitFailed;
    else
        return true;  // WAIT_OBJECT_0 + count: messages arrived.
    return false;
}

WaitResult WaitKeepingPosted(HANDLE handle, DWORD timeout)
{
    DWORD start = GetTickCount();
    for (;;) {
        WaitResult result;
        if (!WaitForMessages(handle, start, timeout, QS_SENDMESSAGE, result))
            return result;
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
        WaitResult result;
        if (!WaitForMessages(handle, start, timeout, QS_ALLINPUT, result))
            return result;
    }
}

}  // namespace sys
