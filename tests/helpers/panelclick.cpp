// Clicks a button of the set-up program's panel from outside, as its
// control reports a click: waits up to 20 s for a visible 640 x 480 dialog
// window of any process and posts it the click of Button N. With "where"
// it clicks nothing and prints the panel's place on the screen instead:
// "left top right bottom".
//
//   panelclick N
//   panelclick where
//
// Exit code 0: clicked (or printed); 1: no panel appeared; 10: bad
// arguments.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "resources/resource.h"

namespace {

BOOL CALLBACK FindPanel(HWND hwnd, LPARAM lParam)
{
    char cls[64] = "";
    GetClassNameA(hwnd, cls, sizeof cls);
    RECT r;
    if (lstrcmpA(cls, "#32770") != 0 || !IsWindowVisible(hwnd) || !GetWindowRect(hwnd, &r) ||
        r.right - r.left != 640 || r.bottom - r.top != 480)
        return TRUE;
    *reinterpret_cast<HWND*>(lParam) = hwnd;
    return FALSE;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return 10;
    bool where = std::strcmp(argv[1], "where") == 0;
    int number = std::atoi(argv[1]);
    if (!where && (number < 1 || number > 5))
        return 10;
    for (int i = 0; i < 400; ++i) {
        HWND panel = nullptr;
        EnumWindows(FindPanel, reinterpret_cast<LPARAM>(&panel));
        if (panel != nullptr && where) {
            RECT r;
            GetWindowRect(panel, &r);
            std::printf("%ld %ld %ld %ld\n", static_cast<long>(r.left), static_cast<long>(r.top),
                        static_cast<long>(r.right), static_cast<long>(r.bottom));
            return 0;
        }
        if (panel != nullptr) {
            PostMessageA(panel, WM_COMMAND, MAKEWPARAM(IDC_BUTTON_1 + number - 1, BN_CLICKED), 0);
            return 0;
        }
        Sleep(50);
    }
    return 1;
}
