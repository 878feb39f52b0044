// What the controls' tests add to screen.h: clicks and keys as a person
// gives them, pixel counts over a screenshot's rectangle, and a recording
// stand-in for the controller's side of the controls.
#pragma once

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "screen.h"
#include "ui/controlhost.h"

namespace ctltest {

using screen::ColorText;
using screen::PumpFor;
using screen::PumpUntil;

inline int Xdotool(const std::string& arguments) { return screen::RunHost("xdotool " + arguments); }
inline int MoveTo(int x, int y) { return screen::MouseMove(x, y); }
inline int Click(int x, int y)
{
    return Xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1");
}
// A key as xdotool names it: "Return", "Escape", "space".
inline int Key(const std::string& name) { return Xdotool("key " + name); }

using screen::ScreenRect;

inline POINT Centre(HWND hwnd)
{
    RECT r = ScreenRect(hwnd);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// Gives the window the keyboard as a person does, by clicking it: on its
// one-pixel border, where a click neither drags a message dialog nor
// presses one of its buttons.
inline int ClickToFront(HWND hwnd)
{
    RECT r = ScreenRect(hwnd);
    int result = Click(r.left, (r.top + r.bottom) / 2);
    PumpFor(100);
    return result;
}

using screen::Count;

// The controller's side as the controls reach it: posted actions and
// check-box clicks are recorded; the test sets the locks.
class CRecordingHost : public IControlHost {
public:
    BOOL IsDlgLocked() const override { return dlgLocked; }
    BOOL PostAction(ActionID action) override
    {
        if (dlgLocked)
            return FALSE;
        actions.push_back(action);
        return TRUE;
    }
    BOOL IsCheckLocked() const override { return checkLocked; }
    BOOL PostCheckItem(unsigned long panelSerial, size_t line) override
    {
        if (checkLocked)
            return FALSE;
        checks.push_back(std::make_pair(panelSerial, line));
        return TRUE;
    }

    bool dlgLocked = false;
    bool checkLocked = false;
    std::vector<ActionID> actions;
    std::vector<std::pair<unsigned long, size_t>> checks;
};

}  // namespace ctltest
