// One window as a person sees it: a shot of the whole screen, read only
// inside the window's rectangle. A window that has not reached the screen
// (black there, or covered) fails here even when its own image is right.
//   CWindowShot shot;
//   shot.Take("name", hwnd);             // the screen, kept as name.png
//   shot.Drawn();                        // the rectangle is not black
//   shot.At(x, y);                       // a screen position inside it
//   ExpectDrawnOnScreen(hwnd, "name", {{x, y, colour}, ...})
#pragma once

#include <windows.h>

#include <initializer_list>
#include <string>

#include "support/testsupport.h"
#include "ui/screen.h"

namespace screen {

class CWindowShot {
public:
    bool Take(const std::string& name, HWND hwnd)
    {
        if (!GetWindowRect(hwnd, &rect_) || !IsWindowVisible(hwnd))
            return false;
        return shot_.Take(name);
    }
    // The colour at a screen position inside the window, or 0xFFFFFFFF
    // outside it.
    COLORREF At(int x, int y) const
    {
        if (x < rect_.left || y < rect_.top || x >= rect_.right || y >= rect_.bottom)
            return 0xFFFFFFFF;
        return shot_.At(x, y);
    }
    // The window's rectangle on the screen shows something: less than half
    // of it is black (an X window whose picture never arrived is all black).
    bool Drawn() const
    {
        long area = static_cast<long>(rect_.right - rect_.left) * (rect_.bottom - rect_.top);
        return area > 0 && 2L * Count(*this, rect_, RGB(0, 0, 0)) < area;
    }
    const RECT& Rect() const { return rect_; }

private:
    CShot shot_;
    RECT rect_ = {0, 0, 0, 0};
};

// A point of a window, relative to its top-left corner on the screen, and
// the colour a person must see there.
struct CScreenSample {
    int X;
    int Y;
    COLORREF Color;
};

// Shots of the screen until the window's rectangle is drawn and shows
// every sample (a window may still be coming up); the last shot is kept as
// name.png. Empty when it does, else what was seen instead.
inline std::string DrawnOnScreen(HWND hwnd, const std::string& name,
                                 std::initializer_list<CScreenSample> samples,
                                 DWORD timeoutMs = 8000)
{
    CWindowShot shot;
    std::string seen;
    auto shows = [&] {
        seen.clear();
        if (!shot.Take(name, hwnd)) {
            seen = "no shot of the window";
            return false;
        }
        if (!shot.Drawn())
            seen = "the window's rectangle is black on the screen; ";
        for (const CScreenSample& s : samples) {
            COLORREF c = shot.At(shot.Rect().left + s.X, shot.Rect().top + s.Y);
            if (c != s.Color)
                seen += "at (" + std::to_string(s.X) + ", " + std::to_string(s.Y) + ") " +
                        ColorText(c) + " instead of " + ColorText(s.Color) + "; ";
        }
        return seen.empty();
    };
    PumpUntil(shows, timeoutMs);
    return seen;
}

}  // namespace screen
