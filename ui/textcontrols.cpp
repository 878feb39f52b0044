#include "ui/textcontrols.h"

#include "schema/specs.h"
#include "schema/uiinfo.h"
#include "system/tracelog.h"
#include "ui/bitmap.h"
#include "ui/fonts.h"
#include "ui/scriptcolor.h"
#include "ui/transparency.h"

namespace {

const int kAntialiasedQuality = 4;
const int kStatusLineGap = 5;

}  // namespace

void CTextCtl::CreateCtlByTextInfo(const CTextInfo* info, int maxWidth, int maxHeight,
                                   const std::string* replacement, BOOL redraw)
{
    HWND hwnd = GetSafeHwnd();
    if (info == nullptr) {
        ShowWindow(hwnd, SW_HIDE);
        return;
    }
    // Taken in screen coordinates before the resize, since a shrinking window uncovers parent area
    // that must be repainted below.
    RECT before;
    GetWindowRect(hwnd, &before);
    text_ = replacement != nullptr ? *replacement : info->Text;
    sys::WindowDC dc(hwnd);
    FontFromSpec(info->Font, dc.Get(), logFont_);
    int height = maxHeight;
    if (format_ & DT_SINGLELINE)
        FitSingleLine(text_, dc.Get(), maxWidth, maxHeight, logFont_);
    else
        FitByArea(text_, dc.Get(), maxWidth, height, logFont_);
    if (IsFontSmoothingOn())
        logFont_.lfQuality = kAntialiasedQuality;
    // Created only now because fitting and the smoothing setting both alter logFont_; WM_PAINT
    // draws with this handle, so the two must agree.
    font_.Reset(CreateFontIndirectA(&logFont_));
    // A description without a font leaves the previous colour in place.
    if (info->Font != nullptr)
        color_ = ColorRefFrom(info->Font->TextColor);
    SIZE size;
    if (format_ & DT_SINGLELINE) {
        size = MeasureText(text_, dc.Get(), &logFont_);
    } else {
        sys::SelectedObject selected(dc.Get(), font_.Get());
        // The height comes from wrapping at maxWidth, and the window keeps that full width so that
        // painting breaks the lines at the same places. With the default format_, WM_PAINT draws
        // with these same flags.
        RECT wrapped = {0, 0, maxWidth, 0};
        DrawTextA(dc.Get(), text_.c_str(), static_cast<int>(text_.size()), &wrapped,
                  DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EDITCONTROL);
        size.cx = maxWidth;
        size.cy = wrapped.bottom - wrapped.top;
    }
    // Nothing is repainted here; a caller passing redraw as FALSE has to repaint both the old and
    // the new area itself.
    SetWindowPos(hwnd, nullptr, 0, 0, size.cx, size.cy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
    if (redraw) {
        HWND parent = GetParent(hwnd);
        // Two points make up the rectangle, now in the parent's client coordinates. The parent
        // repaints the old area, and the control is invalidated separately because it may have
        // grown beyond it.
        MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&before), 2);
        RedrawWindow(parent, &before, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
        InvalidateRect(hwnd, nullptr, TRUE);
    }
    TraceLV4("%s[0x%08X] Title=%s", "CTextCtl::CreateCtlByTextInfo()",
             static_cast<unsigned>(reinterpret_cast<UINT_PTR>(hwnd)), text_.c_str());
}

void CTextCtl::ClearText()
{
    text_.clear();
    RedrawUnder(GetSafeHwnd());
}

LRESULT CTextCtl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND hwnd = GetSafeHwnd();
    LRESULT painted = 0;
    if (PaintControlMessage(
            hwnd, message, ControlBackground::Beneath,
            [&](HDC dc) {
                HPALETTE previous = SelectPalette(dc, TextPalette(), TRUE);
                RealizePalette(dc);
                {
                    sys::SelectedObject selected(dc, font_.Get());
                    SetTextColor(dc, color_);
                    SetBkMode(dc, TRANSPARENT);
                    RECT client;
                    GetClientRect(hwnd, &client);
                    DrawTextA(dc, text_.c_str(), static_cast<int>(text_.size()), &client,
                              format_ | DT_EDITCONTROL);
                }
                if (previous != nullptr)
                    SelectPalette(dc, previous, TRUE);
            },
            painted))
        return painted;
    switch (message) {
    case WM_SETTEXT:
        // The static's own text is never drawn; the control draws text_.
        return TRUE;
    default: return CSubclassedWindow::WindowProc(message, wParam, lParam);
    }
}

// ---------------------------------------------------------------- status list

CStatusRoom StatusRoomFor(const CStatusPosition& position)
{
    CStatusRoom room;
    // With Upper at 1 and an anchor at y 150 the list may use 150 to 460; otherwise it grows
    // upwards and may use 20 to 150.
    room.Down = position.Upper == 1;
    if (position.Position) {
        room.Anchor.x = position.Position->X;
        room.Anchor.y = position.Position->Y;
        room.Top = room.Down ? room.Anchor.y : 20;
        room.Bottom = room.Down ? 460 : room.Anchor.y;
    } else {
        room.Anchor.x = 50;
        room.Anchor.y = room.Down ? 200 : 410;
        room.Top = room.Down ? 200 : 100;
        room.Bottom = 410;
    }
    // The right edge is fixed at 620, so the default anchor at x 50 leaves a width of 570.
    room.Width = 620 - room.Anchor.x;
    return room;
}

RECT CInstallStatusCtl::Refresh(const CStatusEntries& entries, const CStatusPosition& position)
{
    HWND hwnd = GetSafeHwnd();
    lines_.clear();
    CStatusRoom room = StatusRoomFor(position);
    int shown = 0;
    for (const CStatusWindowSoftware* entry : entries)
        if (entry->Visible)
            ++shown;
    // Equal share of height per visible entry, less the gap. Three entries between 200 and 410 get
    // 210 / 3 - 5 = 65 each. Fifty would give 4 - 5 = -1, which is raised to 0. The test on shown
    // avoids dividing by zero.
    int limit = shown > 0 ? (room.Bottom - room.Top) / shown - kStatusLineGap : 0;
    if (limit < 0)
        limit = 0;
    sys::WindowDC dc(hwnd);
    std::string installing;
    // The last visible entry is found beforehand because hidden ones may follow it, and no gap is
    // counted after it.
    size_t lastShown = 0;
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i]->Visible)
            lastShown = i;
    int total = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        const CStatusWindowSoftware& entry = *entries[i];
        if (!entry.Visible)
            continue;
        CInstallStatusLine line;
        const CFontSpec* spec = nullptr;
        switch (entry.State) {
        case kSoftwareWaiting:
            line.Text = entry.Text2;
            spec = entry.Font1;
            break;
        case kSoftwareInstalling:
            line.Text = entry.Text1;
            spec = entry.Font2;
            // Kept for the trace only; with several entries installing, the last one is named.
            installing = entry.Text1;
            break;
        case kSoftwareDone:
            line.Text = entry.Text2;
            spec = entry.Font3;
            break;
        // An unknown state still adds a line, with empty text, the default GUI font and the
        // default colour.
        default: break;
        }
        if (entry.State >= kSoftwareWaiting && entry.State <= kSoftwareDone)
            FontFromSpec(spec, dc.Get(), line.Font);
        else
            line.Font = DefaultGuiFont();
        FitSingleLine(line.Text, dc.Get(), room.Width, limit, line.Font);
        if (IsFontSmoothingOn())
            line.Font.lfQuality = 4;
        line.Width = room.Width;
        line.Height = MeasureText(line.Text, dc.Get(), &line.Font).cy;
        line.Color = ColorRefFrom((spec != nullptr ? spec : DefaultFontSpec())->TextColor);
        // Three lines of 20 need 20 + 5 + 20 + 5 + 20 = 70.
        total += line.Height + (i == lastShown ? 0 : kStatusLineGap);
        lines_.push_back(line);
    }
    RECT needed;
    needed.left = room.Anchor.x;
    needed.right = room.Anchor.x + room.Width;
    // An upward list ends at the anchor: with y 410 and a total of 70 it starts at 340. With no
    // visible entry the rectangle has no height.
    needed.top = room.Down ? room.Anchor.y : room.Anchor.y - total;
    needed.bottom = room.Down ? room.Anchor.y + total : room.Anchor.y;
    TraceLV4("%s [0x%08X], Installing = %s", "CInstallStatusCtl::Refresh()",
             static_cast<unsigned>(reinterpret_cast<UINT_PTR>(hwnd)), installing.c_str());
    InvalidateRect(hwnd, nullptr, TRUE);
    // The window is not moved here. Painting starts at its own top, so the caller has to place it
    // at this rectangle for the lines to meet the anchor.
    return needed;
}

LRESULT CInstallStatusCtl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT painted = 0;
    if (PaintControlMessage(
            GetSafeHwnd(), message, ControlBackground::Beneath,
            [this](HDC dc) {
                SetBkMode(dc, TRANSPARENT);
                int y = 0;
                for (const CInstallStatusLine& line : lines_) {
                    sys::GdiObject font(CreateFontIndirectA(&line.Font));
                    sys::SelectedObject selected(dc, font.Get());
                    SetTextColor(dc, line.Color);
                    RECT rect = {0, y, line.Width, y + line.Height};
                    DrawTextA(dc, line.Text.c_str(), static_cast<int>(line.Text.size()), &rect, 0);
                    y += line.Height + kStatusLineGap;
                }
            },
            painted))
        return painted;
    switch (message) {
    case WM_SETTEXT: return TRUE;
    default: return CSubclassedWindow::WindowProc(message, wParam, lParam);
    }
}
