// The installation run: the checked lines of an install panel become an
// install list in the panel's software order; the progress panel opens;
// each entry's software action runs in turn; after each entry the group,
// stop and reboot rules decide whether to go on; at the end the run status
// names the finish panel. The runner also keeps the state of the software
// being installed, which installers' status reports and the system's
// end-session query touch from the UI thread, under one lock.
//
// The controller supplies panels, actions, dialogs and options through
// IInstallHost.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/installrules.h"
#include "engine/programexec.h"
#include "system/platform.h"
#include "system/types.h"

// One menu line of the panel the installation starts from.
struct CInstallLine {
    ActionID Action = 0;
    BOOL Checked = FALSE;
    BOOL Visible = TRUE;
    unsigned long ControlFlag = 0;  // install flags
    unsigned long EntryFlags = 0;   // install group mask
    std::string ItemKey;
};

// What the runner learns of an entry's software action before it runs:
// plain data, the programs to run included, which the runner hands to the
// program executor itself.
struct CSoftwareInfo {
    unsigned long Number = 0;  // its action number
    ActionID InstallingPanelAction = 0;
    ActionID TimeoutAction = 0;
    ActionID ConnectedPanelAction = 0;
    ActionID MenuItem = 0;       // the menu item the action names
    ActionID ConfirmAction = 0;  // a dialog asked before installing
    CProgramRun Programs;
};

// Panel types the runner tells apart.
const int kInstallPanelNone = 0;
const int kInstallPanelEasy = 1;
const int kInstallPanelCustom = 2;
const int kInstallPanelDriver = 3;
const int kInstallPanelOther = 4;

enum InstallOption {
    kOptionNoSW,
    kOptionImmediateReboot,
    kOptionPreventReboot,
    kOptionImmediateFinish,
    kOptionNoRebootDeny,
};

// Next actions the run can return.
const ActionID kInstallNextNone = 0;
const ActionID kInstallNextQuit = 3;
const ActionID kInstallNextReboot = 10;

class IInstallHost {
public:
    virtual ~IInstallHost() {}

    // Before the run: info mode under the Control key, the FirstEasyOnly
    // record, reboot request and device-setup skip cleared.
    virtual void PrepareRun() = 0;
    // A device-setup skip notice arrived: taken (cleared) by this call.
    virtual BOOL TakeDeviceopSkip() = 0;
    // The current panel's kind (kInstallPanel...).
    virtual int CurrentPanelType() = 0;
    virtual BOOL Option(InstallOption option) = 0;
    virtual BOOL SilentInstallRunning() = 0;
    virtual BOOL HasMainWindow() = 0;
    virtual void ShowMainWindow(BOOL show) = 0;
    virtual void EnableClose(BOOL enable) = 0;

    // Opens the progress section above the current panel; it becomes the
    // install panel.
    virtual BOOL OpenProgressPanel(const std::string& section) = 0;
    // The lines of the install panel's caller.
    virtual std::vector<CInstallLine> CallerLines() = 0;
    // The line's position in the panel's software order; FALSE when the
    // panel has none.
    virtual BOOL SoftwareOrder(const CInstallLine& line, long& order) = 0;
    // The install-status list for the entries, and one entry now installing.
    virtual void BuildStatusList(const std::vector<CInstallLine>& lines) = 0;
    virtual void UpdateStatusWindow(const CInstallLine& line) = 0;
    virtual void AnnouncePanelChange() = 0;
    virtual void ReleaseDialogLock() = 0;

    // Reads the line's action into info; TRUE when it is a software action.
    // last: the line is the last entry of the run.
    virtual BOOL PlanSoftware(const CInstallLine& line, BOOL last, CSoftwareInfo& info) = 0;
    // Before the entry's programs run (each time): the dialog asked before
    // installing; FALSE when it was not answered with OK.
    virtual BOOL ConfirmSoftware(const CSoftwareInfo& info) = 0;
    // System action 5: the entry cannot be run.
    virtual void ShowConfigurationError() = 0;

    virtual void ClearAllActionMessage() = 0;
    virtual void PostAction(ActionID action, long flags) = 0;
    // Removes a posted WM_SETUP_ACTION of that action; TRUE when one waited.
    virtual BOOL RemovePostedAction(ActionID action) = 0;
    // Closes the panels above the install panel; TRUE when any closed.
    virtual BOOL ClosePanelsAboveInstallPanel() = 0;
    // Posts the time-out action as a return point and waits for its answer
    // (1 leave, with the captured action; 2 retry; 3 proceed).
    virtual int WaitTimeoutAnswer(ActionID timeoutAction, ActionID& captured) = 0;
    virtual void BringToFront() = 0;

    virtual void SetRebootRequested() = 0;
    // Opens a finish section above the current panel.
    virtual BOOL OpenFinishPanel(const std::string& section) = 0;
    // Quit (or a restart) has been asked for: no further entry starts.
    virtual BOOL StopRequested() { return FALSE; }
    // The medium check gave up during the entry: the run goes no further
    // (the finish panel still opens).
    virtual BOOL MediumGone() { return FALSE; }
    // Lines of the install panel were left out because their program is
    // missing: the run counts as failed.
    virtual BOOL CallerLeftOutLines() { return FALSE; }
};

// The software being installed now.
struct CCurrentSoftware {
    int Index = -1;  // its entry; -1: not in the list
    unsigned long Flags = 0;
    unsigned long Group = 0;
    int InstallState = 0;
    BOOL LastProgramStarted = FALSE;
    BOOL IsLastSoftware = FALSE;
    ActionID CarryOverAction = 0;
    ActionID ConnectedPanelAction = 0;
    BOOL ConnectedPanelPosted = FALSE;
    BOOL Failed = FALSE;  // a program of it failed
};

class CRunSummary;

class CInstallRunner {
public:
    // executor: runs each entry's programs.
    CInstallRunner(IInstallHost& host, CProgramExecutor& executor)
        : host_(host), executor_(executor)
    {
    }
    // The run summary that hears of each run, entry and finish; none by
    // default.
    void SetSummary(CRunSummary* summary) { summary_ = summary; }

    // One run: target 0 installs every checked line, else the line with
    // that action; skip opens no progress panel. The next action.
    ActionID Install(ActionID target, BOOL skip);

    // A status report (message 0x7FF1, or an installer's exit code). A
    // report to finish at once that comes while an EXEC, HIDE or QUIT
    // program is waited for is kept for the end of that wait.
    void SetCurrentInstallResult(long code);
    // The wait for a program starts (exec: an EXEC, HIDE or QUIT program)
    // and ends; the end tells whether a report to finish at once came
    // meanwhile. Called on the application thread.
    void BeginProgramWait(BOOL exec);
    BOOL EndProgramWait();
    // The system asks whether the session may end: with the options in
    // effect (application thread), or with the options given (the UI
    // thread's copy).
    BOOL CanReboot();
    BOOL CanReboot(BOOL noRebootDeny, BOOL preventReboot);
    BOOL QueryEndSession();
    BOOL QueryEndSession(BOOL noRebootDeny, BOOL preventReboot);

    // The running software's state, for its programs.
    BOOL HasCurrentSoftware();
    // A copy of it (Index -1 and all else 0 without one).
    CCurrentSoftware CurrentSnapshot();
    // Its install status as the exit code of its program says.
    void SetInstallState(int status);
    void SetLastProgramStarted();
    void SetCarryOverAction(ActionID action);
    // A program of the running software failed (exitcodes::IsFailure).
    void SetCurrentFailed();
    ActionID CarryOverAction();
    unsigned long CurrentFlags();

    BOOL IsRunning();
    // The last run: an entry failed; it was stopped by a quit; its run
    // status (finish code 1 to 5, 0 before any run opened its finish).
    BOOL LastRunFailed() const { return runFailed_; }
    BOOL LastRunStopped() const { return stopped_; }
    int LastRunStatus() const { return lastRunStatus_; }
    BOOL InstallPanelOpen();
    long CarriedStatus() const { return carried_; }
    void SetCarriedStatus(long status) { carried_ = status; }

private:
    ActionID RunInstall(ActionID target, BOOL skip);
    // Entry i: its software's programs run (again while a time-out is
    // answered with a retry); FALSE when its line names no software action.
    // captured: the action a time-out answer left the run with.
    BOOL RunSoftware(const std::vector<CInstallLine>& lines, size_t i, ActionID& captured,
                     int& endState);
    void SummaryRunStarted(const std::vector<CInstallLine>& lines);
    std::string FinishBase() const;
    ActionID OpenFinish(int runStatus);
    // Ends a run that a quit stopped: no finish panel opens.
    ActionID Stopped(size_t entriesRun);
    // The flags the end-session query reads, written under its lock.
    void SetRunning(BOOL running);
    void SetInstallPanelOpen(BOOL open);

    IInstallHost& host_;
    CProgramExecutor& executor_;
    // The run's entries, the current software, the flags below and the
    // program wait are read and written by the UI thread (end-session
    // query, status reports) while the run changes them: only under the
    // lock.
    sys::Lock lock_;
    std::vector<installrules::Entry> entries_;
    std::unique_ptr<CCurrentSoftware> current_;
    BOOL running_ = FALSE;
    BOOL installPanelOpen_ = FALSE;
    BOOL panelHasDescription_ = TRUE;
    BOOL execWaiting_ = FALSE;
    BOOL finishNowReported_ = FALSE;
    int panelType_ = kInstallPanelNone;
    long carried_ = 0;
    BOOL runFailed_ = FALSE;
    BOOL stopped_ = FALSE;
    int lastRunStatus_ = 0;
    CRunSummary* summary_ = nullptr;
};
