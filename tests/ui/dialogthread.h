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
        keyboard_.clear();
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (window_ != nullptr && IsRunning()) {
                ClickToFront(window_);
                // Pressed once the dialog has the keyboard and waits in its
                // message loop.
                PumpUntil([&] { return HasKeyboard() && Answers(); }, 2000);
            }
            if (IsRunning() && Key(key) != 0)
                return false;
            if (WaitEnded(code, 2000))
                return true;
            keyboard_ += "attempt " + std::to_string(attempt) + ": " + KeyboardState() + "\n";
        }
        return false;
    }
    // The keyboard's state after each press that did not end the dialog,
    // for the message of a test that failed.
    const std::string& KeyboardSeen() const { return keyboard_; }
    bool IsRunning() const { return WaitForSingleObject(thread_, 0) != WAIT_OBJECT_0; }
    CMessageEx* Dialog() const { return object_; }

private:
    // The dialog is the foreground window and the keyboard is in it.
    bool HasKeyboard() const
    {
        GUITHREADINFO info = {};
        info.cbSize = sizeof info;
        if (!GetGUIThreadInfo(threadId_, &info))
            return false;
        return GetForegroundWindow() == window_ && info.hwndActive == window_ &&
               (info.hwndFocus == window_ || IsChild(window_, info.hwndFocus));
    }
    // The dialog's thread takes messages (it does not hang in a call).
    bool Answers(DWORD timeoutMs = 500) const
    {
        DWORD_PTR ignored = 0;
        return SendMessageTimeoutA(window_, WM_NULL, 0, 0, SMTO_NORMAL, timeoutMs, &ignored) != 0;
    }
    std::string KeyboardState() const
    {
        GUITHREADINFO info = {};
        info.cbSize = sizeof info;
        GetGUIThreadInfo(threadId_, &info);
        char text[200];
        wsprintfA(text, "dialog %p foreground %p active %p focus %p capture %p flags 0x%lx",
                  static_cast<void*>(window_), static_cast<void*>(GetForegroundWindow()),
                  static_cast<void*>(info.hwndActive), static_cast<void*>(info.hwndFocus),
                  static_cast<void*>(info.hwndCapture), static_cast<unsigned long>(info.flags));
        std::string file = screen::ShotFolder() + "\\xfocus.txt";
        screen::RunHost("xdotool getwindowfocus getwindowname > '" + screen::HostPath(file) +
                        "' 2>&1");
        std::string x;
        testsupport::ReadFile(file, x);
        return std::string(text) + (Answers(1000) ? ", answers" : ", does not answer") +
               ", X focus on: " + x;
    }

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
    std::string keyboard_;
};

// A 24-bit BMP of one colour with a clear (RGB(128, 0, 128)) border.
inline std::string SolidBmp(int width, int height, COLORREF color)
{
    return testbmp::BorderedBmp(width, height, color);
}

}  // namespace ctltest
