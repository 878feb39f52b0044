// CSetupDlg: the 640 x 480 panel window, owned by the UI thread.
#pragma once

#include "ui/dialog.h"
#include "ui/dialoghost.h"

class CSetupDlg : public CDialog {
public:
    explicit CSetupDlg(IDialogHost& host);
    ~CSetupDlg() override;

    static const int kWidth = 640;
    static const int kHeight = 480;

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
    ActionID CommandToAction(WORD id);
    void PostActionId(ActionID action);
    LRESULT OnActionDialog(LPARAM dialog);
    void OnPanelChanged();
    void PumpOwnMessages();

    IDialogHost& host_;
    HICON icon_ = nullptr;
    HACCEL accelerators_ = nullptr;
    bool suppressShow_ = true;
    bool readyPosted_ = false;
    // The panel serial the window was last built for; check-box clicks
    // name it.
    unsigned long panelSerial_ = 0;
};
