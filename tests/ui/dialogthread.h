// Runs a message dialog on a thread of its own, so that the test can look
// at it and answer it as a person does while its modal loop runs.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "bmpfile.h"
#include "controlscreen.h"
#include "schema/actiondialog.h"
#include "ui/messagedialog.h"

namespace ctltest {

class CDialogThread {
public:
    CDialogThread(const CActionDialog& dialog, HWND parent) : dialog_(dialog), parent_(parent)
    {
        thread_ = CreateThread(nullptr, 0, Main, this, 0, &threadId_);
    }
    ~CDialogThread()
    {
        if (thread_ != nullptr) {
            if (WaitForSingleObject(thread_, 0) != WAIT_OBJECT_0 && window_ != nullptr)
                PostMessageA(window_, WM_COMMAND, IDOK, 0x7FFFFFFF);
            WaitForSingleObject(thread_, 5000);
            CloseHandle(thread_);
        }
    }
    // The dialog's window once it is visible; null after timeoutMs.
    HWND WaitShown(DWORD timeoutMs = 5000)
    {
        PumpUntil([&] { return FindShown() != nullptr; }, timeoutMs);
        window_ = FindShown();
        if (window_ != nullptr) {
            // Painted before anyone looks at it: the first paint of a large
            // font can take a while.
            RedrawWindow(window_, nullptr, nullptr,
                         RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
            DWORD_PTR ignored = 0;
            SendMessageTimeoutA(window_, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &ignored);
        }
        PumpFor(200);
        return window_;
    }
    // The end code once the dialog ended; false when it is still open.
    bool WaitEnded(INT_PTR& code, DWORD timeoutMs = 5000)
    {
        if (!PumpUntil([&] { return WaitForSingleObject(thread_, 0) == WAIT_OBJECT_0; }, timeoutMs))
            return false;
        code = result_;
        return true;
    }
    // Presses the key on the dialog, as a person would again when another
    // window took the keyboard first (other tests open windows meanwhile),
    // and waits for the dialog to end.
    bool AnswerByKey(const std::string& key, INT_PTR& code)
    {
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (window_ != nullptr && IsRunning())
                ClickToFront(window_);
            if (IsRunning() && Key(key) != 0)
                return false;
            if (WaitEnded(code, 2000))
                return true;
        }
        return false;
    }
    bool IsRunning() const { return WaitForSingleObject(thread_, 0) != WAIT_OBJECT_0; }
    CMessageEx* Dialog() const { return object_; }

private:
    HWND FindShown()
    {
        found_ = nullptr;
        EnumThreadWindows(threadId_, EnumShown, reinterpret_cast<LPARAM>(this));
        return found_;
    }
    static BOOL CALLBACK EnumShown(HWND hwnd, LPARAM self)
    {
        char name[16] = "";
        GetClassNameA(hwnd, name, sizeof name);
        // Only the dialog: an input method may have windows of its own.
        if (!IsWindowVisible(hwnd) || std::string(name) != "#32770")
            return TRUE;
        reinterpret_cast<CDialogThread*>(self)->found_ = hwnd;
        return FALSE;
    }
    static DWORD WINAPI Main(void* param)
    {
        CDialogThread& self = *static_cast<CDialogThread*>(param);
        CMessageEx dialog(self.parent_, self.dialog_);
        self.object_ = &dialog;
        self.result_ = dialog.Run();
        self.object_ = nullptr;
        return 0;
    }

    const CActionDialog& dialog_;
    HWND parent_;
    HANDLE thread_ = nullptr;
    DWORD threadId_ = 0;
    HWND window_ = nullptr;
    HWND found_ = nullptr;
    CMessageEx* volatile object_ = nullptr;
    volatile INT_PTR result_ = -1;
};

// A 24-bit BMP of one colour with a clear (RGB(128, 0, 128)) border.
inline std::string SolidBmp(int width, int height, COLORREF color)
{
    return testbmp::BorderedBmp(width, height, color);
}

}  // namespace ctltest
