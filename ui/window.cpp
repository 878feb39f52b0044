#include "ui/window.h"

#include <exception>

#include "system/tracelog.h"

namespace {

const char kObjectProperty[] = "SetupWindowObject";

}  // namespace

CSubclassedWindow::~CSubclassedWindow()
{
    if (hwnd_ != nullptr) {
        // Unsubclass clears hwnd_, so the handle is kept for DestroyWindow. Cutting the tie first
        // keeps destruction messages away from an object already being destroyed.
        HWND hwnd = hwnd_;
        Unsubclass();
        DestroyWindow(hwnd);
    }
}

BOOL CSubclassedWindow::Create(const char* className, const char* text, DWORD style, int x, int y,
                               int width, int height, HWND parent, UINT id)
{
    HWND hwnd = CreateWindowExA(0, className, text, style, x, y, width, height, parent,
                                reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)),
                                GetModuleHandleA(nullptr), nullptr);
    if (hwnd == nullptr)
        return FALSE;
    return Subclass(hwnd);
}

BOOL CSubclassedWindow::Subclass(HWND hwnd)
{
    // One window per object and one object per window: a second tie would overwrite previous_ or
    // the property.
    if (hwnd == nullptr || hwnd_ != nullptr || FromHandle(hwnd) != nullptr)
        return FALSE;
    // Set before the procedure is swapped, because Procedure finds its object only through this
    // property.
    if (!SetPropA(hwnd, kObjectProperty, this))
        return FALSE;
    hwnd_ = hwnd;
    previous_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Procedure)));
    OnSubclassed();
    return TRUE;
}

void CSubclassedWindow::Unsubclass()
{
    if (hwnd_ == nullptr)
        return;
    SetWindowLongPtrA(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous_));
    RemovePropA(hwnd_, kObjectProperty);
    hwnd_ = nullptr;
}

CSubclassedWindow* CSubclassedWindow::FromHandle(HWND hwnd)
{
    return static_cast<CSubclassedWindow*>(GetPropA(hwnd, kObjectProperty));
}

LRESULT CSubclassedWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    return Default(message, wParam, lParam);
}

LRESULT CSubclassedWindow::Default(UINT message, WPARAM wParam, LPARAM lParam)
{
    return CallWindowProcA(previous_, hwnd_, message, wParam, lParam);
}

LRESULT CALLBACK CSubclassedWindow::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CSubclassedWindow* self = FromHandle(hwnd);
    if (self == nullptr)
        return DefWindowProcA(hwnd, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        // The window goes: hand it back to its class for the last message.
        WNDPROC previous = self->previous_;
        self->Unsubclass();
        return CallWindowProcA(previous, hwnd, message, wParam, lParam);
    }
    // An exception cannot travel through the system's code that called us:
    // it is traced here, and the message gets its class's own handling (a
    // paint left unanswered would come again and again).
    try {
        return self->WindowProc(message, wParam, lParam);
    } catch (const std::exception& e) {
        TraceLV1("%s caught an exception. type=[%s] Message=0x%04X",
                 "CSubclassedWindow::Procedure()", e.what(), message);
    } catch (...) {
        TraceLV1("%s caught an exception. type=[unknown] Message=0x%04X",
                 "CSubclassedWindow::Procedure()", message);
    }
    self = FromHandle(hwnd);
    if (self == nullptr)
        return DefWindowProcA(hwnd, message, wParam, lParam);
    return CallWindowProcA(self->previous_, hwnd, message, wParam, lParam);
}

BOOL WindowAnswers(HWND window, UINT timeoutMs)
{
    DWORD_PTR result = 0;
    // WM_NULL asks for no action, so only the reply counts; zero means timeout or failure.
    return SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG | SMTO_BLOCK, timeoutMs,
                               &result) != 0;
}
