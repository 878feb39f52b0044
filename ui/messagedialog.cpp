/*
 * Shows a modal message, licence or about box and returns the command of the button that ended it,
 * or 0 when it closed without an answer. RunMessageDialog builds a CMessageEx from the
 * description; its constructor collects colours, texts and button looks, and OnInitDialog then
 * creates the controls, has MessageLayoutFor compute every position and moves the controls there.
 * Keys pass through PreTranslateMessage first, which presses and releases the bound buttons and
 * ends the dialog. The layout is kept in layout_, because PaintBands draws the three background
 * bands from it on each erase. The licence edit and the icon get their background through CFrame,
 * while the message text paints itself over the bands.
 */
#include "ui/messagedialog.h"

#include <algorithm>
#include <cstring>
#include <exception>

#include "schema/actiondialog.h"
#include "schema/specs.h"
#include "system/dynload_win32.h"
#include "system/types.h"
#include "system/tracelog.h"
#include "ui/bitmap.h"
#include "ui/commoncontrols.h"
#include "ui/fonts.h"
#include "ui/licencetext.h"
#include "ui/scriptcolor.h"
#include "ui/transparency.h"

namespace {

const UINT kMessageDialogTemplate = 130;
const UINT kProgramIcon = 128;
// The colour treated as see-through in the built-in icon pictures; a picture loaded from the
// script's own file uses kTransparentColor instead.
const COLORREF kIconClear = RGB(0, 255, 0);
const int kStripeHeight = 8;

typedef HIMC(WINAPI* AssociateContextFn)(HWND, HIMC);

// imm32 may be missing on Windows 95 without an input method.
AssociateContextFn ImmAssociate()
{
    return sys::GetSystemFunction<AssociateContextFn>("imm32.dll", "ImmAssociateContext");
}

// WM_ACTIVATEAPP reaches only top-level windows, so the dialog hands the deactivation on to its
// controls with this. Returning TRUE keeps the enumeration going to the last child.
BOOL CALLBACK ForwardDeactivation(HWND child, LPARAM)
{
    SendMessageA(child, WM_ACTIVATEAPP, FALSE, 0);
    return TRUE;
}

}  // namespace

// Zero means there is no built-in picture for the type. Types 5 and 6 also give 0 here, so callers
// test for them separately: FillIconList takes them from the program icon and from a file.
UINT IconResourceFor(int iconType)
{
    switch (iconType) {
    case 1:
    case 3: return kIconInformation;
    case 2: return kIconWarning;
    case 4: return kIconError;
    default: return 0;
    }
}

CMessageFont MessageFontFrom(const CFontSpec* spec)
{
    if (spec == nullptr)
        spec = DefaultFontSpec();
    CMessageFont font;
    font.Color = ColorRefFrom(spec->TextColor);
    font.Face = spec->Face;
    font.Points = spec->Size;
    font.Bold = (spec->Style & kFontStyleBold) != 0;
    font.Italic = (spec->Style & kFontStyleItalic) != 0;
    return font;
}

// The height uses a fixed 96 dots per inch rather than the screen's own value, so that text keeps
// step with the pixel constants of the layout: 12 points give -16. The minus sign asks for
// character height without the internal leading.
LOGFONTA MessageLogFont(const CMessageFont& font)
{
    LOGFONTA log = DefaultGuiFont();
    if (!font.Face.empty()) {
        // Clearing the whole name first guarantees a terminating zero, since strncpy adds none
        // when the face name has LF_FACESIZE - 1 characters or more; a longer name is cut.
        std::memset(log.lfFaceName, 0, sizeof log.lfFaceName);
        std::strncpy(log.lfFaceName, font.Face.c_str(), LF_FACESIZE - 1);
    }
    log.lfHeight = -MulDiv(font.Points, 96, 72);
    log.lfWidth = 0;
    log.lfWeight = font.Bold ? FW_BOLD : FW_NORMAL;
    log.lfItalic = font.Italic ? TRUE : FALSE;
    log.lfCharSet = DEFAULT_CHARSET;
    log.lfClipPrecision = GetClipPrecision();
    return log;
}

CButtonLook MessageButtonLook(const CButtonInfo& info)
{
    // A button that names no style (or one no file defines) is given the
    // system's default style by the parser: it takes the dialogs' own look.
    if (info.ButtonSpec != nullptr && info.ButtonSpec != DefaultButtonSpec())
        return CButtonCtl::LookFromInfo(info);
    CButtonLook look;
    look.NormalFace = RGB(10, 120, 200);
    look.HoverFace = RGB(250, 180, 180);
    look.NormalText = RGB(10, 20, 80);
    look.HoverText = RGB(80, 20, 10);
    look.FontFace = DefaultGuiFont().lfFaceName;
    look.FontPoints = 12;
    look.Look = kLookCaption;
    look.Caption = info.Caption;
    look.Command = info.Action;
    // The key the script binds works with or without a ButtonSpec.
    look.KeyBinding = CButtonCtl::LookFromInfo(info).KeyBinding;
    return look;
}

// One key bound by the script on any button switches the defaults off for all of them. Only when
// no button has a binding does OK get Return and Cancel get Escape, so all looks must be in the
// vector before this is called.
void BindSystemKeys(std::vector<CButtonLook>& looks)
{
    for (const CButtonLook& look : looks)
        if (look.KeyBinding != kBindingNone)
            return;
    for (CButtonLook& look : looks) {
        if (look.Command == kSystemActionOK)
            look.KeyBinding = kBindingReturn;
        else if (look.Command == kSystemActionCancel)
            look.KeyBinding = kBindingEscape;
    }
}

// Works purely on numbers, in client pixels, and asks textHeight for the wrapped height only once
// the text width is final. Example: a 32 x 32 icon, a message 40 high and two 88 x 21 buttons give
// width 32 + 45 + 300 = 377, a bottom band of 31, a middle of 70 and a client height of 8 + 70 +
// 31 = 109.
CMessageLayout MessageLayoutFor(const CMessageLayoutInput& input,
                                const std::function<int(int)>& textHeight)
{
    CMessageLayout layout;
    const int margin = input.Licence ? 12 : 5;
    const int gap = input.Licence ? 60 : 40;
    const int leastMiddle = input.Licence ? 220 : 70;
    const int n = input.Buttons;
    const int bw = input.Button.cx;
    const int bh = input.Button.cy;

    int width = input.HasIcon ? input.Icon.cx + 45 : 30;
    int text = 0;
    if (input.HasMessage || input.HasLicenceText) {
        width += 300;
        text = 300;
    }
    // The least width the button row needs: two buttons of 88 take 40 + 176 + 20 = 236. A licence
    // dialog ignores its buttons here and is at least 638 wide.
    int row = n > 0 ? (n - 1) * gap + n * bw + 20 : 0;
    if (input.Licence)
        row = 638;
    if (width < row) {
        // Whatever the row adds to the width goes to the text column as well. A licence without an
        // icon grows from 330 to 638, so its text grows from 300 to 608 and still leaves 15 pixels
        // on either side.
        text += row - width;
        width = row;
    }
    layout.Width = width;
    layout.TextWidth = text;
    layout.TextHeight = input.HasMessage ? textHeight(text) : 20;
    // Without a message 20 pixels are still reserved, so the heights below are computed as if a
    // short text were there.
    const int h = input.HasMessage ? layout.TextHeight : 20;
    layout.Bottom = bh + 2 * margin;
    if (input.Licence)
        layout.EditHeight = 440 - layout.Bottom - h;
    else
        layout.EditHeight = input.HasLicenceText ? 200 : 0;
    const int e = layout.EditHeight;
    int middle = h + e;
    if (h != 0 && e != 0)
        middle = h + e + 30;
    else if (h != 0 || e != 0)
        middle = h + e + 20;
    if (middle < leastMiddle)
        middle = leastMiddle;
    layout.Middle = middle;
    layout.ClientHeight = kStripeHeight + middle + layout.Bottom;

    int left = 0;
    // Centres the row. For an odd count the middle button straddles the centre: at width 377 three
    // buttons of 88 start at 188 - 128 - 44 = 16. For an even count the centre falls in a gap: two
    // buttons start at 188 - 88 - 20 = 80, the second at 208.
    if (n % 2 == 1)
        left = width / 2 - (n / 2) * (bw + gap) - bw / 2;
    else if (n > 0)
        left = width / 2 - gap * (n / 2 - 1) - (n / 2) * bw - gap / 2;
    for (int i = 0; i < n; ++i)
        layout.ButtonLeft.push_back(left + i * (gap + bw));
    layout.ButtonTop = (layout.Bottom - bh) / 2 + middle + kStripeHeight;

    layout.IconAt.x = 15;
    // The icon sits a twentieth of the middle band above its true centre: for a middle of 70 and
    // an icon 32 high, 19 - 3 + 8 = 24.
    layout.IconAt.y = (middle - input.Icon.cy) / 2 - middle * 5 / 100 + kStripeHeight;
    const int column = input.HasIcon ? input.Icon.cx + 30 : 15;
    layout.TextAt.x = column;
    // A message above a licence starts at a fixed 18, because the edit follows below it; alone it
    // is centred in the middle band. The edit then starts 10 pixels under the text, or at 30 when
    // there is no message.
    layout.TextAt.y = input.HasLicenceText ? 18 : (middle - h) / 2 + kStripeHeight;
    layout.EditAt.x = column;
    layout.EditAt.y = (input.HasMessage ? layout.TextAt.y : 0) + h + 10;
    return layout;
}

// ---------------------------------------------------------------- CMessageOut

int CMessageOut::WrappedHeight(HDC dc, const CMessageFont& font, const std::string& text, int width)
{
    LOGFONTA log = MessageLogFont(font);
    sys::GdiObject gdi(CreateFontIndirectA(&log));
    sys::SelectedObject selected(dc, gdi.Get());
    RECT rect = {0, 0, width, 0};
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &rect,
              DT_CALCRECT | DT_WORDBREAK | DT_EDITCONTROL);
    return rect.bottom - rect.top;
}

// The window starts with no height: only the width is known, and the wrapped height is measured
// here with the real font. The dialog reads it through TextHeight and gives the control its final
// place after the layout.
BOOL CMessageOut::Create(HWND parent, int width)
{
    // The window text is the message, for whoever reads it (the control
    // draws it itself).
    if (!CSubclassedWindow::Create("STATIC", text_.c_str(), WS_CHILD | WS_VISIBLE | SS_NOPREFIX, 0,
                                   0, width, 0, parent, kMessageTextId))
        return FALSE;
    LOGFONTA log = MessageLogFont(font_);
    gdiFont_.Reset(CreateFontIndirectA(&log));
    sys::WindowDC dc(GetSafeHwnd());
    rect_ = RECT{0, 0, width, 0};
    {
        sys::SelectedObject selected(dc.Get(), gdiFont_.Get());
        DrawTextA(dc.Get(), text_.c_str(), static_cast<int>(text_.size()), &rect_,
                  DT_CALCRECT | DT_WORDBREAK | DT_EDITCONTROL);
        SIZE measured = {rect_.right - rect_.left, rect_.bottom - rect_.top};
        // Measured while the font is still selected; WindowProc widens its clip by this amount so
        // that glyphs reaching past the measured box are not cut.
        overhang_ = DrawnOverhang(dc.Get(), text_, measured, DT_WORDBREAK | DT_EDITCONTROL);
    }
    // An italic text leans past its box.
    if (font_.Italic)
        rect_.right += 4;
    return TRUE;
}

LRESULT CMessageOut::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT painted = 0;
    if (PaintControlMessage(
            GetSafeHwnd(), message, ControlBackground::Beneath,
            [this](HDC dc) {
                sys::SelectedObject selected(dc, gdiFont_.Get());
                SetBkMode(dc, TRANSPARENT);
                SetTextColor(dc, font_.Color);
                RECT rect = rect_;
                int saved = SaveDC(dc);
                // DT_NOCLIP lets DrawText go beyond the rectangle, and this clip region sets the
                // real limit: the text box plus the overhang. SaveDC and RestoreDC keep the clip
                // from outlasting this drawing.
                IntersectClipRect(dc, rect.left, rect.top, rect.right + overhang_, rect.bottom);
                DrawTextA(dc, text_.c_str(), static_cast<int>(text_.size()), &rect,
                          DT_WORDBREAK | DT_EDITCONTROL | DT_NOCLIP);
                RestoreDC(dc, saved);
            },
            painted))
        return painted;
    return CSubclassedWindow::WindowProc(message, wParam, lParam);
}

// ---------------------------------------------------------------- CLAEdit

BOOL CLAEdit::Create(HWND parent)
{
    HWND hwnd = CreateWindowExA(
        WS_EX_CLIENTEDGE, "EDIT", "",
        WS_CHILD | WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_WANTRETURN, 0, 0, 0, 0,
        parent, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kLicenceEditId)),
        GetModuleHandleA(nullptr), nullptr);
    if (hwnd == nullptr || !Subclass(hwnd))
        return FALSE;
    LOGFONTA log = MessageLogFont(font_);
    gdiFont_.Reset(CreateFontIndirectA(&log));
    SendMessageA(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(gdiFont_.Get()), FALSE);
    brush_.Reset(CreateSolidBrush(kMiddleColor));
    std::string text;
    if (!ReadLicenceText(path_, text))
        TraceLV1("%s %s cannot be read", "CLAEdit::OnCreate()", path_.c_str());
    length_ = text.size();
    // The edit's own limit would otherwise cut a long licence.
    SendMessageA(hwnd, EM_SETLIMITTEXT, 0, 0);
    SetWindowTextA(hwnd, text.c_str());
    // Asks the edit how much it really took, so that a licence shown only in part leaves a line in
    // the trace.
    LRESULT held = SendMessageA(hwnd, WM_GETTEXTLENGTH, 0, 0);
    if (held >= 0 && static_cast<size_t>(held) < length_)
        TraceLV1("%s the edit holds %ld of %lu bytes of %s", "CLAEdit::OnCreate()",
                 static_cast<long>(held), static_cast<unsigned long>(length_), path_.c_str());
    return TRUE;
}

// The dialog calls this for the edit's colour messages. The brush stays owned by the edit and must
// live as long as the window, so the caller must not delete it.
HBRUSH CLAEdit::OnCtlColor(HDC dc)
{
    SetTextColor(dc, font_.Color);
    SetBkColor(dc, kMiddleColor);
    return static_cast<HBRUSH>(brush_.Get());
}

LRESULT CLAEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Swallows Tab before the edit control's own key handling sees it.
    if (message == WM_KEYDOWN && wParam == VK_TAB)
        return 0;
    return CSubclassedWindow::WindowProc(message, wParam, lParam);
}

// ---------------------------------------------------------------- CMessageEx

// The dialog window seen before its dialog procedure: the colour messages
// answer a brush, which a dialog procedure cannot return through the
// message result.
class CMessageEx::CFrame : public CSubclassedWindow {
public:
    explicit CFrame(CMessageEx& owner) : owner_(owner) {}

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // A read-only edit asks for its colours with WM_CTLCOLORSTATIC, not WM_CTLCOLOREDIT, so
        // both must be caught. Controls the owner does not claim go on to the normal procedure.
        if (message == WM_CTLCOLORSTATIC || message == WM_CTLCOLOREDIT ||
            message == WM_CTLCOLORBTN) {
            bool handled = false;
            LRESULT brush = owner_.OnCtlColor(reinterpret_cast<HDC>(wParam),
                                              reinterpret_cast<HWND>(lParam), handled);
            if (handled)
                return brush;
        }
        return CSubclassedWindow::WindowProc(message, wParam, lParam);
    }

private:
    CMessageEx& owner_;
};

// Prepares everything that needs no window. The order in which the looks are added, OK before
// Cancel, is the order of the buttons from left to right.
CMessageEx::CMessageEx(HWND parent, const CActionDialog& dialog)
    : CDialog(kMessageDialogTemplate, parent), dialog_(dialog), kind_(dialog.DialogType)
{
    stripe_ = dialog.Style != nullptr && dialog.Style->StripeColor
                  ? ColorRefFrom(*dialog.Style->StripeColor)
                  : kDefaultStripeColor;
    bottom_ = dialog.Style != nullptr && dialog.Style->BandColor
                  ? ColorRefFrom(*dialog.Style->BandColor)
                  : kDefaultBottomColor;
    middleBrush_.Reset(CreateSolidBrush(kMiddleColor));
    if (dialog.ButtonOK)
        looks_.push_back(MessageButtonLook(*dialog.ButtonOK));
    if (dialog.ButtonCancel)
        looks_.push_back(MessageButtonLook(*dialog.ButtonCancel));
    BindSystemKeys(looks_);
    if (kind_ == kDialogTypeAbout) {
        // An about dialog takes its text only from the two about strings, joined by a space; the
        // ordinary message is not looked at, even when both strings are empty.
        const CAboutString& about = dialog.AboutString;
        if (!about.Text1.empty() || !about.Text2.empty()) {
            hasMessage_ = true;
            messageText_ = about.Text1 + " " + about.Text2;
            messageFont_ = MessageFontFrom(about.Font);
        }
    } else if (!dialog.Message.Text.empty()) {
        hasMessage_ = true;
        messageText_ = dialog.Message.Text;
        messageFont_ = MessageFontFrom(dialog.Message.Font);
    }
    // The licence text depends only on a file being named, not on the dialog type; the type
    // decides whether the wide licence layout is used.
    if (dialog.LASpec && !dialog.LASpec->File.empty()) {
        hasLicence_ = true;
        licencePath_ = dialog.LASpec->File;
        licenceFont_ = MessageFontFrom(dialog.LASpec->Font);
    }
}

CMessageEx::~CMessageEx()
{
    // The controls go before the dialog window that holds them.
    buttons_.clear();
    text_.reset();
    edit_.reset();
    // Unhooked while the window still exists, so that no message sent during the destruction runs
    // through the frame back into this half-dismantled object.
    if (frame_)
        frame_->Unsubclass();
    DestroyWindow();
    if (images_ != nullptr)
        commoncontrols::ImageListDestroy(images_);
}

// A negative code means the dialog could not be run; it is reported as 0, the same as a dialog
// closed without an answer.
INT_PTR CMessageEx::Run()
{
    INT_PTR code = DoModal();
    return code < 0 ? 0 : code;
}

// Builds the icon through a masked image list, which makes the clear colour transparent. Runs at
// creation and again after a display change, so it replaces the earlier list and icon; without an
// icon control it does nothing.
void CMessageEx::FillIconList()
{
    if (icon_ == nullptr)
        return;
    if (images_ != nullptr)
        commoncontrols::ImageListDestroy(images_);
    images_ = commoncontrols::ImageListCreate(32, 32, ILC_MASK | ILC_COLOR16, 1, 1);
    if (images_ == nullptr)
        return;
    const int type = dialog_.IconType.Icon;
    sys::GdiObject picture;
    COLORREF clear = kIconClear;
    if (type == 6) {
        picture.Reset(LoadBmpFile(dialog_.IconType.IconFile.c_str()));
        clear = kTransparentColor;
    } else if (type == 5) {
        CImage image(kIconClear);
        if (image.LoadIcon(MAKEINTRESOURCEA(kProgramIcon)))
            picture.Reset(CopyImage(image.Picture(), IMAGE_BITMAP, 0, 0, 0));
    } else if (UINT resource = IconResourceFor(type)) {
        picture.Reset(LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(resource),
                                 IMAGE_BITMAP, 0, 0, 0));
    }
    if (picture)
        commoncontrols::ImageListAddMasked(images_, static_cast<HBITMAP>(picture.Get()), clear);
    HICON icon = commoncontrols::ImageListGetIcon(images_, 0, ILD_NORMAL);
    // The static control does not own its icon. The one it hands back was made by an earlier call
    // and must be destroyed here, or each display change would leak one.
    HICON old = reinterpret_cast<HICON>(
        SendMessageA(icon_, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0));
    if (old != nullptr && old != icon)
        DestroyIcon(old);
}

// The order matters: the controls are created first because the layout needs their preferred
// sizes, then the window is sized, and only then are the controls moved into place and the icon
// and buttons shown.
BOOL CMessageEx::OnInitDialog()
{
    HWND hwnd = GetSafeHwnd();
    // Any panel button loses its hover and press.
    SetCapture(hwnd);
    ReleaseCapture();
    frame_.reset(new CFrame(*this));
    frame_->Subclass(hwnd);

    for (size_t i = 0; i < looks_.size(); ++i) {
        std::unique_ptr<CMyButton> button(new CMyButton(looks_[i], hwnd));
        if (button->Create(looks_[i].Caption.c_str(), 0, 0, 88, 21, hwnd,
                           kFirstMessageButtonId + static_cast<UINT>(i)))
            buttons_.push_back(std::move(button));
    }
    if (hasLicence_) {
        edit_.reset(new CLAEdit(licenceFont_, licencePath_));
        if (!edit_->Create(hwnd))
            edit_.reset();
    }
    const int iconType = dialog_.IconType.Icon;
    const bool hasIcon = IconResourceFor(iconType) != 0 || iconType == 5 || iconType == 6;
    if (hasIcon) {
        icon_ = CreateWindowExA(0, "STATIC", "", WS_CHILD | SS_ICON, 0, 0, 32, 32, hwnd,
                                reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kMessageIconId)),
                                GetModuleHandleA(nullptr), nullptr);
        FillIconList();
    }

    CMessageLayoutInput input;
    input.Licence = kind_ == kDialogTypeLicence;
    input.HasIcon = icon_ != nullptr;
    input.Buttons = static_cast<int>(buttons_.size());
    for (const auto& button : buttons_) {
        // All buttons share one cell as wide as the widest and as high as the highest: 88 x 21 and
        // 60 x 40 give 88 x 40.
        SIZE size = button->GetPreferredSize();
        input.Button.cx = std::max(input.Button.cx, size.cx);
        input.Button.cy = std::max(input.Button.cy, size.cy);
    }
    input.HasMessage = hasMessage_;
    input.HasLicenceText = hasLicence_;
    // The layout calls back with the final text width, and the message control is created at that
    // moment. If that fails, 20 is returned, the same height the layout reserves without a
    // message.
    layout_ = MessageLayoutFor(input, [&](int width) {
        text_.reset(new CMessageOut(messageFont_, messageText_));
        if (!text_->Create(hwnd, width))
            return 20;
        return text_->TextHeight();
    });

    // The layout counts client pixels; this adds the border and caption that the window's actual
    // styles call for.
    RECT frame = {0, 0, layout_.Width, layout_.ClientHeight};
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongA(hwnd, GWL_EXSTYLE)));
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    // Centred over the owner, or on the screen without one.
    RECT over = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    HWND owner = GetWindow(hwnd, GW_OWNER);
    if (owner != nullptr && IsWindowVisible(owner))
        GetWindowRect(owner, &over);
    int x = over.left + (over.right - over.left - width) / 2;
    int y = over.top + (over.bottom - over.top - height) / 2;
    // A dialog wider than a small owner still stays on the screen.
    x = std::max(0, std::min(x, GetSystemMetrics(SM_CXSCREEN) - width));
    y = std::max(0, std::min(y, GetSystemMetrics(SM_CYSCREEN) - height));
    SetWindowPos(hwnd, HWND_TOP, x, y, width, height, SWP_SHOWWINDOW);
    SetForegroundWindow(hwnd);

    for (size_t i = 0; i < buttons_.size(); ++i) {
        CMyButton& button = *buttons_[i];
        int x = layout_.ButtonLeft[i];
        int y = layout_.ButtonTop;
        SIZE size = input.Button;
        // A four-state button keeps its own size and is centred in the shared cell: 60 x 20 in a
        // cell of 88 x 40 moves by 14 and 10. The others fill the cell, and their shape is set
        // only after they have that size.
        if (button.Look().Look == kLookFourState) {
            SIZE own = button.GetPreferredSize();
            x += (input.Button.cx - own.cx) / 2;
            y += (input.Button.cy - own.cy) / 2;
            size = own;
        }
        SetWindowPos(button.GetSafeHwnd(), nullptr, x, y, size.cx, size.cy,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        if (button.Look().Look != kLookFourState)
            button.SetShape();
    }
    if (icon_ != nullptr)
        SetWindowPos(icon_, nullptr, layout_.IconAt.x, layout_.IconAt.y, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (text_)
        SetWindowPos(text_->GetSafeHwnd(), nullptr, layout_.TextAt.x, layout_.TextAt.y,
                     layout_.TextWidth, layout_.TextHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    if (edit_)
        SetWindowPos(edit_->GetSafeHwnd(), nullptr, layout_.EditAt.x, layout_.EditAt.y,
                     layout_.TextWidth, layout_.EditHeight,
                     SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    if (icon_ != nullptr)
        ShowWindow(icon_, SW_SHOWNA);
    for (const auto& button : buttons_)
        ShowWindow(button->GetSafeHwnd(), SW_SHOWNA);

    // No input method for the dialog; the thread's context it had is given
    // back when the dialog goes.
    if (AssociateContextFn associate = ImmAssociate()) {
        previousIme_ = associate(hwnd, nullptr);
        imeOff_ = true;
    }
    if (buttons_.empty())
        TraceLV2("%s a dialog without buttons: Escape ends it", "CMessageEx::OnInitDialog()");
    // FALSE tells the dialog manager not to set the keyboard focus itself.
    return FALSE;
}

// The bands cover the whole client area without overlap: for a middle of 70 and a bottom of 31
// they run from 0 to 8, 8 to 78 and 78 to 109.
void CMessageEx::PaintBands(HDC dc)
{
    const int w = layout_.Width;
    const int m = layout_.Middle;
    RECT stripe = {0, 0, w, kStripeHeight};
    RECT middle = {0, kStripeHeight, w, kStripeHeight + m};
    RECT bottom = {0, kStripeHeight + m, w, kStripeHeight + m + layout_.Bottom};
    sys::GdiObject stripeBrush(CreateSolidBrush(stripe_));
    sys::GdiObject bottomBrush(CreateSolidBrush(bottom_));
    FillRect(dc, &stripe, static_cast<HBRUSH>(stripeBrush.Get()));
    FillRect(dc, &middle, static_cast<HBRUSH>(middleBrush_.Get()));
    FillRect(dc, &bottom, static_cast<HBRUSH>(bottomBrush.Get()));
}

// Only the edit and the icon get a brush here. For any other control handled comes back false and
// the returned 0 must be ignored.
LRESULT CMessageEx::OnCtlColor(HDC dc, HWND control, bool& handled)
{
    handled = true;
    if (edit_ && control == edit_->GetSafeHwnd())
        return reinterpret_cast<LRESULT>(edit_->OnCtlColor(dc));
    if (control == icon_) {
        SetBkColor(dc, kMiddleColor);
        return reinterpret_cast<LRESULT>(middleBrush_.Get());
    }
    handled = false;
    return 0;
}

// A bound key presses its button on key-down and ends the dialog on key-up with that button's
// command. TRUE means the message is used up.
BOOL CMessageEx::PreTranslateMessage(MSG* msg)
{
    const MSG key = PlainKeyMessage(*msg);
    if (key.message == WM_KEYDOWN || key.message == WM_KEYUP) {
        for (const auto& button : buttons_) {
            if (!KeyMatchesBinding(button->Look().KeyBinding, key))
                continue;
            // A release counts only if the press was seen here too. The key whose press opened
            // this dialog therefore cannot answer it when it is let go.
            if (key.message == WM_KEYUP && !button->IsKeyPressed())
                continue;
            if (!IsWindowEnabled(button->GetSafeHwnd()))
                break;
            if (key.message == WM_KEYDOWN)
                return button->KeyDown();
            if (button->KeyUp()) {
                EndDialog(static_cast<INT_PTR>(button->Look().Command));
                return TRUE;
            }
            break;
        }
    }
    // Return and Space that no button took stop here, so the dialog's default key handling cannot
    // turn them into a click.
    if (msg->message == WM_KEYDOWN && (msg->wParam == VK_RETURN || msg->wParam == VK_SPACE))
        return TRUE;
    // Without buttons Escape is the way out, whichever window has the
    // keyboard (with none, the key arrives as a system key).
    if (buttons_.empty() && (msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN) &&
        msg->wParam == VK_ESCAPE) {
        TraceLV2("%s closed without a button", "CMessageEx::OnCancel()");
        EndDialog(0);
        return TRUE;
    }
    // A queued IDOK command with a non-zero lParam carries the answer in that lParam, which
    // becomes the dialog's result.
    if (msg->message == WM_COMMAND && msg->hwnd == GetSafeHwnd() && LOWORD(msg->wParam) == IDOK &&
        msg->lParam != 0) {
        EndDialog(static_cast<INT_PTR>(msg->lParam));
        return TRUE;
    }
    return FALSE;
}

BOOL CMessageEx::OnCommand(WPARAM wParam, LPARAM lParam)
{
    (void)lParam;
    const WORD id = LOWORD(wParam);
    // A plain IDOK stands for the button with the focus: its control id less kFirstMessageButtonId
    // is its index. With the focus elsewhere nothing ends, yet the command still counts as
    // handled.
    if (id == IDOK) {
        HWND focus = GetFocus();
        int focusId = focus != nullptr ? GetDlgCtrlID(focus) : 0;
        if (focusId >= static_cast<int>(kFirstMessageButtonId) &&
            focusId <= static_cast<int>(kLastMessageButtonId)) {
            size_t index = static_cast<size_t>(focusId) - kFirstMessageButtonId;
            if (index < buttons_.size())
                EndDialog(static_cast<INT_PTR>(buttons_[index]->Look().Command));
        }
        return TRUE;
    }
    if (id == IDCANCEL) {
        // Escape and the close command leave the choice to the buttons. A
        // dialog without any would hold the controller for good: it ends
        // with no answer instead.
        if (buttons_.empty()) {
            TraceLV2("%s closed without a button", "CMessageEx::OnCancel()");
            EndDialog(0);
        }
        return TRUE;
    }
    return FALSE;
}

// True means result holds the answer; false lets normal processing go on, even where work was done
// here, as for WM_ACTIVATEAPP and WM_DESTROY.
bool CMessageEx::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    HWND hwnd = GetSafeHwnd();
    switch (message) {
    case WM_ERASEBKGND:
        PaintBands(reinterpret_cast<HDC>(wParam));
        result = 1;
        return true;
    case WM_PRINTCLIENT: result = 0; return true;
    case WM_LBUTTONDOWN: {
        // The dialog moves with the mouse from any point of its surface.
        // The move starts at once, while the button is still down: started
        // later (posted), a quick click would leave the system waiting in
        // its move loop for a release that has already happened.
        POINT point = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        ClientToScreen(hwnd, &point);
        ReleaseCapture();
        SendMessageA(hwnd, WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(point.x, point.y));
        result = 0;
        return true;
    }
    case WM_DISPLAYCHANGE:
        TraceLV2("%s Depth = %ld Resolution = %ld, %ld", "CMessageEx::OnDisplayChange()",
                 static_cast<long>(wParam), static_cast<long>(LOWORD(lParam)),
                 static_cast<long>(HIWORD(lParam)));
        FillIconList();
        result = 0;
        return true;
    case WM_ACTIVATEAPP:
        if (!wParam)
            EnumChildWindows(hwnd, ForwardDeactivation, 0);
        return false;
    case WM_DESTROY:
        // A flag is kept because the earlier context may itself be null and must still be given
        // back; clearing it stops a second return.
        if (imeOff_) {
            if (AssociateContextFn associate = ImmAssociate())
                associate(hwnd, previousIme_);
            imeOff_ = false;
        }
        if (icon_ != nullptr) {
            // A window receives WM_DESTROY before its children are destroyed, so the icon control
            // can still be asked for its icon. Clearing icon_ afterwards makes FillIconList do
            // nothing from then on.
            HICON icon = reinterpret_cast<HICON>(SendMessageA(icon_, STM_GETICON, 0, 0));
            if (icon != nullptr)
                DestroyIcon(icon);
            icon_ = nullptr;
        }
        return false;
    default: return false;
    }
}

// No exception leaves this function: it is traced and the caller gets 0, the same value as for a
// dialog closed without an answer.
INT_PTR RunMessageDialog(HWND parent, const CActionDialog& dialog)
{
    try {
        CMessageEx message(parent, dialog);
        return message.Run();
    } catch (const std::exception&) {
        TraceLV1("%s exception", "CSetupDlg::OnActionDialog()");
    } catch (...) {
        TraceLV1("%s exception", "CSetupDlg::OnActionDialog()");
    }
    return 0;
}
