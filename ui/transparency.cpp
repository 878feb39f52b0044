/*
 * Lets a child control show its top-level window's background by having that window paint into the
 * control's DC, and routes owner-draw requests to the button object found through the item's
 * window handle.
 */
#include "ui/transparency.h"

#include "ui/skinbutton.h"

void PaintBackgroundUnder(HWND child, HDC dc)
{
    HWND root = GetAncestor(child, GA_ROOT);
    if (root == nullptr || root == child)
        return;
    POINT origin = {0, 0};
    MapWindowPoints(child, root, &origin, 1);
    POINT previous;
    // A child at (30, 40) in the root gets origin (-30, -40), so the root's point (30, 40) lands
    // on the child's (0, 0).
    SetViewportOrgEx(dc, -origin.x, -origin.y, &previous);
    SendMessageA(root, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    SendMessageA(root, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    SetViewportOrgEx(dc, previous.x, previous.y, nullptr);
}

void RedrawUnder(HWND child)
{
    if (child == nullptr)
        return;
    RedrawWindow(child, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

BOOL ReflectDrawItem(LPARAM lParam)
{
    const DRAWITEMSTRUCT* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
    if (item == nullptr || item->CtlType != ODT_BUTTON)
        return FALSE;
    CMyButton* button = dynamic_cast<CMyButton*>(CSubclassedWindow::FromHandle(item->hwndItem));
    if (button == nullptr)
        return FALSE;
    button->DrawItem(item->hDC, (item->itemState & ODS_SELECTED) != 0);
    return TRUE;
}
