// The install side of the controller: what the installation runner and
// the program executor ask for (panels, actions, dialogs, options, the
// software being installed), the state of installing (the install panel,
// info mode, whether an installation ran, the reboot request, the
// device-setup skip), and the installer actions the controller forwards
// here (programs of EXEC, HIDE, ITEM and QUIT, MESSAGE, FILECOPY, the
// diagnostics and the panel diagnosis). It reaches the controller only
// through IInstallController.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/installrunner.h"
#include "engine/programexec.h"
#include "engine/runsummary.h"
#include "schema/actioncontroller.h"
#include "schema/uiinfo.h"

// What the controller needs from the application object that runs it: the
// synchronous line to the panel dialog, the dialog lock, the application
// thread's queue and its dispatch. The application object sits above the
// controller, so it implements this and hands itself over at start-up.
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

class CAction;
class CActionObject;
class CActionSoftware;
class CDialogEntry;
class CInfWalkList;
class CInstallStateFile;
class CKeyValueList;
struct CCommandOptionInfo;
struct CDiagLibrary;

// OnAction flags (lParam of WM_SETUP_ACTION).
const LPARAM kActionFlagNoMedium = 0x01;     // dialogs of the chain without pictures
const LPARAM kActionFlagReturnPoint = 0x02;  // jumps of the chain open return points

// A caller that waits for the outcome of actions other code posts installs
// one; the hook sees every action of every chain before it runs and may
// take it (set action to none; the record then owns it in Captured).
struct CActionWatcher {
    int Result = 0;
    std::unique_ptr<CActionObject> Captured;
    std::function<void(CActionWatcher& record, CActionObject*& action)> Hook;
    int LastResult = 0;  // the Result of the action that ran last
    // Told of every message the wait takes from the queue, before it is
    // dispatched (none when empty).
    std::function<void(const MSG& msg)> Dispatching;
};

// What the install side asks of the controller: besides what any action
// asks of it, its scripts and panels, the options in effect, the line to
// the panel dialog and the application thread, running chains and waiting
// for their outcome, and the facts of a silent run. Every call comes on
// the application thread.
class IInstallController : public IActionController {
public:
    // The script stack (none before start-up) and its topmost panel.
    virtual CInfWalkList* Files() const = 0;
    virtual const CDialogInfo* CurrentPanel() const = 0;
    virtual const CCommandOptionInfo& GetEffectiveOptions() const = 0;
    virtual const CCommandOptionInfo& GetCommandOptions() const = 0;
    virtual CInstallStateFile* StateFile() = 0;
    virtual void RecordPanels(BOOL resume) = 0;
    virtual CKeyValueList& Variables() = 0;

    // The panel dialog and the application thread.
    virtual LRESULT SendToDialog(UINT message, WPARAM wParam, LPARAM lParam) = 0;
    virtual void AnnouncePanelChange() = 0;
    // The application object that runs the controller (its dialog window,
    // its thread's queue, the dialog lock); none without one.
    virtual IControllerHost* AppHost() const = 0;
    virtual BOOL ClearAllActionMessage() = 0;

    // Actions besides those the actions themselves ask for: a whole chain,
    // a chain whose last action's result is wanted, and the wait for the
    // outcome of actions posted meanwhile.
    virtual BOOL OnAction(ActionID action, LPARAM flags) = 0;
    virtual int RunChainForResult(ActionID action) = 0;
    virtual BOOL WaitForActionResult(std::unique_ptr<CActionWatcher>& watcher) = 0;
    virtual void SignalActionResult() = 0;

    // Where the controller stands.
    virtual BOOL Initializing() const = 0;
    virtual BOOL SilentInstallRunning() const = 0;
    virtual BOOL IsQuitRequested() const = 0;
    // Lines of that panel were left out because their program is missing.
    virtual BOOL LeftOutLines(const std::string& panel) const = 0;
    // Facts of a silent run.
    virtual void NoteMediumMissing() = 0;
    virtual void NoteAnotherInstallation() = 0;
};

class CSetupInstallHost : public IInstallHost, public IProgramHost {
public:
    explicit CSetupInstallHost(IInstallController& controller);
    ~CSetupInstallHost() override;

    // The install panel (its mode for the dialog), info mode, whether an
    // installer started, the reboot request.
    int InstallMode() const;
    void PanelClosed(const CDialogEntry& panel);
    BOOL InstallationRan() const { return installationRan_; }
    BOOL IsRebootRequested() const { return rebootRequested_; }
    void SetRebootRequested() override { rebootRequested_ = TRUE; }
    // The QUIT the run itself returned (IMMEDIATEFINISH, no finish panel):
    // taken, so that the quit is not counted as a cancel.
    BOOL TakeRunEndQuit();
    // A device-setup skip notice (UI thread).
    void OnDeviceopSkip(unsigned long reason);
    BOOL IsDeviceopSkip() const { return deviceopSkip_ != 0; }

    CInstallRunner& Runner() { return runner_; }
    CProgramExecutor& Executor() { return executor_; }
    // The run summary of option SUMMARY: (closed without it).
    CRunSummary& Summary() { return summary_; }

    // ALLINSTALL (target 0) and INSTALL: the run; the follow-up action.
    CActionObject* Install(ActionID target, BOOL skip);
    // The programs of an action.
    BOOL RunPrograms(CAction& action);
    // A status report from an installer (UI thread): recorded by the
    // runner under its lock; what it means for the action whose program is
    // waited for is applied on the application thread when the wait ends.
    void OnStatusReport(long code);
    // MESSAGE: FALSE when the chain stops here.
    BOOL BroadcastMessage(long value, ActionID next);
    BOOL FilesNeedCopying();
    void CopyFiles();
    BOOL CallDiagLibrary(const CDiagLibrary& library, long& result);
    unsigned long CheckDiag(CDialogEntry& panel, const std::string& section);

    const std::vector<CStatusWindowSoftware>& StatusList() const { return statusList_; }

    // IInstallHost.
    void PrepareRun() override;
    BOOL TakeDeviceopSkip() override;
    int CurrentPanelType() override;
    BOOL Option(InstallOption option) override;
    BOOL SilentInstallRunning() override;
    BOOL HasMainWindow() override;
    void ShowMainWindow(BOOL show) override;
    void EnableClose(BOOL enable) override;
    BOOL OpenProgressPanel(const std::string& section) override;
    std::vector<CInstallLine> CallerLines() override;
    BOOL SoftwareOrder(const CInstallLine& line, long& order) override;
    void BuildStatusList(const std::vector<CInstallLine>& lines) override;
    void UpdateStatusWindow(const CInstallLine& line) override;
    void AnnouncePanelChange() override;
    void ReleaseDialogLock() override;
    BOOL PlanSoftware(const CInstallLine& line, BOOL last, CSoftwareInfo& info) override;
    BOOL ConfirmSoftware(const CSoftwareInfo& info) override;
    void ShowConfigurationError() override;
    void ClearAllActionMessage() override;
    void PostAction(ActionID action, long flags) override;
    BOOL RemovePostedAction(ActionID action) override;
    BOOL ClosePanelsAboveInstallPanel() override;
    int WaitTimeoutAnswer(ActionID timeoutAction, ActionID& captured) override;
    void BringToFront() override;
    BOOL OpenFinishPanel(const std::string& section) override;

    // IProgramHost.
    BOOL ShowInfoBeforeStart() override;
    BOOL NoAppsCheck() override;
    BOOL ConfirmProgram(const std::string& text) override;
    void ShowSystemAction(unsigned long number, const std::string& text) override;
    void ShowOpenWith(const std::string& document) override;
    void RunAction(ActionID action, BOOL noMedium) override;
    void SetRunningProgram(const CProgramRun* run) override;
    void SetInstallStatus(int status) override;
    void SetLastProgramStarted() override;
    ActionID CarryOverAction() override;
    void SetRestartResult() override;
    void SetBusy(BOOL busy) override;
    BOOL StopRequested() override;
    void ProgramStarted() override;
    void ProgramFailed(const exitcodes::ExitInput& input) override;
    void MediumMissing(const std::string& program) override;
    BOOL Unattended() override;
    void AnotherInstallationRunning(const std::string& program) override;
    BOOL MediumGone() override { return mediumGone_; }
    BOOL CallerLeftOutLines() override;

    // Returned by WaitTimeoutAnswer for an action it captured (kept here).
    static const ActionID kCapturedAction = 0xFFFFFFFF;

private:
    // The panel dialog's window; none before it exists and after it is gone.
    HWND DialogWindow() const;

    IInstallController& controller_;
    CRunSummary summary_;
    CProgramExecutor executor_;
    CInstallRunner runner_;
    CDialogEntry* caller_ = nullptr;  // the panel the installation started from
    std::unique_ptr<CActionObject> captured_;
    std::vector<CStatusWindowSoftware> statusList_;
    // The action whose programs run now (application thread only).
    CAction* current_ = nullptr;
    BOOL mediumGone_ = FALSE;
    const CDialogEntry* installPanel_ = nullptr;
    BOOL infoMode_ = FALSE;
    BOOL installationRan_ = FALSE;
    BOOL rebootRequested_ = FALSE;
    BOOL runEndQuit_ = FALSE;
    volatile LONG deviceopSkip_ = 0;
};
