/*
 * Carries out an installation run and answers status reports and session end queries while it is
 * under way. Install resets the run's results and calls RunInstall, which picks and sorts the
 * lines, copies them into entries_ and runs each through RunSoftware. Reports change current_,
 * RunSoftware copies its state into entries_, and the rules in installrules judge a snapshot after
 * each entry; OpenFinish then picks the closing panel. The list, the current software and the
 * running and panel flags are shared under lock_, which is released before calls to host_.
 */
#include "engine/installrunner.h"

#include <windows.h>

#include "engine/runsummary.h"
#include "system/dynload_win32.h"
#include "system/systemsettings.h"
#include "system/tracelog.h"

namespace {

const char kInstall[] = "CSetupDoc::Install()";

// Lets an installer that restarts the machine be asked before this
// program (the system asks processes of higher levels first).
void RaiseShutdownLevel()
{
    if (sys::OSPlatformId() != VER_PLATFORM_WIN32_NT)
        return;
    typedef BOOL(WINAPI * SetLevel)(DWORD, DWORD);
    // The function is looked up at run time; where it is missing, the shutdown level stays as it
    // was.
    SetLevel set = sys::GetSystemFunction<SetLevel>("kernel32.dll", "SetProcessShutdownParameters");
    if (set != nullptr)
        set(0x3FF, 0);
}

}  // namespace

std::string CInstallRunner::FinishBase() const
{
    return panelType_ == kInstallPanelDriver ? "Finish.DriverInstall" : "Finish";
}

ActionID CInstallRunner::OpenFinish(int runStatus)
{
    // This updates carried_ even when the failure panel is the one that opens below.
    long finish = installrules::CombineFinishStatus(runStatus, carried_);
    installrules::FinishPlan plan = installrules::FinishSections(FinishBase(), finish);
    // From here on CanReboot no longer refuses, since it only does so while the install panel is
    // open.
    SetInstallPanelOpen(FALSE);
    lastRunStatus_ = runStatus;
    // A run in which an entry failed opens the failure panel when the
    // script has one; scripts with none keep their finish panels.
    if (runFailed_) {
        std::string failed = FinishBase() + ".Failed";
        if (host_.OpenFinishPanel(failed)) {
            TraceLV3("%s an entry failed: %s opens", kInstall, failed.c_str());
            if (summary_ != nullptr)
                summary_->FinishOpened(failed);
            host_.AnnouncePanelChange();
            return kInstallNextNone;
        }
    }
    std::string opened = plan.Section;
    if (!host_.OpenFinishPanel(plan.Section)) {
        // A plain finish has no fallback, so a missing base section ends in kInstallNextQuit.
        if (plan.Fallback.empty() || !host_.OpenFinishPanel(plan.Fallback))
            return kInstallNextQuit;
        opened = plan.Fallback;
        // The special panel was not shown, so its status is kept for a later run. If
        // "Finish.Immediate" is missing, "Finish" opens and carried_ becomes 3, which
        // CombineFinishStatus then returns whatever the next run's status is.
        carried_ = finish;
        TraceLV3("%s Install status is carryovered. status=%lu", kInstall,
                 static_cast<unsigned long>(finish));
    }
    if (summary_ != nullptr)
        summary_->FinishOpened(opened);
    host_.AnnouncePanelChange();
    return kInstallNextNone;
}

void CInstallRunner::SummaryRunStarted(const std::vector<CInstallLine>& lines)
{
    if (summary_ == nullptr)
        return;
    std::vector<std::string> items;
    std::vector<unsigned long> flags, groups;
    // The three lists are filled together, so one index means the same line in each.
    for (const CInstallLine& line : lines) {
        items.push_back(line.ItemKey);
        flags.push_back(line.ControlFlag);
        groups.push_back(line.EntryFlags);
    }
    summary_->RunStarted(items, flags, groups);
}

// Both callers have no current software at this point, so clearing the list and the flags is
// enough to end the run. No finish panel opens, and stopped_ is what tells this return from a
// normal finish.
ActionID CInstallRunner::Stopped(size_t entriesRun)
{
    TraceLV2("%s quit requested: the installation stops after %lu entries, no other starts",
             kInstall, static_cast<unsigned long>(entriesRun));
    {
        sys::LockGuard guard(lock_);
        entries_.clear();
        running_ = FALSE;
        installPanelOpen_ = FALSE;
    }
    stopped_ = TRUE;
    return kInstallNextNone;
}

ActionID CInstallRunner::Install(ActionID target, BOOL skip)
{
    // carried_ is not reset with the others, because it has to last from one run to the next.
    runFailed_ = FALSE;
    stopped_ = FALSE;
    lastRunStatus_ = 0;
    ActionID next = RunInstall(target, skip);
    // How the run ended, told by what comes next.
    if (summary_ != nullptr) {
        // stopped_ is tested first because Stopped returns kInstallNextNone, the same value as an
        // opened finish panel. "left" stands for a captured action.
        summary_->RunEnded(stopped_                     ? "quit"
                           : next == kInstallNextNone   ? "finish"
                           : next == kInstallNextQuit   ? "quit"
                           : next == kInstallNextReboot ? "restart"
                                                        : "left");
    }
    return next;
}

// Returns FALSE before current_ is created if the line cannot be planned; its entry then stays not
// done, and LeadingDone does not count past it. captured is set only when the time-out answer was
// to leave the installation.
BOOL CInstallRunner::RunSoftware(const std::vector<CInstallLine>& lines, size_t i,
                                 ActionID& captured, int& endState)
{
    using namespace installrules;
    const CInstallLine& line = lines[i];
    CSoftwareInfo info;
    if (!host_.PlanSoftware(line, i + 1 == lines.size(), info))
        return FALSE;
    {
        sys::LockGuard guard(lock_);
        current_.reset(new CCurrentSoftware);
        current_->Index = static_cast<int>(i);
        current_->Flags = line.ControlFlag;
        current_->Group = line.EntryFlags;
        current_->IsLastSoftware = i + 1 == lines.size();
        current_->ConnectedPanelAction = info.ConnectedPanelAction;
    }
    if (info.InstallingPanelAction != 0)
        host_.PostAction(info.InstallingPanelAction, 0);
    int answer = 0;
    for (;;) {
        {
            sys::LockGuard guard(lock_);
            // Each try starts afresh, so the time-out status of the try before cannot start
            // another wait.
            current_->InstallState = StartStatus(line.ControlFlag);
            current_->LastProgramStarted = FALSE;
        }
        // If the confirmation is declined nothing runs, yet the entry is still marked done below
        // with its starting status, or whatever was reported meanwhile.
        if (host_.ConfirmSoftware(info))
            executor_.Execute(info.Programs);
        int state;
        {
            sys::LockGuard guard(lock_);
            state = current_->InstallState;
            endState = state;
            if (current_->Failed)
                runFailed_ = TRUE;
            // The entry whose action number the software carries.
            for (size_t k = 0; k < lines.size(); ++k) {
                // Only the low 16 bits are compared, so action 0x50012 matches number 0x12. The
                // first match takes the status, and k indexes lines and entries_ alike.
                if ((lines[k].Action & 0xFFFF) == (info.Number & 0xFFFF)) {
                    entries_[k].Status = state;
                    entries_[k].Done = true;
                    break;
                }
            }
        }
        // Only a time-out with an action to offer leads to a wait. Answer 2 goes round the loop
        // again, any other ends it.
        if (state != kStatusTimeout || info.TimeoutAction == 0)
            break;
        answer = host_.WaitTimeoutAnswer(info.TimeoutAction, captured);
        if (answer != 2)
            break;
        host_.ClearAllActionMessage();
    }
    if (info.InstallingPanelAction != 0) {
        host_.ClosePanelsAboveInstallPanel();
        // The action posted before the programs ran may still be in the queue; removing it keeps
        // the panel from opening after its software has ended.
        if (host_.RemovePostedAction(info.InstallingPanelAction))
            TraceLV3("Installing panel can't show. it is canceled.");
    }
    // An action number is meaningful only with answer 1; RunInstall would take any other nonzero
    // value as a reason to leave.
    if (answer != 1)
        captured = 0;
    return TRUE;
}

ActionID CInstallRunner::RunInstall(ActionID target, BOOL skip)
{
    using namespace installrules;
    TraceLV2("%s", kInstall);
    RaiseShutdownLevel();
    host_.PrepareRun();

    if (host_.SilentInstallRunning() || (host_.Option(kOptionNoSW) && !skip))
        host_.ShowMainWindow(FALSE);
    // Closing is enabled again after the panel type check fails, or once OpenFinish has returned
    // kInstallNextNone.
    host_.EnableClose(FALSE);

    panelType_ = host_.CurrentPanelType();
    if (panelType_ != kInstallPanelEasy && panelType_ != kInstallPanelCustom &&
        panelType_ != kInstallPanelDriver) {
        host_.EnableClose(TRUE);
        return kInstallNextNone;
    }
    std::string progress = panelType_ == kInstallPanelDriver ? "Install.DriverInstall" : "Install";
    BOOL hidForNoSW = FALSE;
    // With skip set, the progress panel is not even tried.
    if (skip || !host_.OpenProgressPanel(progress)) {
        if (!skip)
            TraceLV1(
                "%s the progress section [%s] is missing or cannot be opened: nothing is "
                "installed and the finish panel opens",
                kInstall, progress.c_str());
        SummaryRunStarted({});
        // The plain code is still merged with carried_: a carried 2 opens the "Reboot" section
        // although nothing was installed.
        ActionID next = OpenFinish(kFinishPlain);
        if (next != kInstallNextNone)
            return next;
        host_.EnableClose(TRUE);
        return kInstallNextNone;
    }
    SetInstallPanelOpen(TRUE);
    if (host_.Option(kOptionNoSW)) {
        host_.ShowMainWindow(FALSE);
        hidForNoSW = TRUE;
    }

    // The install list: the checked lines (or the one named), in the
    // software order when the panel has one.
    std::vector<CInstallLine> lines;
    for (const CInstallLine& line : host_.CallerLines()) {
        // A named target is taken even if its line is not checked; without a target the check
        // marks decide.
        if (target != 0 ? line.Action == target : line.Checked != FALSE)
            lines.push_back(line);
    }
    std::vector<long> orders;
    bool ordered = !lines.empty();
    for (const CInstallLine& line : lines) {
        long order = 0;
        // One line without an order is enough to keep the whole list in panel order. The loop goes
        // on regardless, so orders stays as long as lines.
        if (!host_.SoftwareOrder(line, order))
            ordered = false;
        orders.push_back(order);
    }
    if (ordered) {
        for (size_t i = 0; i < lines.size(); ++i)
            TraceLV4("ActionID=%ld Order=%ld", static_cast<long>(lines[i].Action), orders[i]);
        std::vector<CInstallLine> sorted;
        std::vector<long> sortedOrders;
        for (size_t i : SortedByOrder(orders)) {
            sorted.push_back(lines[i]);
            sortedOrders.push_back(orders[i]);
        }
        lines.swap(sorted);
        for (size_t i = 0; i < lines.size(); ++i)
            TraceLV4("ActionID=%ld Order=%ld", static_cast<long>(lines[i].Action), sortedOrders[i]);
    }
    {
        // Must follow the sorting, since entries_ and lines share their indexes from here on.
        // running_ is set under the same lock, so CanReboot cannot see a running list with old
        // entries.
        sys::LockGuard guard(lock_);
        entries_.clear();
        for (const CInstallLine& line : lines) {
            Entry entry;
            entry.Flags = line.ControlFlag;
            entry.Group = line.EntryFlags;
            entries_.push_back(entry);
        }
        running_ = TRUE;
    }
    SummaryRunStarted(lines);
    // Lines the caller left out count as a failure, so the failure panel is tried even if the
    // entries that run succeed.
    if (host_.CallerLeftOutLines())
        runFailed_ = TRUE;
    host_.BuildStatusList(lines);
    host_.AnnouncePanelChange();
    host_.ReleaseDialogLock();
    for (const CInstallLine& line : lines) {
        if (line.Visible) {
            host_.UpdateStatusWindow(line);
            break;
        }
    }

    ActionID captured = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        const CInstallLine& line = lines[i];
        // A quit asked for while the entry before ran: nothing more starts.
        if (host_.StopRequested())
            return Stopped(i);
        if (summary_ != nullptr)
            summary_->EntryStarted(i);
        std::string outcome = "done";
        int endState = 0;
        host_.ClearAllActionMessage();
        if (line.Visible)
            host_.UpdateStatusWindow(line);
        // A skipped entry holds LeadingDone at the entries before it. With entry 0 done, 1 skipped
        // and 2 done, the rules still judge the group of entry 0.
        if ((line.ControlFlag & kFlagDeviceSetup) != 0 && host_.TakeDeviceopSkip()) {
            // Skipped: nothing runs, the entry stays not done.
            TraceLV3("%s Deviceop skipped", kInstall);
            outcome = "skipped";
        } else if (!RunSoftware(lines, i, captured, endState)) {
            TraceLV1("%s ActionID = 0x%08lX names no software action: the entry cannot run",
                     kInstall, static_cast<unsigned long>(line.Action));
            host_.ShowConfigurationError();
            outcome = "not-software";
            runFailed_ = TRUE;
        }
        // Reported before the checks that may leave the loop, so an entry that was started is also
        // ended in the summary.
        if (summary_ != nullptr)
            summary_->EntryEnded(i, outcome, endState);
        std::vector<Entry> snapshot;
        {
            sys::LockGuard guard(lock_);
            // Once current_ is gone, a late report can no longer change a status. The copy lets
            // the rules below work without the lock.
            current_.reset();
            snapshot = entries_;
        }
        // A quit outranks a missing medium and a restart that the entry asked for.
        if (host_.StopRequested())
            return Stopped(i + 1);
        if (host_.MediumGone()) {
            TraceLV1("%s the medium is missing: the installation stops after %lu entries", kInstall,
                     static_cast<unsigned long>(i + 1));
            runFailed_ = TRUE;
            // Leaves only the loop; the finish below still runs and, with runFailed_ set, tries
            // the failure panel first.
            break;
        }
        // Either option turns both rules off, so the entries run on. With immediate reboot the
        // restart is decided once after the loop, with prevent reboot not at all.
        if (!host_.Option(kOptionImmediateReboot) && !host_.Option(kOptionPreventReboot)) {
            // Has to come before the stop rule: a session end status with flag 0x02 satisfies
            // both, and stopping first would open a finish panel instead of restarting.
            if (RebootRuleHolds(snapshot)) {
                host_.SetRebootRequested();
                SetRunning(FALSE);
                return kInstallNextReboot;
            }
            if (StopRuleHolds(snapshot))
                break;
        }
        // The user left the installation from the time-out wait; the caller gets the action to
        // carry out and no finish panel opens.
        if (captured != 0) {
            SetRunning(FALSE);
            SetInstallPanelOpen(FALSE);
            return captured;
        }
        if (host_.HasMainWindow())
            host_.BringToFront();
    }

    std::vector<Entry> snapshot;
    {
        sys::LockGuard guard(lock_);
        snapshot = entries_;
        entries_.clear();
        running_ = FALSE;
    }
    if (host_.Option(kOptionImmediateReboot) && !host_.Option(kOptionPreventReboot) &&
        ImmediateRebootHolds(snapshot)) {
        host_.SetRebootRequested();
        return kInstallNextReboot;
    }
    int runStatus = RunStatus(snapshot);
    // Set here as well as in OpenFinish, because an immediate finish returns without getting
    // there.
    lastRunStatus_ = runStatus;
    if (host_.Option(kOptionImmediateFinish))
        return kInstallNextQuit;
    ActionID next = OpenFinish(runStatus);
    if (next != kInstallNextNone)
        return next;
    host_.EnableClose(TRUE);
    // Shows the window only if it was hidden after the progress panel opened.
    if (hidForNoSW)
        host_.ShowMainWindow(TRUE);
    return kInstallNextNone;
}

void CInstallRunner::SetRunning(BOOL running)
{
    sys::LockGuard guard(lock_);
    running_ = running;
}

void CInstallRunner::SetInstallPanelOpen(BOOL open)
{
    sys::LockGuard guard(lock_);
    installPanelOpen_ = open;
}

BOOL CInstallRunner::IsRunning()
{
    sys::LockGuard guard(lock_);
    return running_;
}

BOOL CInstallRunner::InstallPanelOpen()
{
    sys::LockGuard guard(lock_);
    return installPanelOpen_;
}

// Pairs with EndProgramWait. Clearing the report here keeps one from an earlier wait from counting
// for this program.
void CInstallRunner::BeginProgramWait(BOOL exec)
{
    sys::LockGuard guard(lock_);
    execWaiting_ = exec;
    finishNowReported_ = FALSE;
}

// Reading and clearing happen under one lock, so a report is handed out once and none slips in
// between.
BOOL CInstallRunner::EndProgramWait()
{
    sys::LockGuard guard(lock_);
    BOOL reported = finishNowReported_;
    execWaiting_ = FALSE;
    finishNowReported_ = FALSE;
    return reported;
}

void CInstallRunner::SetCurrentInstallResult(long code)
{
    ActionID post = 0;
    {
        sys::LockGuard guard(lock_);
        // Tested before current_, so a waiting program that belongs to no software can report too.
        if (code == installrules::kStatusFinishImmediately && execWaiting_)
            finishNowReported_ = TRUE;
        if (!current_)
            return;
        // The connected panel is posted at most once for each software, however often code 101
        // arrives, and only for device setup.
        if (code == installrules::kStatusConnected && current_->ConnectedPanelAction != 0 &&
            !current_->ConnectedPanelPosted &&
            (current_->Flags & installrules::kFlagDeviceSetup) != 0) {
            post = current_->ConnectedPanelAction;
            current_->ConnectedPanelPosted = TRUE;
        }
        // The last report wins. Code 101 is stored as well, after the panel action has been noted.
        current_->InstallState = installrules::ReportedStatus(current_->Flags, code);
    }
    // Posting waits until the lock is released, so the host is not called while it is held.
    if (post != 0) {
        host_.PostAction(post, 0);
        TraceLV3("%s ConnectedPanelAction is Running [%lu]", "CSetupDoc::SetCurrentInstallResult()",
                 static_cast<unsigned long>(post));
    }
}

BOOL CInstallRunner::CanReboot()
{
    return CanReboot(host_.Option(kOptionNoRebootDeny), host_.Option(kOptionPreventReboot));
}

BOOL CInstallRunner::CanReboot(BOOL noRebootDeny, BOOL preventReboot)
{
    installrules::SessionEndFacts facts;
    std::vector<installrules::Entry> entries;
    {
        // All facts and the entries are copied under one lock, so the rule judges a single moment
        // and not a mix of two entries.
        sys::LockGuard guard(lock_);
        facts.InstallPanelOpen = installPanelOpen_ != FALSE;
        facts.PanelHasDescription = panelHasDescription_ != FALSE;
        // The list counts only while running_ is set; a run that ends for a restart leaves
        // entries_ filled but clears running_.
        facts.HasInstallList = running_ != FALSE;
        facts.HasCurrentSoftware = current_ != nullptr;
        if (current_) {
            facts.CurrentIndex = current_->Index;
            facts.CurrentFlags = current_->Flags;
            facts.LastProgramStarted = current_->LastProgramStarted != FALSE;
            facts.IsLastSoftware = current_->IsLastSoftware != FALSE;
        }
        entries = entries_;
    }
    facts.NoRebootDeny = noRebootDeny != FALSE;
    facts.PreventReboot = preventReboot != FALSE;
    BOOL answer = installrules::CanReboot(facts, entries) ? TRUE : FALSE;
    TraceLV3("%s CanReboot = %ld", "CSetupDoc::CanReboot()", static_cast<long>(answer));
    return answer;
}

BOOL CInstallRunner::QueryEndSession()
{
    return QueryEndSession(host_.Option(kOptionNoRebootDeny), host_.Option(kOptionPreventReboot));
}

BOOL CInstallRunner::QueryEndSession(BOOL noRebootDeny, BOOL preventReboot)
{
    // CanReboot takes lock_ itself, so it is asked before the guard. The software may have ended
    // in between, hence the test of current_.
    BOOL answer = CanReboot(noRebootDeny, preventReboot);
    sys::LockGuard guard(lock_);
    // Both answers are recorded in place of the earlier state. Even a refusal, status 6, can
    // restart the machine later, through RebootRuleHolds when the entry has flag 0x02.
    if (current_)
        current_->InstallState = answer ? installrules::kStatusSessionEndAllowed
                                        : installrules::kStatusSessionEndRefused;
    return answer;
}

BOOL CInstallRunner::HasCurrentSoftware()
{
    sys::LockGuard guard(lock_);
    return current_ != nullptr;
}

// Hands out a copy, so the caller can read several fields of the same software without the lock.
// With no current software the fields have their defaults.
CCurrentSoftware CInstallRunner::CurrentSnapshot()
{
    sys::LockGuard guard(lock_);
    return current_ ? *current_ : CCurrentSoftware();
}

// Stores the status as given, without the flag check that ReportedStatus makes for code 2.
void CInstallRunner::SetInstallState(int status)
{
    sys::LockGuard guard(lock_);
    if (current_)
        current_->InstallState = status;
}

// Until this is called, CanReboot refuses the session end for a listed software while the panel is
// open, unless an earlier test allows it. RunSoftware clears the mark on each try.
void CInstallRunner::SetLastProgramStarted()
{
    sys::LockGuard guard(lock_);
    if (current_)
        current_->LastProgramStarted = TRUE;
}

// Has to be called before Execute returns to RunSoftware, which then turns the mark into
// runFailed_.
void CInstallRunner::SetCurrentFailed()
{
    sys::LockGuard guard(lock_);
    if (current_)
        current_->Failed = TRUE;
}

// The action lives in current_, so it survives a retry but is dropped when the entry ends.
void CInstallRunner::SetCarryOverAction(ActionID action)
{
    sys::LockGuard guard(lock_);
    if (current_)
        current_->CarryOverAction = action;
}

ActionID CInstallRunner::CarryOverAction()
{
    sys::LockGuard guard(lock_);
    return current_ ? current_->CarryOverAction : 0;
}

// 0 can mean either no current software or one without flags; HasCurrentSoftware tells them apart.
unsigned long CInstallRunner::CurrentFlags()
{
    sys::LockGuard guard(lock_);
    return current_ ? current_->Flags : 0;
}
