/*
 * Shows a panel's menu list as nested child windows: the list holds lines, and a line holds an
 * optional check box and its text and button cells. Fill builds these controls from the
 * description, measures them, settles one geometry for all lines, then sizes and places them, in
 * that order. Clicks and bound keys go out through the host as posted actions or check-box clicks;
 * check changes come back as WM_SETUP_CHECKCHANGED, handed down from list to line to box. The
 * controls refer to the description's objects instead of copying them, so the description must
 * outlive them.
 */
#include "ui/menulist.h"

#include <algorithm>

#include "schema/specs.h"
#include "schema/uiinfo.h"
#include "system/setupmessages.h"
#include "system/tracelog.h"
#include "ui/fonts.h"
#include "ui/scriptcolor.h"
#include "ui/transparency.h"

namespace {

const int kLineIdBase = 1000;
const int kLineIdStep = 10;

bool HasCheckBox(const CMenuListLine& line)
{
    return line.ListLineType == kPanelEasyInstall || line.ListLineType == kPanelCustomInstall ||
           line.ListLineType == kPanelDriverInstall;
}

// The same three kinds for which CellAction finds an action; a plain text has none to run.
bool IsBoundKind(const CUIInfo& cell)
{
    return cell.Type == kUIClickableText || cell.Type == kUIButton || cell.Type == kUISizedButton;
}

int BindingOf(const CUIInfo& cell)
{
    return cell.DefaultKey == kDefaultKeyReturn   ? kBindingReturn
           : cell.DefaultKey == kDefaultKeyEscape ? kBindingEscape
                                                  : kBindingNone;
}

// The program is in front: its active window is the foreground window.
bool ProgramInFront(HWND hwnd)
{
    // GetAncestor is missing on Windows 95.
    HWND top = hwnd;
    while (top != nullptr && (GetWindowLongA(top, GWL_STYLE) & WS_CHILD) != 0)
        top = GetParent(top);
    // The last active popup is the top window itself or a window it owns, so the program also
    // counts as in front while, say, its own message box is.
    return top != nullptr && GetLastActivePopup(top) == GetForegroundWindow();
}

}  // namespace

int MenuLineBudget(int clientHeight, int shownLines)
{
    // Sets aside two pixels of gap for each line: 300 pixels for 6 lines leave (300 - 12) / 6 = 48
    // for each.
    return shownLines > 0 ? (clientHeight - 2 * shownLines) / shownLines : 0;
}

CMenuLineGeometry MenuLineGeometryFor(int clientHeight, int shownLines, int wantedHeight,
                                      int wantedButtonHeight, bool firstHasCheckBox,
                                      const std::optional<int>& lineHeight,
                                      const std::optional<int>& lineGap)
{
    CMenuLineGeometry geometry;
    geometry.Height = wantedHeight;
    geometry.ButtonHeight = wantedButtonHeight;
    if (firstHasCheckBox && geometry.Height < kCheckBoxSize)
        geometry.Height = kCheckBoxSize;
    // A line height or a gap given alone has no effect; only the pair replaces the computed
    // geometry.
    const bool both = lineHeight && lineGap;
    if (both) {
        geometry.Height = *lineHeight;
        geometry.ButtonHeight = *lineHeight;
    }
    // The room left over is spread evenly: 300 pixels with 6 lines of 25 give a gap of 25. Lines
    // that are too high make this negative, which the minimum below catches.
    if (shownLines > 0)
        geometry.Gap = (clientHeight - geometry.Height * shownLines) / shownLines;
    const int least = firstHasCheckBox ? 1 : 2;
    if (geometry.Gap < least)
        geometry.Gap = least;
    // Set after the minimum was applied, so a given gap may be smaller than that, even 0.
    if (both)
        geometry.Gap = *lineGap;
    geometry.FirstY = both ? 0 : 1;
    return geometry;
}

// Pixels of the frame height that SizeToCell keeps away from the text. LineHeight adds room
// beforehand: a text 20 high asks for a line of 30, from which 10 are taken off here, leaving 20.
int TextCellPadding(int frameHeight)
{
    if (frameHeight <= 17)
        return 0;
    if (frameHeight == 18)
        return 1;
    if (frameHeight <= 20)
        return 3;
    if (frameHeight <= 24)
        return 6;
    return 10;
}

int CheckBoxPictureIndex(bool enabled, bool checked)
{
    // The strip holds four pictures side by side: enabled unchecked, enabled checked, disabled
    // unchecked, disabled checked. A disabled checked box is index 3.
    return (enabled ? 0 : 2) + (checked ? 1 : 0);
}

// ---------------------------------------------------------------- cells

bool CMenuListCellCtl::keyboardNavigation = false;

CMenuListCellCtl::CMenuListCellCtl(const CTextInfo& info, CMenuListLineCtl& line,
                                   IControlHost* host)
    : info_(info), line_(line), host_(host), text_(info.Text)
{
    description_ = &info;
    const CFontSpec* spec = info.Font != nullptr ? info.Font : DefaultFontSpec();
    normal_ = ColorRefFrom(spec->TextColor);
    hoverColor_ = ColorRefFrom(spec->HoverColor);
    disabled_ = ColorRefFrom(spec->DisabledColor);
}

BOOL CMenuListCellCtl::Create(HWND parent, UINT id)
{
    if (!CSubclassedWindow::Create("BUTTON", text_.c_str(), WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 0,
                                   0, 0, 0, parent, id))
        return FALSE;
    sys::WindowDC dc(GetSafeHwnd());
    // Needs the window's context, so it comes after creation. The window itself stays 0 x 0 until
    // SizeToCell.
    FontFromSpec(info_.Font, dc.Get(), font_);
    return TRUE;
}

bool CMenuListCellCtl::IsClickable() const { return info_.Type == kUIClickableText; }

int CMenuListCellCtl::GetCellHeight()
{
    // Gives the natural height only before SizeToCell, which shrinks font_ for good. Fill
    // therefore measures all lines before it sizes any cell.
    sys::WindowDC dc(GetSafeHwnd());
    return MeasureText(text_, dc.Get(), &font_).cy;
}

void CMenuListCellCtl::SizeToCell(int width, int height)
{
    sys::WindowDC dc(GetSafeHwnd());
    int padding = TextCellPadding(height);
    FitSingleLine(text_, dc.Get(), width - 10, height - padding, font_);
    // The window becomes as large as the text, not the cell, so only the text itself reacts to the
    // mouse.
    SIZE size = MeasureText(text_, dc.Get(), &font_);
    SetWindowPos(GetSafeHwnd(), nullptr, 0, 0, size.cx, size.cy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
}

void CMenuListCellCtl::RefreshLook() { RedrawUnder(GetSafeHwnd()); }

bool CMenuListCellCtl::Inside(LPARAM lParam) const
{
    RECT client;
    GetClientRect(GetSafeHwnd(), &client);
    // The halves are signed: with the mouse captured, a point left of or above the window has
    // negative coordinates, and 0xFFFF must be read as -1.
    POINT point = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    return PtInRect(&client, point) != FALSE;
}

void CMenuListCellCtl::Paint(HDC dc)
{
    HWND hwnd = GetSafeHwnd();
    COLORREF color = normal_;
    // Clickable texts show disabled before hover. Plain texts go grey while their easy or driver
    // line is unchecked; those of custom lines keep the normal colour.
    if (IsClickable() && !IsWindowEnabled(hwnd))
        color = disabled_;
    else if (IsClickable() && hover_)
        color = hoverColor_;
    else if (!IsClickable() &&
             (line_.Line().ListLineType == kPanelEasyInstall ||
              line_.Line().ListLineType == kPanelDriverInstall) &&
             !line_.IsShownChecked())
        color = GetSysColor(COLOR_GRAYTEXT);
    sys::GdiObject font(CreateFontIndirectA(&font_));
    sys::SelectedObject selected(dc, font.Get());
    HPALETTE previous = SelectPalette(dc, TextPalette(), TRUE);
    RealizePalette(dc);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, color);
    RECT client;
    GetClientRect(hwnd, &client);
    DrawTextA(dc, text_.c_str(), static_cast<int>(text_.size()), &client,
              DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    if (GetFocus() == hwnd && keyboardNavigation)
        DrawFocusRect(dc, &client);
    // The palette goes back before the function ends, so that the context is not left holding one
    // that belongs to others.
    if (previous != nullptr)
        SelectPalette(dc, previous, TRUE);
}

void CMenuListCellCtl::OnMouseMove(LPARAM lParam)
{
    HWND hwnd = GetSafeHwnd();
    if (!IsClickable() || !ProgramInFront(hwnd))
        return;
    bool inside = Inside(lParam);
    if (!capturing_) {
        if (!inside)
            return;
        // Without the capture no move would arrive once the mouse has left the window, and the
        // hover colour would stay on.
        SetCapture(hwnd);
        capturing_ = true;
        hover_ = true;
        RefreshLook();
        return;
    }
    // While the left button is down the capture is kept even outside, so dragging back onto the
    // text brings the hover back and the click can still be completed.
    if (!inside && (GetKeyState(VK_LBUTTON) & 0x8000) == 0) {
        // Releasing the capture clears the hover through WM_CAPTURECHANGED.
        ReleaseCapture();
        return;
    }
    if (hover_ != inside) {
        hover_ = inside;
        RefreshLook();
    }
}

void CMenuListCellCtl::OnLButtonUp(LPARAM lParam)
{
    if (Inside(lParam)) {
        // Only a press that began on this text counts. The capture is kept after the click,
        // because the mouse is still over the text and the hover goes on.
        if (capturing_ && pressed_) {
            pressed_ = false;
            if (host_ != nullptr)
                host_->PostAction(static_cast<const CClickableTextInfo&>(info_).Action);
        }
        return;
    }
    // Let go outside: the click is dropped, and WM_CAPTURECHANGED clears the hover and redraws.
    if (capturing_)
        ReleaseCapture();
    pressed_ = false;
}

void CMenuListCellCtl::OnEnable()
{
    HWND hwnd = GetSafeHwnd();
    RefreshLook();
    POINT cursor;
    RECT window;
    MSG pending;
    // A window that changes state under a resting mouse gets no move message, so its hover would
    // lag until the mouse moves. A move is posted by hand, but only if the cursor is over the
    // window and no real one is waiting.
    if (!GetCursorPos(&cursor) || !GetWindowRect(hwnd, &window) || !PtInRect(&window, cursor))
        return;
    if (PeekMessageA(&pending, hwnd, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_NOREMOVE))
        return;
    // WM_MOUSEMOVE carries client coordinates, GetCursorPos gives screen coordinates.
    ScreenToClient(hwnd, &cursor);
    PostMessageA(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(cursor.x, cursor.y));
    TraceLV2("%s OnMouseMove event called manually.", "CMenuListCellCtl::OnEnable()");
}

LRESULT CMenuListCellCtl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND hwnd = GetSafeHwnd();
    LRESULT painted = 0;
    if (PaintControlMessage(
            hwnd, message, ControlBackground::Beneath, [this](HDC dc) { Paint(dc); }, painted))
        return painted;
    switch (message) {
    case WM_MOUSEMOVE: OnMouseMove(lParam); return 0;
    case WM_CAPTURECHANGED:
        // lParam names the window that gains the capture; if that is this one, hover and press
        // stay valid.
        if (capturing_ && reinterpret_cast<HWND>(lParam) != hwnd) {
            capturing_ = false;
            hover_ = false;
            pressed_ = false;
            RefreshLook();
        }
        return 0;
    case WM_LBUTTONDOWN:
    // The second press of a quick pair arrives as a double click; treated as a press, it makes the
    // second click count too.
    case WM_LBUTTONDBLCLK:
        keyboardNavigation = false;
        // The platform's own press handling never runs: no focus, no
        // pushed look, no button command.
        if (IsClickable() && (host_ == nullptr || !host_->IsDlgLocked()))
            pressed_ = true;
        return 0;
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: keyboardNavigation = false; return 0;
    case WM_LBUTTONUP: OnLButtonUp(lParam); return 0;
    case WM_ENABLE: OnEnable(); return 0;
    case WM_SETFOCUS:
        // Tab still being down means that the focus came by keyboard, so the focus rectangle is to
        // be shown.
        if (GetKeyState(VK_TAB) & 0x8000)
            keyboardNavigation = true;
        RefreshLook();
        return Default(message, wParam, lParam);
    case WM_KILLFOCUS: RefreshLook(); return Default(message, wParam, lParam);
    // Keeps the dialog manager from using up Tab, Return and the arrows, so they reach WM_KEYDOWN
    // below.
    case WM_GETDLGCODE: return DLGC_WANTALLKEYS;
    case WM_KEYDOWN:
        if (wParam == VK_TAB) {
            keyboardNavigation = true;
            return Default(message, wParam, lParam);
        }
        if (wParam == VK_RETURN && IsClickable() && host_ != nullptr)
            host_->PostAction(static_cast<const CClickableTextInfo&>(info_).Action);
        return 0;
    // Swallowed so that the button class does not act on them, for instance by pressing itself on
    // the space bar.
    case WM_KEYUP:
    case WM_CHAR:
    case WM_DEADCHAR:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_SYSCHAR:
    case WM_SYSDEADCHAR: return 0;
    default: return CUIInfoButton::WindowProc(message, wParam, lParam);
    }
}

// ---------------------------------------------------------------- check box

CCheckBoxCtl::CCheckBoxCtl(const CMenuListLine& line, size_t lineIndex, unsigned long panelSerial,
                           IControlHost* host)
    : line_(line), lineIndex_(lineIndex), panelSerial_(panelSerial), host_(host)
{
}

// A box that is not visible is still created: it holds the check state that greys the line's
// texts, and its column stays reserved.
BOOL CCheckBoxCtl::Create(HWND parent, UINT id, bool visible)
{
    return CSubclassedWindow::Create(
        "BUTTON", "", WS_CHILD | WS_TABSTOP | BS_OWNERDRAW | (visible ? WS_VISIBLE : 0), 0, 0,
        kCheckBoxSize, kCheckBoxSize, parent, id);
}

void CCheckBoxCtl::CreateMenuListCell()
{
    checked_ = line_.Checked != 0;
    // Only custom-install lines can be clicked. On easy and driver lines the disabled box merely
    // shows the state, since disabled windows get no mouse input.
    EnableWindow(GetSafeHwnd(), line_.ListLineType == kPanelCustomInstall);
    TraceLV4("%s [0x%08X] ListLineType=%ld, Checked=%s", "CCheckBoxCtl::CreateMenuListCell()",
             static_cast<unsigned>(reinterpret_cast<UINT_PTR>(GetSafeHwnd())),
             static_cast<long>(line_.ListLineType), checked_ ? "BST_CHECKED" : "BST_UNCHECKED");
}

void CCheckBoxCtl::OnCheckChanged()
{
    // The controller's line is read only here and in CreateMenuListCell. Painting and BM_GETCHECK
    // use the copy in checked_, so they do not touch the live object at odd moments.
    bool checked = line_.Checked != 0;
    if (checked == checked_)
        return;
    checked_ = checked;
    RedrawUnder(GetSafeHwnd());
}

void CCheckBoxCtl::SetPicture(const CMaskedImage* picture)
{
    // Only the pointer is kept; the picture is a member of the list and has to outlive the box.
    picture_ = picture;
    InvalidateRect(GetSafeHwnd(), nullptr, TRUE);
}

LRESULT CCheckBoxCtl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND hwnd = GetSafeHwnd();
    LRESULT painted = 0;
    if (PaintControlMessage(
            hwnd, message, ControlBackground::Beneath,
            [&](HDC dc) {
                if (picture_ == nullptr || picture_->Picture() == nullptr)
                    return;
                int index = CheckBoxPictureIndex(IsWindowEnabled(hwnd) != FALSE, checked_);
                // The source column follows from the index: with boxes of 16 pixels, index 3
                // starts at 48.
                DrawTransparent(*picture_, dc, 0, 0, kCheckBoxSize, kCheckBoxSize,
                                kCheckBoxSize * index, 0);
            },
            painted))
        return painted;
    switch (message) {
    case BM_GETCHECK: return checked_ ? BST_CHECKED : BST_UNCHECKED;
    case BM_SETCHECK:
        // Changes the shown copy only, not the line of the description; any value but BST_CHECKED
        // counts as unchecked.
        checked_ = wParam == BST_CHECKED;
        RedrawUnder(hwnd);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        CMenuListCellCtl::keyboardNavigation = false;
        // No press is recorded while an earlier click is being applied, so the release that
        // follows does nothing either.
        if (host_ != nullptr && host_->IsCheckLocked()) {
            MessageBeep(MB_OK);
            return 0;
        }
        pressed_ = true;
        // Ensures that a release outside the box arrives as well and ends the press without a
        // click.
        SetCapture(hwnd);
        return 0;
    case WM_LBUTTONUP: {
        if (!pressed_)
            return 0;
        pressed_ = false;
        if (GetCapture() == hwnd)
            ReleaseCapture();
        RECT client;
        GetClientRect(hwnd, &client);
        POINT point = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        // The box does not toggle: the controller decides every line's
        // check and answers with WM_SETUP_CHECKCHANGED.
        if (PtInRect(&client, point) && host_ != nullptr)
            host_->PostCheckItem(panelSerial_, lineIndex_);
        return 0;
    }
    case WM_CAPTURECHANGED: pressed_ = false; return 0;
    case WM_SETUP_CHECKCHANGED: OnCheckChanged(); return 0;
    default: return CSubclassedWindow::WindowProc(message, wParam, lParam);
    }
}

// ---------------------------------------------------------------- lines

CMenuListLineCtl::CMenuListLineCtl(const CMenuListLine& line, size_t index,
                                   unsigned long panelSerial, IControlHost* host)
    : line_(line), index_(index), panelSerial_(panelSerial), host_(host)
{
}

BOOL CMenuListLineCtl::Create(HWND parent, UINT id)
{
    // Created hidden; PlaceLines shows the line once its position is known. A child that cannot be
    // created is left out without failing the line.
    if (!CSubclassedWindow::Create("STATIC", "", WS_CHILD | WS_CLIPCHILDREN | SS_NOTIFY, 0, 0, 0, 0,
                                   parent, id))
        return FALSE;
    HWND hwnd = GetSafeHwnd();
    UINT next = id + 1;
    if (HasCheckBox(line_)) {
        checkBox_.reset(new CCheckBoxCtl(line_, index_, panelSerial_, host_));
        if (checkBox_->Create(hwnd, next, line_.CheckBoxVisible != 0))
            checkBox_->CreateMenuListCell();
    }
    // The check box's id is skipped even when the line has none, so cells start at id + 2 either
    // way.
    ++next;
    for (const auto& cell : line_.Cells) {
        if (cell->Type == kUIButton || cell->Type == kUISizedButton) {
            const CButtonInfo& info = static_cast<const CButtonInfo&>(*cell);
            std::unique_ptr<CButtonCtl> button(new CButtonCtl());
            button->SetSendsAction(true);
            button->SetHost(host_);
            if (button->Create(info.Caption.c_str(), 0, 0, 0, 0, hwnd, next++)) {
                ShowWindow(button->GetSafeHwnd(), SW_SHOWNA);
                button->RefreshData(&info);
                cells_.push_back(std::move(button));
            }
        } else if (cell->Type == kUIText || cell->Type == kUIClickableText) {
            std::unique_ptr<CMenuListCellCtl> text(
                new CMenuListCellCtl(static_cast<const CTextInfo&>(*cell), *this, host_));
            if (text->Create(hwnd, next++))
                cells_.push_back(std::move(text));
        }
    }
    return TRUE;
}

// Returns the height this line asks for and raises buttonHeight where a button needs more. The
// caller passes the same variable for all lines, so it ends as the maximum over the list.
int CMenuListLineCtl::LineHeight(int budget, int& buttonHeight)
{
    int height = checkBox_ ? 18 : 0;
    for (const auto& cell : cells_) {
        int wanted = cell->GetCellHeight();
        const int kind = cell->Description() != nullptr ? cell->Description()->Type : kUIText;
        if (kind == kUIText || kind == kUIClickableText) {
            // Room around the text: 13 becomes 18, 20 becomes 30. The budget caps it, and
            // SizeToCell later shrinks the font to match.
            wanted += wanted > 19 ? 10 : 5;
            height = std::max(height, std::min(budget, wanted));
            continue;
        }
        // Create puts only two classes into cells_, and the text kinds were dealt with above, so
        // this one is a button.
        CButtonCtl* button = static_cast<CButtonCtl*>(cell.get());
        const int look = button->Look().Look;
        // Picture and four-state buttons are not capped by the budget, so they can push the list
        // into scrolling. Four-state ones raise the line but not the common button height.
        if (look == kLookPicture) {
            height = std::max(height, wanted);
            buttonHeight = std::max(buttonHeight, wanted);
        } else if (look == kLookFourState) {
            height = std::max(height, wanted);
        } else {
            height = std::max(height, std::min(budget, wanted));
            buttonHeight = std::max(buttonHeight, std::min(budget, wanted));
        }
    }
    return height;
}

void CMenuListLineCtl::SizeCells(int width, int height, int buttonHeight)
{
    for (const auto& cell : cells_) {
        const CUIInfo* info = cell->Description();
        int cellWidth = info != nullptr && info->Width && *info->Width > 0 ? *info->Width : width;
        // Plain buttons share one height across the list; sized buttons and texts get the height
        // of the line.
        int cellHeight = info != nullptr && info->Type == kUIButton ? buttonHeight : height;
        cell->SizeToCell(cellWidth, cellHeight);
    }
}

void CMenuListLineCtl::Arrange()
{
    RECT line;
    GetClientRect(GetSafeHwnd(), &line);
    int x = 5;
    if (checkBox_) {
        SetWindowPos(checkBox_->GetSafeHwnd(), nullptr, 5, (line.bottom - kCheckBoxSize) / 2, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
        // Cells start at 16 + 10 + 5 = 31 beside a check box, otherwise at 5.
        x = kCheckBoxSize + 10 + 5;
    }
    for (const auto& cell : cells_) {
        RECT own;
        GetWindowRect(cell->GetSafeHwnd(), &own);
        // The height SizeCells gave the window is read back for centring, so sizing has to come
        // first.
        int height = own.bottom - own.top;
        SetWindowPos(cell->GetSafeHwnd(), nullptr, x, (line.bottom - height) / 2, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        const CUIInfo* info = cell->Description();
        // Only a fixed width moves the next cell on; cells without one
        // start at the same place.
        if (info != nullptr && info->Width)
            x += *info->Width;
    }
}

void CMenuListLineCtl::SetCheckPicture(const CMaskedImage* picture)
{
    if (checkBox_)
        checkBox_->SetPicture(picture);
}

void CMenuListLineCtl::OnCheckChanged()
{
    if (!checkBox_)
        return;
    // Compared before and after, so that the whole line is repainted only when its box really
    // changed.
    bool before = checkBox_->IsChecked();
    checkBox_->OnCheckChanged();
    // Plain texts of easy and driver lines are grey while unchecked.
    if (before != checkBox_->IsChecked())
        RedrawUnder(GetSafeHwnd());
}

// A line without a check box counts as checked, so its texts are not greyed.
bool CMenuListLineCtl::IsShownChecked() const { return checkBox_ ? checkBox_->IsChecked() : true; }

LRESULT CMenuListLineCtl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND hwnd = GetSafeHwnd();
    switch (message) {
    case WM_ERASEBKGND: PaintBackgroundUnder(hwnd, reinterpret_cast<HDC>(wParam)); return 1;
    case WM_PAINT: {
        // Draws nothing, but the paint must be begun and ended, or Windows would keep sending
        // WM_PAINT.
        sys::PaintDC paint(hwnd);
        return 0;
    }
    // Owner-draw requests go to a control's parent; the line passes them back to the button
    // concerned.
    case WM_DRAWITEM: return ReflectDrawItem(lParam);
    case WM_ENABLE:
        // Clickable texts and buttons follow the line; plain texts and the
        // check box keep their state.
        for (const auto& cell : cells_) {
            const CUIInfo* info = cell->Description();
            if (info != nullptr && info->Type != kUIText)
                EnableWindow(cell->GetSafeHwnd(), static_cast<BOOL>(wParam));
        }
        return 0;
    case WM_SETUP_CHECKCHANGED: OnCheckChanged(); return 0;
    case WM_SETUP_RESETHOVER:
        for (const auto& cell : cells_)
            SendMessageA(cell->GetSafeHwnd(), message, wParam, lParam);
        return 0;
    default: return CSubclassedWindow::WindowProc(message, wParam, lParam);
    }
}

// ---------------------------------------------------------------- list

CMenuListCtl::~CMenuListCtl() { DestroyLines(); }

void CMenuListCtl::DestroyLines()
{
    // Lines first: their windows are children of the list.
    lines_.clear();
}

ActionID CMenuListCtl::CellAction(const CUIInfo& cell)
{
    // The casts rest on Type alone, so a description's Type has to match its class.
    if (cell.Type == kUIClickableText)
        return static_cast<const CClickableTextInfo&>(cell).Action;
    if (cell.Type == kUIButton || cell.Type == kUISizedButton)
        return static_cast<const CButtonInfo&>(cell).Action;
    return 0;
}

void CMenuListCtl::ReloadCheckImages()
{
    checkPicture_ = CMaskedImage();
    if (list_ != nullptr && list_->BackgroundImage && !list_->BackgroundImage->empty())
        checkPicture_.LoadFile(list_->BackgroundImage->c_str(), kTransparentColor);
    else
        checkPicture_.LoadResource(kCheckBoxStripResource, kTransparentColor);
    for (const auto& line : lines_)
        line->SetCheckPicture(&checkPicture_);
}

void CMenuListCtl::SetScrollBar(bool on)
{
    HWND hwnd = GetSafeHwnd();
    scrollPosition_ = 0;
    if (!on) {
        // Hidden only when present, which spares the list a needless change of its frame.
        if (GetWindowLongA(hwnd, GWL_STYLE) & WS_VSCROLL)
            ShowScrollBar(hwnd, SB_VERT, FALSE);
        return;
    }
    ShowScrollBar(hwnd, SB_VERT, TRUE);
    RECT client;
    GetClientRect(hwnd, &client);
    SCROLLINFO info = {};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 0;
    // The range is inclusive: content of 400 in a client height of 300 gives a maximum of 399 with
    // a page of 300, so the last position is 100, the same limit ScrollTo uses. contentHeight_
    // must be set before this runs.
    info.nMax = contentHeight_ - 1;
    info.nPage = static_cast<UINT>(client.bottom);
    info.nPos = 0;
    SetScrollInfo(hwnd, SB_VERT, &info, TRUE);
}

void CMenuListCtl::PlaceLines()
{
    RECT client;
    GetClientRect(GetSafeHwnd(), &client);
    for (size_t k = 0; k < lines_.size(); ++k) {
        const int y = geometry_.FirstY + static_cast<int>(k) * (geometry_.Height + geometry_.Gap) -
                      scrollPosition_;
        SetWindowPos(lines_[k]->GetSafeHwnd(), nullptr, 0, y, client.right, geometry_.Height,
                     SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        // Has to follow the resize, since it centres the cells in the line's client area.
        lines_[k]->Arrange();
    }
}

void CMenuListCtl::ScrollTo(int position)
{
    HWND hwnd = GetSafeHwnd();
    RECT client;
    GetClientRect(hwnd, &client);
    const int last = std::max(0, contentHeight_ - static_cast<int>(client.bottom));
    // Callers may pass any position, negative or past the end; it is brought into range here.
    position = std::max(0, std::min(position, last));
    if (position == scrollPosition_ || (GetWindowLongA(hwnd, GWL_STYLE) & WS_VSCROLL) == 0)
        return;
    scrollPosition_ = position;
    SetScrollPos(hwnd, SB_VERT, position, TRUE);
    PlaceLines();
    RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void CMenuListCtl::OnVScroll(WORD request)
{
    RECT client;
    GetClientRect(GetSafeHwnd(), &client);
    const int line = geometry_.Height + geometry_.Gap;
    SCROLLINFO info = {};
    info.cbSize = sizeof info;
    // The position in the scroll message has only 16 bits; the track position fetched here has 32.
    info.fMask = SIF_TRACKPOS;
    GetScrollInfo(GetSafeHwnd(), SB_VERT, &info);
    switch (request) {
    case SB_LINEUP: ScrollTo(scrollPosition_ - line); break;
    case SB_LINEDOWN: ScrollTo(scrollPosition_ + line); break;
    case SB_PAGEUP: ScrollTo(scrollPosition_ - client.bottom); break;
    case SB_PAGEDOWN: ScrollTo(scrollPosition_ + client.bottom); break;
    case SB_TOP: ScrollTo(0); break;
    case SB_BOTTOM: ScrollTo(contentHeight_); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: ScrollTo(info.nTrackPos); break;
    default: break;
    }
}

void CMenuListCtl::Fill(const CMenuList* list, unsigned long panelSerial)
{
    HWND hwnd = GetSafeHwnd();
    // The old controls refer to the old description, so they go before list_ changes; the key
    // records point into it too and are dropped with them.
    DestroyLines();
    records_.clear();
    list_ = list;
    if (list == nullptr || list->Lines.empty()) {
        ShowWindow(hwnd, SW_HIDE);
        return;
    }
    RECT client;
    GetClientRect(hwnd, &client);
    size_t shown = 0;
    for (size_t i = 0; i < list->Lines.size(); ++i) {
        const CMenuListLine& line = *list->Lines[i];
        if (!line.Visible)
            continue;
        ++shown;
        // i counts hidden lines as well, unlike positions in lines_: it is the index in the menu
        // list that a check-box click reports to the controller.
        std::unique_ptr<CMenuListLineCtl> control(
            new CMenuListLineCtl(line, i, panelSerial, host_));
        if (control->Create(hwnd, static_cast<UINT>(kLineIdBase + kLineIdStep * i)))
            lines_.push_back(std::move(control));
    }
    ReloadCheckImages();
    // A bar left from the previous list would narrow the client area, so it is removed before
    // anything is measured.
    SetScrollBar(false);
    GetClientRect(hwnd, &client);
    if (!lines_.empty()) {
        const int n = static_cast<int>(lines_.size());
        // Example: 100 pixels for 8 lines with check boxes give a budget of 10, but each line
        // still asks for 18. The gap becomes (100 - 144) / 8 = -5, raised to 1, and the content 1
        // + 144 + 7 = 152, so the list scrolls.
        const int budget = MenuLineBudget(client.bottom, n);
        int wanted = 0;
        int buttonHeight = 0;
        for (const auto& line : lines_)
            wanted = std::max(wanted, line->LineHeight(budget, buttonHeight));
        const bool firstHasCheckBox = lines_.front()->CheckBox() != nullptr;
        geometry_ = MenuLineGeometryFor(client.bottom, n, wanted, buttonHeight, firstHasCheckBox,
                                        list->LineHeight, list->LineGap);
        // To the last line's end: the gap after it does not count.
        contentHeight_ = geometry_.FirstY + n * geometry_.Height + (n - 1) * geometry_.Gap;
        // Lines that cannot shrink enough (a check box needs its 16
        // pixels) would run past the list's end: the list scrolls instead.
        if (contentHeight_ > client.bottom) {
            SetScrollBar(true);
            // The bar takes some of the width; cells without a fixed width must be sized to what
            // remains.
            GetClientRect(hwnd, &client);
        }
        for (const auto& line : lines_)
            line->SizeCells(client.right, geometry_.Height, geometry_.ButtonHeight);
        PlaceLines();
    }
    ShowWindow(hwnd, list->Visible ? SW_SHOWNA : SW_HIDE);
    // Cells of hidden lines are recorded too, so a key bound to one of them works although no
    // control exists for it.
    for (const auto& line : list->Lines)
        for (const auto& cell : line->Cells)
            records_.push_back(CKeyBindingRecord{cell.get(), false});
    InvalidateRect(hwnd, nullptr, TRUE);
}

CUIInfoButton* CMenuListCtl::FindKeyCell(const MSG& msg) const
{
    for (const auto& line : lines_)
        for (const auto& cell : line->Cells()) {
            const CUIInfo* info = cell->Description();
            if (info == nullptr || !IsBoundKind(*info) || !KeyMatchesBinding(BindingOf(*info), msg))
                continue;
            // A release belongs only to a cell that saw the key go down; without this, a key
            // pressed elsewhere and let go here would run the action.
            if (msg.message == WM_KEYDOWN || cell->IsKeyPressed())
                return cell.get();
        }
    return nullptr;
}

CKeyBindingRecord* CMenuListCtl::FindKeyRecord(const MSG& msg)
{
    for (CKeyBindingRecord& record : records_) {
        if (!IsBoundKind(*record.Cell) || !KeyMatchesBinding(BindingOf(*record.Cell), msg))
            continue;
        // A key press looks for a record not yet pressed, a release for one that is.
        if ((msg.message == WM_KEYDOWN) != record.Pressed)
            return &record;
    }
    return nullptr;
}

namespace {

bool EnabledWithParents(HWND hwnd)
{
    // IsWindowEnabled reports a window's own flag only, so each window up the chain is asked.
    for (; hwnd != nullptr; hwnd = GetParent(hwnd))
        if (!IsWindowEnabled(hwnd))
            return false;
    return true;
}

}  // namespace

BOOL CMenuListCtl::TranslateKey(const MSG& msg)
{
    if (msg.message != WM_KEYDOWN && msg.message != WM_KEYUP)
        return FALSE;
    // Cells with a control come first, as they also show the pressed look; the records serve keys
    // that no such cell takes.
    if (CUIInfoButton* cell = FindKeyCell(msg)) {
        if (!EnabledWithParents(cell->GetSafeHwnd()))
            return FALSE;
        if (msg.message == WM_KEYDOWN)
            return cell->KeyDown();
        if (!cell->KeyUp())
            return FALSE;
        // The action runs on release, not on the press, just as with a mouse click.
        if (host_ != nullptr)
            host_->PostAction(CellAction(*cell->Description()));
        return TRUE;
    }
    CKeyBindingRecord* record = FindKeyRecord(msg);
    // The bound cell may have no window of its own, so the list's state decides instead.
    if (record == nullptr || !EnabledWithParents(GetSafeHwnd()))
        return FALSE;
    record->Pressed = msg.message == WM_KEYDOWN;
    if (!record->Pressed && host_ != nullptr)
        host_->PostAction(CellAction(*record->Cell));
    return TRUE;
}

LRESULT CMenuListCtl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND hwnd = GetSafeHwnd();
    switch (message) {
    case WM_ERASEBKGND: PaintBackgroundUnder(hwnd, reinterpret_cast<HDC>(wParam)); return 1;
    case WM_PAINT: {
        sys::PaintDC paint(hwnd);
        return 0;
    }
    case WM_SETUP_CHECKCHANGED:
        for (const auto& line : lines_)
            SendMessageA(line->GetSafeHwnd(), message, wParam, lParam);
        return 1;
    case WM_SETUP_RESETHOVER:
        // Forgets keys held down, so that a release arriving later does not run an action.
        for (CKeyBindingRecord& record : records_)
            record.Pressed = false;
        for (const auto& line : lines_)
            SendMessageA(line->GetSafeHwnd(), message, wParam, lParam);
        return 0;
    case WM_ENABLE:
        // Disabling the list reaches the cells step by step: each line gets its own WM_ENABLE and
        // passes it to its clickable cells.
        for (const auto& line : lines_)
            EnableWindow(line->GetSafeHwnd(), static_cast<BOOL>(wParam));
        return 0;
    case WM_NCHITTEST:
        // A static is transparent to the mouse; the list takes it (its
        // scroll bar needs it).
        return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_VSCROLL: OnVScroll(LOWORD(wParam)); return 0;
    case WM_MOUSEWHEEL:
        // One notch is 120, and turning the wheel away gives a positive value, so 240 moves two
        // lines up. Amounts under one notch are divided down to 0.
        ScrollTo(scrollPosition_ - static_cast<short>(HIWORD(wParam)) / WHEEL_DELTA *
                                       (geometry_.Height + geometry_.Gap));
        return 0;
    // WM_DESTROY reaches a parent before its children are destroyed, so the line objects can still
    // take down their own windows in order.
    case WM_DESTROY: DestroyLines(); return Default(message, wParam, lParam);
    default: return CSubclassedWindow::WindowProc(message, wParam, lParam);
    }
}
