#include "app/uithread.h"

#include <process.h>

#include "system/tracelog.h"
#include "ui/setupdlg.h"

CUIThread::CUIThread(IDialogHost& host) : host_(host) {}

CUIThread::~CUIThread()
{
    if (handle_ != nullptr)
        CloseHandle(handle_);
}

BOOL CUIThread::CreateSuspended()
{
    unsigned id = 0;
    uintptr_t h = _beginthreadex(nullptr, 0, Start, this, CREATE_SUSPENDED, &id);
    if (h == 0)
        return FALSE;
    handle_ = reinterpret_cast<HANDLE>(h);
    threadId_ = id;
    return TRUE;
}

void CUIThread::Resume()
{
    if (handle_ != nullptr)
        ResumeThread(handle_);
}

unsigned __stdcall CUIThread::Start(void* self)
{
    CUIThread* thread = static_cast<CUIThread*>(self);
    thread->InitInstance();
    return static_cast<unsigned>(thread->ExitInstance());
}

BOOL CUIThread::InitInstance()
{
    TraceLV2("%s", "CUIThread::InitInstance()");
    MSG msg;
    // Make the queue now, so that a quit posted early is not lost.
    PeekMessageA(&msg, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
    {
        CSetupDlg dialog(host_);
        dialog.DoModal();
        quitCode_ = dialog.QuitCode();
        dialog.DestroyWindow();
    }
    dialog_.store(nullptr);
    return FALSE;
}

int CUIThread::ExitInstance()
{
    TraceLV2("%s", "CUIThread::ExitInstance()");
    PostQuitMessage(0);
    int code = static_cast<int>(quitCode_);
    TraceLV2("%s Return=%ld", "CUIThread::ExitInstance()", static_cast<long>(code));
    return code;
}

LRESULT CUIThread::SendToDialog(UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND hwnd = dialog_.load();
    if (hwnd == nullptr || !IsWindow(hwnd))
        return 0;
    return SendMessageA(hwnd, message, wParam, lParam);
}
