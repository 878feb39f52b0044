// A child window whose messages an object handles first: a window of a
// system class (a button, a static text) subclassed through GWLP_WNDPROC,
// with the class's own procedure as the default handling. The object is
// found through a window property, so the class keeps its own window data.
#pragma once

#include <windows.h>

class CSubclassedWindow {
public:
    CSubclassedWindow() = default;
    virtual ~CSubclassedWindow();
    CSubclassedWindow(const CSubclassedWindow&) = delete;
    CSubclassedWindow& operator=(const CSubclassedWindow&) = delete;

    // Creates a child of the system class and subclasses it.
    BOOL Create(const char* className, const char* text, DWORD style, int x, int y, int width,
                int height, HWND parent, UINT id);
    // Takes over a window that exists (a control of a dialog template).
    BOOL Subclass(HWND hwnd);
    // Gives the window its own procedure back (it is not destroyed).
    void Unsubclass();

    HWND GetSafeHwnd() const { return hwnd_; }
    static CSubclassedWindow* FromHandle(HWND hwnd);

protected:
    // Called once the window is subclassed (for a created window, after
    // its WM_CREATE).
    virtual void OnSubclassed() {}
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Default(UINT message, WPARAM wParam, LPARAM lParam);

private:
    static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    HWND hwnd_ = nullptr;
    WNDPROC previous_ = nullptr;
};

// Whether the window's thread takes a message within timeoutMs. A thread
// that does not (hung, or busy for that long) must not have its input
// borrowed: the borrower would wait on it too.
BOOL WindowAnswers(HWND window, UINT timeoutMs);
