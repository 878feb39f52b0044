// CSetupDoc: the setup controller singleton on the application thread. It
// reads the scripts, opens panels and runs every action.
#pragma once

#include <windows.h>

#include "system/setupmessages.h"

class CSetupDoc {
public:
    static CSetupDoc* GetInstance();
    // Destroys the singleton (if it was ever made) and everything it owns.
    static void DestroyInstance();

    // First start, once the dialog is up: reads the command line and the
    // scripts and opens the first panel. FALSE ends the program.
    BOOL Initialize();
    void OnAction(ActionID action, LPARAM flags);
    void OnCheckChanged(WPARAM item);

    BOOL IsSilentMode() const { return silent_; }
    BOOL IsQuitRequested() const { return quitRequested_; }

private:
    CSetupDoc() = default;
    ~CSetupDoc();

    BOOL silent_ = FALSE;
    BOOL quitRequested_ = FALSE;
};
