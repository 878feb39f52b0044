// The controller's side of installing: what the installation runner and
// the program executor ask of CSetupDoc (panels, actions, dialogs, options,
// the software being installed), and the remaining installer actions that
// CSetupDoc forwards here (programs of EXEC, HIDE, ITEM, SOFTWARE and QUIT,
// MESSAGE, FILECOPY, STARTUP, the diagnostics and the panel diagnosis).
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/installrunner.h"
#include "engine/programexec.h"
#include "engine/runsummary.h"
#include "schema/uiinfo.h"

class CAction;
class CActionObject;
class CActionSoftware;
class CDialogEntry;
class CSetupDoc;
struct CDiagLibrary;

class CSetupInstallHost : public IInstallHost, public IProgramHost {
public:
    explicit CSetupInstallHost(CSetupDoc& doc);
    ~CSetupInstallHost() override;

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
    BOOL BuildSoftware(ActionID action, CSoftwareInfo& info) override;
    void RunSoftware() override;
    void DestroySoftware() override;
    void ShowConfigurationError() override;
    void ClearAllActionMessage() override;
    void PostAction(ActionID action, long flags) override;
    BOOL RemovePostedAction(ActionID action) override;
    BOOL ClosePanelsAboveInstallPanel() override;
    int WaitTimeoutAnswer(ActionID timeoutAction, ActionID& captured) override;
    void BringToFront() override;
    void SetRebootRequested() override;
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
    CSetupDoc& doc_;
    CRunSummary summary_;
    CInstallRunner runner_;
    CProgramExecutor executor_;
    CDialogEntry* caller_ = nullptr;  // the panel the installation started from
    std::unique_ptr<CActionSoftware> software_;
    std::unique_ptr<CActionObject> captured_;
    std::vector<CStatusWindowSoftware> statusList_;
    // The action whose programs run now (application thread only).
    CAction* current_ = nullptr;
    BOOL mediumGone_ = FALSE;
};
