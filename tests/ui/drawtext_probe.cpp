// A probe of the platform, not a test: on a display of 256 colours Wine
// draws a line of text wider than DrawText measured it on the same DC, so
// DrawText's own clipping cuts its last letter. It prints the right edge
// DrawText measured and the rightmost column drawn, clipped and not.
//   i686-w64-mingw32-g++ -static -o drawtext_probe.exe tests/ui/drawtext_probe.cpp -lgdi32 -luser32
//   wine drawtext_probe.exe      (on an X server of depth 24, then of depth 8)
// Seen with Wine 8 on Xvfb, both drawing modes (ClientSideGraphics Y and N):
//   depth 24: measured right 279, drawn right clipped 272, unclipped 272
//   depth 8:  measured right 279, drawn right clipped 278, unclipped 285
#include <windows.h>

#include <cstdio>

namespace {

// The rightmost column of the rectangle with a dark pixel, 0 for none.
int RightmostDrawn(HDC dc, const RECT& r)
{
    int last = 0;
    for (int x = 0; x < 640; ++x)
        for (int y = r.top; y < r.bottom; ++y) {
            COLORREF c = GetPixel(dc, x, y);
            if (c != CLR_INVALID && GetRValue(c) < 128)
                last = x;
        }
    return last;
}

}  // namespace

int main()
{
    const char* text = "The recommended software will be installed.";
    HWND window = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 640, 200, nullptr,
                                  nullptr, nullptr, nullptr);
    MSG msg;
    for (int i = 0; i < 20; ++i) {
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
        Sleep(20);
    }
    LOGFONTA log = {};
    log.lfHeight = -12;
    lstrcpyA(log.lfFaceName, "DejaVu Sans");
    HFONT font = CreateFontIndirectA(&log);
    HDC dc = GetDC(window);
    RECT all = {0, 0, 640, 200};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    HGDIOBJ previous = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    RECT clipped = {10, 10, 610, 10};
    DrawTextA(dc, text, -1, &clipped, DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT);
    RECT unclipped = clipped;
    OffsetRect(&unclipped, 0, 50);
    DrawTextA(dc, text, -1, &clipped, DT_SINGLELINE | DT_NOPREFIX);
    DrawTextA(dc, text, -1, &unclipped, DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
    GdiFlush();
    std::printf("bits %d: measured right %ld, drawn right clipped %d, unclipped %d\n",
                GetDeviceCaps(dc, BITSPIXEL), static_cast<long>(clipped.right),
                RightmostDrawn(dc, clipped), RightmostDrawn(dc, unclipped));
    SelectObject(dc, previous);
    ReleaseDC(window, dc);
    DeleteObject(font);
    DestroyWindow(window);
    return 0;
}
