// The panel dialog's rebuild on a panel change and its painting: the
// background picture is composed once into a memory DC, the controls are
// filled and placed by the layout rules without drawing, and the whole
// window is drawn once at the end.
#include "ui/setupdlg.h"

#include <commctrl.h>

#include "schema/specs.h"
#include "schema/uiinfo.h"
#include "system/tracelog.h"
#include "ui/commoncontrols.h"
#include "ui/paneltext.h"

namespace {

// The five panel buttons as the layout rules measure them.
class CButtonSizes : public ILayoutButtons {
public:
    // Holds a reference to the dialog's button array, so this adapter must not outlive it.
    // LayoutButtons makes one on the stack for a single layout call.
    explicit CButtonSizes(std::array<CButtonCtl, kPanelButtonCount>& buttons) : buttons_(buttons) {}
    // The size is asked of the button at the time of the call, so the button must already hold the
    // data of the new panel. The index is not checked and has to lie in 0 to kPanelButtonCount -
    // 1.
    CLayoutSize PreferredSize(int index) override
    {
        return Convert(buttons_[index].GetPreferredSize());
    }
    // The layout rules give a limit, and the button answers with the size it takes under it. That
    // answer is passed on unchanged apart from its type.
    CLayoutSize FitToSize(int index, CLayoutSize max) override
    {
        SIZE limit = {max.Width, max.Height};
        return Convert(buttons_[index].FitToSize(limit));
    }

private:
    static CLayoutSize Convert(SIZE size)
    {
        CLayoutSize result;
        result.Width = size.cx;
        result.Height = size.cy;
        return result;
    }
    std::array<CButtonCtl, kPanelButtonCount>& buttons_;
};

// A text that is not shown gives a default CLayoutRect, whatever its own rectangle holds.
// LayoutMenuList hands the result for the title and the message to the list's placing rule.
CLayoutRect RectOf(const CPanelText& text)
{
    CLayoutRect rect;
    if (!text.IsShown())
        return rect;
    rect.Left = text.Rect().left;
    rect.Top = text.Rect().top;
    rect.Width = text.Width();
    rect.Height = text.Height();
    return rect;
}

// "\n" of a script text becomes the edit control's "\r\n".
std::string EditText(const std::string& text)
{
    std::string out;
    // The extra eighth is room for the added "\r" characters. It is an estimate, and a text with
    // more line ends merely makes the string grow.
    out.reserve(text.size() + text.size() / 8);
    for (size_t i = 0; i < text.size(); ++i) {
        // The look back is at the input, not at the output: "a\nb" becomes "a\r\nb", "a\r\nb"
        // stays as it is, and "\n\n" becomes "\r\n\r\n". The test for i == 0 keeps text[i - 1]
        // inside the string.
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            out += '\r';
        out += text[i];
    }
    return out;
}

}  // namespace

// GDI does not delete a bitmap that is still selected into a DC. This body runs before the members
// are destroyed, so the picture is out of the DC by the time either of them goes.
CSetupDlg::COverlay::~COverlay()
{
    if (Dc && Previous != nullptr)
        SelectObject(Dc.Get(), Previous);
}

void CSetupDlg::FreeBackground()
{
    // The picture leaves the DC before either is deleted.
    if (backgroundDc_ && previousBitmap_ != nullptr)
        SelectObject(backgroundDc_.Get(), previousBitmap_);
    // Cleared so that a second call, with no background built in between, does not select a stale
    // handle.
    previousBitmap_ = nullptr;
    backgroundDc_.Reset();
    backgroundCopy_.Reset();
    background_.Clear();
    // Destroying the entries runs ~COverlay, which takes each picture out of its own DC.
    overlays_.clear();
}

// Answers 1 when a panel was laid out and drawn, and 0 when the message was refused or carried
// only a new state. The layout steps depend on each other's results, so their order matters:
// buttons, disk space, title, message, then the list that takes the room left by them.
LRESULT CSetupDlg::OnDialogChange(LPARAM lParam)
{
    // lParam is a pointer to a CPanelChange. It must not be read before the host has confirmed
    // that the message is the controller's own send.
    if (!host_.IsControllerSend(lParam)) {
        TraceLV1("%s not a panel change of this program: ignored", "CSetupDlg::OnDialogChange()");
        return 0;
    }
    const CPanelChange& change = *reinterpret_cast<const CPanelChange*>(lParam);
    // The state is taken even when no panel comes with it. In that case nothing is laid out or
    // redrawn here.
    state_ = change.State;
    if (change.Panel == nullptr)
        return 0;
    panel_ = change.Panel;
    panelSerial_ = change.Serial;
    routes_ = change.Routes;
    customRouteClosed_ = change.CustomRouteClosed != FALSE;
    HWND hwnd = GetSafeHwnd();
    // The panel takes the keyboard before buttons are hidden or disabled below, as a control in
    // that condition would otherwise keep the focus.
    SetFocus(hwnd);

    BuildBackground();
    // Sets buttonLine_, which the disk space, title, message and list steps below all read.
    LayoutButtons();
    UpdateButtonStates();
    // No part is invalidated on its own here, because the whole window is redrawn at the end.
    LayoutDiskSpace(false);
    LayoutTitle();
    LayoutMessage();
    LayoutMenuList();
    // LayoutProgressBar tests for the same two modes, so the status list and the bar belong to the
    // same panels. In other modes the list is hidden and the title of the running installation is
    // emptied.
    if (state_.InstallMode == 1 || state_.InstallMode == 2) {
        RefreshInstallStatus();
    } else {
        HideControl(IDC_INSTALLSTATUS);
        installingTitle_.Clear();
    }
    LayoutScrollBoxArea();
    LayoutMovieArea();
    LayoutProgressBar();
    SetWindowTextA(hwnd, change.Caption.c_str());
    UpdateSystemMenu();

    // The controls were moved with SWP_NOREDRAW, so they have to be included here. RDW_UPDATENOW
    // paints before the call returns, and the sender gets its answer with the new panel already on
    // the screen.
    RedrawWindow(hwnd, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    return 1;
}

void CSetupDlg::BuildBackground()
{
    HWND hwnd = GetSafeHwnd();
    sys::WindowDC windowDc(hwnd);
    // The old picture, its copy, its DC and the overlays go first. The overlay list therefore
    // starts empty and cannot keep pictures of the previous panel.
    FreeBackground();
    bool loaded = false;
    if (panel_->ScreenImage)
        loaded = background_.Load(panel_->ScreenImage->c_str(), windowDc.Get(), kPaletteRealize) !=
                 FALSE;
    // Used only when no picture was loaded, both for making the solid picture and for filling it
    // further down.
    COLORREF fill = GetSysColor(COLOR_BTNFACE);
    if (!loaded && panel_->ScreenColor) {
        const CScriptColor& c = *panel_->ScreenColor;
        fill = RGB(c.Red, c.Green, c.Blue);
    }
    // Without a picture that could be read the panel is one colour: the
    // script's, else the system's face colour.
    if (!loaded && !background_.MakeSolid(fill, kWidth, kHeight, windowDc.Get()))
        TraceLV1("%s no background picture could be made", "CSetupDlg::BuildBackground()");
    // On a true-colour display each paint copies the background: in the
    // display's own pixels that is a plain copy (under Wine a 640 x 480
    // palette picture took 1.5 to 3 ms a paint, its copy 0.2).
    bool trueColor = (GetDeviceCaps(windowDc.Get(), RASTERCAPS) & RC_PALETTE) == 0 &&
                     GetDeviceCaps(windowDc.Get(), BITSPIXEL) >= 24;
    // On a palette display or one with 16 bits a pixel trueColor is false, and the picture itself
    // is shown. A solid background is not copied either.
    if (loaded && trueColor)
        backgroundCopy_.Reset(TrueColorCopy(background_.Picture()));
    backgroundDc_.Reset(CreateCompatibleDC(windowDc.Get()));
    if (backgroundDc_ && background_.Picture() != nullptr) {
        // Without a copy the picture goes into the DC directly. Either way background_ keeps the
        // picture, whose palette is still needed for painting.
        HGDIOBJ shown = backgroundCopy_ ? backgroundCopy_.Get() : background_.Picture();
        // The DC's first bitmap is kept because FreeBackground must put it back before the picture
        // can be deleted.
        previousBitmap_ = SelectObject(backgroundDc_.Get(), shown);
        // The copy to the window maps the picture's colours through the
        // palette of the DC it comes from.
        if (background_.Palette() != nullptr) {
            SelectPalette(backgroundDc_.Get(), background_.Palette(), FALSE);
            RealizePalette(backgroundDc_.Get());
        }
        if (!loaded) {
            // FillRect paints into the bitmap selected above and does not leave the brush
            // selected, so the brush can be freed at the end of this block.
            sys::GdiObject brush(CreateSolidBrush(fill));
            RECT all = {0, 0, kWidth, kHeight};
            FillRect(backgroundDc_.Get(), &all, static_cast<HBRUSH>(brush.Get()));
        }
    }

    if (panel_->AddImages == nullptr)
        return;
    // The pictures keep the order of the script's list, and PaintPanel draws them in that order,
    // so a later one covers an earlier one where they overlap. An entry whose file cannot be
    // loaded, or for which no DC can be made, is left out and the rest still appear.
    for (const CAddImageEntry& entry : panel_->AddImages->Images) {
        std::unique_ptr<COverlay> overlay(new COverlay);
        if (!overlay->Image.Load(entry.File.c_str(), windowDc.Get(), kPaletteNone))
            continue;
        overlay->Dc.Reset(CreateCompatibleDC(windowDc.Get()));
        if (!overlay->Dc)
            continue;
        overlay->Previous = SelectObject(overlay->Dc.Get(), overlay->Image.Picture());
        // An entry without a position keeps the X and Y that a new COverlay starts with.
        if (entry.Position) {
            overlay->X = entry.Position->X;
            overlay->Y = entry.Position->Y;
        }
        overlays_.push_back(std::move(overlay));
    }
}

// Works in two passes. All buttons get their new data first, because the layout rules then ask
// them for their sizes through CButtonSizes; only after that are they placed.
void CSetupDlg::LayoutButtons()
{
    for (int i = 0; i < kPanelButtonCount; ++i) {
        const CButtonInfo* info = panel_->Buttons[i].get();
        if (info == nullptr)
            ShowWindow(buttons_[i].GetSafeHwnd(), SW_HIDE);
        else
            buttons_[i].RefreshData(info);
    }
    CButtonSizes sizes(buttons_);
    CButtonLayout layout = LayoutPanelButtons(*panel_, sizes);
    // Kept for the later steps, and also for calls of LayoutDiskSpace that do not lay the buttons
    // out again.
    buttonLine_ = layout.ButtonLine;
    for (int i = 0; i < kPanelButtonCount; ++i) {
        // A button without a place is not moved or shown here. One that has no data was already
        // hidden in the first loop.
        if (!layout.Places[i])
            continue;
        const CLayoutRect& place = *layout.Places[i];
        HWND button = buttons_[i].GetSafeHwnd();
        SetWindowPos(button, nullptr, place.Left, place.Top, place.Width, place.Height,
                     SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW | SWP_SHOWWINDOW);
        // Called after the move, when the window has its final size.
        buttons_[i].SetShape();
    }
}

// Works from the stored panel, routes and state alone, so it can be called again whenever a tick
// in the list or the busy state changes. Before the first panel it does nothing.
void CSetupDlg::UpdateButtonStates()
{
    if (panel_ == nullptr)
        return;
    int type = panel_->PanelType;
    // On the three install panels the install button needs at least one line that is both checked
    // and visible. A checked hidden line together with an unchecked visible one leaves it
    // disabled. On other panels this condition does not apply.
    bool chosen = true;
    if (type == kPanelEasyInstall || type == kPanelCustomInstall || type == kPanelDriverInstall) {
        chosen = false;
        for (const auto& line : panel_->MenuList.Lines)
            chosen = chosen || (line->Checked != 0 && line->Visible != 0);
    }
    // A closed custom route matters on the easy install panel only; elsewhere the button with that
    // route stays open.
    bool customOpen = type != kPanelEasyInstall || !customRouteClosed_;
    bool busy = state_.Busy != FALSE;
    for (int i = 0; i < kPanelButtonCount; ++i) {
        const CButtonInfo* info = panel_->Buttons[i].get();
        if (info == nullptr)
            continue;
        // Busy comes first and disables all buttons. Otherwise only the install and custom install
        // routes have a condition, and a button with another route is enabled.
        bool enabled = true;
        if (busy)
            enabled = false;
        else if (routes_[i] == kButtonRouteInstall)
            enabled = chosen;
        else if (routes_[i] == kButtonRouteCustomInstall)
            enabled = customOpen;
        HWND button = buttons_[i].GetSafeHwnd();
        // EnableWindow is called only on a real change. Both sides are made bool first, because
        // IsWindowEnabled answers any nonzero value for yes.
        if ((IsWindowEnabled(button) != FALSE) != enabled) {
            // A disabled window that has the keyboard leaves the thread
            // without one: the panel takes it first.
            if (!enabled && GetFocus() == button)
                SetFocus(GetSafeHwnd());
            EnableWindow(button, enabled);
        }
    }
}

// With redraw set, the old and the new place are invalidated, which suits a change of the figure
// on a standing panel. A panel change passes false and redraws everything itself.
void CSetupDlg::LayoutDiskSpace(bool redraw)
{
    HWND hwnd = GetSafeHwnd();
    // Taken before Clear or Fill changes them, since the old place has to be repainted even when
    // the new text is smaller or gone.
    RECT before = diskSpace_.Rect();
    bool wasShown = diskSpace_.IsShown();
    if (panel_->DiskSpace == nullptr) {
        diskSpace_.Clear();
        // LayoutMenuList reads both of these, so they must not keep the place of the previous
        // panel's text.
        diskSpacePlace_ = CTextPlace();
        diskSpaceRect_ = CLayoutRect();
    } else {
        CDiskSpaceText figure = FormatDiskSpace(DiskSpaceKilobytes(panel_->MenuList), IDS_UNIT_KB);
        // Starts empty, so that a unit string that cannot be loaded leaves the number without a
        // unit instead of undefined characters.
        char unit[32] = "";
        LoadStringA(GetModuleHandleA(nullptr), static_cast<UINT>(figure.UnitId), unit, sizeof unit);
        std::string text = DiskSpaceText(panel_->DiskSpace->Text, figure.Number + unit);
        sys::WindowDC dc(hwnd);
        // The sizes are found in steps: the font height gives the place and the largest size, Fill
        // fits the text into that, and the size it took gives the final rectangle.
        diskSpacePlace_ =
            DiskSpacePlace(*panel_, CPanelText::FontHeight(dc.Get(), panel_->DiskSpace.get()));
        diskSpace_.Fill(dc.Get(), panel_->DiskSpace.get(), diskSpacePlace_.Max.Width,
                        diskSpacePlace_.Max.Height, &text, true);
        CLayoutSize size;
        size.Width = diskSpace_.Width();
        size.Height = diskSpace_.Height();
        diskSpaceRect_ = DiskSpaceRect(diskSpacePlace_, size, buttonLine_);
        diskSpace_.MoveTo(diskSpaceRect_.Left, diskSpaceRect_.Top);
        TraceLV4("%s %s", "CSetupDlg::LayoutDiskSpace()", text.c_str());
    }
    if (redraw) {
        // The old place shows the background again, the new one the text.
        if (wasShown)
            InvalidateRect(hwnd, &before, FALSE);
        if (diskSpace_.IsShown())
            InvalidateRect(hwnd, &diskSpace_.Rect(), FALSE);
    }
}

void CSetupDlg::LayoutTitle()
{
    // Needs buttonLine_ from LayoutButtons. The result is stored even when the title is not shown,
    // because the message and the list are placed by it.
    titlePlace_ = TitlePlace(*panel_, buttonLine_);
    if (!titlePlace_.Shown) {
        title_.Clear();
        return;
    }
    sys::WindowDC dc(GetSafeHwnd());
    title_.Fill(dc.Get(), panel_->Title.get(), titlePlace_.Max.Width, titlePlace_.Max.Height,
                nullptr, false);
    title_.MoveTo(titlePlace_.X, titlePlace_.Y);
}

void CSetupDlg::LayoutMessage()
{
    // Uses the height the title really took, not the largest it could take, so LayoutTitle must
    // have filled title_ for this panel already.
    messagePlace_ = MessagePlace(*panel_, buttonLine_, titlePlace_, title_.Height());
    if (!messagePlace_.Shown) {
        message_.Clear();
        return;
    }
    sys::WindowDC dc(GetSafeHwnd());
    message_.Fill(dc.Get(), panel_->Message.get(), messagePlace_.Max.Width,
                  messagePlace_.Max.Height, nullptr, false);
    message_.MoveTo(messagePlace_.X, messagePlace_.Y);
}

void CSetupDlg::LayoutMenuList()
{
    // Takes the results of all the earlier steps. A call before any one of them would place the
    // list by the previous panel's texts.
    menuListRect_ = MenuListRect(*panel_, buttonLine_, titlePlace_, RectOf(title_), messagePlace_,
                                 RectOf(message_), diskSpacePlace_, diskSpaceRect_);
    // Placed first: the list lays its lines out in its own size.
    HWND list = menuList_.GetSafeHwnd();
    SetWindowPos(list, nullptr, menuListRect_.Left, menuListRect_.Top, menuListRect_.Width,
                 menuListRect_.Height, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    menuList_.Fill(&panel_->MenuList, panelSerial_);
    // The list is locked while the program is busy, like the buttons in UpdateButtonStates.
    EnableWindow(list, !state_.Busy);
}

// Rebuilds the status list, the title of the running installation and the bar from the host's
// entries. It invalidates the old and new places itself, so it can also serve to refresh a
// standing panel and does not rely on the redraw of OnDialogChange.
void CSetupDlg::RefreshInstallStatus()
{
    HWND hwnd = GetSafeHwnd();
    HWND status = installStatus_.GetSafeHwnd();
    std::vector<const CStatusWindowSoftware*> entries;
    host_.StatusEntries(entries);

    // The list is rebuilt hidden and shown at the place its lines need;
    // the panel beneath its old place is drawn again.
    RECT before = {0, 0, 0, 0};
    bool wasShown = status != nullptr && IsWindowVisible(status);
    if (wasShown) {
        GetWindowRect(status, &before);
        // GetWindowRect answers in screen coordinates, while InvalidateRect below wants the
        // panel's client coordinates. The count of 2 converts both corners of the rectangle.
        MapWindowPoints(nullptr, hwnd, reinterpret_cast<POINT*>(&before), 2);
    }
    HideControl(IDC_INSTALLSTATUS);
    RECT needed = installStatus_.Refresh(entries, panel_->StatusPosition);
    if (status != nullptr) {
        // Moved and sized while still hidden, and shown by a second call, so the list does not
        // appear at its old place with its new lines.
        SetWindowPos(status, nullptr, needed.left, needed.top, needed.right - needed.left,
                     needed.bottom - needed.top, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
        SetWindowPos(status, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW |
                         SWP_SHOWWINDOW);
    }

    RECT titleBefore = installingTitle_.Rect();
    bool titleWasShown = installingTitle_.IsShown();
    // Cleared in any case: when no entry is being installed the title disappears, and its old
    // rectangle, saved above, is repainted.
    installingTitle_.Clear();
    const CStatusWindowSoftware* installing = nullptr;
    // Searches from the end, so the last entry in the installing state wins: if the second and
    // third are both installing, the third gives the title. Counting i down to 0 and reading i - 1
    // keeps the unsigned index from wrapping, also for an empty list.
    for (size_t i = entries.size(); i > 0 && installing == nullptr; --i) {
        if (entries[i - 1] != nullptr && entries[i - 1]->State == kSoftwareInstalling)
            installing = entries[i - 1];
    }
    if (installing != nullptr) {
        CTextInfo text;
        text.Text = installing->Text3;
        text.Font = installing->Font4;
        // The entry gives the words and the font, while the place comes from the panel. Without
        // one the default of CTextInfo stays.
        if (panel_->InstallingTitlePosition)
            text.Position = *panel_->InstallingTitlePosition;
        sys::WindowDC dc(hwnd);
        int fontHeight = CPanelText::FontHeight(dc.Get(), &text);
        bool statusDefault = !panel_->StatusPosition.Position;
        // The room is known before the text is fitted; the place above a
        // default-placed list needs the height the text then took.
        CTextPlace place =
            InstallingTitlePlace(*panel_, fontHeight, statusDefault, needed.top, fontHeight);
        installingTitle_.Fill(dc.Get(), &text, place.Max.Width, place.Max.Height, nullptr, true);
        // The first call passes the font height in place of the unknown text height. This one
        // repeats the rule with the height that Fill arrived at.
        place = InstallingTitlePlace(*panel_, fontHeight, statusDefault, needed.top,
                                     installingTitle_.Height());
        installingTitle_.MoveTo(place.X, place.Y);
    }

    if (wasShown)
        InvalidateRect(hwnd, &before, FALSE);
    if (status != nullptr)
        InvalidateRect(status, nullptr, FALSE);
    if (titleWasShown)
        InvalidateRect(hwnd, &titleBefore, FALSE);
    if (installingTitle_.IsShown())
        InvalidateRect(hwnd, &installingTitle_.Rect(), FALSE);
    // Before the first layout of a progress panel the bar has nothing to
    // draw into; the layout draws it whole.
    if (progressShown_ && panel_->ProgressBar)
        progressBar_.Redraw(entries);
    // Each entry as the list shows it: a support person reads the run's
    // progress from these lines.
    for (size_t i = 0; i < entries.size(); ++i)
        TraceLV4("%s Entry %lu State=%ld Visible=%ld %s", "CSetupDlg::RefreshInstallStatus()",
                 static_cast<unsigned long>(i + 1), static_cast<long>(entries[i]->State),
                 static_cast<long>(entries[i]->Visible), entries[i]->Text1.c_str());
}

void CSetupDlg::LayoutScrollBoxArea()
{
    HWND box = GetDlgItem(GetSafeHwnd(), IDC_SCROLLBOXAREA);
    const CScrollBoxAreaInfo* info = panel_->ScrollBoxArea.get();
    if (info == nullptr) {
        HideControl(IDC_SCROLLBOXAREA);
        return;
    }
    // The text goes in before the box is moved and shown. The converted string lives until the end
    // of this statement, which is enough because SetWindowTextA copies it.
    SetWindowTextA(box, EditText(info->Text).c_str());
    CLayoutRect r = LayoutRectOf(info->Rect);
    SetWindowPos(box, nullptr, r.Left, r.Top, r.Width, r.Height,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW | SWP_SHOWWINDOW);
}

void CSetupDlg::LayoutMovieArea()
{
    HWND movie = GetDlgItem(GetSafeHwnd(), IDC_MOVIEAREA);
    const CMovieAreaInfo* info = panel_->MovieArea.get();
    // The class tells whether the control with this id is still the place holder or the animation
    // control made for an earlier panel, so the exchange happens once. Without a window the name
    // stays empty and a control is created as well.
    char className[32] = "";
    if (movie != nullptr)
        GetClassNameA(movie, className, sizeof className);
    if (info != nullptr && lstrcmpiA(className, ANIMATE_CLASSA) != 0) {
        // The template holds a place holder of the same id and place in
        // the z-order; the animation control takes over from it.
        HWND placeHolder = movie;
        EnsureCommonControls();
        // Created without WS_VISIBLE and with a provisional size. It is shown further down, once a
        // clip has been opened in it.
        movie = CreateWindowExA(0, ANIMATE_CLASSA, "MovieArea", WS_CHILD | ACS_TRANSPARENT, 0, 0,
                                10, 10, GetSafeHwnd(),
                                reinterpret_cast<HMENU>(static_cast<UINT_PTR>(IDC_MOVIEAREA)),
                                GetModuleHandleA(nullptr), nullptr);
        if (movie != nullptr && placeHolder != nullptr) {
            // The new control is put directly behind the place holder in the z-order, and the
            // place holder is then destroyed. That keeps the tab order, and the id again belongs
            // to one window.
            SetWindowPos(movie, placeHolder, 0, 0, 0, 0,
                         SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOREDRAW);
            ::DestroyWindow(placeHolder);
        }
    }
    // ACM_OPEN answers 0 for a clip it cannot open. The code then goes on to hide the control, as
    // for a panel without a movie.
    if (info != nullptr && movie != nullptr &&
        SendMessageA(movie, ACM_OPENA, 0, reinterpret_cast<LPARAM>(info->File.c_str()))) {
        // The control takes the animation's own size.
        SetWindowPos(movie, nullptr, info->Position.X, info->Position.Y, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW | SWP_SHOWWINDOW);
        return;
    }
    HideControl(IDC_MOVIEAREA);
    // className still names the window found on entry. An animation control from an earlier panel
    // has its clip closed by the null name; one created in this call has no open clip and needs no
    // such message.
    if (movie != nullptr && lstrcmpiA(className, ANIMATE_CLASSA) == 0)
        SendMessageA(movie, ACM_OPENA, 0, 0);
}

void CSetupDlg::LayoutProgressBar()
{
    const CProgressBarInfo* info = panel_->ProgressBar.get();
    int mode = state_.InstallMode;
    HWND bar = progressBar_.GetSafeHwnd();
    if (info == nullptr || (mode != 1 && mode != 2) || bar == nullptr) {
        // The timer stops before the bar is hidden, and progressShown_ keeps RefreshInstallStatus
        // from redrawing a bar that is not laid out.
        progressBar_.StopTimer();
        progressShown_ = false;
        HideControl(IDC_PROGRESSBAR);
        return;
    }
    // Sized first: the back buffer is made for the window's size.
    CLayoutRect r = LayoutRectOf(info->Rect);
    SetWindowPos(bar, nullptr, r.Left, r.Top, r.Width, r.Height,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    std::vector<const CStatusWindowSoftware*> entries;
    host_.StatusEntries(entries);
    progressBar_.SetUp(*info, entries);
    // Shown only after SetUp, so that the bar does not appear with the contents of an earlier
    // panel.
    SetWindowPos(
        bar, nullptr, 0, 0, 0, 0,
        SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW | SWP_SHOWWINDOW);
    progressShown_ = true;
    progressBar_.StartTimer();
}

// Runs on each panel change. The About entry and its separator are removed and added again, so
// they do not pile up and their text and state are always the current ones.
void CSetupDlg::UpdateSystemMenu()
{
    hasAbout_ = state_.HasAbout != FALSE;
    aboutText_ = hasAbout_ ? state_.AboutText : std::string();
    // With FALSE the system gives the window its own copy of the menu, so the changes do not touch
    // other windows.
    HMENU menu = GetSystemMenu(GetSafeHwnd(), FALSE);
    if (menu == nullptr)
        return;
    DeleteMenu(menu, kAboutCommand, MF_BYCOMMAND);
    DeleteMenu(menu, kAboutSeparator, MF_BYCOMMAND);
    if (!hasAbout_)
        return;
    AppendMenuA(menu, MF_SEPARATOR, kAboutSeparator, nullptr);
    // The entry is greyed while the program is busy, in step with the buttons and the list.
    AppendMenuA(menu, MF_STRING | (state_.Busy ? MF_GRAYED : MF_ENABLED), kAboutCommand,
                aboutText_.c_str());
}

// Leaves out SWP_NOREDRAW, unlike the layout steps, so the system marks the uncovered part of the
// panel for painting. A control that does not exist or is not visible is left alone.
void CSetupDlg::HideControl(UINT id)
{
    HWND control = GetDlgItem(GetSafeHwnd(), static_cast<int>(id));
    if (control != nullptr && IsWindowVisible(control))
        SetWindowPos(control, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW);
}

// Maps the background's palette to the display anew. With forceBackground it makes do with the
// colours already there and does not claim the foreground. A background without a palette needs
// none of this.
void CSetupDlg::RealizeBackgroundPalette(bool forceBackground, bool redraw)
{
    HPALETTE palette = background_.Palette();
    if (palette == nullptr)
        return;
    HWND hwnd = GetSafeHwnd();
    sys::WindowDC dc(hwnd);
    // A palette realised before (while the window was hidden, or behind
    // another) is mapped afresh; without this the system keeps the old
    // mapping of a palette it realised last.
    UnrealizeObject(palette);
    HPALETTE previous = SelectPalette(dc.Get(), palette, forceBackground ? TRUE : FALSE);
    UINT mapped = RealizePalette(dc.Get());
    // The palette must not stay selected in a DC that is about to be released, so the earlier one
    // goes back, in background mode so that it claims no colours.
    SelectPalette(dc.Get(), previous, TRUE);
    TraceLV4("%s mapped = %u", "CSetupDlg::RealizeBackgroundPalette()", mapped);
    menuList_.ReloadCheckImages();
    // Without RDW_UPDATENOW the painting waits for the next WM_PAINT.
    if (redraw)
        RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void CSetupDlg::OnPaint()
{
    HWND hwnd = GetSafeHwnd();
    sys::PaintDC paint(hwnd);
    HDC dc = paint.Get();
    if (IsIconic(hwnd)) {
        SendMessageA(hwnd, WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
        int x = (kWidth - GetSystemMetrics(SM_CXICON) + 1) / 2;
        int y = (kHeight - GetSystemMetrics(SM_CYICON) + 1) / 2;
        DrawIcon(dc, x, y, icon_.Get());
        return;
    }
    PaintPanel(dc);
}

// Draws from back to front: background, overlays, the script's text areas, then the texts placed
// by the layout steps. Later parts cover earlier ones. Nothing is measured here, so a paint shows
// the last layout as it stands.
void CSetupDlg::PaintPanel(HDC dc)
{
    HPALETTE previous = nullptr;
    if (background_.Palette() != nullptr) {
        // Must come before the copy below, so that the picture's colours are mapped through its
        // own palette on a palette display.
        previous = SelectPalette(dc, background_.Palette(), FALSE);
        RealizePalette(dc);
    }
    if (backgroundDc_ && background_.Picture() != nullptr) {
        BitBlt(dc, 0, 0, kWidth, kHeight, backgroundDc_.Get(), 0, 0, SRCCOPY);
    } else {
        // Covers the time before the first panel, and the case where neither a picture nor a solid
        // background could be made.
        RECT all = {0, 0, kWidth, kHeight};
        FillRect(dc, &all, GetSysColorBrush(COLOR_BTNFACE));
    }
    for (const auto& overlay : overlays_)
        BitBlt(dc, overlay->X, overlay->Y, overlay->Image.Width(), overlay->Image.Height(),
               overlay->Dc.Get(), 0, 0, SRCCOPY);
    // A paint can come before the first panel has arrived, when there are no text areas to read.
    if (panel_ != nullptr) {
        for (const auto& area : panel_->TextAreas)
            DrawTextArea(dc, *area);
    }
    title_.Draw(dc);
    message_.Draw(dc);
    diskSpace_.Draw(dc);
    installingTitle_.Draw(dc);
    if (previous != nullptr)
        SelectPalette(dc, previous, TRUE);
}
