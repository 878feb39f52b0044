// The panel's controls are see-through: each one has the window beneath it
// (the panel dialog, or the message dialog) paint its background into the
// control's DC before the control draws its content. The window beneath
// answers WM_ERASEBKGND and WM_PRINTCLIENT for a DC whose origin is moved
// so that its own client coordinates land on the control.
#pragma once

#include <windows.h>

// Paints what lies under the child window into dc (a DC of the child).
void PaintBackgroundUnder(HWND child, HDC dc);

// Redraws the part of the panel under a child window and the child itself.
void RedrawUnder(HWND child);

// For a container of owner-drawn buttons: hands WM_DRAWITEM of one of our
// buttons to its object. TRUE when it was ours.
BOOL ReflectDrawItem(LPARAM lParam);
