/*
 * Works out where a panel's controls go, in panel coordinates, from the positions the script gives
 * and the sizes the controls report. LayoutPanelButtons comes first, because its ButtonLine limits
 * the title, message, disk space text and menu list. The functions are otherwise separate and
 * share no state: the caller measures each text within the Max it is given and passes the result
 * on to the next. Script coordinates are clamped before any arithmetic. The last functions total
 * the disk space of the checked lines and turn it into text.
 */
#include "schema/panellayout.h"

#include <cmath>
#include <cstdio>

#include "system/platform.h"
#include "system/textformat.h"

namespace {

const int kButtonsRight = 610;
const int kButtonsBottom = 460;
const int kButtonGap = 10;
const int kMargin = 20;
const int kContentWidth = 600;
const int kLowestTop = 100;  // default texts and lists start no higher
const int kDiskSpaceRight = 620;
const int kDiskSpaceLowest = 430;

bool IsSizedButton(const CButtonInfo& button) { return button.Type == kUISizedButton; }

int Clamp(int value, int low, int high) { return value < low ? low : value > high ? high : value; }

// A script may write any int; the layout keeps what a window position can
// hold on every Windows, so that no sum or difference below leaves an int.
int Coordinate(int value) { return Clamp(value, kLowestCoordinate, kHighestCoordinate); }

// What a control reports as its size, in the same range.
CLayoutSize Size(CLayoutSize size)
{
    // The lower bound is 0, so a control that reports a negative size cannot move its neighbours
    // the wrong way.
    return {Clamp(size.Width, 0, kHighestCoordinate), Clamp(size.Height, 0, kHighestCoordinate)};
}

int NotNegative(int value) { return value < 0 ? 0 : value; }

CTextPlace PlaceAt(const CScriptPoint& at)
{
    CTextPlace place;
    place.Shown = true;
    place.Explicit = true;
    place.X = Coordinate(at.X);
    place.Y = Coordinate(at.Y);
    // The text may fill the panel to the right of and below its position; a position past the
    // panel's edge leaves 0, not a negative size.
    place.Max = {NotNegative(kPanelWidth - place.X), NotNegative(kPanelHeight - place.Y)};
    return place;
}

}  // namespace

// Three passes: find the width left for text buttons, measure every button, then place them. The
// index passed to buttons is the index in panel.Buttons, and an unplaced sized button is asked for
// its size twice, so both answers have to agree.
CButtonLayout LayoutPanelButtons(const CDialogInfo& panel, ILayoutButtons& buttons)
{
    CButtonLayout layout;
    int textButtons = 0;
    int sizedWidth = 0;
    // Buttons the script positions take no room in the row, so they do not count here.
    for (int i = 0; i < kPanelButtonCount; ++i) {
        const CButtonInfo* button = panel.Buttons[i].get();
        if (button == nullptr || button->Position)
            continue;
        if (IsSizedButton(*button))
            sizedWidth += Size(buttons.PreferredSize(i)).Width;
        else
            ++textButtons;
    }
    layout.MaxTextButton = {kPanelWidth, kPanelHeight};
    // Three text buttons beside a sized one of 80 get (590 - 30 - 80) / 3 = 160 each; with the
    // gaps the row then starts at 610 - 560 - 30 = 20, the left margin. The test also prevents a
    // division by zero.
    if (textButtons > 0)
        layout.MaxTextButton = {
            NotNegative(((590 - kButtonGap * textButtons) - sizedWidth) / textButtons), 440};

    // Every text button, placed by the script or not, gets the size of
    // the largest of them.
    CLayoutSize common;
    std::array<CLayoutSize, kPanelButtonCount> sizes;
    for (int i = 0; i < kPanelButtonCount; ++i) {
        const CButtonInfo* button = panel.Buttons[i].get();
        if (button == nullptr)
            continue;
        if (IsSizedButton(*button)) {
            sizes[i] = Size(buttons.PreferredSize(i));
            continue;
        }
        CLayoutSize fitted = Size(buttons.FitToSize(i, layout.MaxTextButton));
        if (fitted.Width > common.Width)
            common.Width = fitted.Width;
        if (fitted.Height > common.Height)
            common.Height = fitted.Height;
    }

    // The row fills from right to left, so the lowest index stands rightmost; cursor is the right
    // edge of the next button.
    int cursor = kButtonsRight;
    int highest = kButtonsBottom;
    bool anyDefault = false;
    for (int i = 0; i < kPanelButtonCount; ++i) {
        const CButtonInfo* button = panel.Buttons[i].get();
        if (button == nullptr)
            continue;
        CLayoutSize size = IsSizedButton(*button) ? sizes[i] : common;
        CLayoutRect place;
        place.Width = size.Width;
        place.Height = size.Height;
        if (button->Position) {
            place.Left = Coordinate(button->Position->X);
            // A script position names the button's bottom left corner, so the height is
            // subtracted.
            place.Top = Coordinate(button->Position->Y) - size.Height;
        } else {
            place.Left = cursor - size.Width;
            place.Top = kButtonsBottom - size.Height;
            cursor = place.Left - kButtonGap;
            anyDefault = true;
            if (place.Top < highest)
                highest = place.Top;
        }
        layout.Places[i] = place;
    }
    // Only buttons in the default row push the line up: a tallest one of 25 has its top at 435,
    // which gives 415. Without such buttons the line stays at 460.
    layout.ButtonLine = anyDefault ? highest - kMargin : kButtonsBottom;
    return layout;
}

CTextPlace TitlePlace(const CDialogInfo& panel, int buttonLine)
{
    if (!panel.Title)
        return CTextPlace();
    if (panel.Title->Position)
        return PlaceAt(*panel.Title->Position);
    CTextPlace place;
    place.Shown = true;
    place.X = kMargin;
    place.Y = kMargin;
    place.Max = {kContentWidth, NotNegative(buttonLine - kMargin)};
    return place;
}

CTextPlace MessagePlace(const CDialogInfo& panel, int buttonLine, const CTextPlace& title,
                        int titleHeight)
{
    if (!panel.Message)
        return CTextPlace();
    if (panel.Message->Position)
        return PlaceAt(*panel.Message->Position);
    int top = kLowestTop;
    titleHeight = Clamp(titleHeight, 0, kPanelHeight);
    // Only a title in its default place pushes the message down. At Y 20, a height of 90 gives
    // 120, while a height of 40 gives 70 and the message stays at 100.
    if (title.Shown && !title.Explicit && title.Y + titleHeight + 10 > top)
        top = title.Y + titleHeight + 10;
    CTextPlace place;
    place.Shown = true;
    place.X = kMargin;
    place.Y = top;
    place.Max = {kContentWidth, NotNegative(buttonLine - top)};
    return place;
}

// Without a script position X and Y are not set here; DiskSpaceRect finds the place once the text
// has been measured.
CTextPlace DiskSpacePlace(const CDialogInfo& panel, int fontHeight)
{
    if (!panel.DiskSpace)
        return CTextPlace();
    CTextPlace place;
    if (panel.DiskSpace->Position) {
        place.Explicit = true;
        place.X = Coordinate(panel.DiskSpace->Position->X);
        place.Y = Coordinate(panel.DiskSpace->Position->Y);
    }
    place.Shown = true;
    place.Max = {kContentWidth, Clamp(fontHeight, 0, kPanelHeight)};
    return place;
}

CLayoutRect DiskSpaceRect(const CTextPlace& place, CLayoutSize size, int buttonLine)
{
    size = Size(size);
    CLayoutRect rect;
    rect.Width = size.Width;
    rect.Height = size.Height;
    if (place.Explicit) {
        rect.Left = place.X;
        rect.Top = place.Y;
    } else {
        // The text is right-aligned at 620 and ends at the button line, but no lower than 430. A
        // size of 200 by 15 with the line at 415 gives left 420, top 400.
        int bottom = buttonLine < kDiskSpaceLowest ? buttonLine : kDiskSpaceLowest;
        rect.Left = kDiskSpaceRight - size.Width;
        rect.Top = bottom - size.Height;
    }
    return rect;
}

CLayoutRect LayoutRectOf(const CScriptRect& frame)
{
    CLayoutRect rect;
    rect.Left = Coordinate(frame.Left);
    rect.Top = Coordinate(frame.Top);
    // Both edges are clamped before the subtraction; a frame whose right edge lies left of its
    // left edge gets width 0.
    rect.Width = NotNegative(Coordinate(frame.Right) - rect.Left);
    rect.Height = NotNegative(Coordinate(frame.Bottom) - rect.Top);
    return rect;
}

CLayoutRect MenuListRect(const CDialogInfo& panel, int buttonLine, const CTextPlace& title,
                         const CLayoutRect& titleRect, const CTextPlace& message,
                         const CLayoutRect& messageRect, const CTextPlace& diskSpace,
                         const CLayoutRect& diskSpaceRect)
{
    if (panel.MenuList.Frame)
        return LayoutRectOf(*panel.MenuList.Frame);
    CLayoutRect rect;
    int top = kLowestTop;
    // The list follows the message, or the title when the message is absent or placed by the
    // script. Texts placed by the script do not move it.
    if (message.Shown && !message.Explicit)
        top = messageRect.Bottom() + 10;
    else if (title.Shown && !title.Explicit)
        top = titleRect.Bottom() + 10;
    if (top < kLowestTop)
        top = kLowestTop;
    int bottom;
    if (diskSpace.Shown && !diskSpace.Explicit)
        bottom = diskSpaceRect.Top - 10;
    else
        bottom = buttonLine > 0 ? buttonLine : 419;
    rect.Left = kMargin;
    rect.Top = top;
    rect.Width = kContentWidth;
    // A message ending at 150 and a disk space text starting at 400 give top 160, bottom 390 and
    // height 230. When the texts leave no room the height is 0.
    rect.Height = NotNegative(bottom - top);
    return rect;
}

CTextPlace InstallingTitlePlace(const CDialogInfo& panel, int fontHeight, bool statusDefault,
                                int statusTop, int titleHeight)
{
    if (panel.InstallingTitlePosition)
        return PlaceAt(*panel.InstallingTitlePosition);
    CTextPlace place;
    place.Shown = true;
    place.X = 50;
    place.Y = 150;
    place.Max = {570, Clamp(fontHeight, 0, kPanelHeight)};
    titleHeight = Clamp(titleHeight, 0, kPanelHeight);
    int above = Coordinate(statusTop) - 10;
    // A status list too high for the title above it: the title starts at
    // the panel's top edge.
    if (statusDefault && above > 0 && above < titleHeight + 150)
        place.Y = above > titleHeight ? above - titleHeight : 0;
    return place;
}

double DiskSpaceKilobytes(const CMenuList& menu)
{
    // Sums in floating point: many large lines must not wrap around.
    double shown = 0;
    double checked = 0;
    for (const auto& line : menu.Lines) {
        if (!line->Checked)
            continue;
        checked += line->Size;
        if (line->Visible)
            shown += line->Size;
    }
    // Hidden checked lines count only beside a visible one with a size: 100 visible and 50 hidden
    // give 150, but 50 hidden alone gives 0.
    return shown > 0 ? checked : 0;
}

CDiskSpaceText FormatDiskSpace(double kilobytes, int firstUnitId)
{
    CDiskSpaceText text;
    int divisions = 0;
    // Past TB the figure grows instead of reaching for a unit that does
    // not exist.
    while (kilobytes > 1023 && divisions < 3) {
        kilobytes /= 1024;
        ++divisions;
    }
    if (kilobytes <= 0) {
        text.Number = "0";
    } else {
        // Halves go up (1.5 MB shows as 2), whatever the C library rounds.
        char number[64];
        sys::FormatText(number, sizeof number, "%.0f", std::floor(kilobytes + 0.5));
        text.Number = number;
    }
    // The unit strings need consecutive ids, in the order KB, MB, GB, TB, starting at firstUnitId.
    text.UnitId = firstUnitId + divisions;
    return text;
}

std::string DiskSpaceText(const std::string& pattern, const std::string& size)
{
    std::string text;
    for (size_t i = 0; i < pattern.size();) {
        // A double-byte character is copied whole, so its second byte is never examined as the
        // start of a marker.
        if (sys::IsLeadByte(static_cast<unsigned char>(pattern[i])) && i + 1 < pattern.size()) {
            text.append(pattern, i, 2);
            i += 2;
        } else if (pattern.compare(i, 2, "%1") == 0) {
            text += size;
            i += 2;
        } else {
            text += pattern[i++];
        }
    }
    return text;
}
