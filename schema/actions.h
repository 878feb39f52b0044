// The action objects. Everything a button, a menu item or a panel event
// makes the program do is an action: a short-lived object built from the
// script (or from a system action number) each time it is asked for, run
// once and destroyed. Run does the action's own steps and leaves the larger
// operations (panels, programs, installation, file copies, diagnostics) to
// the controller behind IActionController; it returns the next action of
// the chain, which the caller owns, or none.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "system/programlists.h"
#include "system/types.h"

class CInfWalkInfo;
class IActionController;

// CAction::Kind; ActionMode keywords select 0 to 9 and 12 to 21, menu items
// make 10 and 11.
const int kActionNone = -1;
const int kActionJump = 0;
const int kActionBack = 1;
const int kActionExec = 2;
const int kActionHide = 3;
const int kActionQuit = 4;
const int kActionOK = 5;
const int kActionCancel = 6;
const int kActionAllInstall = 7;
const int kActionInstall = 8;
const int kActionReboot = 9;
const int kActionItem = 10;
const int kActionSoftware = 11;
const int kActionFileCopyCheck = 12;
const int kActionFileCopy = 13;
const int kActionMessage = 14;
const int kActionRetry = 15;
const int kActionProceed = 16;
const int kActionDiagResource = 17;
const int kActionDiagOS = 18;
const int kActionDiagAdmin = 19;
const int kActionStartup = 20;
const int kActionDiagOptional = 21;
const int kActionKindCount = 22;

// CActionObject::Result.
const int kResultNone = 0;
const int kResultPass = 1;
const int kResultFail = 2;  // diagnostics; for programs: a restart is needed

// The action number of an ActionID (its low 16 bits).
inline unsigned long ActionNumber(ActionID action) { return action & 0xFFFF; }

// JUMP's target: a script file (empty: the current one) and a panel section.
struct CInfSection {
    std::string File;
    std::string Section;
};

struct CExecList {
    std::vector<CExecEntry> Entries;
    // The key that filled the list had no fields at all ("Exec=").
    BOOL GivenEmpty = FALSE;
};

// FILECOPYCHECK's two outcomes.
struct CFileCopyAction {
    ActionID First = 0;   // some file needs copying
    ActionID Second = 0;  // nothing to copy
};

// DIAG_OPTIONAL's test: an export of a library, called with an argument.
struct CDiagLibrary {
    std::string Library;
    std::string Export;
    std::string Argument;
};

// DIAG_OPTIONAL's accepted results: decimal numbers, "%POSITIVE_NUMBER%"
// and "%NEGATIVE_NUMBER%".
typedef std::vector<std::string> CSuccessValueList;

// One file of a FileCopy entry.
struct CFileCopy {
    std::string Source;
    std::string Destination;
    BOOL Always = FALSE;  // copy even when the destination is not older
};
typedef std::vector<CFileCopy> CFileCopyList;

class CActionObject {
public:
    virtual ~CActionObject() = default;
    CActionObject(const CActionObject&) = delete;
    CActionObject& operator=(const CActionObject&) = delete;

    // 1 for a message dialog (CActionDialog), 0 for every CAction.
    virtual int IsDialog() const { return dialogMarker_; }
    // Performs the action; the next action to run, owned by the caller, or
    // none.
    virtual CActionObject* Run(IActionController& controller) = 0;

    // The action number of the map entry it was built from; 0 for system
    // actions.
    unsigned long Number = 0;
    int Result = kResultNone;

protected:
    explicit CActionObject(int dialogMarker) : dialogMarker_(dialogMarker) {}

private:
    int dialogMarker_;
};

class CAction : public CActionObject {
public:
    ~CAction() override = default;

    int Kind;
    CInfSection InfSection;
    std::string ResInf;
    std::string CloseMessage;
    CExecList Exec;
    CMonitorList MonitorClass;
    CMonitorList MonitorWindow;
    CMonitorList MonitorModule;
    ActionID ExecMenuItem = 0;
    unsigned long ControlFlag = 0;
    unsigned long EntryFlags = 0;
    CFileCopyAction FileCopyAction;
    ActionID NextAction = 0;
    BOOL Async = FALSE;
    std::string Executed;  // once-only mark in the install-state file; empty: none
    long MessageValue = 0;
    BOOL Skip = FALSE;
    long RequiredSpace = 0;
    std::optional<unsigned long> OSFlag;
    std::optional<CDiagLibrary> DiagLibrary;
    std::optional<CSuccessValueList> SuccessValue;

protected:
    explicit CAction(int kind) : CActionObject(0), Kind(kind) {}
    // NextAction as a new object; none when it names no action.
    CActionObject* Next(IActionController& controller) const;
    // The "!ACTION!" line every run opens with.
    void TraceRun(const char* name) const;
    void TraceRunExecList(const char* name) const;
    void TraceRunMenuItem(const char* name) const;
};

class CActionJump : public CAction {
public:
    CActionJump() : CAction(kActionJump) {}
    CActionObject* Run(IActionController& controller) override;

    BOOL ReturnPoint = FALSE;  // the opened panel becomes a return point
};

class CActionBack : public CAction {
public:
    CActionBack() : CAction(kActionBack) {}
    CActionObject* Run(IActionController& controller) override;
};

// EXEC and HIDE share their steps; HIDE keeps the dialog lock and hides the
// main window instead of showing the busy state.
class CActionExec : public CAction {
public:
    CActionExec() : CAction(kActionExec) {}
    CActionObject* Run(IActionController& controller) override;

protected:
    explicit CActionExec(int kind) : CAction(kind) {}
    CActionObject* RunSteps(IActionController& controller);
};

class CActionHide : public CActionExec {
public:
    CActionHide() : CActionExec(kActionHide) {}
    CActionObject* Run(IActionController& controller) override;
};

class CActionQuit : public CAction {
public:
    CActionQuit() : CAction(kActionQuit) {}
    CActionObject* Run(IActionController& controller) override;
};

// The answers of a message dialog: their kind is the answer.
class CActionOK : public CAction {
public:
    CActionOK() : CAction(kActionOK) {}
    CActionObject* Run(IActionController& controller) override;
};

class CActionCancel : public CAction {
public:
    CActionCancel() : CAction(kActionCancel) {}
    CActionObject* Run(IActionController& controller) override;
};

class CActionAllInstall : public CAction {
public:
    CActionAllInstall() : CAction(kActionAllInstall) {}
    CActionObject* Run(IActionController& controller) override;

    BOOL SilentInstall = FALSE;  // system action 7 only
};

class CActionInstall : public CAction {
public:
    CActionInstall() : CAction(kActionInstall) {}
    CActionObject* Run(IActionController& controller) override;
};

class CActionReboot : public CAction {
public:
    CActionReboot() : CAction(kActionReboot) {}
    CActionObject* Run(IActionController& controller) override;
};

// A clickable item of an ordinary panel's menu list.
class CActionItem : public CAction {
public:
    CActionItem() : CAction(kActionItem) {}
    CActionObject* Run(IActionController& controller) override;
};

// An installable software entry of an install panel's menu list.
class CActionSoftware : public CAction {
public:
    CActionSoftware() : CAction(kActionSoftware) {}
    CActionObject* Run(IActionController& controller) override;

    BOOL IsLastSoftware = FALSE;
    BOOL LastProgramStarted = FALSE;
    ActionID InstallBeforeAction = 0;  // a dialog asked before installing
    int InstallState = 0;
    ActionID DiskChange = 0;
    ActionID InstallingPanelAction = 0;
    ActionID TimeoutAction = 0;
    ActionID CarryOverAction = 0;
    BOOL ConnectedPanelRunning = FALSE;
    ActionID ConnectedPanelAction = 0;
};

// FILECOPYCHECK and FILECOPY work on the FileCopy entries of the ticked
// menu lines of the current panel.
class CActionFileCopyBase : public CAction {
public:
    // The FileCopy lists of the items, in their order; an item without an
    // entry adds an empty list.
    static std::vector<CFileCopyList> ReadFileCopyLists(CInfWalkInfo& walker,
                                                        const std::vector<std::string>& itemKeys);

protected:
    explicit CActionFileCopyBase(int kind) : CAction(kind) {}
};

class CActionFileCopyCheck : public CActionFileCopyBase {
public:
    CActionFileCopyCheck() : CActionFileCopyBase(kActionFileCopyCheck) {}
    CActionObject* Run(IActionController& controller) override;
};

class CActionFileCopy : public CActionFileCopyBase {
public:
    CActionFileCopy() : CActionFileCopyBase(kActionFileCopy) {}
    CActionObject* Run(IActionController& controller) override;
};

class CActionMessage : public CAction {
public:
    CActionMessage() : CAction(kActionMessage) {}
    CActionObject* Run(IActionController& controller) override;
};

class CActionRetry : public CAction {
public:
    CActionRetry() : CAction(kActionRetry) {}
    CActionObject* Run(IActionController& controller) override;
};

class CActionProceed : public CAction {
public:
    CActionProceed() : CAction(kActionProceed) {}
    CActionObject* Run(IActionController& controller) override;
};

class CActionDiagResource : public CAction {
public:
    CActionDiagResource() : CAction(kActionDiagResource) {}
    CActionObject* Run(IActionController& controller) override;
};

class CActionDiagOS : public CAction {
public:
    CActionDiagOS() : CAction(kActionDiagOS) {}
    CActionObject* Run(IActionController& controller) override;
};

class CActionDiagAdmin : public CAction {
public:
    CActionDiagAdmin() : CAction(kActionDiagAdmin) {}
    CActionObject* Run(IActionController& controller) override;
};

class CActionStartup : public CAction {
public:
    CActionStartup() : CAction(kActionStartup) {}
    CActionObject* Run(IActionController& controller) override;
};

class CActionDiagOptional : public CAction {
public:
    CActionDiagOptional() : CAction(kActionDiagOptional) {}
    CActionObject* Run(IActionController& controller) override;
};

// The kind of an ActionMode keyword ("JUMP" ... "DIAG_OPTIONAL", any
// case); kActionNone for anything else.
int ActionKindFromKeyword(const std::string& keyword);
// The ActionMode keyword of a kind; NULL for 10, 11 and unknown kinds.
const char* ActionKeyword(int kind);

// A new action of the kind with every field at its initial value; none
// for the menu-item kinds 10 and 11 (only menu items make them) and for
// numbers without a class.
CAction* CreateActionByKind(int kind);

// DIAG_OPTIONAL: whether a library result is one of the accepted values.
BOOL DiagResultAccepted(long result, const CSuccessValueList& values);
