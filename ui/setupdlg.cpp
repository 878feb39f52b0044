#include "ui/setupdlg.h"

#include "resources/resource.h"
#include "schema/actiondialog.h"
#include "schema/uiinfo.h"
#include "system/dynload_win32.h"
#include "system/tracelog.h"
#include "ui/messagedialog.h"

namespace {

typedef HIMC(WINAPI* AssociateContextFn)(HWND, HIMC);

// imm32 may be missing on Windows 95 without an input method.
AssociateContextFn ImmAssociate()
{
    return sys::GetSystemFunction<AssociateContextFn>("imm32.dll", "ImmAssociateContext");
}

}  // namespace

CSetupDlg::CSetupDlg(IDialogHost& host, UINT templateId) : CDialog(templateId, nullptr), host_(host)
{
    for (CButtonCtl& button : buttons_)
        button.SetHost(this);
    menuList_.SetHost(this);
}

CSetupDlg::~CSetupDlg() { FreeBackground(); }

BOOL CSetupDlg::PostAction(ActionID action)
{
    return action != 0 ? host_.PostAction(action) : FALSE;
}

BOOL CSetupDlg::OnInitDialog()
{
    TraceLV2("CSetupDlg::OnInitDialog()");
    HWND hwnd = GetSafeHwnd();

    // A system menu and a task-bar button that can minimise, but no frame.
    LONG style = GetWindowLongA(hwnd, GWL_STYLE);
    SetWindowLongA(hwnd, GWL_STYLE, (style & ~WS_THICKFRAME) | WS_SYSMENU | WS_MINIMIZEBOX);
    // The frame is computed from the style only when told it changed.
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);

    HINSTANCE instance = GetModuleHandleA(nullptr);
    accelerators_ = LoadAcceleratorsA(instance, MAKEINTRESOURCEA(IDR_ACCELERATOR));
    icon_.Reset(static_cast<HICON>(
        LoadImageA(instance, MAKEINTRESOURCEA(IDR_MAINFRAME), IMAGE_ICON, 0, 0, LR_DEFAULTSIZE)));
    if (icon_) {
        SendMessageA(hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon_.Get()));
        SendMessageA(hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon_.Get()));
    }

    int x = (GetSystemMetrics(SM_CXSCREEN) - kWidth) / 2;
    int y = (GetSystemMetrics(SM_CYSCREEN) - kHeight) / 2;
    SetWindowPos(hwnd, nullptr, x, y, kWidth, kHeight,
                 SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);

    // The template's buttons become the panel's skinned buttons; the other
    // controls stay hidden until a panel shows them.
    for (int i = 0; i < kPanelButtonCount; ++i)
        buttons_[i].Subclass(GetDlgItem(hwnd, IDC_BUTTON_1 + i));
    menuList_.Subclass(GetDlgItem(hwnd, IDC_MENULIST));
    installStatus_.Subclass(GetDlgItem(hwnd, IDC_INSTALLSTATUS));
    progressBar_.Subclass(GetDlgItem(hwnd, IDC_PROGRESSBAR));

    SwitchImeOff();
    host_.DialogWindowChanged(hwnd);
    return TRUE;  // still hidden: suppress show holds until the first show request
}

void CSetupDlg::SwitchImeOff()
{
    // The context the window had belongs to the system (the thread's default
    // context): it is kept and given back before the window goes, never
    // destroyed.
    AssociateContextFn associate = ImmAssociate();
    if (associate == nullptr)
        return;
    previousIme_ = associate(GetSafeHwnd(), nullptr);
    imeSwitchedOff_ = true;
}

void CSetupDlg::RestoreIme()
{
    AssociateContextFn associate = ImmAssociate();
    if (!imeSwitchedOff_ || associate == nullptr)
        return;
    associate(GetSafeHwnd(), previousIme_);
    imeSwitchedOff_ = false;
}

void CSetupDlg::OnIdle(long count)
{
    (void)count;
    if (!readyPosted_ && !readyRetryPending_)
        PostDialogReady();
}

void CSetupDlg::PostDialogReady()
{
    readyRetryPending_ = false;
    if (host_.PostToAppThread(WM_SETUP_DIALOGREADY, 0, 0)) {
        readyPosted_ = true;
        return;
    }
    DWORD error = GetLastError();
    ++readyPostFailures_;
    TraceLV1("%s PostThreadMessage WM_SETUP_DIALOGREADY GetLastError = %lu", "CSetupDlg::OnIdle()",
             error);
    // Without the message the application thread never starts the panel
    // and the hidden window would wait for good.
    if (readyPostFailures_ >= kReadyPostAttempts) {
        TraceLV1("%s the application thread cannot be reached after %d attempts: the panel ends",
                 "CSetupDlg::OnIdle()", readyPostFailures_);
        EndDialog(-1);
        return;
    }
    readyRetryPending_ = SetTimer(GetSafeHwnd(), kReadyRetryTimer, kReadyRetryMs, nullptr) != 0;
    if (!readyRetryPending_) {
        TraceLV1("%s SetTimer GetLastError = %lu: the panel ends", "CSetupDlg::OnIdle()",
                 GetLastError());
        EndDialog(-1);
    }
}

BOOL CSetupDlg::PreTranslateMessage(MSG* msg)
{
    if (accelerators_ != nullptr && TranslateAcceleratorA(GetSafeHwnd(), accelerators_, msg))
        return TRUE;
    const MSG key = PlainKeyMessage(*msg);
    if ((key.message == WM_KEYDOWN || key.message == WM_KEYUP) && TranslateKeyBinding(key))
        return TRUE;
    if (msg->message == WM_KEYDOWN) {
        bool repeat = (msg->lParam & 0x40000000) != 0;
        if (msg->wParam == VK_ESCAPE && repeat)
            return TRUE;
        // No keyboard navigation between controls and no default button.
        if (msg->wParam == VK_RETURN || msg->wParam == VK_SPACE || msg->wParam == VK_TAB)
            return TRUE;
    }
    if (msg->message == WM_CHAR)
        return TRUE;
    return CDialog::PreTranslateMessage(msg);
}

bool CSetupDlg::IsCloseGreyed() const
{
    HMENU menu = GetSystemMenu(GetSafeHwnd(), FALSE);
    if (menu == nullptr)
        return false;
    UINT state = GetMenuState(menu, SC_CLOSE, MF_BYCOMMAND);
    return state != 0xFFFFFFFF && (state & (MF_GRAYED | MF_DISABLED)) != 0;
}

BOOL CSetupDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    (void)lParam;
    WORD id = LOWORD(wParam);
    if (id == IDOK || id == IDCANCEL) {
        if (IsCloseGreyed())
            return TRUE;
        PostActionId(kSystemActionQuit);
        host_.PostToAppThread(WM_QUIT, 0, 0);
    } else if (id == ID_ENABLE_TRACE) {
        EnableTrace();
    } else if (id == ID_SHOW_ABOUT && state_.Busy) {
        MessageBeep(MB_OK);
    } else {
        PostActionId(CommandToAction(id));
    }
    return TRUE;
}

ActionID CSetupDlg::CommandToAction(WORD id)
{
    if (id == ID_SHOW_ABOUT || id == kAboutCommand)
        return panel_ != nullptr && state_.HasAbout ? state_.AboutAction : 0;
    // The five buttons of the template stand for the panel's Button1 to
    // Button5; a click while an action runs is refused by PostAction.
    if (id < IDC_BUTTON_1 || id > IDC_BUTTON_5)
        return 0;
    // While an action runs its panels may be changing: PostAction refuses
    // the click then anyway.
    if (host_.IsDlgLocked()) {
        MessageBeep(0xFFFFFFFF);
        return 0;
    }
    if (panel_ == nullptr)
        return 0;
    const auto& button = panel_->Buttons[id - IDC_BUTTON_1];
    return button ? button->Action : 0;
}

void CSetupDlg::PostActionId(ActionID action)
{
    if (action != 0)
        host_.PostAction(action);
}

void CSetupDlg::ForceForeground()
{
    const UINT kForegroundAnswerMs = 500;
    HWND hwnd = GetSafeHwnd();
    // Where the system lets a background process take the foreground the
    // plain call is enough; otherwise (the foreground lock of Windows 98 and
    // 2000 on) borrow the foreground thread's input state for the call.
    // Wine loses the active window when that input is detached again, so
    // the borrowing is only done when needed.
    SetForegroundWindow(hwnd);
    if (GetForegroundWindow() != hwnd) {
        HWND foreground = GetForegroundWindow();
        DWORD foregroundThread =
            foreground != nullptr ? GetWindowThreadProcessId(foreground, nullptr) : 0;
        DWORD ownThread = GetCurrentThreadId();
        // A hung foreground thread would hold this one as well.
        bool attached = foregroundThread != 0 && foregroundThread != ownThread &&
                        WindowAnswers(foreground, kForegroundAnswerMs) &&
                        AttachThreadInput(ownThread, foregroundThread, TRUE);
        SetForegroundWindow(hwnd);
        if (attached)
            AttachThreadInput(ownThread, foregroundThread, FALSE);
    }
    SetWindowPos(hwnd, HWND_TOPMOST, 0, 0, 0, 0,
                 SWP_SHOWWINDOW | SWP_NOREDRAW | SWP_NOMOVE | SWP_NOSIZE);
    SetWindowPos(hwnd, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

LRESULT CSetupDlg::OnDialogShow(WPARAM show)
{
    TraceLV4("%s CmdShow=%ld", "CSetupDlg::OnDialogShow()", static_cast<long>(show));
    suppressShow_ = false;
    HWND hwnd = GetSafeHwnd();
    bool wantVisible = show == SW_SHOW;
    if ((IsWindowVisible(hwnd) != FALSE) == wantVisible)
        return 0;
    ShowWindow(hwnd, wantVisible ? SW_SHOW : SW_HIDE);
    if (wantVisible) {
        HWND foreground = GetForegroundWindow();
        if (foreground == nullptr ||
            GetWindowThreadProcessId(foreground, nullptr) != GetCurrentThreadId()) {
            ForceForeground();
            RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        }
        progressBar_.Wake();
        // Only the window in front realises its palette into the display's
        // own; Wine does not always ask with WM_QUERYNEWPALETTE when a
        // window comes to the front.
        if (background_.Palette() != nullptr)
            RealizeBackgroundPalette(false, true);
    }
    return 1;
}

void CSetupDlg::OnActivateMessage(WPARAM wantsAnswer)
{
    // Handled in the window procedure, not only before dispatch, so that
    // modal loops we do not own (a drag, a menu, a message box) serve it too.
    TraceLV2("%s SetForegroundWindow by RegisterMessage.", "CSetupDlg::PreTranslateMessage()");
    HWND hwnd = GetSafeHwnd();
    if (IsWindowVisible(hwnd) && GetForegroundWindow() != hwnd) {
        if (IsIconic(hwnd))
            ShowWindow(hwnd, SW_RESTORE);
        ForceForeground();
        RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    }
    if (wantsAnswer != 0)
        host_.SignalActivation();
}

LRESULT CSetupDlg::OnEnableClose(BOOL enable)
{
    HMENU menu = GetSystemMenu(GetSafeHwnd(), FALSE);
    if (menu == nullptr)
        return 0;
    EnableMenuItem(menu, SC_CLOSE, MF_BYCOMMAND | (enable ? MF_ENABLED : MF_GRAYED));
    return 1;
}

LRESULT CSetupDlg::OnActionDialog(LPARAM lParam)
{
    // The pointer is the controller's own: from any other sender it could
    // point anywhere.
    if (!host_.IsControllerSend(lParam)) {
        TraceLV1("%s not a dialog of this program: ignored", "CSetupDlg::OnActionDialog()");
        return 0;
    }
    TraceLV2("CSetupDlg::OnActionDialog()");
    ResetHoverOfChildren();
    const CActionDialog& dialog = *reinterpret_cast<const CActionDialog*>(lParam);
    // The end code is the ActionID of the button pressed, 0 for none.
    return static_cast<LRESULT>(RunMessageDialog(GetSafeHwnd(), dialog));
}

LRESULT CSetupDlg::OnBusyChanged(LPARAM lParam)
{
    if (!host_.IsControllerSend(lParam)) {
        TraceLV1("%s not a state of this program: ignored", "CSetupDlg::OnBusyChanged()");
        return 0;
    }
    state_ = *reinterpret_cast<const CDialogState*>(lParam);
    EnableWindow(menuList_.GetSafeHwnd(), !state_.Busy);
    UpdateButtonStates();
    if (hasAbout_) {
        HMENU menu = GetSystemMenu(GetSafeHwnd(), FALSE);
        if (menu != nullptr)
            EnableMenuItem(menu, kAboutCommand,
                           MF_BYCOMMAND | (state_.Busy ? MF_GRAYED : MF_ENABLED));
    }
    return 1;
}

void CSetupDlg::PumpOwnMessages()
{
    // What waits in the queue is dispatched; a WM_QUIT stays for the loop.
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE) && msg.message != WM_QUIT) {
        if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TraceLV3("msg.message=%lu , msg.wParam=%lu", static_cast<unsigned long>(msg.message),
                     static_cast<unsigned long>(msg.wParam));
            break;
        }
        if (!PreTranslateMessage(&msg)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
}

BOOL CSetupDlg::TranslateKeyBinding(const MSG& msg)
{
    if (panel_ == nullptr)
        return FALSE;
    bool keyDown = msg.message == WM_KEYDOWN;
    for (int i = 0; i < kPanelButtonCount; ++i) {
        const auto& info = panel_->Buttons[i];
        CButtonCtl& button = buttons_[i];
        if (!info || !KeyMatchesBinding(button.Look().KeyBinding, msg))
            continue;
        // A control is used only when it and every window above it are
        // enabled (a hidden button of the panel still answers its key).
        bool enabled = true;
        for (HWND w = button.GetSafeHwnd(); w != nullptr; w = GetParent(w))
            enabled = enabled && IsWindowEnabled(w);
        if (!enabled)
            return FALSE;
        if (keyDown)
            return button.KeyDown();
        if (!button.KeyUp())
            return FALSE;
        PostActionId(info->Action);
        return TRUE;
    }
    // Then the cells of the menu list, and its key-binding records.
    HWND list = menuList_.GetSafeHwnd();
    return list != nullptr && IsWindowEnabled(list) && menuList_.TranslateKey(msg);
}

void CSetupDlg::ResetHoverOfChildren()
{
    struct Reset {
        static BOOL CALLBACK Child(HWND hwnd, LPARAM)
        {
            SendMessageA(hwnd, WM_SETUP_RESETHOVER, 0, 0);
            return TRUE;
        }
    };
    // EnumChildWindows visits every descendant, not only the children.
    EnumChildWindows(GetSafeHwnd(), Reset::Child, 0);
}

bool CSetupDlg::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    UINT activate = host_.GetActivateMessage();
    if (activate != 0 && message == activate) {
        OnActivateMessage(wParam);
        result = 0;
        return true;
    }
    HWND hwnd = GetSafeHwnd();
    switch (message) {
    case WM_DESTROY:
        RestoreIme();
        host_.DialogWindowChanged(nullptr);
        for (CButtonCtl& button : buttons_)
            button.Unsubclass();
        menuList_.Fill(nullptr, 0);
        menuList_.Unsubclass();
        progressBar_.StopTimer();
        progressShown_ = false;
        progressBar_.Unsubclass();
        installStatus_.Unsubclass();
        return false;
    case WM_TIMER:
        if (wParam != kReadyRetryTimer)
            return false;
        KillTimer(hwnd, kReadyRetryTimer);
        PostDialogReady();
        result = 0;
        return true;
    case WM_PAINT:
        OnPaint();
        result = 0;
        return true;
    case WM_PRINTCLIENT:
        // The see-through controls ask for the picture beneath them.
        PaintPanel(reinterpret_cast<HDC>(wParam));
        result = 0;
        return true;
    case WM_ERASEBKGND:
        // The paint covers everything.
        result = 1;
        return true;
    case WM_NCHITTEST:
        // The panel can be dragged by any point of its surface while no action runs.
        result = DefWindowProcA(hwnd, message, wParam, lParam);
        if (result == HTCLIENT && !host_.IsDlgLocked())
            result = HTCAPTION;
        return true;
    case WM_WINDOWPOSCHANGING:
        // In silent mode panels are built but never shown.
        if (suppressShow_ || state_.Silent)
            reinterpret_cast<WINDOWPOS*>(lParam)->flags &= ~SWP_SHOWWINDOW;
        return false;
    case WM_QUERYDRAGICON: result = reinterpret_cast<LRESULT>(icon_.Get()); return true;
    case WM_QUERYENDSESSION:
        TraceLV2("CSetupDlg::OnQueryEndSession()");
        result = host_.QueryEndSession(state_.NoRebootDeny, state_.PreventReboot);
        return true;
    case WM_ENDSESSION:
        TraceLV2("%s bEnding = %ld", "CSetupDlg::OnEndSession()", static_cast<long>(wParam));
        return false;
    case WM_QUERYNEWPALETTE:
        if (background_.Palette() != nullptr)
            RealizeBackgroundPalette(false, true);
        return false;
    case WM_PALETTECHANGED:
        if (reinterpret_cast<HWND>(wParam) != hwnd && background_.Palette() != nullptr)
            RealizeBackgroundPalette(true, true);
        result = 0;
        return true;
    case WM_DISPLAYCHANGE:
        TraceLV2("%s Depth = %ld Resolution = %ld, %ld", "CSetupDlg::OnDisplayChange()",
                 static_cast<long>(wParam), static_cast<long>(LOWORD(lParam)),
                 static_cast<long>(HIWORD(lParam)));
        RealizeBackgroundPalette(false, false);
        result = 1;
        return true;
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == kAboutCommand) {
            PostActionId(CommandToAction(static_cast<WORD>(kAboutCommand)));
            result = 0;
            return true;
        }
        return false;
    case WM_ACTIVATEAPP:
        if (!wParam)
            ResetHoverOfChildren();
        return false;
    case WM_SIZE:
        // Restored from the task bar: the progress bar moves again.
        if (wParam != SIZE_MINIMIZED)
            progressBar_.Wake();
        return false;
    case WM_SETUP_DIALOGSHOW: result = OnDialogShow(wParam); return true;
    case WM_SETUP_ENABLECLOSE: result = OnEnableClose(static_cast<BOOL>(wParam)); return true;
    case WM_SETUP_ENABLEDIALOG:
        EnableWindow(hwnd, static_cast<BOOL>(wParam));
        result = 0;
        return true;
    case WM_SETUP_PREPARE: result = 1; return true;
    case WM_SETUP_ACTION:
        // A control reports its click; outside programs can send it too.
        PostActionId(static_cast<ActionID>(wParam));
        result = 0;
        return true;
    case WM_SETUP_ACTIONDIALOG: result = OnActionDialog(lParam); return true;
    case WM_SETUP_DIALOGCHANGE:
        TraceLV2("CSetupDlg::OnDialogChange()");
        result = OnDialogChange(lParam);
        return true;
    case WM_SETUP_SELECTIONCHANGED:
        if (panel_ != nullptr) {
            LayoutDiskSpace(true);
            UpdateButtonStates();
        }
        result = 1;
        return true;
    case WM_SETUP_CHECKCHANGED:
        // The menu list follows the controller's checks; the disk space
        // and the buttons that need a choice follow the list.
        result = SendMessageA(menuList_.GetSafeHwnd(), WM_SETUP_CHECKCHANGED, wParam, lParam);
        SendMessageA(hwnd, WM_SETUP_SELECTIONCHANGED, 0, 0);
        return true;
    case WM_SETUP_STATUSCHANGED:
        // The status list is the runner's: read only while it waits in
        // this send.
        if (panel_ != nullptr && host_.IsControllerSend(lParam))
            RefreshInstallStatus();
        result = 1;
        return true;
    case WM_SETUP_BUSYCHANGED: result = OnBusyChanged(lParam); return true;
    case WM_SETUP_PUMPMESSAGES:
        PumpOwnMessages();
        result = 1;
        return true;
    case WM_SETUP_SETVALUE: result = host_.OnSetValue(wParam, lParam); return true;
    case WM_SETUP_DEVICEOPSKIP: result = host_.OnDeviceopSkip(wParam, lParam); return true;
    case WM_TCN_KICKMODULE:
        TraceLV2("%s wParam = %ld", "CSetupDlg::OnTcnKickModule()", static_cast<long>(wParam));
        host_.OnKickModule(wParam);
        result = 1;
        return true;
    default: return false;
    }
}
