// What the panel dialog needs from the application object, so that the
// dialog layer does not depend on the application layer above it.
#pragma once

#include <windows.h>

#include <cstddef>
#include <string>

#include "system/setupmessages.h"

class CDialogInfo;

class IDialogHost {
public:
    virtual ~IDialogHost() {}
    // Posts an action to the application thread under the dialog lock;
    // beeps and returns FALSE when an action is still running.
    virtual BOOL PostAction(ActionID action) = 0;
    virtual BOOL IsDlgLocked() const = 0;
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

    // Messages of cooperating installers, handled on the UI thread.
    virtual BOOL OnSetValue(WPARAM sender, LPARAM param) = 0;
    virtual LRESULT OnDeviceopSkip(WPARAM sender, LPARAM reason) = 0;
    virtual LRESULT OnKickModule(WPARAM status) = 0;
};
