#include "ui/paneltext.h"

#include "schema/specs.h"
#include "schema/uiinfo.h"
#include "system/handles_win32.h"
#include "system/tracelog.h"
#include "ui/fonts.h"

namespace {

// WrappedSize and Draw share these flags, so lines break at the same places when measured and when
// drawn; DT_NOPREFIX keeps an ampersand as a plain character.
const UINT kWrapFormat = DT_WORDBREAK | DT_NOPREFIX | DT_EDITCONTROL;
const int kDefaultTextHeight = 20;

LOGFONTA FontFor(HDC dc, const CFontSpec* spec)
{
    LOGFONTA font;
    FontFromSpec(spec, dc, font);
    if (IsFontSmoothingOn())
        font.lfQuality = ANTIALIASED_QUALITY;
    return font;
}

// The measured size of the text, and in overhang what its glyphs reach
// past the measured width when drawn.
SIZE WrappedSize(HDC dc, const std::string& text, const LOGFONTA& font, int width, bool singleLine,
                 int& overhang)
{
    sys::GdiObject made(CreateFontIndirectA(&font));
    sys::SelectedObject selected(dc, made.Get());
    RECT rect = {0, 0, width, 0};
    UINT format = singleLine ? DT_SINGLELINE | DT_NOPREFIX : kWrapFormat;
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &rect, format | DT_CALCRECT);
    SIZE size = {rect.right - rect.left, rect.bottom - rect.top};
    SIZE measured = {size.cx < width ? size.cx : width, size.cy};
    overhang = DrawnOverhang(dc, text, measured, format);
    return size;
}

}  // namespace

COLORREF FontSpecColor(const CFontSpec* spec)
{
    if (spec == nullptr)
        return RGB(0, 0, 0);
    return RGB(spec->TextColor.Red, spec->TextColor.Green, spec->TextColor.Blue);
}

int CPanelText::FontHeight(HDC dc, const CTextInfo* info)
{
    if (info == nullptr || info->Font == nullptr)
        return kDefaultTextHeight;
    LOGFONTA font = FontFor(dc, info->Font);
    // A negative lfHeight means character height and a positive one cell height; -16 gives 16.
    return font.lfHeight < 0 ? -font.lfHeight : font.lfHeight;
}

void CPanelText::Fill(HDC dc, const CTextInfo* info, int maxWidth, int maxHeight,
                      const std::string* replacement, bool singleLine)
{
    if (info == nullptr) {
        Clear();
        return;
    }
    text_ = replacement != nullptr ? *replacement : info->Text;
    singleLine_ = singleLine;
    color_ = FontSpecColor(info->Font);
    font_ = FontFor(dc, info->Font);
    if (maxWidth < 1)
        maxWidth = 1;
    if (maxHeight < 1)
        maxHeight = 1;
    if (singleLine) {
        FitSingleLine(text_, dc, maxWidth, maxHeight, font_);
    } else {
        int height = maxHeight;
        FitByArea(text_, dc, maxWidth, height, font_);
    }
    int overhang = 0;
    SIZE size = WrappedSize(dc, text_, font_, maxWidth, singleLine, overhang);
    rect_.left = rect_.top = 0;
    wrapWidth_ = size.cx < maxWidth ? size.cx : maxWidth;
    rect_.right = wrapWidth_ + overhang;
    rect_.bottom = size.cy < maxHeight ? size.cy : maxHeight;
    shown_ = true;
    // Support staff read what a panel said from the trace, as for the
    // texts that are controls of their own.
    TraceLV4("%s[0x%08X] Title=%s", "CTextCtl::CreateCtlByTextInfo()",
             static_cast<unsigned>(reinterpret_cast<UINT_PTR>(WindowFromDC(dc))), text_.c_str());
}

// Shifting by the difference keeps the size: from left 10, an x of 50 moves both side edges by 40.
void CPanelText::MoveTo(int x, int y) { OffsetRect(&rect_, x - rect_.left, y - rect_.top); }

void CPanelText::Clear()
{
    shown_ = false;
    text_.clear();
    SetRectEmpty(&rect_);
    wrapWidth_ = 0;
}

void CPanelText::Draw(HDC dc) const
{
    if (!shown_ || text_.empty())
        return;
    sys::GdiObject made(CreateFontIndirectA(&font_));
    sys::SelectedObject selected(dc, made.Get());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, color_);
    // Wrapped at the measured width, shown as far as the glyphs reach.
    RECT rect = rect_;
    rect.right = rect.left + wrapWidth_;
    UINT format = singleLine_ ? DT_SINGLELINE | DT_NOPREFIX : kWrapFormat;
    int saved = SaveDC(dc);
    IntersectClipRect(dc, rect_.left, rect_.top, rect_.right, rect_.bottom);
    DrawTextA(dc, text_.c_str(), static_cast<int>(text_.size()), &rect, format | DT_NOCLIP);
    RestoreDC(dc, saved);
}

void DrawTextArea(HDC dc, const CTextAreaInfo& area)
{
    RECT rect = {area.Rect.Left, area.Rect.Top, area.Rect.Right, area.Rect.Bottom};
    int width = rect.right - rect.left;
    int height = rect.bottom - rect.top;
    if (width <= 0 || height <= 0 || area.Text.empty())
        return;
    LOGFONTA font = FontFor(dc, area.Font);
    // A non-zero Free keeps the font size, and text that overflows is clipped to the rectangle.
    if (area.Free == 0) {
        FitByArea(area.Text, dc, width, height, font);
    }
    UINT format = kWrapFormat;
    if (area.Align == kAlignRight)
        format |= DT_RIGHT;
    else if (area.Align == kAlignCenter)
        format |= DT_CENTER;
    sys::GdiObject made(CreateFontIndirectA(&font));
    sys::SelectedObject selected(dc, made.Get());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, FontSpecColor(area.Font));
    DrawTextA(dc, area.Text.c_str(), static_cast<int>(area.Text.size()), &rect, format);
}
