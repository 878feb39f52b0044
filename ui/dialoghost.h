// What the panel dialog needs from the application object, so that the
// dialog layer does not depend on the application layer above it.
#pragma once

#include <windows.h>

#include "system/setupmessages.h"

class IDialogHost {
public:
    virtual ~IDialogHost() {}
    // Posts an action to the application thread under the dialog lock;
    // beeps and returns FALSE when an action is still running.
    virtual BOOL PostAction(ActionID action) = 0;
    virtual BOOL IsDlgLocked() const = 0;
    // FALSE when the post failed (the application thread has no queue yet,
    // or has ended).
    virtual BOOL PostToAppThread(UINT message, WPARAM wParam, LPARAM lParam) = 0;
    // The registered activation message, 0 when it could not be registered.
    virtual UINT GetActivateMessage() const = 0;
    // Tells a waiting BringToFront that the activation was handled.
    virtual void SignalActivation() = 0;
    // The dialog's window was created (hwnd) or is being destroyed (NULL).
    virtual void DialogWindowChanged(HWND hwnd) = 0;
    // Values handed over by a cooperating program (WM_SETUP_SETVALUE, on the
    // UI thread); the result goes back to the sender.
    virtual BOOL OnSetValue(WPARAM sender, LPARAM param) = 0;
};
