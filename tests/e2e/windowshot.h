// A screenshot of one window, read from its own X window. Under Wine and
// Xvfb a top-level window that lies wholly inside another window of the
// same program (a message dialog centred over its panel) is missing from
// the screen's image: the screen shows black there, while the window's own
// image holds everything it painted. Samples are taken in screen
// coordinates, as from a shot of the whole screen.
#pragma once

#include <windows.h>

#include <cctype>
#include <string>

#include "support/testsupport.h"
#include "ui/screen.h"

namespace screen {

class CWindowShot {
public:
    bool Take(const std::string& name, HWND hwnd)
    {
        pixels_.clear();
        // Wine names the X window of a top-level window in this property.
        unsigned long xid = static_cast<unsigned long>(
            reinterpret_cast<ULONG_PTR>(GetPropA(hwnd, "__wine_x11_whole_window")));
        if (xid == 0 || !GetWindowRect(hwnd, &rect_))
            return false;
        return SaveXImage("-id " + std::to_string(xid), name, width_, height_, pixels_);
    }
    // The colour at a screen position inside the window, or 0xFFFFFFFF.
    COLORREF At(int x, int y) const
    {
        return PixelAt(pixels_, width_, height_, x - rect_.left, y - rect_.top);
    }

private:
    std::string pixels_;
    RECT rect_ = {0, 0, 0, 0};
    int width_ = 0;
    int height_ = 0;
};

}  // namespace screen
