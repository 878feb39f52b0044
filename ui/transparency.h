// The panel's controls are see-through: each one has the window beneath it
// (the panel dialog, or the message dialog) paint its background into the
// control's DC before the control draws its content. The window beneath
// answers WM_ERASEBKGND and WM_PRINTCLIENT for a DC whose origin is moved
// so that its own client coordinates land on the control.
#pragma once

#include <windows.h>

#include "system/handles_win32.h"

// Paints what lies under the child window into dc (a DC of the child).
void PaintBackgroundUnder(HWND child, HDC dc);

// What a control that draws itself has under its content: nothing (its
// content covers it whole) or the picture of the window beneath.
enum class ControlBackground { Own, Beneath };

// The two paint messages of a control that draws itself: WM_ERASEBKGND
// erases nothing (the paint covers the client area), WM_PAINT lays the
// background and then draws the content with draw(dc) in the paint DC.
// true when the message was one of the two, with its result set.
template <typename Draw>
bool PaintControlMessage(HWND hwnd, UINT message, ControlBackground background, Draw&& draw,
                         LRESULT& result)
{
    if (message == WM_ERASEBKGND) {
        result = 1;
        return true;
    }
    if (message != WM_PAINT)
        return false;
    sys::PaintDC paint(hwnd);
    if (background == ControlBackground::Beneath)
        PaintBackgroundUnder(hwnd, paint.Get());
    draw(paint.Get());
    result = 0;
    return true;
}

// Redraws the part of the panel under a child window and the child itself.
void RedrawUnder(HWND child);

// For a container of owner-drawn buttons: hands WM_DRAWITEM of one of our
// buttons to its object. TRUE when it was ours.
BOOL ReflectDrawItem(LPARAM lParam);
