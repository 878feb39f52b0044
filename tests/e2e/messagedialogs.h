// The program's message dialogs as a person answers them: found among the
// program's windows, their buttons clicked with the mouse and their bound
// keys pressed through the X display, again while the dialog is still
// coming up or another window still has the keyboard.
#pragma once

#include <windows.h>

#include <string>

#include "setuprun.h"
#include "ui/screen.h"

namespace setuprun {

// Window ids of the message dialog's controls.
const int kDialogTextId = 2010;
const int kDialogIconId = 2020;
const int kDialogLicenceId = 2030;
const int kDialogFirstButtonId = 2040;

// The message dialog of the process (any visible dialog window that is
// not the panel), NULL when none appeared within ms.
inline HWND WaitForMessageDialog(DWORD pid, DWORD ms = 15000)
{
    return WaitForWindow(pid, false, ms);
}

// The text of the dialog's message (a system message box's, too).
inline std::string DialogText(HWND box)
{
    char text[1024] = "";
    if (GetDlgItem(box, kDialogTextId) != nullptr)
        GetDlgItemTextA(box, kDialogTextId, text, sizeof text);
    else
        GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
    return text;
}

// Clicks the dialog's button (0 the first) with the mouse, again while the
// dialog stays (it may still be taking the front when first clicked). TRUE
// when the dialog went.
inline bool ClickDialogButton(HWND box, int index)
{
    for (int attempt = 0; attempt < 5 && IsWindow(box); ++attempt) {
        HWND button = GetDlgItem(box, kDialogFirstButtonId + index);
        if (button == nullptr || !IsWindowVisible(button)) {
            screen::PumpFor(200);
            continue;
        }
        RECT r = screen::ScreenRect(button);
        screen::RunHost("xdotool mousemove " + std::to_string((r.left + r.right) / 2) + " " +
                        std::to_string((r.top + r.bottom) / 2) + " click 1");
        screen::PumpUntil([&] { return !IsWindow(box); }, 2000);
    }
    screen::MouseMove(2, 2);
    return !IsWindow(box);
}

// Gives the dialog the keyboard as a person does, by clicking it on its
// one-pixel border (where a click neither drags it nor presses a button),
// then presses the key; again while the dialog stays. TRUE when it went.
inline bool AnswerDialogByKey(HWND box, const std::string& key)
{
    for (int attempt = 0; attempt < 5 && IsWindow(box); ++attempt) {
        RECT r = screen::ScreenRect(box);
        screen::RunHost("xdotool mousemove " + std::to_string(r.left) + " " +
                        std::to_string((r.top + r.bottom) / 2) + " click 1");
        screen::PumpFor(100);
        if (!IsWindow(box))
            break;
        screen::RunHost("xdotool key " + key);
        screen::PumpUntil([&] { return !IsWindow(box); }, 2000);
    }
    screen::MouseMove(2, 2);
    return !IsWindow(box);
}

}  // namespace setuprun
