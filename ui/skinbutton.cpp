#include "ui/skinbutton.h"

#include <cmath>
#include <cstring>

#include "schema/specs.h"
#include "schema/uiinfo.h"
#include "system/runtimemath.h"
#include "system/setupmessages.h"
#include "system/tracelog.h"
#include "ui/fonts.h"
#include "ui/transparency.h"

namespace {

// The least size GetPreferredSize gives caption and picture buttons; four-state buttons keep the
// size of their tile.
const int kMinWidth = 88;
const int kMinHeight = 21;
// The sum for both sides, so 5 pixels on each; DrawContent's smallest picture offset of 5 is the
// half of it.
const int kPadding = 10;

int Clamp255(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

COLORREF ToColorRef(const CScriptColor& c)
{
    return RGB(Clamp255(c.Red), Clamp255(c.Green), Clamp255(c.Blue));
}

// One component of the bevel rings.
struct CRing {
    int L0, L1, L2, D0, D1, D2;
};

// Each ring lies halfway between the face value and the ring outside it, with index 0 outermost. A
// face value of 192 without hover gives 242, 217, 204 for the light rings and 122, 157, 174 for
// the dark ones. The ends are held at 255 and 0, so RGB never gets a component out of range.
CRing RingFor(int v, bool hover, int f)
{
    CRing r;
    r.L0 = v > 205 ? 255 : v + 50;
    r.L1 = (v + r.L0) / 2;
    r.L2 = (v + r.L1) / 2;
    r.D0 = v <= 70 ? 0 : v - 70;
    r.D1 = (v + r.D0) / 2;
    r.D2 = (v + r.D1) / 2;
    if (hover) {
        // The outer rings of the hover look come from the frame colour;
        // the inner ring keeps the face's.
        r.L0 = f > 230 ? 255 : f + 25;
        // L2 and D2 were computed above from the face's own outer rings and must not be recomputed
        // here. With f = 100 the outer rings become 125 and 112 on the light side, 65 and 82 on
        // the dark side.
        r.L1 = (f + r.L0) / 2;
        r.D0 = f < 36 ? 0 : f - 35;
        r.D1 = (f + r.D0) / 2;
    }
    return r;
}

// GetKeyState gives the state that belongs to the message being handled, not the keyboard's state
// at this instant. Alt needs no entry: a key pressed with Alt alone arrives as WM_SYSKEYDOWN,
// which KeyMatchesBinding does not accept.
bool ModifierHeldNow()
{
    static const int keys[] = {VK_LCONTROL, VK_RCONTROL, VK_LSHIFT, VK_RSHIFT,
                               VK_APPS,     VK_LWIN,     VK_RWIN};
    for (int key : keys)
        if (GetKeyState(key) & 0x8000)
            return true;
    return false;
}

// The style is tested before each step up because GetParent of a popup returns its owner, and the
// walk must stop at the popup itself. A null window gives null.
HWND TopLevelOf(HWND hwnd)
{
    // GetAncestor is missing on Windows 95.
    while (hwnd != nullptr && (GetWindowLongA(hwnd, GWL_STYLE) & WS_CHILD) != 0)
        hwnd = GetParent(hwnd);
    return hwnd;
}

// CombineRgn needs an existing region as its target, hence the empty one made first. The caller
// owns the copy, which is null when it could not be created.
HRGN CopyRegion(HRGN region)
{
    HRGN copy = CreateRectRgn(0, 0, 0, 0);
    if (copy != nullptr)
        CombineRgn(copy, region, nullptr, RGN_COPY);
    return copy;
}

// LineTo leaves out its end point, which is why the last line runs to left - 1. The second pen is
// drawn over the first, so the top right and bottom left corner pixels take the bottomRight
// colour.
void FrameRing(HDC dc, const RECT& r, COLORREF topLeft, COLORREF bottomRight)
{
    sys::GdiObject light(CreatePen(PS_SOLID, 1, topLeft));
    sys::GdiObject dark(CreatePen(PS_SOLID, 1, bottomRight));
    {
        sys::SelectedObject pen(dc, light.Get());
        MoveToEx(dc, r.left, r.bottom - 1, nullptr);
        LineTo(dc, r.left, r.top);
        LineTo(dc, r.right - 1, r.top);
    }
    {
        sys::SelectedObject pen(dc, dark.Get());
        MoveToEx(dc, r.right - 1, r.top, nullptr);
        LineTo(dc, r.right - 1, r.bottom - 1);
        LineTo(dc, r.left - 1, r.bottom - 1);
    }
}

// The look of a button without a description: system colours and font.
const CButtonLook& DefaultLook()
{
    // Built on the first call and kept, so the system colours are those of that moment.
    // LookFromInfo works on a copy and leaves this one unchanged.
    static CButtonLook look = [] {
        CButtonLook l;
        l.NormalFace = GetSysColor(COLOR_BTNFACE);
        l.HoverFace = GetSysColor(COLOR_BTNHIGHLIGHT);
        l.NormalText = GetSysColor(COLOR_BTNTEXT);
        l.HoverText = GetSysColor(COLOR_HIGHLIGHT);
        l.FontFace = DefaultGuiFont().lfFaceName;
        l.FontPoints = DefaultFontPoints();
        return l;
    }();
    return look;
}

}  // namespace

// Works on red, green and blue separately. Index 0 is the outermost ring and 2 the one next to the
// face, the order in which DrawItem draws inwards; frame has an effect only with hover.
CBevelColors BevelColorsFor(COLORREF face, bool hover, COLORREF frame)
{
    CRing r = RingFor(GetRValue(face), hover, GetRValue(frame));
    CRing g = RingFor(GetGValue(face), hover, GetGValue(frame));
    CRing b = RingFor(GetBValue(face), hover, GetBValue(frame));
    CBevelColors colors;
    colors.Light[0] = RGB(r.L0, g.L0, b.L0);
    colors.Light[1] = RGB(r.L1, g.L1, b.L1);
    colors.Light[2] = RGB(r.L2, g.L2, b.L2);
    colors.Dark[0] = RGB(r.D0, g.D0, b.D0);
    colors.Dark[1] = RGB(r.D1, g.D1, b.D1);
    colors.Dark[2] = RGB(r.D2, g.D2, b.D2);
    return colors;
}

COLORREF GammaColor(COLORREF color, double gamma)
{
    auto component = [gamma](int v) {
        return static_cast<int>(255.0 * sys::RuntimePower(v / 255.0, 1.0 / gamma));
    };
    return RGB(component(GetRValue(color)), component(GetGValue(color)),
               component(GetBValue(color)));
}

BOOL KeyMatchesBinding(int binding, UINT message, WPARAM key, LPARAM flags, bool modifiersHeld)
{
    WPARAM wanted;
    if (binding == kBindingReturn)
        wanted = VK_RETURN;
    else if (binding == kBindingEscape)
        wanted = VK_ESCAPE;
    else
        return FALSE;
    // A binding other than Return or Escape has already left with FALSE, so a button without a key
    // never matches.
    if (key != wanted)
        return FALSE;
    // A release matches whatever modifiers are held, so a button pressed by key comes up even if
    // Shift went down meanwhile. KeyUp refuses a release that had no press.
    if (message == WM_KEYUP)
        return TRUE;
    // Bit 30 says that the key was already down before this message. Auto-repeat therefore presses
    // nothing, nor does a key still held from before the panel appeared.
    bool repeat = (flags & 0x40000000) != 0;
    return message == WM_KEYDOWN && !repeat && !modifiersHeld;
}

BOOL KeyMatchesBinding(int binding, const MSG& msg)
{
    // Modifiers are looked up for a press alone, since they do not matter for a release.
    bool held = msg.message == WM_KEYDOWN && ModifierHeldNow();
    return KeyMatchesBinding(binding, msg.message, msg.wParam, msg.lParam, held);
}

MSG PlainKeyMessage(const MSG& msg)
{
    MSG key = msg;
    const bool alt = (msg.lParam & 0x20000000) != 0;
    if (msg.message == WM_SYSKEYDOWN && !alt)
        key.message = WM_KEYDOWN;
    else if (msg.message == WM_SYSKEYUP && !alt)
        key.message = WM_KEYUP;
    return key;
}

// ---------------------------------------------------------------- CUIInfoButton

BOOL CUIInfoButton::KeyDown()
{
    if (keyPressed_)
        return FALSE;
    keyPressed_ = true;
    RefreshLook();
    return TRUE;
}

// TRUE means that this release ends a press seen by KeyDown, and the dialog posts the button's
// action on that answer alone. A press dropped in between, by disabling the button or by
// RefreshData, therefore triggers nothing when the key comes up.
BOOL CUIInfoButton::KeyUp()
{
    if (!keyPressed_)
        return FALSE;
    keyPressed_ = false;
    RefreshLook();
    return TRUE;
}

LRESULT CUIInfoButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SETUP_RESETHOVER) {
        // The dialog sends this to its descendants when the program goes to the back or a message
        // dialog opens. The key's release may then go to another window, which would leave the
        // button looking pressed.
        if (keyPressed_) {
            keyPressed_ = false;
            RefreshLook();
        }
        return 0;
    }
    return CSubclassedWindow::WindowProc(message, wParam, lParam);
}

// ---------------------------------------------------------------- CMyButton

CMyButton::CMyButton(const CButtonLook& look, HWND parentDialog)
    : look_(look), parentDialog_(parentDialog), postsEndCode_(parentDialog != nullptr)
{
    currentFace_ = look_.NormalFace;
    currentText_ = look_.NormalText;
    // The disabled colours come from a fixed base and not from the look, so SetLook has no need to
    // renew them: the lighter one fills the face, the darker one serves text and outline.
    disabledFace_ = GammaColor(kDisabledBase, 1.8);
    disabledText_ = GammaColor(kDisabledBase, 0.4);
    frame_ = look_.HasFrame ? look_.Frame : kDefaultFrame;
}

BOOL CMyButton::Create(const char* caption, int x, int y, int width, int height, HWND parent,
                       UINT id)
{
    return CSubclassedWindow::Create("BUTTON", caption, WS_CHILD | BS_OWNERDRAW, x, y, width,
                                     height, parent, id);
}

// The order matters: BuildFont sets content_ to the caption's extent, LoadPictures may replace it
// with the picture's size, and SetShape needs the tiles that LoadPictures cut.
void CMyButton::OnSubclassed()
{
    BuildFont();
    LoadPictures();
    SetShape();
}

// Replaces the description and colours alone. Font, pictures and region still belong to the old
// look until BuildFont, LoadPictures and SetShape have run.
void CMyButton::SetLook(const CButtonLook& look)
{
    look_ = look;
    currentFace_ = look_.NormalFace;
    currentText_ = look_.NormalText;
    frame_ = look_.HasFrame ? look_.Frame : kDefaultFrame;
}

void CMyButton::BuildFont()
{
    // Starting again from the default font also undoes any shrinking that FitToSize or SizeToCell
    // did to logFont_ for an earlier caption.
    logFont_ = DefaultGuiFont();
    // Points become pixels at a fixed 96 per inch, whatever the display reports: 9 points give
    // -12. The negative sign asks for the height of the characters without the internal leading.
    logFont_.lfHeight = -MulDiv(look_.FontPoints, 96, 72);
    logFont_.lfWeight = look_.Bold ? FW_BOLD : FW_NORMAL;
    logFont_.lfItalic = look_.Italic ? TRUE : FALSE;
    logFont_.lfWidth = 0;
    logFont_.lfCharSet = DEFAULT_CHARSET;
    logFont_.lfClipPrecision = GetClipPrecision();
    if (!look_.FontFace.empty()) {
        // strncpy writes no end mark when the name fills the limit. Clearing the field and copying
        // one character less than its size keeps it terminated.
        std::memset(logFont_.lfFaceName, 0, sizeof logFont_.lfFaceName);
        std::strncpy(logFont_.lfFaceName, look_.FontFace.c_str(), LF_FACESIZE - 1);
    }
    font_.Reset(CreateFontIndirectA(&logFont_));
    content_.cx = content_.cy = 0;
    HWND hwnd = GetSafeHwnd();
    if (hwnd == nullptr)
        return;
    HDC dc = GetDC(hwnd);
    {
        sys::SelectedObject selected(dc, font_.Get());
        GetTextExtentPoint32A(dc, look_.Caption.c_str(), static_cast<int>(look_.Caption.size()),
                              &content_);
    }
    ReleaseDC(hwnd, dc);
}

void CMyButton::LoadPictures()
{
    // The old pictures go first, so a look without a picture does not keep those of the look
    // before it.
    picture_ = CMaskedImage();
    tiles_.clear();
    if (look_.PicturePath.empty())
        return;
    if (look_.Look == kLookPicture) {
        if (picture_.LoadFile(look_.PicturePath.c_str(), kTransparentColor)) {
            content_.cx = picture_.Width();
            content_.cy = picture_.Height();
        }
    } else if (look_.Look == kLookFourState) {
        sys::GdiObject strip(LoadBmpFile(look_.PicturePath.c_str()));
        // A strip whose width does not divide by four gives no tiles.
        if (strip)
            SplitTiles(static_cast<HBITMAP>(strip.Get()), 4, 1, tiles_);
    }
}

void CMyButton::SetShape()
{
    HWND hwnd = GetSafeHwnd();
    if (hwnd == nullptr)
        return;
    regions_.clear();
    if (look_.Look == kLookFourState) {
        for (auto& tile : tiles_) {
            HRGN region = RegionFromPicture(static_cast<HBITMAP>(tile.Get()), kTransparentColor);
            // A null region is stored as well, so that regions_[i] keeps matching tiles_[i] and
            // CurrentTile can index both.
            regions_.emplace_back(region);
        }
    } else {
        RECT client;
        GetClientRect(hwnd, &client);
        // The region leaves out its right and bottom edge, hence the + 1: a client area of 88 x 21
        // needs 89 x 22 to keep its last column and row.
        regions_.emplace_back(CreateRoundRectRgn(0, 0, client.right + 1, client.bottom + 1, 4, 4));
    }
    ApplyRegion(regions_.empty() ? nullptr : static_cast<HRGN>(regions_[0].Get()));
    // The disabled tile's region stands until the state's own replaces it.
    if (look_.Look == kLookFourState)
        RefreshLook();
    InvalidateRect(hwnd, nullptr, FALSE);
}

// Two copies are made because SetWindowRgn hands its handle to the system, after which the program
// must neither use nor delete it. current_ is the button's own copy, used for hit tests and for
// clipping the paint.
void CMyButton::ApplyRegion(HRGN region)
{
    HWND hwnd = GetSafeHwnd();
    if (region == nullptr) {
        // No picture region: the window keeps its full rectangle.
        current_.Reset();
        SetWindowRgn(hwnd, nullptr, TRUE);
        return;
    }
    current_.Reset(CopyRegion(region));
    // The window owns the region it is given: it gets a copy of its own.
    SetWindowRgn(hwnd, CopyRegion(region), TRUE);
}

// Disabled wins over pressed and pressed over hover. The result indexes both tiles_ and regions_,
// so the strip's tiles must come in the order of these constants.
int CMyButton::CurrentTile() const
{
    if (!IsWindowEnabled(GetSafeHwnd()))
        return kTileDisabled;
    if (IsPressedLook())
        return kTilePressed;
    return hover_ ? kTileHover : kTileNormal;
}

// To be called after any change of hover_, the pressed flags or the enabled state. The colours
// follow hover alone; the pressed look of a bevelled button is decided in DrawItem. Each tile can
// have its own outline, so for a four-state button the clickable area changes too.
void CMyButton::RefreshLook()
{
    currentFace_ = hover_ ? look_.HoverFace : look_.NormalFace;
    currentText_ = hover_ ? look_.HoverText : look_.NormalText;
    if (look_.Look == kLookFourState) {
        size_t tile = static_cast<size_t>(CurrentTile());
        if (tile < regions_.size() && regions_[tile])
            ApplyRegion(static_cast<HRGN>(regions_[tile].Get()));
    }
    InvalidateRect(GetSafeHwnd(), nullptr, FALSE);
}

bool CMyButton::InCurrentRegion(int x, int y) const
{
    if (current_)
        return PtInRegion(static_cast<HRGN>(current_.Get()), x, y) != FALSE;
    RECT client;
    GetClientRect(GetSafeHwnd(), &client);
    POINT point = {x, y};
    return PtInRect(&client, point) != FALSE;
}

// A four-state button takes the exact size of a tile, or 0 x 0 without tiles, because its tiles
// are drawn unscaled. The other looks add the padding and then apply the minimum: a 100 x 30
// picture gives 110 x 40, a 40 x 8 one gives 88 x 21.
SIZE CMyButton::GetPreferredSize()
{
    SIZE size = {0, 0};
    if (look_.Look == kLookFourState) {
        DIBSECTION dib;
        if (!tiles_.empty() && GetDibInfo(static_cast<HBITMAP>(tiles_[0].Get()), dib)) {
            size.cx = dib.dsBmih.biWidth;
            // A DIB stored from the top down has a negative height.
            size.cy = dib.dsBmih.biHeight < 0 ? -dib.dsBmih.biHeight : dib.dsBmih.biHeight;
        }
        return size;
    }
    if (look_.Look == kLookPicture) {
        size.cx = picture_.Width() + kPadding;
        size.cy = picture_.Height() + kPadding;
    } else {
        HDC dc = GetDC(GetSafeHwnd());
        size = MeasureText(look_.Caption, dc, &logFont_);
        ReleaseDC(GetSafeHwnd(), dc);
        size.cx += kPadding;
        size.cy += kPadding;
    }
    if (size.cx < kMinWidth)
        size.cx = kMinWidth;
    if (size.cy < kMinHeight)
        size.cy = kMinHeight;
    return size;
}

// Shrinks logFont_ itself, which lasts until the next BuildFont. The limits in max also beat the
// minimum size: with max.cx = 60, a short caption's 88 is cut back to 60.
SIZE CMyButton::FitToSize(SIZE max)
{
    if (look_.Look == kLookCaption) {
        HDC dc = GetDC(GetSafeHwnd());
        FitSingleLine(look_.Caption, dc, max.cx - kPadding, max.cy - kPadding, logFont_);
        ReleaseDC(GetSafeHwnd(), dc);
        // Measuring uses logFont_ but drawing uses font_, so the font must be made anew once
        // logFont_ has changed.
        font_.Reset(CreateFontIndirectA(&logFont_));
    }
    SIZE size = GetPreferredSize();
    if (size.cx > max.cx)
        size.cx = max.cx;
    if (size.cy > max.cy)
        size.cy = max.cy;
    return size;
}

void CMyButton::DrawContent(HDC dc, const RECT& client, COLORREF text, bool shifted)
{
    int width = client.right - client.left;
    int height = client.bottom - client.top;
    if (look_.Look == kLookPicture) {
        int pw = picture_.Width();
        int ph = picture_.Height();
        // With a picture 200 wide on a face 100 wide, w is 90, x is held at 5 and the source
        // starts at (200 - 90) / 2 = 55.
        int w = pw < width - kPadding ? pw : width - kPadding;
        int h = ph < height - kPadding ? ph : height - kPadding;
        if (w <= 0 || h <= 0)
            return;
        int x = (width - pw) / 2 > 5 ? (width - pw) / 2 : 5;
        int y = (height - ph) / 2 > 5 ? (height - ph) / 2 : 5;
        // A picture larger than the face shows its middle part.
        DrawTransparent(picture_, dc, x, y, w, h, (pw - w) / 2, (ph - h) / 2);
        return;
    }
    RECT r = client;
    // The caption moves with the pressed face; a picture has already been drawn above and stays in
    // place.
    if (shifted)
        OffsetRect(&r, 2, 2);
    sys::SelectedObject font(dc, font_.Get());
    int oldMode = SetBkMode(dc, TRANSPARENT);
    COLORREF oldColor = SetTextColor(dc, text);
    DrawTextA(dc, look_.Caption.c_str(), static_cast<int>(look_.Caption.size()), &r,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    SetTextColor(dc, oldColor);
    SetBkMode(dc, oldMode);
}

void CMyButton::DrawItem(HDC dc, bool platformPressed)
{
    HWND hwnd = GetSafeHwnd();
    RECT client;
    GetClientRect(hwnd, &client);
    // Each way out below restores this level, which also takes the clip region off the DC again.
    int saved = SaveDC(dc);
    if (current_)
        SelectClipRgn(dc, static_cast<HRGN>(current_.Get()));

    if (look_.Look == kLookFourState) {
        // The tile is the whole look of its state: no caption, face colour or bevel is drawn with
        // it.
        size_t tile = static_cast<size_t>(CurrentTile());
        if (tile < tiles_.size()) {
            sys::MemoryDC source(CreateCompatibleDC(dc));
            sys::SelectedObject selected(source.Get(), tiles_[tile].Get());
            DIBSECTION dib;
            GetDibInfo(static_cast<HBITMAP>(tiles_[tile].Get()), dib);
            int h = dib.dsBmih.biHeight < 0 ? -dib.dsBmih.biHeight : dib.dsBmih.biHeight;
            BitBlt(dc, 0, 0, dib.dsBmih.biWidth, h, source.Get(), 0, 0, SRCCOPY);
        }
        RestoreDC(dc, saved);
        return;
    }

    // A disabled button gets no bevel, just a 2-pixel outline that follows the region's rounded
    // corners.
    if (!IsWindowEnabled(hwnd)) {
        sys::GdiObject face(CreateSolidBrush(disabledFace_));
        FillRect(dc, &client, static_cast<HBRUSH>(face.Get()));
        DrawContent(dc, client, disabledText_, false);
        if (current_) {
            sys::GdiObject frame(CreateSolidBrush(disabledText_));
            FrameRgn(dc, static_cast<HRGN>(current_.Get()), static_cast<HBRUSH>(frame.Get()), 2, 2);
        }
        RestoreDC(dc, saved);
        return;
    }

    sys::GdiObject face(CreateSolidBrush(currentFace_));
    FillRect(dc, &client, static_cast<HBRUSH>(face.Get()));
    // Judged by colour and not by hover_, so a look with equal normal and hover faces has the
    // hover bevel in both states.
    bool hoverLook = currentFace_ == look_.HoverFace;
    CBevelColors bevel = BevelColorsFor(currentFace_, hoverLook, frame_);
    bool pressed = platformPressed || IsPressedLook();
    RECT ring = client;
    // Swapping light and dark makes the face look sunken. Each pass draws one ring a pixel further
    // in.
    for (int i = 0; i < 3; ++i) {
        if (pressed)
            FrameRing(dc, ring, bevel.Dark[i], bevel.Light[i]);
        else
            FrameRing(dc, ring, bevel.Light[i], bevel.Dark[i]);
        InflateRect(&ring, -1, -1);
    }
    DrawContent(dc, client, currentText_, pressed);
    RestoreDC(dc, saved);
}

void CMyButton::OnMouseMove(LPARAM lParam)
{
    HWND hwnd = GetSafeHwnd();
    // Only while the program is in front: a button behind another
    // program's window shows no hover.
    HWND top = TopLevelOf(hwnd);
    if (top == nullptr || GetLastActivePopup(top) != GetForegroundWindow())
        return;
    // While the mouse is captured the coordinates can be negative, so each half must be read as
    // signed: 0xFFFB is -5, not 65531.
    bool inside =
        InCurrentRegion(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
    if (inside == hover_)
        return;
    hover_ = inside;
    if (inside) {
        RefreshLook();
        // Holding the capture during hover brings in the moves outside the button too; without
        // them the end of the hover would go unnoticed.
        if (GetCapture() != hwnd)
            SetCapture(hwnd);
    } else {
        // While the mouse button is down the capture stays, so that a release outside still
        // arrives here and can be taken as no click.
        if (!mousePressed_ && GetCapture() == hwnd)
            ReleaseCapture();
        RefreshLook();
    }
}

LRESULT CMyButton::OnLButtonDown(WPARAM wParam, LPARAM lParam)
{
    HWND hwnd = GetSafeHwnd();
    if (RefusesPress())
        return 0;
    mousePressed_ = true;
    bool held = GetCapture() == hwnd;
    // The system's button procedure handles the capture itself during a click. The flag keeps
    // WM_CAPTURECHANGED from taking that as a loss and clearing hover_ and mousePressed_.
    inClick_ = true;
    LRESULT result = Default(WM_LBUTTONDOWN, wParam, lParam);
    inClick_ = false;
    // Takes back a capture that the default handling gave away, since the hover still depends on
    // it.
    if (held && GetCapture() != hwnd)
        SetCapture(hwnd);
    RefreshLook();
    return result;
}

LRESULT CMyButton::OnLButtonUp(WPARAM wParam, LPARAM lParam)
{
    HWND hwnd = GetSafeHwnd();
    // A release whose press was refused or cancelled, for instance by a lost capture, does
    // nothing.
    if (!mousePressed_)
        return 0;
    mousePressed_ = false;
    if (!InCurrentRegion(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)))) {
        // Released outside: no click.
        ReleaseCapture();
        RefreshLook();
        return 0;
    }
    // Posted, so the dialog acts on it after this handler has returned. The command travels in
    // lParam, where WM_COMMAND normally carries a control's handle.
    if (postsEndCode_ && parentDialog_ != nullptr)
        PostMessageA(parentDialog_, WM_COMMAND, IDOK, static_cast<LPARAM>(look_.Command));
    if (sendsAction_ && host_ != nullptr)
        host_->PostAction(look_.Command);
    bool held = GetCapture() == hwnd;
    inClick_ = true;
    LRESULT result = Default(WM_LBUTTONUP, wParam, lParam);
    inClick_ = false;
    // The default handling notifies the parent of the click, and the parent may destroy this
    // window meanwhile; hence the IsWindow test on the handle saved at the start. If the button is
    // still there, the pointer is over it and the hover needs its capture back.
    if (held && IsWindow(hwnd)) {
        RefreshLook();
        SetCapture(hwnd);
    }
    return result;
}

void CMyButton::OnEnable(BOOL enabled)
{
    HWND hwnd = GetSafeHwnd();
    if (!enabled) {
        // Otherwise a key released after the button is enabled again would complete the old press
        // and run the action.
        keyPressed_ = false;
        // A disabled window gets no mouse input: it must not keep the mouse.
        if (GetCapture() == hwnd)
            ReleaseCapture();
    }
    RefreshLook();
    POINT cursor;
    RECT window;
    MSG pending;
    if (!GetCursorPos(&cursor) || !GetWindowRect(hwnd, &window) || !PtInRect(&window, cursor))
        return;
    // A move already waiting in the queue will update the hover by itself.
    if (PeekMessageA(&pending, hwnd, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_NOREMOVE))
        return;
    // A button enabled under a still pointer shows its hover look at once.
    ScreenToClient(hwnd, &cursor);
    // WM_MOUSEMOVE carries the held mouse buttons, Shift and Ctrl in wParam, so the posted message
    // is given the same flags.
    WPARAM keys = 0;
    if (GetKeyState(VK_LBUTTON) & 0x8000)
        keys |= MK_LBUTTON;
    if (GetKeyState(VK_RBUTTON) & 0x8000)
        keys |= MK_RBUTTON;
    if (GetKeyState(VK_SHIFT) & 0x8000)
        keys |= MK_SHIFT;
    if (GetKeyState(VK_CONTROL) & 0x8000)
        keys |= MK_CONTROL;
    if (GetKeyState(VK_MBUTTON) & 0x8000)
        keys |= MK_MBUTTON;
    PostMessageA(hwnd, WM_MOUSEMOVE, keys, MAKELPARAM(cursor.x, cursor.y));
    TraceLV2("%s OnMouseMove event called manually.", "CMyButton::OnEnable()");
}

LRESULT CMyButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND hwnd = GetSafeHwnd();
    LRESULT painted = 0;
    if (PaintControlMessage(
            hwnd, message, ControlBackground::Own,
            [&](HDC dc) {
                bool pushed = (SendMessageA(hwnd, BM_GETSTATE, 0, 0) & BST_PUSHED) != 0;
                DrawItem(dc, pushed && hover_);
            },
            painted))
        return painted;
    switch (message) {
    case WM_MOUSEMOVE: {
        LRESULT result = Default(message, wParam, lParam);
        OnMouseMove(lParam);
        return result;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: return OnLButtonDown(wParam, lParam);
    case WM_LBUTTONUP: return OnLButtonUp(wParam, lParam);
    case WM_CAPTURECHANGED:
        if (!inClick_ && reinterpret_cast<HWND>(lParam) != hwnd) {
            hover_ = false;
            mousePressed_ = false;
            RefreshLook();
        }
        return Default(message, wParam, lParam);
    case WM_SHOWWINDOW:
        if (!wParam && GetCapture() == hwnd)
            ReleaseCapture();
        return Default(message, wParam, lParam);
    case WM_ENABLE: {
        LRESULT result = Default(message, wParam, lParam);
        OnEnable(static_cast<BOOL>(wParam));
        return result;
    }
    case WM_DESTROY:
        if (GetCapture() == hwnd)
            ReleaseCapture();
        return Default(message, wParam, lParam);
    case WM_SIZE: {
        LRESULT result = Default(message, wParam, lParam);
        if (look_.Look != kLookFourState)
            SetShape();
        return result;
    }
    default: return CUIInfoButton::WindowProc(message, wParam, lParam);
    }
}

// ---------------------------------------------------------------- CButtonCtl

CButtonCtl::CButtonCtl() : CMyButton(DefaultLook()) {}

CButtonLook CButtonCtl::LookFromInfo(const CButtonInfo& info)
{
    // Starting from the default look leaves system text colours and font in place when the spec
    // names no font.
    CButtonLook look = DefaultLook();
    const CButtonSpec* spec = info.ButtonSpec != nullptr ? info.ButtonSpec : DefaultButtonSpec();
    look.NormalFace = ToColorRef(spec->FaceColor);
    look.HoverFace = ToColorRef(spec->HoverFaceColor);
    if (spec->FrameColor) {
        look.HasFrame = true;
        look.Frame = ToColorRef(*spec->FrameColor);
    }
    if (spec->Font != nullptr) {
        look.NormalText = ToColorRef(spec->Font->TextColor);
        look.HoverText = ToColorRef(spec->Font->HoverColor);
        look.FontFace = spec->Font->Face;
        look.FontPoints = spec->Font->Size;
        look.Bold = (spec->Font->Style & kFontStyleBold) != 0;
        look.Italic = (spec->Font->Style & kFontStyleItalic) != 0;
    }
    look.Caption = info.Caption;
    look.Command = info.Action;
    look.PicturePath = info.ImageFile ? *info.ImageFile : std::string();
    // The picture path decides first: without one, even a kUISizedButton is drawn as a caption.
    if (look.PicturePath.empty())
        look.Look = kLookCaption;
    else
        look.Look = info.Type == kUISizedButton ? kLookFourState : kLookPicture;
    look.KeyBinding = info.DefaultKey == kDefaultKeyReturn   ? kBindingReturn
                      : info.DefaultKey == kDefaultKeyEscape ? kBindingEscape
                                                             : kBindingNone;
    return look;
}

void CButtonCtl::RefreshData(const CButtonInfo* info)
{
    // The pointer is kept, not the data: the description must live until the next call, because
    // GetCellHeight reads its Width. With null the old look stays.
    description_ = info;
    HWND hwnd = GetSafeHwnd();
    if (hwnd != nullptr && info != nullptr)
        SetLook(LookFromInfo(*info));
    if (hwnd != nullptr) {
        // A system button may repaint itself as soon as its text changes, outside WM_PAINT and in
        // its own style; redraw is off to prevent that.
        SendMessageA(hwnd, WM_SETREDRAW, FALSE, 0);
        SetWindowTextA(hwnd, look_.Caption.c_str());
        SendMessageA(hwnd, WM_SETREDRAW, TRUE, 0);
    }
    BuildFont();
    // A key press that began on the previous panel must not act on the new button. The region is
    // not renewed here; SizeToCell does that.
    keyPressed_ = false;
    LoadPictures();
    TraceLV4("%s[0x%08X] Caption=%s", "CButtonCtl::RefreshData()",
             static_cast<unsigned>(reinterpret_cast<UINT_PTR>(hwnd)), look_.Caption.c_str());
}

// No minimum height is applied here, unlike in GetPreferredSize: a caption measured 13 high gives
// 23.
int CButtonCtl::GetCellHeight()
{
    if (look_.Look == kLookFourState)
        return GetPreferredSize().cy;
    if (look_.Look == kLookPicture)
        return picture_.Height() + kPadding;
    LOGFONTA font = logFont_;
    HDC dc = GetDC(GetSafeHwnd());
    if (description_ != nullptr && description_->Width) {
        // Measured with a copy shrunk to the cell; the button's own font stays.
        int width = *description_->Width - kPadding;
        // A cell narrower than the padding counts as 0 wide, and 0x7FFF leaves the height
        // practically unlimited, so the width alone decides the font size.
        FitSingleLine(look_.Caption, dc, width < 0 ? 0 : width, 0x7FFF, font);
    }
    SIZE size = MeasureText(look_.Caption, dc, &font);
    ReleaseDC(GetSafeHwnd(), dc);
    return size.cy + kPadding;
}

// Run it after RefreshData, which supplies the unshrunk font and the tiles used here. In a cell
// 120 wide a caption or picture button becomes 110 wide and takes the full height; a four-state
// button ignores the cell and keeps its tile's size.
void CButtonCtl::SizeToCell(int width, int height)
{
    SIZE size = {width - kPadding, height};
    if (look_.Look == kLookCaption) {
        HDC dc = GetDC(GetSafeHwnd());
        FitSingleLine(look_.Caption, dc, width - kPadding, height - kPadding, logFont_);
        ReleaseDC(GetSafeHwnd(), dc);
        font_.Reset(CreateFontIndirectA(&logFont_));
    } else if (look_.Look == kLookFourState) {
        size = GetPreferredSize();
    }
    SetWindowPos(GetSafeHwnd(), nullptr, 0, 0, size.cx, size.cy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
    // WM_SIZE does not reshape a four-state button, and none is sent when the size stays the same,
    // so the region is renewed here in each case.
    SetShape();
}
