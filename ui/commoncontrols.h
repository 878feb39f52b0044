// The common controls (the animation control, the image list of the message
// dialog's icon) come from their own DLL, loaded when first needed: loading
// it at start-up runs its start-up code (registering its window classes,
// opening the theme) before the first panel can show, which no panel
// needs.
#pragma once

#include <windows.h>

#include <commctrl.h>

// Loads the common-controls DLL and registers its window classes; FALSE
// when the DLL cannot be reached. Cheap after the first call.
bool EnsureCommonControls();

// The image-list calls, looked up in the same DLL; each fails as the
// system call does (NULL, FALSE, -1) when the DLL cannot be reached.
namespace commoncontrols {
HIMAGELIST ImageListCreate(int cx, int cy, UINT flags, int initial, int grow);
BOOL ImageListDestroy(HIMAGELIST list);
int ImageListAddMasked(HIMAGELIST list, HBITMAP picture, COLORREF mask);
HICON ImageListGetIcon(HIMAGELIST list, int index, UINT flags);
}  // namespace commoncontrols
