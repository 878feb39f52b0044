#include "engine/installhost.h"

#include "engine/installeractions.h"
#include "engine/installermessages.h"
#include "engine/installstatefile.h"
#include "schema/actiondialog.h"
#include "schema/actions.h"
#include "schema/menulist.h"
#include "schema/panelentry.h"
#include "schema/panelparsers.h"
#include "script/infwalkinfo.h"
#include "script/infwalklist.h"
#include "script/panelhost.h"
#include "system/processlauncher_win32.h"
#include "system/setupmessages.h"
#include "system/tracelog.h"

namespace {

// Kinds without a case of their own, EXEC among them, count as kKindExec.
exitcodes::ProgramKind ProgramKindOf(int kind)
{
    switch (kind) {
    case kActionHide: return exitcodes::kKindHide;
    case kActionItem: return exitcodes::kKindItem;
    case kActionSoftware: return exitcodes::kKindSoftware;
    case kActionQuit: return exitcodes::kKindQuit;
    default: return exitcodes::kKindExec;
    }
}

CProgramMonitor MonitorOf(const CMonitorList& list)
{
    CProgramMonitor monitor;
    monitor.Names = list.Names;
    monitor.Interval = static_cast<unsigned long>(list.Interval);
    return monitor;
}

// The programs an action runs, as data for the program executor.
void ReadPrograms(const CAction& action, CProgramRun& run)
{
    run.Kind = ProgramKindOf(action.Kind);
    for (const CExecEntry& entry : action.Exec.Entries)
        run.Exec.push_back({entry.Program, entry.Arguments});
    run.Async = action.Async;
    run.ControlFlag = action.ControlFlag;
    run.MonitorClass = MonitorOf(action.MonitorClass);
    run.MonitorWindow = MonitorOf(action.MonitorWindow);
    run.MonitorModule = MonitorOf(action.MonitorModule);
    run.CloseMessage = action.CloseMessage;
    if (action.Kind == kActionSoftware) {
        const CActionSoftware& software = static_cast<const CActionSoftware&>(action);
        run.IsLastSoftware = software.IsLastSoftware;
        run.DiskChange = software.DiskChange;
    }
}

// Reduces an action to what the answer rules tell apart. Dialogs are sorted out first because the
// cast to CAction holds only for an action that is not a dialog.
installrules::WatchedKind WatchedKindOf(const CActionObject& action)
{
    if (action.IsDialog())
        return installrules::kWatchOther;
    switch (static_cast<const CAction&>(action).Kind) {
    case kActionJump: return installrules::kWatchJump;
    case kActionQuit: return installrules::kWatchQuit;
    case kActionReboot: return installrules::kWatchReboot;
    case kActionRetry: return installrules::kWatchRetry;
    case kActionProceed: return installrules::kWatchProceed;
    default: return installrules::kWatchOther;
    }
}

}  // namespace

CSetupInstallHost::CSetupInstallHost(IInstallController& controller)
    : controller_(controller), executor_(*this), runner_(*this, executor_)
{
    runner_.SetSummary(&summary_);
    executor_.SetSummary(&summary_);
}

// Defined here because the header only forward-declares the action classes, and the unique_ptr
// members need the complete types to delete them.
CSetupInstallHost::~CSetupInstallHost() = default;

// ---------------------------------------------------------------- the state of installing

int CSetupInstallHost::InstallMode() const
{
    if (installPanel_ == nullptr)
        return 0;
    if (installPanel_->PanelType == kPanelInstall)
        return 1;
    return installPanel_->PanelType == kPanelInstallDriverInstall ? 2 : 0;
}

void CSetupInstallHost::PanelClosed(const CDialogEntry& panel)
{
    if (&panel == installPanel_)
        installPanel_ = nullptr;
}

BOOL CSetupInstallHost::TakeRunEndQuit()
{
    BOOL taken = runEndQuit_;
    runEndQuit_ = FALSE;
    return taken;
}

void CSetupInstallHost::OnDeviceopSkip(unsigned long reason)
{
    if (IsDeviceopSkipReason(reason))
        InterlockedExchange(&deviceopSkip_, 1);
}

// ---------------------------------------------------------------- the run

CActionObject* CSetupInstallHost::Install(ActionID target, BOOL skip)
{
    captured_.reset();
    mediumGone_ = FALSE;
    const CDialogEntry* installPanel = installPanel_;
    BOOL infoMode = infoMode_;
    // The entries' programs belong to no action that runs its own: a
    // report during them marks none (an installation may start inside the
    // wait for another action's program).
    CAction* outer = current_;
    current_ = nullptr;
    ActionID next = runner_.Install(target, skip);
    current_ = outer;
    // Info mode and the install panel are the caller's again.
    infoMode_ = infoMode;
    CInfWalkList* files = controller_.Files();
    if (files != nullptr && files->GetDialogIndex(installPanel) >= 0)
        installPanel_ = installPanel;
    else
        installPanel_ = nullptr;
    caller_ = nullptr;
    if (next == kCapturedAction)
        return captured_.release();
    if (next == kInstallNextNone)
        return nullptr;
    // A silent run ends with its installation; one that installed nothing
    // must end as a failure, not through an ordinary QUIT.
    if (next == kInstallNextQuit && controller_.SilentInstallRunning() && !installationRan_)
        return nullptr;
    // The run's own end (IMMEDIATEFINISH, no finish panel) is no cancel.
    if (next == kInstallNextQuit)
        runEndQuit_ = TRUE;
    return controller_.GetAction(next);
}

void CSetupInstallHost::PrepareRun()
{
    CInfWalkList* files = controller_.Files();
    if ((GetAsyncKeyState(VK_CONTROL) & 0xA000) != 0 && files != nullptr && files->Count() > 0)
        infoMode_ = TRUE;
    // FirstEasyOnly: the first installation from this medium records where
    // it stands so that a restart comes back to it.
    if (files != nullptr && files->FirstEasyOnly() && !controller_.GetEffectiveOptions().Standard) {
        CInstallStateFile* state = controller_.StateFile();
        if (state == nullptr || !state->IsInstalled()) {
            controller_.RecordPanels(TRUE);
            if (state != nullptr)
                state->SetInstalled(1);
        }
    }
    rebootRequested_ = FALSE;
    InterlockedExchange(&deviceopSkip_, 0);
}

BOOL CSetupInstallHost::TakeDeviceopSkip() { return InterlockedExchange(&deviceopSkip_, 0) != 0; }

int CSetupInstallHost::CurrentPanelType()
{
    const CDialogInfo* panel = controller_.CurrentPanel();
    if (panel == nullptr)
        return kInstallPanelNone;
    switch (panel->PanelType) {
    case kPanelEasyInstall: return kInstallPanelEasy;
    case kPanelCustomInstall: return kInstallPanelCustom;
    case kPanelDriverInstall: return kInstallPanelDriver;
    default: return kInstallPanelOther;
    }
}

BOOL CSetupInstallHost::Option(InstallOption option)
{
    const CCommandOptionInfo& options = controller_.GetEffectiveOptions();
    switch (option) {
    case kOptionNoSW: return options.NoShowWindow;
    case kOptionImmediateReboot: return options.ImmediateReboot;
    case kOptionPreventReboot: return options.PreventReboot;
    case kOptionImmediateFinish: return options.ImmediateFinish;
    case kOptionNoRebootDeny: return options.NoRebootDeny;
    }
    return FALSE;
}

BOOL CSetupInstallHost::SilentInstallRunning() { return controller_.SilentInstallRunning(); }

BOOL CSetupInstallHost::HasMainWindow() { return DialogWindow() != nullptr; }

HWND CSetupInstallHost::DialogWindow() const
{
    IControllerHost* host = controller_.AppHost();
    return host != nullptr ? host->GetDialogWindow() : nullptr;
}

void CSetupInstallHost::ShowMainWindow(BOOL show) { controller_.ShowMainWindow(show); }

void CSetupInstallHost::EnableClose(BOOL enable)
{
    controller_.SendToDialog(WM_SETUP_ENABLECLOSE, enable, 0);
}

BOOL CSetupInstallHost::OpenProgressPanel(const std::string& section)
{
    CInfWalkList* files = controller_.Files();
    caller_ = files->TopPanel();
    ActionID ignored = 0;
    if (!files->OpenInfFile("", "", section, &ignored))
        return FALSE;
    installPanel_ = files->TopPanel();
    return TRUE;
}

// Returns copies of the caller's lines, so the runner does not depend on the panel's own line
// objects. Without a caller or its description the list is empty.
std::vector<CInstallLine> CSetupInstallHost::CallerLines()
{
    std::vector<CInstallLine> lines;
    const CDialogInfo* panel = caller_ != nullptr ? PanelEntry(caller_)->Description() : nullptr;
    if (panel == nullptr)
        return lines;
    for (const auto& menuLine : panel->MenuList.Lines) {
        CInstallLine line;
        line.Action = menuLine->Action;
        line.Checked = menuLine->Checked != 0;
        line.Visible = menuLine->Visible != 0;
        line.ControlFlag = menuLine->ControlFlag;
        line.EntryFlags = menuLine->EntryFlags;
        line.ItemKey = menuLine->ItemKey;
        lines.push_back(line);
    }
    return lines;
}

BOOL CSetupInstallHost::SoftwareOrder(const CInstallLine& line, long& order)
{
    CInfWalkInfo* script = controller_.Files()->Top();
    if (script == nullptr || caller_ == nullptr)
        return FALSE;
    CInstallResult result;
    result.PanelSection = caller_->Name;
    result.ItemKey = line.ItemKey;
    if (!CSoftwareOrderParser(&result).Parse(script))
        return FALSE;
    order = result.Order;
    return TRUE;
}

void CSetupInstallHost::BuildStatusList(const std::vector<CInstallLine>& lines)
{
    statusList_.clear();
    CInfWalkList* files = controller_.Files();
    CInfWalkInfo* script = files->Top();
    if (script == nullptr || files->TopPanel() == nullptr)
        return;
    for (const CInstallLine& line : lines) {
        CStatusWindowSoftwareParser parser;
        if (!parser.Parse(script, line.ItemKey))
            continue;
        CStatusWindowSoftware record = *parser.Target();
        record.Action = line.Action;
        record.State = kSoftwareWaiting;
        record.Visible = line.Visible ? 1 : 0;
        statusList_.push_back(record);
    }
}

void CSetupInstallHost::UpdateStatusWindow(const CInstallLine& line)
{
    for (CStatusWindowSoftware& record : statusList_) {
        if (record.State == kSoftwareInstalling)
            record.State = kSoftwareDone;
    }
    for (CStatusWindowSoftware& record : statusList_) {
        if (record.Action == line.Action)
            record.State = kSoftwareInstalling;
    }
    controller_.SendToDialog(WM_SETUP_STATUSCHANGED, 0, 0);
}

void CSetupInstallHost::AnnouncePanelChange() { controller_.AnnouncePanelChange(); }

void CSetupInstallHost::ReleaseDialogLock() { controller_.ReleaseDialogLock(); }

BOOL CSetupInstallHost::PlanSoftware(const CInstallLine& line, BOOL last, CSoftwareInfo& info)
{
    std::unique_ptr<CActionObject> built(
        controller_.Files()->FindActionInTop(line.Action, caller_));
    if (!built || built->IsDialog() || static_cast<CAction&>(*built).Kind != kActionSoftware)
        return FALSE;
    CActionSoftware& software = static_cast<CActionSoftware&>(*built);
    // The entry's install flags and place in the run are the line's.
    software.ControlFlag = line.ControlFlag;
    software.IsLastSoftware = last;
    info.Number = software.Number;
    info.InstallingPanelAction = software.InstallingPanelAction;
    info.TimeoutAction = software.TimeoutAction;
    info.ConnectedPanelAction = software.ConnectedPanelAction;
    info.MenuItem = software.ExecMenuItem;
    info.ConfirmAction = software.InstallBeforeAction;
    ReadPrograms(software, info.Programs);
    return TRUE;
}

BOOL CSetupInstallHost::ConfirmSoftware(const CSoftwareInfo& info)
{
    TraceLV2("!ACTION! %s MenuItemActionID = %ld", "CActionSoftware::Run()",
             static_cast<long>(info.MenuItem));
    return ActionNumber(info.ConfirmAction) == 0 || controller_.ConfirmDialog(info.ConfirmAction);
}

void CSetupInstallHost::ShowConfigurationError()
{
    controller_.RunAction(kSystemActionConfigError);
}

void CSetupInstallHost::ClearAllActionMessage() { controller_.ClearAllActionMessage(); }

void CSetupInstallHost::PostAction(ActionID action, long flags)
{
    if (IControllerHost* host = controller_.AppHost())
        host->PostToAppThread(WM_SETUP_ACTION, action, flags);
}

BOOL CSetupInstallHost::RemovePostedAction(ActionID action)
{
    // Posted actions cannot be picked by their identifier: every waiting
    // one is taken and the others are posted again, in their order.
    std::vector<MSG> others;
    BOOL removed = FALSE;
    BOOL quit = FALSE;
    int quitCode = 0;
    MSG msg;
    while (PeekMessageA(&msg, reinterpret_cast<HWND>(-1), WM_SETUP_ACTION, WM_SETUP_ACTION,
                        PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // Handed out whatever the filter: kept for the program's loop
            // (and it ends this look, a second peek would hand it out again).
            quit = TRUE;
            quitCode = static_cast<int>(msg.wParam);
            break;
        }
        if (!removed && static_cast<ActionID>(msg.wParam) == action)
            removed = TRUE;
        else
            others.push_back(msg);
    }
    for (const MSG& other : others)
        PostThreadMessageA(GetCurrentThreadId(), other.message, other.wParam, other.lParam);
    if (quit)
        PostQuitMessage(quitCode);
    return removed;
}

BOOL CSetupInstallHost::ClosePanelsAboveInstallPanel()
{
    CDialogEntry* install = const_cast<CDialogEntry*>(installPanel_);
    CInfWalkList* files = controller_.Files();
    if (install == nullptr || files->TopPanel() == install)
        return FALSE;
    if (!files->ReturnToDialog(install))
        return FALSE;
    controller_.AnnouncePanelChange();
    return TRUE;
}

int CSetupInstallHost::WaitTimeoutAnswer(ActionID timeoutAction, ActionID& captured)
{
    PostAction(timeoutAction, static_cast<long>(kActionFlagReturnPoint));
    std::unique_ptr<CActionWatcher> watcher(new CActionWatcher);
    IInstallController& controller = controller_;
    BOOL& rebootRequested = rebootRequested_;
    const CDialogEntry* install = installPanel_;
    watcher->Hook = [&controller, &rebootRequested, install](CActionWatcher& record,
                                                             CActionObject*& action) {
        bool leaves = false;
        installrules::WatchedKind kind = WatchedKindOf(*action);
        if (kind == installrules::kWatchJump) {
            const CInfSection& target = static_cast<CAction*>(action)->InfSection;
            CInfWalkList* files = controller.Files();
            CDialogEntry* found = files->FindDialog(target.File, target.Section);
            leaves = found != nullptr && install != nullptr &&
                     files->CompareDialogOrder(found, install) < 0;
        }
        installrules::WatchAnswer answer = installrules::TimeoutAnswer(kind, leaves);
        if (answer.Answer == 0)
            return;
        if (answer.RequestReboot)
            rebootRequested = TRUE;
        if (answer.Capture) {
            record.Captured.reset(action);
            action = nullptr;
        }
        record.Result = answer.Answer;
        controller.SignalActionResult();
    };
    // When the time-out action is about to run, every action still queued
    // was asked for before its panel was there: stale. (Cleared after it
    // ran, a click on the new panel's first moment would be lost.)
    CInstallRunner& runner = runner_;
    watcher->Dispatching = [&controller, &runner, timeoutAction](const MSG& msg) {
        if (msg.hwnd != nullptr || msg.message != WM_SETUP_ACTION ||
            static_cast<ActionID>(msg.wParam) != timeoutAction || !runner.HasCurrentSoftware())
            return;
        TraceLV4("%s msg.mesage=%lu msg.wParam=%lu", "CSetupDoc::GetTimeoutActionResult()",
                 static_cast<unsigned long>(msg.message), static_cast<unsigned long>(msg.wParam));
        controller.ClearAllActionMessage();
    };
    controller_.WaitForActionResult(watcher);
    int answer = watcher->Result;
    if (answer == 1 && watcher->Captured) {
        captured_ = std::move(watcher->Captured);
        captured = kCapturedAction;
    }
    TraceLV3("%s answer = %d", "CSetupDoc::GetTimeoutActionResult()", answer);
    return answer;
}

void CSetupInstallHost::BringToFront()
{
    if (IControllerHost* host = controller_.AppHost())
        host->BringDialogToFront();
}

BOOL CSetupInstallHost::OpenFinishPanel(const std::string& section)
{
    installPanel_ = nullptr;
    ActionID ignored = 0;
    return controller_.Files()->OpenInfFile("", "", section, &ignored);
}

// ---------------------------------------------------------------- programs

BOOL CSetupInstallHost::RunPrograms(CAction& action)
{
    CProgramRun run;
    ReadPrograms(action, run);
    CAction* outer = current_;
    current_ = &action;
    executor_.Execute(run);
    current_ = outer;
    return !run.Exec.empty();
}

void CSetupInstallHost::OnStatusReport(long code) { runner_.SetCurrentInstallResult(code); }

BOOL CSetupInstallHost::ShowInfoBeforeStart()
{
    return infoMode_ || controller_.GetEffectiveOptions().ShowInfo;
}

BOOL CSetupInstallHost::NoAppsCheck() { return controller_.GetEffectiveOptions().NoAppsCheck; }

BOOL CSetupInstallHost::ConfirmProgram(const std::string& text)
{
    std::unique_ptr<CActionObject> dialog(controller_.GetAction(kSystemActionConfirm));
    if (!dialog || !dialog->IsDialog())
        return FALSE;
    static_cast<CActionDialog&>(*dialog).Message.Text = text;
    std::unique_ptr<CActionObject> answer(dialog->Run(controller_));
    return answer && !answer->IsDialog() && static_cast<CAction&>(*answer).Kind == kActionOK;
}

void CSetupInstallHost::ShowSystemAction(unsigned long number, const std::string& text)
{
    std::unique_ptr<CActionObject> dialog(controller_.GetAction(number));
    if (!dialog)
        return;
    if (dialog->IsDialog() && !text.empty())
        static_cast<CActionDialog&>(*dialog).Message.Text = text;
    std::unique_ptr<CActionObject> answer(dialog->Run(controller_));
}

void CSetupInstallHost::ShowOpenWith(const std::string& document)
{
    CProcessUtil::ShowOpenWithDialog(DialogWindow(), document.c_str());
}

void CSetupInstallHost::RunAction(ActionID action, BOOL noMedium)
{
    controller_.OnAction(action, noMedium ? kActionFlagNoMedium : 0);
}

void CSetupInstallHost::SetRunningProgram(const CProgramRun* run)
{
    bool exec =
        run != nullptr && (run->Kind == exitcodes::kKindExec || run->Kind == exitcodes::kKindHide ||
                           run->Kind == exitcodes::kKindQuit);
    if (run != nullptr) {
        runner_.BeginProgramWait(exec ? TRUE : FALSE);
        return;
    }
    // The wait has returned: a report to finish at once that came during it
    // marks the action whose program it was.
    if (runner_.EndProgramWait() && current_ != nullptr)
        current_->Result = kResultFail;
}

void CSetupInstallHost::SetInstallStatus(int status) { runner_.SetInstallState(status); }

// The runner and a running SOFTWARE action each keep this mark, so both are told.
void CSetupInstallHost::SetLastProgramStarted()
{
    runner_.SetLastProgramStarted();
    if (current_ != nullptr && current_->Kind == kActionSoftware)
        static_cast<CActionSoftware*>(current_)->LastProgramStarted = TRUE;
}

ActionID CSetupInstallHost::CarryOverAction() { return runner_.CarryOverAction(); }

void CSetupInstallHost::SetRestartResult()
{
    if (current_ != nullptr)
        current_->Result = kResultFail;
}

void CSetupInstallHost::SetBusy(BOOL busy) { controller_.SetBusy(busy); }

BOOL CSetupInstallHost::StopRequested() { return controller_.IsQuitRequested(); }

void CSetupInstallHost::ProgramStarted()
{
    // A silent run in which no installer started has installed nothing.
    installationRan_ = TRUE;
}

void CSetupInstallHost::ProgramFailed(const exitcodes::ExitInput& input)
{
    TraceLV1("%s the installer failed: exit code %lu (0x%08lX)%s", "CSetupDoc::Execute()",
             input.ExitCode, input.ExitCode, input.Started ? "" : ", it could not be started");
    runner_.SetCurrentFailed();
}

void CSetupInstallHost::MediumMissing(const std::string& program)
{
    mediumGone_ = TRUE;
    controller_.NoteMediumMissing();
    summary_.Notice("medium-missing", program);
    runner_.SetCurrentFailed();
}

void CSetupInstallHost::AnotherInstallationRunning(const std::string& program)
{
    controller_.NoteAnotherInstallation();
    summary_.Notice("another-installation", program);
}

BOOL CSetupInstallHost::CallerLeftOutLines()
{
    return caller_ != nullptr && controller_.LeftOutLines(caller_->Name);
}

BOOL CSetupInstallHost::Unattended()
{
    return controller_.GetCommandOptions().Silent || controller_.GetEffectiveOptions().Silent;
}

// ---------------------------------------------------------------- the other installer actions

BOOL CSetupInstallHost::BroadcastMessage(long value, ActionID next)
{
    if (!installeractions::BroadcastMessage(kBroadcastMessageName, value))
        return FALSE;
    if (runner_.HasCurrentSoftware() &&
        (runner_.CurrentFlags() & installrules::kFlagDeviceSetup) != 0 && value == 1) {
        TraceLV3("%s Action is carry over.", "CSetupDoc::RunActionMessage()");
        runner_.SetCarryOverAction(next);
        controller_.SetBusy(TRUE);
        return FALSE;
    }
    return TRUE;
}

namespace {

std::vector<installeractions::FileCopyList> TickedFileCopyLists(IInstallController& controller)
{
    std::vector<installeractions::FileCopyList> lists;
    const CDialogInfo* panel = controller.CurrentPanel();
    CInfWalkInfo* script = controller.Files()->Top();
    if (panel == nullptr || script == nullptr)
        return lists;
    std::vector<std::string> keys;
    for (const auto& line : panel->MenuList.Lines) {
        if (line->Checked)
            keys.push_back(line->ItemKey);
    }
    for (const CFileCopyList& list : CActionFileCopyBase::ReadFileCopyLists(*script, keys)) {
        installeractions::FileCopyList copies;
        for (const CFileCopy& file : list)
            copies.push_back({file.Source, file.Destination, file.Always});
        lists.push_back(copies);
    }
    return lists;
}

}  // namespace

BOOL CSetupInstallHost::FilesNeedCopying()
{
    return installeractions::AnyNeedsCopying(TickedFileCopyLists(controller_));
}

void CSetupInstallHost::CopyFiles()
{
    installeractions::CopyFileCopyList(TickedFileCopyLists(controller_), [this] {
        controller_.RunAction(kSystemActionFileCopyError);
    });
}

BOOL CSetupInstallHost::CallDiagLibrary(const CDiagLibrary& library, long& result)
{
    return diaglibrary::CallExport(library.Library, library.Export, library.Argument,
                                   DialogWindow(), result) == diaglibrary::kReturned;
}

unsigned long CSetupInstallHost::CheckDiag(CDialogEntry& panel, const std::string& section)
{
    TraceLV3("%s SectionName = %s", "CSetupDoc::CheckDiag()", section.c_str());
    controller_.Variables().Set(CKeyValueList::kDiagResultName, "");
    const CCheckItemList& items = PanelEntry(&panel)->CheckItems();
    if (items.empty())
        return kDiagProceed;
    std::vector<installrules::CheckItem> groups;
    for (const CCheckItem& item : items) {
        installrules::CheckItem group;
        group.Group = item.Group;
        groups.push_back(group);
    }
    std::string results;
    installrules::CheckOutcome outcome = installrules::RunCheckItems(
        groups, [&](size_t i) { return controller_.RunChainForResult(items[i].DiagAction); });
    for (size_t i : outcome.Failed) {
        if (!results.empty())
            results += '\n';
        results += items[i].ResultText;
    }
    controller_.Variables().Set(CKeyValueList::kDiagResultName, results);
    if (outcome.FailItem < 0)
        return kDiagProceed;

    if (controller_.Initializing())
        controller_.SendToDialog(WM_SETUP_DIALOGSHOW, SW_SHOW, 0);
    controller_.OnAction(items[outcome.FailItem].FailAction, 0);
    // The user answers what the FailAction showed: its buttons must work
    // (the chain's end releases the lock in any case).
    IControllerHost* host = controller_.AppHost();
    if (host != nullptr && host->IsDlgLocked())
        host->DlgUnLock();
    std::unique_ptr<CActionWatcher> watcher(new CActionWatcher);
    IInstallController& controller = controller_;
    watcher->Hook = [&controller](CActionWatcher& record, CActionObject*& action) {
        int answer = installrules::DiagnosisAnswer(WatchedKindOf(*action));
        if (answer != 0) {
            record.Result = answer;
            controller.SignalActionResult();
        }
    };
    unsigned long answer = kDiagAbandon;
    if (controller_.WaitForActionResult(watcher) && watcher->Result != 0)
        answer = static_cast<unsigned long>(watcher->Result);
    return answer;
}
