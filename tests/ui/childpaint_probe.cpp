// A probe of the platform, not a test: a parent window (green) with one
// child window that paints itself (red), nothing else; does the child's
// picture reach the screen? "rgn" gives the parent a window region, "clip"
// gives it WS_CLIPCHILDREN. It stays 6 seconds; read the screen meanwhile.
//   i686-w64-mingw32-g++ -static -mwindows -o childpaint_probe.exe \
//       tests/ui/childpaint_probe.cpp
//   wine reg add 'HKCU\Software\Wine\AppDefaults\childpaint_probe.exe\X11 Driver' \
//       /v ClientSideGraphics /d N /f          (or /d Y)
//   wine childpaint_probe.exe [rgn] [clip] & sleep 3; import -window root shot.png
//   the child is at 150,150-250,200 of the screen, the parent 100,100-500,400
// Seen with Wine 8 on Xvfb of depth 24:
//   ClientSideGraphics Y, every mode: the child is red
//   ClientSideGraphics N, plain or rgn: the child's rectangle shows the
//     parent's green; clip or rgn clip: it is black
#include <windows.h>

#include <cstring>

namespace {

LRESULT CALLBACK ChildProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_PAINT)
        return DefWindowProcA(hwnd, message, wParam, lParam);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    RECT r;
    GetClientRect(hwnd, &r);
    FillRect(dc, &r, red);
    DeleteObject(red);
    EndPaint(hwnd, &ps);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    bool region = false;
    bool clip = false;
    for (int i = 1; i < argc; ++i) {
        region = region || std::strcmp(argv[i], "rgn") == 0;
        clip = clip || std::strcmp(argv[i], "clip") == 0;
    }
    WNDCLASSA parentClass = {};
    parentClass.lpfnWndProc = DefWindowProcA;
    parentClass.hInstance = GetModuleHandleA(nullptr);
    parentClass.hbrBackground = CreateSolidBrush(RGB(0, 255, 0));
    parentClass.lpszClassName = "ProbeParent";
    RegisterClassA(&parentClass);
    WNDCLASSA childClass = parentClass;
    childClass.lpfnWndProc = ChildProc;
    childClass.hbrBackground = nullptr;
    childClass.lpszClassName = "ProbeChild";
    RegisterClassA(&childClass);
    HWND parent =
        CreateWindowExA(0, "ProbeParent", "probe", WS_POPUP | (clip ? WS_CLIPCHILDREN : 0), 100,
                        100, 400, 300, nullptr, nullptr, parentClass.hInstance, nullptr);
    CreateWindowExA(0, "ProbeChild", "", WS_CHILD | WS_VISIBLE, 50, 50, 100, 50, parent, nullptr,
                    parentClass.hInstance, nullptr);
    if (region)
        SetWindowRgn(parent, CreateRoundRectRgn(0, 0, 401, 301, 20, 20), TRUE);
    ShowWindow(parent, SW_SHOW);
    UpdateWindow(parent);
    DWORD end = GetTickCount() + 6000;
    while (static_cast<long>(end - GetTickCount()) > 0) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    }
    return 0;
}
