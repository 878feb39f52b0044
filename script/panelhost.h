// IPanelHost: what the panel stack asks of the controller that drives it.
// The controller is told of every change of the top panel, runs the
// diagnosis of a panel that has one, and decides whether the first panel
// may open at all (ExecuteFirst). Without a host the stacks work alone:
// no notices, no diagnosis, every panel may open.
#pragma once

#include <string>

#include "system/types.h"

class CDialogEntry;
struct CCommandOptionInfo;

// The controller's state mode while panels open.
const int kStateModeNormal = 0;
const int kStateModeFirstScript = 1;  // searching the first script
const int kStateModeRestoring = 2;    // reopening a saved panel history

// Diagnosis answers.
const unsigned long kDiagRepeat = 2;
const unsigned long kDiagProceed = 4;
const unsigned long kDiagAbandon = 5;

class IPanelHost {
public:
    virtual ~IPanelHost() {}

    // The command-line options, the base of a panel's options; none for an
    // empty record.
    virtual const CCommandOptionInfo* ProgramOptions() = 0;
    // The user's default language, for a script that names none.
    virtual unsigned long UserDefaultLanguage() = 0;
    virtual int StateMode() = 0;
    // TRUE when the install-state file holds a saved panel history.
    virtual BOOL HasSavedPanelHistory() = 0;

    // The nesting count of diagnosis runs: TRUE adds one, FALSE takes one.
    virtual void SetIsInDiag(BOOL flag) = 0;
    virtual BOOL IsInDiag() = 0;
    // Runs the checks of the diagnostic panel for section: kDiagRepeat,
    // kDiagProceed, kDiagAbandon (anything else is a fault).
    virtual unsigned long CheckDiag(CDialogEntry& diagnosticPanel, const std::string& section) = 0;
    // Lets the window show what is open now, between two diagnosis runs.
    virtual void Refresh() = 0;

    // Called on every panel opening; only the first call in the process
    // may run the ExecuteFirst action. FALSE: the panel must not open.
    virtual BOOL ExecuteFirst() = 0;
    virtual void PanelChanged(CDialogEntry& top) = 0;
    virtual void PanelClosed(CDialogEntry& panel) = 0;
};
