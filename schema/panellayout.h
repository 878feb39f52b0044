// Where the panel dialog puts each element of a panel on its 640 x 480
// client area when the script gives no position, and the disk-space
// figure: pure functions of the panel description and of the sizes the
// controls report (measuring text needs the window system, so the controls
// answer through ILayoutButtons or by their measured sizes).
#pragma once

#include <array>
#include <optional>
#include <string>

#include "schema/uiinfo.h"

const int kPanelWidth = 640;
const int kPanelHeight = 480;

// The positions a script gives are kept in this range (what a window
// position holds on Windows 95) before anything is computed from them;
// sizes the controls report are kept in 0 to kHighestCoordinate. No
// result of the layout leaves an int, and no size it gives is negative.
const int kLowestCoordinate = -32768;
const int kHighestCoordinate = 32767;

struct CLayoutSize {
    int Width = 0;
    int Height = 0;
};

struct CLayoutRect {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    int Right() const { return Left + Width; }
    int Bottom() const { return Top + Height; }
};

// The sizes a panel button takes (the skinned button answers them).
class ILayoutButtons {
public:
    virtual ~ILayoutButtons() {}
    virtual CLayoutSize PreferredSize(int index) = 0;
    // The size the button takes fitted into at most max; the button may
    // shrink its caption's font to get there.
    virtual CLayoutSize FitToSize(int index, CLayoutSize max) = 0;
};

struct CButtonLayout {
    // Empty for a missing button.
    std::array<std::optional<CLayoutRect>, kPanelButtonCount> Places;
    // The largest size a text button may take.
    CLayoutSize MaxTextButton;
    // The top of the band the buttons take, which other elements keep
    // clear of: 20 above the highest default-placed button, 460 without.
    int ButtonLine = 460;
};

// Buttons without a position stand right to left from x = 610 with their
// bottom at 460, Button1 rightmost; a button's position names its left
// edge and its bottom. Text buttons all get one size; buttons of type 3
// keep their preferred size.
CButtonLayout LayoutPanelButtons(const CDialogInfo& panel, ILayoutButtons& buttons);

// Where a text control may grow and where it stands.
struct CTextPlace {
    bool Shown = false;
    bool Explicit = false;  // placed by the script
    CLayoutSize Max;
    int X = 0;
    int Y = 0;
};

CTextPlace TitlePlace(const CDialogInfo& panel, int buttonLine);
// title: the title's place and the height its control took.
CTextPlace MessagePlace(const CDialogInfo& panel, int buttonLine, const CTextPlace& title,
                        int titleHeight);

// The disk-space text's largest size: 600 wide, as high as its font
// (fontHeight; 20 without a FontSpec).
CTextPlace DiskSpacePlace(const CDialogInfo& panel, int fontHeight);
// Where a disk-space text of the size it took stands: at its position, or
// right-aligned at x = 620 with its bottom on the button line (at most 430).
CLayoutRect DiskSpaceRect(const CTextPlace& place, CLayoutSize size, int buttonLine);

// A rectangle of the script (edges) as the layout places it: its edges in
// the kept range, an empty one when they are in the wrong order.
CLayoutRect LayoutRectOf(const CScriptRect& frame);

// The menu list's rectangle; message, title and disk space are the places
// and the rectangles their controls took (a hidden one is not Shown).
CLayoutRect MenuListRect(const CDialogInfo& panel, int buttonLine, const CTextPlace& title,
                         const CLayoutRect& titleRect, const CTextPlace& message,
                         const CLayoutRect& messageRect, const CTextPlace& diskSpace,
                         const CLayoutRect& diskSpaceRect);

// The installing title above the install status: at its position, or at
// x = 50 and y = 150, moved up to statusTop - 10 - titleHeight when the
// default-placed status starts higher than that leaves room for (never
// above the panel's top edge).
CTextPlace InstallingTitlePlace(const CDialogInfo& panel, int fontHeight, bool statusDefault,
                                int statusTop, int titleHeight);

// Kilobytes of the checked lines: those also shown when any of them has a
// size, else 0.
double DiskSpaceKilobytes(const CMenuList& menu);

// The figure of a size in kilobytes: divided by 1024 while above 1023, at
// most three times (TB is the largest unit), rounded to a whole number,
// with its unit as the string resource id firstUnitId + divisions.
struct CDiskSpaceText {
    std::string Number;
    int UnitId = 0;
};
CDiskSpaceText FormatDiskSpace(double kilobytes, int firstUnitId);
// The DiskSpace text with every "%1" replaced by the figure and its unit.
std::string DiskSpaceText(const std::string& pattern, const std::string& size);
