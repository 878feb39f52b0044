// The floor of the first-panel benchmark: a bare Win32 program that shows
// one 640 x 480 window, paints it once and ends when it is closed. It
// prints the time from its process's creation to that paint, in
// milliseconds.
#include <windows.h>

namespace {

ULONGLONG FileTimeValue(const FILETIME& t)
{
    return (static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
}

void PrintFigure()
{
    FILETIME created, exited, kernel, user, now;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    GetSystemTimeAsFileTime(&now);
    // 100 ns units: tenths of a millisecond are enough.
    unsigned long tenths =
        static_cast<unsigned long>((FileTimeValue(now) - FileTimeValue(created)) / 1000);
    char line[64];
    int n = wsprintfA(line, "floorwindow first paint: %lu.%lu ms\n", tenths / 10, tenths % 10);
    DWORD written;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), line, static_cast<DWORD>(n), &written, nullptr);
}

LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(hwnd, &paint);
        RECT all = {0, 0, 640, 480};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
        EndPaint(hwnd, &paint);
        GdiFlush();
        static bool printed = false;
        if (!printed)
            PrintFigure();
        printed = true;
        return 0;
    }
    if (message == WM_CLOSE) {
        DestroyWindow(hwnd);
        return 0;
    }
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = instance;
    wc.lpszClassName = "FloorWindow";
    if (!RegisterClassA(&wc))
        return 1;
    int x = (GetSystemMetrics(SM_CXSCREEN) - 640) / 2;
    int y = (GetSystemMetrics(SM_CYSCREEN) - 480) / 2;
    HWND hwnd = CreateWindowExA(0, "FloorWindow", "floor", WS_POPUP, x, y, 640, 480, nullptr,
                                nullptr, instance, nullptr);
    if (hwnd == nullptr)
        return 1;
    ShowWindow(hwnd, show);
    UpdateWindow(hwnd);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return 0;
}
