// The window framework's dialog: a dialog built from a resource template,
// bound to its object when it is created and run modally by a message loop
// of our own, so that messages can be looked at before they are dispatched
// (PreTranslateMessage) and the idle moments of the loop are seen (OnIdle).
#pragma once

#include <windows.h>

class CDialog {
public:
    CDialog(UINT templateId, HWND parent);
    virtual ~CDialog();
    CDialog(const CDialog&) = delete;
    CDialog& operator=(const CDialog&) = delete;

    // Creates the window from the template and runs the modal loop until
    // EndDialog or a WM_QUIT (which is posted again for the outer loop).
    // The window is not destroyed here: DestroyWindow does that. -1 when the
    // window could not be created, or a handler threw.
    INT_PTR DoModal();
    void EndDialog(INT_PTR result);
    void DestroyWindow();

    HWND GetSafeHwnd() const { return hwnd_; }
    // The wParam of the WM_QUIT that ended the loop, 0 when none did.
    WPARAM QuitCode() const { return quitCode_; }

protected:
    virtual BOOL OnInitDialog() { return TRUE; }
    // TRUE when the message was consumed and must not be dispatched.
    virtual BOOL PreTranslateMessage(MSG* msg);
    // Called each time the loop finds the queue empty; count counts the
    // idle calls since the last message.
    virtual void OnIdle(long count) { (void)count; }
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    // Any other message. Return true when handled and set result.
    virtual bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

private:
    static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    static INT_PTR HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    UINT templateId_;
    HWND parent_;
    HWND hwnd_ = nullptr;
    bool running_ = false;
    INT_PTR result_ = -1;
    WPARAM quitCode_ = 0;
};
