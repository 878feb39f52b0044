#include "system/messagewait_win32.h"

#include "system/handles_win32.h"
#include "system/tracelog.h"

namespace sys {

namespace {

// Each thread's host lives in a thread-local slot, taken the first time a
// host is set or asked for.
DWORD HostSlot()
{
    static const DWORD slot = TlsAlloc();
    return slot;
}

IWaitHost* ThreadHost()
{
    DWORD slot = HostSlot();
    return slot != TLS_OUT_OF_INDEXES ? static_cast<IWaitHost*>(TlsGetValue(slot)) : nullptr;
}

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
    DWORD slot = HostSlot();
    if (slot == TLS_OUT_OF_INDEXES) {
        TraceLV1("%s no thread slot: waits dispatch without the host", "sys::SetWaitHost()");
        return nullptr;
    }
    IWaitHost* previous = static_cast<IWaitHost*>(TlsGetValue(slot));
    TlsSetValue(slot, host);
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
    IWaitHost* waitHost = ThreadHost();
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

namespace {

struct OwnThreadCall {
    void (*Function)(void*);
    void* Context;
};

DWORD WINAPI RunOwnThreadCall(void* parameter)
{
    const OwnThreadCall& call = *static_cast<OwnThreadCall*>(parameter);
    call.Function(call.Context);
    return 0;
}

}  // namespace

bool CallOnOwnThread(void (*function)(void* context), void* context)
{
    OwnThreadCall call = {function, context};
    DWORD id = 0;  // Windows 95 fails CreateThread without one.
    KernelHandle thread(CreateThread(nullptr, 0, RunOwnThreadCall, &call, 0, &id));
    if (!thread) {
        TraceLV1("%s CreateThread GetLastError = %lu", "sys::CallOnOwnThread()", GetLastError());
        return false;
    }
    // The call reads what the caller handed over until it ends.
    if (WaitDispatching(thread.Get(), INFINITE) == kWaitQuit)
        WaitKeepingPosted(thread.Get(), INFINITE);
    return true;
}

}  // namespace sys
