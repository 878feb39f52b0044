// What an action asks of the setup controller when it runs. The actions
// live with the parsers that build them, below the controller, so the
// controller implements this interface and hands itself to Run. Every
// operation runs on the application thread.
#pragma once

#include <string>

#include "system/types.h"

class CAction;
class CActionDialog;
class CActionFileCopy;
class CActionFileCopyCheck;
class CActionInstall;
class CActionAllInstall;
class CActionMessage;
class CActionObject;
class CActionQuit;
struct CDiagLibrary;
struct CInfSection;

class IActionController {
public:
    virtual ~IActionController() {}

    // A new action object for the identifier (a system action for numbers
    // up to 1000, else from the open script files), or none; the caller
    // owns it.
    virtual CActionObject* GetAction(ActionID action) = 0;
    // Runs the chain that starts with the action to its end (the built-in
    // error dialogs).
    virtual void RunAction(ActionID action) = 0;

    // Opens the panel through the script file stack; on success records the
    // panel change, marks the panel a return point when asked and redraws.
    virtual BOOL OpenPanel(const CInfSection& target, const std::string& resource,
                           BOOL returnPoint) = 0;
    // One panel back; records the panel stack and redraws when it changed.
    virtual void BackPanel() = 0;
    // Closes the panels down to and including the last return point;
    // redraws when anything closed.
    virtual void BackToReturnPoint() = 0;

    // Lets the user click on while the action runs.
    virtual void ReleaseDialogLock() = 0;
    virtual void SetBusy(BOOL busy) = 0;
    virtual void ShowMainWindow(BOOL show) = 0;
    // Runs the dialog action named; TRUE when it was answered with OK.
    virtual BOOL ConfirmDialog(ActionID dialog) = 0;

    // The once-only marks of the install-state file; without one nothing is
    // marked and every run executes.
    virtual BOOL IsExecuted(const std::string& name) = 0;
    virtual void SetExecuted(const std::string& name) = 0;

    // Starts the programs of the action's Exec list one after the other,
    // waiting as the action says. TRUE when every one of them started.
    virtual BOOL RunPrograms(CAction& action) = 0;

    // The action behind the current panel's install button (silent mode).
    virtual CActionObject* InstallButtonAction() = 0;
    // Installs the selected entries of the current panel; the follow-up.
    virtual CActionObject* InstallAll(CActionAllInstall& action) = 0;
    // Installs the entry that the action's ExecMenuItem names, when it is
    // an item of the current panel; the follow-up or none.
    virtual CActionObject* InstallItem(CActionInstall& action) = 0;

    virtual void SetRebootRequested() = 0;
    // Restarts the machine.
    virtual void Reboot() = 0;
    // Ends the program: hides the window, starts the programs for the end,
    // tells the caller.
    virtual void Quit(CActionQuit& action) = 0;
    // Shows the dialog (or takes its answer from the options and the
    // install-state file); the action of the chosen button.
    virtual CActionObject* RunDialog(CActionDialog& dialog) = 0;

    // TRUE when a file of the ticked lines' FileCopy entries needs copying.
    virtual BOOL FilesNeedCopying(CActionFileCopyCheck& action) = 0;
    // Copies what needs copying; a failed copy shows its error dialog.
    virtual void CopyFiles(CActionFileCopy& action) = 0;
    // Broadcasts the action's MessageValue to the cooperating installers.
    // FALSE when the chain stops here (the message could not be registered,
    // or the next action was carried over to the running installer).
    virtual BOOL BroadcastMessage(CActionMessage& action) = 0;
    // Writes the RunOnce entry that starts this program again.
    virtual void WriteStartupEntry() = 0;

    // The smallest free system resource percentage (or the panel's
    // RESOURCE: option).
    virtual long FreeResourcePercent() = 0;
    // The top script's os.definition number.
    virtual unsigned long CurrentOSNumber() = 0;
    // Administrator rights (never under NOTADMIN).
    virtual BOOL IsAdministrator() = 0;
    // Calls the library's export; FALSE when the library or the export is
    // missing or the call failed, with result untouched.
    virtual BOOL CallDiagLibrary(const CDiagLibrary& library, long& result) = 0;
};
