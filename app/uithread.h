// CUIThread: the second thread, which owns the panel dialog and runs it
// modally, so the window stays responsive while the application thread
// waits for installers.
#pragma once

#include <windows.h>

#include <atomic>

#include "system/handles_win32.h"
#include "ui/dialoghost.h"

class CUIThread {
public:
    // templateId: the dialog template of the panel.
    CUIThread(IDialogHost& host, UINT templateId);
    ~CUIThread();
    CUIThread(const CUIThread&) = delete;
    CUIThread& operator=(const CUIThread&) = delete;

    // Creates the thread suspended; FALSE when the system refuses.
    BOOL CreateSuspended();
    void Resume();
    HANDLE Handle() const { return handle_.Get(); }
    DWORD ThreadId() const { return threadId_; }

    // Sends to the dialog when its window exists; 0 otherwise.
    LRESULT SendToDialog(UINT message, WPARAM wParam, LPARAM lParam);
    HWND DialogWindow() const { return dialog_.load(); }
    void SetDialogWindow(HWND hwnd) { dialog_.store(hwnd); }

private:
    static unsigned __stdcall Start(void* self);
    BOOL InitInstance();
    int ExitInstance();

    IDialogHost& host_;
    UINT templateId_;
    sys::KernelHandle handle_;
    DWORD threadId_ = 0;
    std::atomic<HWND> dialog_{nullptr};
    WPARAM quitCode_ = 0;
};
