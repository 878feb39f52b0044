// What the panel dialog needs from the application object, so that the
// dialog layer does not depend on the application layer above it.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>
#include <vector>

#include "system/setupmessages.h"

class CDialogInfo;
struct CStatusWindowSoftware;

class IDialogHost {
public:
    virtual ~IDialogHost() {}
    // Posts an action to the application thread under the dialog lock;
    // beeps and returns FALSE when an action is still running.
    virtual BOOL PostAction(ActionID action) = 0;
    virtual BOOL IsDlgLocked() const = 0;
    // A check-box click is still being applied.
    virtual BOOL IsCheckLocked() const = 0;
    // Posts a check-box click to the application thread under the check
    // lock: line is the index of the clicked line in the menu list of the
    // panel with that serial. Beeps and returns FALSE while a click is
    // still being applied.
    virtual BOOL PostCheckItem(unsigned long panelSerial, size_t line) = 0;
    // FALSE when the post failed (the application thread has no queue yet,
    // or has ended).
    virtual BOOL PostToAppThread(UINT message, WPARAM wParam, LPARAM lParam) = 0;
    // The registered activation message, 0 when it could not be registered.
    virtual UINT GetActivateMessage() const = 0;
    // Tells a waiting BringToFront that the activation was handled.
    virtual void SignalActivation() = 0;
    // The dialog's window was created (hwnd) or is being destroyed (NULL).
    virtual void DialogWindowChanged(HWND hwnd) = 0;

    // The controller's answers for the panel: read while the controller
    // waits in a send to the dialog, or from the dialog's own handlers.
    virtual const CDialogInfo* CurrentPanel() = 0;
    // Changes with every panel change; check-box clicks carry it.
    virtual unsigned long PanelSerial() = 0;
    virtual std::string WindowCaption() = 0;
    // TRUE when lParam of WM_SETUP_ACTIONDIALOG is the dialog the
    // controller sent: the message is accepted from nobody else.
    virtual BOOL IsPendingActionDialog(LPARAM dialog) = 0;

    // The controller's state for the panel's controls.
    virtual BOOL IsBusy() = 0;
    virtual BOOL IsSilentMode() = 0;
    // 1 while the install panel is an "Install" panel, 2 for a driver
    // install panel, else 0.
    virtual int InstallMode() = 0;
    // The about item of the system menu: FALSE when no script has one.
    virtual BOOL AboutItem(std::string& text, ActionID& action) = 0;
    // Where a button's action chain can lead, without running it.
    virtual BOOL LeadsToInstall(ActionID action) = 0;
    virtual BOOL LeadsToCustomInstall(ActionID action) = 0;
    // TRUE while the route from an EasyInstall panel to the CustomInstall
    // panel is closed (the FirstEasyOnly rule or option NOADVANCE).
    virtual BOOL IsCustomRouteClosed() = 0;
    // The entries of the install status list, in list order; empty
    // outside an installation.
    virtual void StatusEntries(std::vector<const CStatusWindowSoftware*>& entries) = 0;
    // The system asks whether the session may end now.
    virtual BOOL QueryEndSession() = 0;

    // Messages of cooperating installers, handled on the UI thread.
    virtual BOOL OnSetValue(WPARAM sender, LPARAM param) = 0;
    virtual LRESULT OnDeviceopSkip(WPARAM sender, LPARAM reason) = 0;
    virtual LRESULT OnKickModule(WPARAM status) = 0;
};
