// CSetupDlg: the 640 x 480 panel window, owned by the UI thread.
#pragma once

#include <windows.h>

#include <imm.h>

#include "resources/resource.h"
#include "system/handles_win32.h"
#include "ui/dialog.h"
#include "ui/dialoghost.h"

class CSetupDlg : public CDialog {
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

protected:
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void OnIdle(long count) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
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
    void OnPanelChanged();
    void PumpOwnMessages();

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

    static const UINT_PTR kReadyRetryTimer = 1;
};
