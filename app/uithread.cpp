#include "app/uithread.h"

#include <process.h>

#include <exception>

#include "system/dynload_win32.h"
#include "system/tracelog.h"
#include "ui/setupdlg.h"

namespace {

// The panels and their dialogs take no typed text: the thread runs without
// an input method. It must be said before the thread's first window, with
// which the system makes the thread's input-method window. ImmDisableIME
// exists from Windows 98 and 2000 on; each window also switches its own
// input context off, which is all Windows 95 and NT 4 get. Under Wine this
// also spares the first focus the COM start-up the input method makes
// (about 4 ms before the first panel).
void DisableInputMethod()
{
    typedef BOOL(WINAPI * DisableImeFn)(DWORD);
    DisableImeFn disable = sys::GetSystemFunction<DisableImeFn>("imm32.dll", "ImmDisableIME");
    if (disable != nullptr && !disable(GetCurrentThreadId()))
        TraceLV2("%s ImmDisableIME failed", "CUIThread::InitInstance()");
}

}  // namespace

CUIThread::CUIThread(IDialogHost& host, UINT templateId) : host_(host), templateId_(templateId) {}

CUIThread::~CUIThread() {}

BOOL CUIThread::CreateSuspended()
{
    unsigned id = 0;
    uintptr_t h = _beginthreadex(nullptr, 0, Start, this, CREATE_SUSPENDED, &id);
    if (h == 0)
        return FALSE;
    handle_.Reset(reinterpret_cast<HANDLE>(h));
    threadId_ = id;
    return TRUE;
}

void CUIThread::Resume()
{
    if (handle_)
        ResumeThread(handle_.Get());
}

unsigned __stdcall CUIThread::Start(void* self)
{
    CUIThread* thread = static_cast<CUIThread*>(self);
    // Nothing may leave the thread's start routine: the thread ends in order
    // and the application thread sees it end.
    try {
        thread->InitInstance();
    } catch (const std::exception& e) {
        TraceLV1("%s caught an exception. type=[%s]", "CUIThread::InitInstance()", e.what());
    } catch (...) {
        TraceLV1("%s caught an exception. type=[unknown]", "CUIThread::InitInstance()");
    }
    thread->dialog_.store(nullptr);
    return static_cast<unsigned>(thread->ExitInstance());
}

BOOL CUIThread::InitInstance()
{
    TraceLV2("%s", "CUIThread::InitInstance()");
    DisableInputMethod();
    MSG msg;
    // Make the queue now, so that a quit posted early is not lost.
    PeekMessageA(&msg, nullptr, WM_USER, WM_USER, PM_NOREMOVE);
    {
        CSetupDlg dialog(host_, templateId_);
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
