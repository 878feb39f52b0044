// CSetupDlg: the 640 x 480 panel window, owned by the UI thread. One fixed
// set of child controls is filled, placed, shown or hidden from the
// controller's current panel on every panel change; the panel's picture is
// composed once per change and copied on each paint.
#pragma once

#include <windows.h>

#include <imm.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "resources/resource.h"
#include "schema/panellayout.h"
#include "system/handles_win32.h"
#include "ui/bitmap.h"
#include "ui/dialog.h"
#include "ui/controlhost.h"
#include "ui/dialoghost.h"
#include "ui/menulist.h"
#include "ui/paneltext.h"
#include "ui/progressbar.h"
#include "ui/textcontrols.h"
#include "ui/skinbutton.h"

class CSetupDlg : public CDialog, public IControlHost {
public:
    // templateId: the panel template; another one only for the tests'
    // fault of a dialog that cannot be created.
    explicit CSetupDlg(IDialogHost& host, UINT templateId = IDD_SETUP_DIALOG);
    ~CSetupDlg() override;

    static const int kWidth = 640;
    static const int kHeight = 480;
    // Posts of WM_SETUP_DIALOGREADY tried before the panel gives up, and the
    // time between two tries.
    static const int kReadyPostAttempts = 20;
    static const UINT kReadyRetryMs = 100;
    // The system menu's about item and the separator before it.
    static const UINT kAboutCommand = 0xE140;
    static const UINT kAboutSeparator = 0x800;

    // IControlHost: the panel's buttons and menu list ask through the dialog.
    BOOL IsDlgLocked() const override { return host_.IsDlgLocked(); }
    BOOL PostAction(ActionID action) override;
    BOOL IsCheckLocked() const override { return host_.IsCheckLocked(); }
    BOOL PostCheckItem(unsigned long panelSerial, size_t line) override
    {
        return host_.PostCheckItem(panelSerial, line);
    }

protected:
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void OnIdle(long count) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    // An AddImage picture in its own memory DC.
    struct COverlay {
        CPaletteImage Image;
        sys::MemoryDC Dc;
        HGDIOBJ Previous = nullptr;
        int X = 0;
        int Y = 0;
        ~COverlay();
    };

    LRESULT OnDialogShow(WPARAM show);
    void OnActivateMessage(WPARAM wantsAnswer);
    LRESULT OnEnableClose(BOOL enable);
    bool IsCloseGreyed() const;
    void ForceForeground();
    void SwitchImeOff();
    void RestoreIme();
    void PostDialogReady();
    ActionID CommandToAction(WORD id);
    void PostActionId(ActionID action);
    LRESULT OnActionDialog(LPARAM dialog);
    void PumpOwnMessages();
    BOOL TranslateKeyBinding(const MSG& msg);
    void ResetHoverOfChildren();
    void OnPaint();
    void PaintPanel(HDC dc);
    void RealizeBackgroundPalette(bool forceBackground, bool redraw);
    void FreeBackground();

    // The rebuild of a panel change, in this order.
    LRESULT OnDialogChange(LPARAM change);
    void BuildBackground();
    void LayoutButtons();
    void UpdateButtonStates();
    void LayoutDiskSpace(bool redraw);
    void LayoutTitle();
    void LayoutMessage();
    void LayoutMenuList();
    void RefreshInstallStatus();
    void LayoutScrollBoxArea();
    void LayoutMovieArea();
    void LayoutProgressBar();
    void UpdateSystemMenu();
    LRESULT OnBusyChanged(LPARAM state);
    void HideControl(UINT id);

    IDialogHost& host_;
    sys::IconHandle icon_;
    HACCEL accelerators_ = nullptr;
    bool suppressShow_ = true;
    bool readyPosted_ = false;
    // The panel serial the window was last built for; check-box clicks
    // name it.
    unsigned long panelSerial_ = 0;
    bool readyRetryPending_ = false;
    int readyPostFailures_ = 0;
    HIMC previousIme_ = nullptr;
    bool imeSwitchedOff_ = false;

    // The panel last taken from the controller (not owned), and the copy
    // of the controller's state handed over with it or with the last busy
    // change: the handlers read only these.
    const CDialogInfo* panel_ = nullptr;
    std::array<ButtonRoute, kPanelButtonCount> routes_{};
    bool customRouteClosed_ = false;
    CDialogState state_;
    // The about item as it is in the system menu.
    bool hasAbout_ = false;
    std::string aboutText_;
    std::array<CButtonCtl, kPanelButtonCount> buttons_;
    CMenuListCtl menuList_;
    int buttonLine_ = kPanelHeight - 20;
    CPanelText title_;
    CPanelText message_;
    CPanelText diskSpace_;
    CPanelText installingTitle_;
    CInstallStatusCtl installStatus_;
    CProgressBarCtl progressBar_;
    // The progress bar was set up for the current panel (its pictures and
    // back buffer are ready for status changes).
    bool progressShown_ = false;
    CTextPlace titlePlace_;
    CTextPlace messagePlace_;
    CTextPlace diskSpacePlace_;
    CLayoutRect diskSpaceRect_;
    CLayoutRect menuListRect_;
    // The background in 32-bit pixels, on displays without a palette;
    // declared before the DC that holds it, so it is deleted after it.
    sys::GdiObject backgroundCopy_;
    sys::MemoryDC backgroundDc_;
    HGDIOBJ previousBitmap_ = nullptr;
    CPaletteImage background_;
    std::vector<std::unique_ptr<COverlay>> overlays_;

    static const UINT_PTR kReadyRetryTimer = 1;
};
