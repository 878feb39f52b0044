// What the panel dialog needs from the application object, so that the
// dialog layer does not depend on the application layer above it.
//
// The dialog runs on the UI thread and never reads the controller's live
// objects from its own handlers: the application thread hands it a copy of
// what it needs inside the controller's send (a panel change, a busy
// change), and the dialog keeps that copy until the next one. Outside those
// sends the dialog only posts, signals, or passes on installers' messages.
#pragma once

#include <windows.h>

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "schema/uiinfo.h"
#include "system/setupmessages.h"

struct CStatusWindowSoftware;

// The controller's state the dialog's handlers need, as it was when the
// copy was made (lParam of WM_SETUP_BUSYCHANGED).
struct CDialogState {
    // In silent mode panels are built but never shown.
    BOOL Silent = FALSE;
    // An action runs: buttons, list and about item are off.
    BOOL Busy = FALSE;
    // The about item of the system menu: none when no script has one.
    BOOL HasAbout = FALSE;
    std::string AboutText;
    ActionID AboutAction = 0;
    // 1 while the install panel is an "Install" panel, 2 for a driver
    // install panel, else 0.
    int InstallMode = 0;
    // The options the end-session answer depends on (NOREBOOTDENY,
    // PREVENTREBOOT of the options in effect).
    BOOL NoRebootDeny = FALSE;
    BOOL PreventReboot = FALSE;
};

// Where a panel button's action chain can lead, without running it.
enum ButtonRoute {
    kButtonRoutePlain = 0,
    kButtonRouteInstall = 1,
    kButtonRouteCustomInstall = 2,
};

// A panel change (lParam of WM_SETUP_DIALOGCHANGE): the panel to build and
// the state that goes with it.
struct CPanelChange {
    // The description of the topmost panel (the controller's, alive until
    // the next panel change); none while none is open.
    const CDialogInfo* Panel = nullptr;
    // Changes with every panel change; check-box clicks carry it.
    unsigned long Serial = 0;
    std::string Caption;
    std::array<ButtonRoute, kPanelButtonCount> Routes{};
    // TRUE while the route from an EasyInstall panel to the CustomInstall
    // panel is closed (the FirstEasyOnly rule or option NOADVANCE).
    BOOL CustomRouteClosed = FALSE;
    CDialogState State;
};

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

    // TRUE when lParam is what the controller is sending to the dialog
    // right now (a panel change, a state or an action dialog): such
    // messages are accepted from nobody else, their pointers could point
    // anywhere.
    virtual BOOL IsControllerSend(LPARAM lParam) = 0;
    // The entries of the install status list, in list order; empty
    // outside an installation. Asked only inside the controller's send of
    // a panel change or a status change.
    virtual void StatusEntries(std::vector<const CStatusWindowSoftware*>& entries) = 0;

    // The system asks whether the session may end now; the options are
    // the dialog's copy. The installation's own state is kept under its
    // lock.
    virtual BOOL QueryEndSession(BOOL noRebootDeny, BOOL preventReboot) = 0;
    // Messages of cooperating installers: recorded for the application
    // thread, under their own guards.
    virtual BOOL OnSetValue(WPARAM sender, LPARAM param) = 0;
    virtual LRESULT OnDeviceopSkip(WPARAM sender, LPARAM reason) = 0;
    virtual LRESULT OnKickModule(WPARAM status) = 0;
};
