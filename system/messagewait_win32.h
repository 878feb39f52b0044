// Waiting on the application thread while its window messages keep
// flowing: a wait for a process handle, or for a pause between two polls,
// that dispatches every message arriving meanwhile and wakes as soon as
// one arrives (MsgWaitForMultipleObjects; never a sleep or a short poll).
//
// A WM_QUIT taken from the queue during a wait ends the wait and is posted
// again before the wait returns, so the loop that owns the thread still
// sees it and the program can end; the host hears of it first.
#pragma once

#include <windows.h>

namespace sys {

// What the waiting code needs from the application that owns the thread.
// The controller installs one on its thread; a thread without one has its
// messages translated and dispatched to their windows, and its thread
// messages dropped.
class IWaitHost {
public:
    virtual ~IWaitHost() {}
    // Handles one message taken from the queue (the application's pump:
    // thread messages, pre-translation, dispatch).
    virtual void DispatchWaitMessage(MSG& msg) = 0;
    // A WM_QUIT arrived during a wait (it is posted again afterwards).
    virtual void OnQuitDuringWait(int exitCode) = 0;
};

// Sets the host for the calling thread's waits; waits on any other thread
// never use it. NULL restores the plain dispatch. Returns the thread's
// previous one.
IWaitHost* SetWaitHost(IWaitHost* host);

enum WaitResult {
    kWaitSignalled,  // the handle was signalled
    kWaitTimedOut,   // the time ran out (or there was no handle to wait for)
    kWaitQuit,       // a WM_QUIT arrived; it has been posted again
    kWaitFailed,     // the handle could not be waited for
};

// Waits until handle (may be NULL) is signalled or timeout milliseconds
// (INFINITE for none) have passed, dispatching the thread's messages.
WaitResult WaitDispatching(HANDLE handle, DWORD timeout);

// Waits for handle after a quit was asked for: messages sent to the
// thread's windows are served (a broadcasting program is not held up), the
// posted ones, the WM_QUIT among them, stay in the queue for the loop that
// owns the thread.
WaitResult WaitKeepingPosted(HANDLE handle, DWORD timeout);

// Runs function(context) on a thread of its own and waits for that thread
// while this one's messages are dispatched (WaitDispatching): for a call
// with a modal loop of its own (a system dialog), which on this thread
// would take its posted messages and drop them. A quit during the call is
// heard as in any wait and stays queued; the call is let finish. FALSE,
// and nothing run, when no thread could be started.
bool CallOnOwnThread(void (*function)(void* context), void* context);

// TRUE while a WM_QUIT waits in this thread's queue: every later wait ends
// at once, so nothing new is waited for once the user has asked to quit.
bool QuitPending();

}  // namespace sys
