/*
 * Runs a modal dialog on a message loop of its own. DoModal passes the object as the creation
 * parameter; HandleMessage stores it in the window's DWLP_USER slot at WM_INITDIALOG and finds it
 * there for later messages, which go to the virtual handlers. EndDialog stores the result and
 * clears running_, which the loop tests, so the window outlives DoModal until DestroyWindow or the
 * destructor.
 */
#include "ui/dialog.h"

#include <exception>

#include "system/tracelog.h"

CDialog::CDialog(UINT templateId, HWND parent) : templateId_(templateId), parent_(parent) {}

// The derived part is already gone here, so messages sent while the window dies reach CDialog's
// own handlers. A derived class that must see them calls DestroyWindow earlier.
CDialog::~CDialog() { DestroyWindow(); }

void CDialog::DestroyWindow()
{
    if (hwnd_ != nullptr)
        ::DestroyWindow(hwnd_);
    hwnd_ = nullptr;
}

INT_PTR CDialog::DoModal()
{
    // Set before the window exists: a handler of the creation may end the
    // dialog already.
    running_ = true;
    result_ = -1;
    HWND created = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(templateId_),
                                      parent_, DialogProc, reinterpret_cast<LPARAM>(this));
    if (created == nullptr) {
        DWORD error = GetLastError();
        TraceLV1("%s CreateDialogParam Template=%u GetLastError = %lu", "CDialog::DoModal()",
                 templateId_, error);
        TraceApiError(error);
        running_ = false;
        return -1;
    }
    // EnableWindow returns 0 when the window was enabled before. An owner that was already
    // disabled is therefore left disabled at the end.
    bool ownerDisabled = parent_ != nullptr && EnableWindow(parent_, FALSE) == FALSE;

    long idleCount = 0;
    MSG msg;
    while (running_) {
        if (!PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            OnIdle(idleCount++);
            if (!running_)
                break;
            // OnIdle may have caused new messages. WaitMessage does not return for messages a peek
            // has already seen, so the queue is checked again before sleeping.
            if (!PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE))
                WaitMessage();
            continue;
        }
        if (GetMessageA(&msg, nullptr, 0, 0) <= 0) {
            // The thread is ending: leave, and let the outer loop see it too.
            quitCode_ = msg.wParam;
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        idleCount = 0;
        if (PreTranslateMessage(&msg))
            continue;
        // hwnd_ turns null at WM_NCDESTROY, which can happen while the loop still runs.
        if (hwnd_ != nullptr && IsDialogMessageA(hwnd_, &msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    running_ = false;
    if (ownerDisabled)
        EnableWindow(parent_, TRUE);
    return result_;
}

void CDialog::EndDialog(INT_PTR result)
{
    result_ = result;
    running_ = false;
    // Wake a loop that waits in WaitMessage.
    if (hwnd_ != nullptr)
        PostMessageA(hwnd_, WM_NULL, 0, 0);
}

BOOL CDialog::PreTranslateMessage(MSG* msg)
{
    (void)msg;
    return FALSE;
}

BOOL CDialog::OnCommand(WPARAM wParam, LPARAM lParam)
{
    (void)lParam;
    WORD id = LOWORD(wParam);
    if (id == IDOK || id == IDCANCEL) {
        EndDialog(id);
        return TRUE;
    }
    return FALSE;
}

bool CDialog::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    (void)message;
    (void)wParam;
    (void)lParam;
    (void)result;
    return false;
}

INT_PTR CALLBACK CDialog::DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // An exception cannot travel through the system's code that called us:
    // it is traced here and the dialog ends, which ends its thread in order.
    try {
        return HandleMessage(hwnd, message, wParam, lParam);
    } catch (const std::exception& e) {
        TraceLV1("%s caught an exception. type=[%s] Message=0x%04X", "CDialog::DialogProc()",
                 e.what(), message);
    } catch (...) {
        TraceLV1("%s caught an exception. type=[unknown] Message=0x%04X", "CDialog::DialogProc()",
                 message);
    }
    // Null for messages that arrive before WM_INITDIALOG; there is no object to end then.
    CDialog* self = reinterpret_cast<CDialog*>(GetWindowLongPtrA(hwnd, DWLP_USER));
    if (self != nullptr)
        self->EndDialog(-1);
    return FALSE;
}

INT_PTR CDialog::HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CDialog* self;
    if (message == WM_INITDIALOG) {
        self = reinterpret_cast<CDialog*>(lParam);
        SetWindowLongPtrA(hwnd, DWLP_USER, reinterpret_cast<LONG_PTR>(self));
        self->hwnd_ = hwnd;
        return self->OnInitDialog();
    }
    self = reinterpret_cast<CDialog*>(GetWindowLongPtrA(hwnd, DWLP_USER));
    if (self == nullptr)
        return FALSE;
    // The last message of the window. Clearing both links keeps DestroyWindow from destroying it
    // twice and later calls from reaching the object.
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrA(hwnd, DWLP_USER, 0);
        self->hwnd_ = nullptr;
        return FALSE;
    }
    if (message == WM_COMMAND)
        return self->OnCommand(wParam, lParam);
    LRESULT result = 0;
    if (!self->OnMessage(message, wParam, lParam, result))
        return FALSE;
    // A dialog procedure answers only whether it handled the message; the message's own result
    // travels in this slot.
    SetWindowLongPtrA(hwnd, DWLP_MSGRESULT, result);
    return TRUE;
}
