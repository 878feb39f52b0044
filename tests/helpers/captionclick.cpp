// Clicks a button of any shown window from outside, found by its caption:
// waits up to 20 s for a visible button whose window text is CAPTION (the
// skinned buttons of panels and message dialogs carry their caption as
// window text) and posts it a click of the left mouse button at its
// centre, as the mouse gives it (a skinned button takes only a click
// inside its shape).
//
//   captionclick CAPTION
//
// Exit code 0: clicked; 1: no such button appeared; 10: bad arguments.
#include <windows.h>

#include <string>

namespace {

struct Search {
    std::string caption;
    HWND found = nullptr;
};

BOOL CALLBACK FindChild(HWND hwnd, LPARAM lParam)
{
    Search& search = *reinterpret_cast<Search*>(lParam);
    char text[256] = "";
    GetWindowTextA(hwnd, text, sizeof text);
    if (IsWindowVisible(hwnd) && search.caption == text) {
        search.found = hwnd;
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK FindTop(HWND hwnd, LPARAM lParam)
{
    if (IsWindowVisible(hwnd))
        EnumChildWindows(hwnd, FindChild, lParam);
    return reinterpret_cast<Search*>(lParam)->found == nullptr;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return 10;
    Search search;
    search.caption = argv[1];
    for (int i = 0; i < 400; ++i) {
        EnumWindows(FindTop, reinterpret_cast<LPARAM>(&search));
        if (search.found != nullptr) {
            RECT r;
            GetClientRect(search.found, &r);
            LPARAM centre = MAKELPARAM((r.right - r.left) / 2, (r.bottom - r.top) / 2);
            PostMessageA(search.found, WM_LBUTTONDOWN, MK_LBUTTON, centre);
            PostMessageA(search.found, WM_LBUTTONUP, 0, centre);
            return 0;
        }
        Sleep(50);
    }
    return 1;
}
