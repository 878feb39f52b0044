// What the controller needs from the application object that runs it: the
// synchronous line to the panel dialog, the dialog lock, the application
// thread's queue and its dispatch. The application object sits above the
// controller, so it implements this and hands itself over at start-up.
#pragma once

#include <windows.h>

class IControllerHost {
public:
    virtual ~IControllerHost() {}

    // Sends to the panel dialog through the UI thread and returns its
    // answer; 0 when no dialog window exists.
    virtual LRESULT SendToDialog(UINT message, WPARAM wParam, LPARAM lParam) = 0;
    // The panel dialog's window; none before it exists and after it is gone.
    virtual HWND GetDialogWindow() const = 0;
    // The dialog lock, held while an action chain that the user asked for
    // runs; releasing a free lock does nothing.
    virtual BOOL IsDlgLocked() const = 0;
    virtual void DlgUnLock() = 0;
    // Posts a thread message to the application thread.
    virtual BOOL PostToAppThread(UINT message, WPARAM wParam, LPARAM lParam) = 0;
    // Handles one message taken from the application thread's queue as its
    // own loop would (nested waits call it).
    virtual void DispatchAppMessage(MSG& msg) = 0;
    // Brings the panel dialog to the front and returns once its thread has
    // done so (or has not answered in time); nothing without a dialog.
    virtual void BringDialogToFront() = 0;
    // Restarts the machine (the REBOOT action); TRUE when the system took
    // the request. Without an application object nothing is restarted.
    virtual BOOL RestartMachine() { return FALSE; }
};
