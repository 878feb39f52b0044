// CSetupDoc: the setup controller, one object on the application thread,
// owned by the application object.
// It owns the script file stack with its panels, the options, the
// install-state file and the variable list; it finds and opens the first
// script (or resumes the panels saved before a restart), runs every action
// chain, keeps the install-state file in step with the panels, applies the
// check-box group rules, quits, and takes the notices of the installers it
// starts. The panel dialog on the UI thread hears of every change through
// the application object's synchronous send.
//
// It is the host of everything below it: the actions call it back
// (IActionController), the script files ask it for options, paths and
// variables (IScriptHost), the panel stacks report to it (IPanelHost), and
// nested waits dispatch through it (sys::IWaitHost).
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/installhost.h"
#include "engine/installermessages.h"
#include "engine/runsummary.h"
#include "schema/actioncontroller.h"
#include "schema/commandoption.h"
#include "schema/setupschema.h"
#include "schema/uiinfo.h"
#include "script/panelhistory.h"
#include "script/panelhost.h"
#include "script/scripthost.h"
#include "system/handles_win32.h"
#include "system/messagewait_win32.h"
#include "system/setupmessages.h"

class CActionObject;
class CDialogInfo;
class CSetupInstallHost;
class CInfWalkList;
class CInstallStateFile;
class CMenuListLine;

class CSetupDoc final : public IInstallController,
                        public IScriptHost,
                        public IPanelHost,
                        public sys::IWaitHost {
public:
    // The application object makes it before the UI thread starts, so that
    // both threads find it made, and destroys it with everything it owns
    // ("ExitInstance") after the UI thread has ended.
    CSetupDoc();
    ~CSetupDoc() override;
    CSetupDoc(const CSetupDoc&) = delete;
    CSetupDoc& operator=(const CSetupDoc&) = delete;

    void SetHost(IControllerHost* host) { host_ = host; }

    // First start, once the dialog is up: reads the command line, opens the
    // first script and its panel (or the saved panels), and in silent mode
    // runs the installation. FALSE ends the program; in silent mode it
    // means nothing was installed.
    BOOL Initialize();
    // The same with the command line given (program name first).
    BOOL Initialize(const char* commandLine);
    // The program is ending with this exit code: the run summary (option
    // SUMMARY:) gets its last record.
    void EndSummary(int exitCode);
    // The exit code of the process. Under option S the code a deployment
    // tool reads (silentexit); with a window the code the program ended
    // with (0, or 1 when it could not start). brokenOff: the program ended
    // by an exception or a thread that ended unasked.
    int ProcessExitCode(int loopCode, BOOL brokenOff);
    // What the silent run came to, for the trace and the summary.
    const silentexit::RunFacts& Facts() const { return facts_; }
    BOOL IsSilentCommandLine() const { return commandOptions_->Silent; }
    // Runs the chain that starts with the action; FALSE without scripts.
    // flags: kActionFlagNoMedium, kActionFlagReturnPoint.
    BOOL OnAction(ActionID action, LPARAM flags) override;
    // WM_SETUP_CHECKCHANGED from a check box: line is the index of the
    // clicked line in the current panel's menu list, serial the panel
    // serial the dialog built its check boxes for. A click meant for a
    // panel that is no longer current changes nothing.
    void OnCheckItem(unsigned long serial, size_t line);
    // Removes one waiting WM_SETUP_ACTION from the application thread's
    // queue (releasing the dialog lock); TRUE when there was one.
    BOOL ClearAllActionMessage() override;

    // Waits, serving the application thread's messages (actions posted
    // meanwhile run inside the wait), until the watcher's hook has set its
    // Result, quit is requested or a WM_QUIT arrives. The record is the
    // controller's for the wait and is handed back at its end. FALSE when
    // the wait ended without a result.
    BOOL WaitForActionResult(std::unique_ptr<CActionWatcher>& watcher) override;
    // The installed watcher, none outside a wait; hooks end the wait with
    // SignalActionResult.
    CActionWatcher* Watcher() const { return watcher_.get(); }
    void SignalActionResult() override;

    // Called on the UI thread by the dialog's handlers of messages from
    // cooperating programs; they touch only the variable list, the skip
    // flag and the install status, each guarded for the two threads.
    BOOL OnSetValue(WPARAM sender, LPARAM param);
    LRESULT OnDeviceopSkip(WPARAM sender, LPARAM reason);
    LRESULT OnKickModule(WPARAM status);

    // Queries of the panel dialog (UI thread, while the controller waits in
    // a send, or from its own handlers).
    // The description of the topmost panel; none while none is open.
    const CDialogInfo* CurrentPanel() const override;
    // The top panel's options record; none while no panel is open or when
    // the panel takes the command line's.
    const CCommandOptionInfo* CurrentPanelOptions() const;
    unsigned long PanelSerial() const { return panelSerial_; }
    std::string WindowCaption() const;
    BOOL IsBusy() const
    {
        CheckReader("CSetupDoc::IsBusy()");
        return busy_;
    }
    int InstallMode() const { return install_->InstallMode(); }
    // TRUE when lParam is the dialog the controller is showing right now.
    BOOL IsPendingActionDialog(LPARAM dialog) const;

    const CCommandOptionInfo& GetCommandOptions() const override { return *commandOptions_; }
    // The options in effect: the current panel's record when it has one,
    // else the command line's.
    const CCommandOptionInfo& GetEffectiveOptions() const override;
    // The script stack's language, else N:, else the user's default locale.
    unsigned long GetLanguageId();
    CKeyValueList& Variables() override { return variables_; }
    CInfWalkList* Files() const override
    {
        CheckReader("CSetupDoc::Files()");
        return files_.get();
    }
    // The install-state file, opened on first use; none when the root
    // script names none.
    CInstallStateFile* StateFile() override;

    BOOL IsSilentMode() const { return GetEffectiveOptions().Silent; }
    BOOL IsQuitRequested() const override { return quitRequested_; }
    BOOL IsDeviceopSkip() const { return install_->IsDeviceopSkip(); }
    // The status of the last 0x7FF1 notice; -1 when none came.
    long KickStatus() const { return kickStatus_; }

    // Recording the panel stack in the install-state file.
    void RecordPanels(BOOL resume) override;

    // IActionController.
    CActionObject* GetAction(ActionID action) override;
    void RunAction(ActionID action) override;
    BOOL OpenPanel(const CInfSection& target, const std::string& resource,
                   BOOL returnPoint) override;
    void BackPanel() override;
    void BackToReturnPoint() override;
    void ReleaseDialogLock() override;
    void SetBusy(BOOL busy) override;
    void ShowMainWindow(BOOL show) override;
    BOOL ConfirmDialog(ActionID dialog) override;
    BOOL IsExecuted(const std::string& name) override;
    void SetExecuted(const std::string& name) override;
    BOOL RunPrograms(CAction& action) override;
    CActionObject* InstallButtonAction() override;
    CActionObject* InstallAll(CActionAllInstall& action) override;
    CActionObject* InstallItem(CActionInstall& action) override;
    void SetRebootRequested() override;
    void Reboot() override;
    void Quit(CActionQuit& action) override;
    CActionObject* RunDialog(CActionDialog& dialog) override;
    BOOL FilesNeedCopying(CActionFileCopyCheck& action) override;
    void CopyFiles(CActionFileCopy& action) override;
    BOOL BroadcastMessage(CActionMessage& action) override;
    void WriteStartupEntry() override;
    long FreeResourcePercent() override;
    unsigned long CurrentOSNumber() override;
    BOOL IsAdministrator() override;
    BOOL CallDiagLibrary(const CDiagLibrary& library, long& result) override;

    // IScriptHost.
    const CCommandOptionInfo* EffectiveOptions() override { return &GetEffectiveOptions(); }
    unsigned long LanguageOption() override;
    BOOL GetBasePath(std::string& basePath) override;
    BOOL GetRootDirImage(std::string& folder) override;
    void SubstituteValues(std::string& text) override { variables_.SubstituteValues(text); }
    BOOL MenuItemYieldsAction(CInfWalkInfo& walker, const std::string& panelSection,
                              const std::string& itemKey, int panelType) override;
    IScriptSchema* Schema() override { return &schema_; }

    // IPanelHost.
    const CCommandOptionInfo* ProgramOptions() override { return commandOptions_.get(); }
    unsigned long UserDefaultLanguage() override;
    int StateMode() override { return stateMode_; }
    BOOL HasSavedPanelHistory() override;
    void SetIsInDiag(BOOL flag) override;
    BOOL IsInDiag() override { return inDiagnosis_ > 0; }
    unsigned long CheckDiag(CDialogEntry& diagnosticPanel, const std::string& section) override;
    void Refresh() override;
    BOOL ExecuteFirst() override;
    void PanelChanged(CDialogEntry& top) override;
    void PanelClosed(CDialogEntry& panel) override;

    // sys::IWaitHost.
    void DispatchWaitMessage(MSG& msg) override;
    void OnQuitDuringWait(int exitCode) override;

    // A chain stops after this many actions in a row that no user answered
    // (a script whose actions lead back to themselves would run forever).
    static const unsigned long kMaxUnansweredChainSteps = 100;

    // The system asks whether the session may end (UI thread): an
    // installer is restarting the machine.
    BOOL CanReboot();
    BOOL QueryEndSession();
    // The same with the options given: the UI thread's copy of them, so
    // that the query reads nothing of the panels.
    BOOL QueryEndSession(BOOL noRebootDeny, BOOL preventReboot);
    // The install-status list of the running installation, for the dialog.
    const std::vector<CStatusWindowSoftware>& StatusWindowList() const;

private:
    BOOL OpenFirstScript(ActionID& preselected);
    // Under option S a dialog that would wait for a person: its text goes to
    // the trace and the summary; the answer it defaults to is taken.
    ActionID UnattendedAnswer(const CActionDialog& dialog, ActionID button1, ActionID button2);
    // What the last silent installation run came to.
    void NoteRunFacts();
    BOOL ResumeSavedPanels();
    static BOOL HistoryHolds(const CPanelHistory& history, const std::string& section);
    BOOL CanInstallSilently();
    CActionObject* BuildAction(ActionID action);
    // IInstallController: what the install side is given.
    LRESULT SendToDialog(UINT message, WPARAM wParam, LPARAM lParam) override;
    void AnnouncePanelChange() override;
    IControllerHost* AppHost() const override { return host_; }
    int RunChainForResult(ActionID action) override;
    BOOL Initializing() const override { return initializing_; }
    BOOL SilentInstallRunning() const override { return silentInstallRunning_; }
    BOOL LeftOutLines(const std::string& panel) const override;
    void NoteMediumMissing() override { facts_.MediumMissing = true; }
    void NoteAnotherInstallation() override { facts_.AnotherInstallation = true; }

    // The panels, options and flags belong to the thread that made the
    // controller; another thread may read them only while the controller
    // waits in a send to the dialog. A read outside one is traced.
    void CheckReader(const char* reader) const;
    BOOL IsMainWindowVisible() const;
    CMenuListLine* CurrentCheckLine(unsigned long serial, size_t line) const;
    void NotBuilt(const char* operation) const;

    IControllerHost* host_ = nullptr;
    const DWORD ownerThread_ = GetCurrentThreadId();
    // Sends to the dialog under way.
    mutable volatile LONG sendsUnderWay_ = 0;
    std::unique_ptr<CCommandOptionInfo> commandOptions_;
    std::unique_ptr<CInfWalkList> files_;
    BOOL initializing_ = FALSE;
    std::unique_ptr<CInstallStateFile> stateFile_;
    BOOL stateFileOpened_ = FALSE;
    BOOL silentInstallRunning_ = FALSE;
    BOOL quitRequested_ = FALSE;
    BOOL firstActionRunning_ = FALSE;
    BOOL executeFirstAsked_ = FALSE;
    BOOL closing_ = FALSE;
    silentexit::RunFacts facts_;
    // Install-panel lines left out because their program is missing.
    std::set<std::string> missingPrograms_;
    std::unique_ptr<CActionWatcher> watcher_;
    sys::KernelHandle watcherEvent_;
    CKeyValueList variables_;
    volatile LONG kickStatus_ = -1;
    BOOL busy_ = FALSE;
    int stateMode_ = kStateModeNormal;
    int inDiagnosis_ = 0;
    // Counts the panel changes, so that a check-box click can name the
    // panel it was meant for.
    volatile LONG panelSerial_ = 0;
    // The dialog being shown through WM_SETUP_ACTIONDIALOG, so that the
    // dialog acts only on the one the controller sent.
    const CActionDialog* volatile pendingDialog_ = nullptr;
    // Actions run in a row since a user last answered a dialog, counted
    // over the outermost chain and the chains nested in it.
    unsigned long unansweredSteps_ = 0;
    int chainDepth_ = 0;
    unsigned long defaultLanguage_ = 0;
    CSetupSchema schema_;
    sys::IWaitHost* previousWaitHost_ = nullptr;
    std::unique_ptr<CSetupInstallHost> install_;
};
