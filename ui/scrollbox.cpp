/*
 * Puts a font and text into a text window and supplies its colours. Fill keeps a pointer to its
 * info, which OnCtlColor reads on later calls, so the info must outlive that use. The object owns
 * the font and brush while the system uses their handles.
 */
#include "ui/scrollbox.h"

#include "schema/specs.h"
#include "schema/uiinfo.h"
#include "ui/fonts.h"
#include "ui/scriptcolor.h"

// Only a \n without a \r before it gains one: "a\nb\r\n" becomes "a\r\nb\r\n".
std::string EditLineEnds(const std::string& text)
{
    std::string result;
    result.reserve(text.size() + text.size() / 16);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            result += '\r';
        result += text[i];
    }
    return result;
}

void CScrollBoxAreaCtl::Fill(const CScrollBoxAreaInfo& info)
{
    HWND hwnd = GetSafeHwnd();
    info_ = &info;
    LOGFONTA font = {};
    if (info.Spec != nullptr) {
        sys::WindowDC dc(hwnd);
        FontFromSpec(info.Spec->Font, dc.Get(), font);
    }
    if (IsFontSmoothingOn())
        font.lfQuality = 4;
    font_.Reset(CreateFontIndirectA(&font));
    SendMessageA(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font_.Get()), FALSE);
    SetWindowTextA(hwnd, EditLineEnds(info.Text).c_str());
}

HBRUSH CScrollBoxAreaCtl::OnCtlColor(HDC dc)
{
    const CScrollBoxAreaSpec* spec =
        info_ != nullptr && info_->Spec != nullptr ? info_->Spec : DefaultScrollBoxAreaSpec();
    const CFontSpec* font = spec->Font != nullptr ? spec->Font : DefaultFontSpec();
    SetTextColor(dc, ColorRefFrom(font->TextColor));
    // One nearest displayable colour serves both text background and brush, so the two match on a
    // palette display.
    COLORREF back = GetNearestColor(dc, ColorRefFrom(spec->BackColor));
    SetBkColor(dc, back);
    // Made afresh each time: the colour may have changed with the palette.
    brush_.Reset(CreateSolidBrush(back));
    return static_cast<HBRUSH>(brush_.Get());
}
