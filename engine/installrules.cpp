/*
 * Judges an install list from its entries' statuses and flags, and reads what a program's exit
 * code means. The list rules start from LeadingDone: the last entry of the unbroken done stretch
 * picks the group, IsGroupComplete checks that group, and DecidingEntry picks the entry that the
 * reboot and stop rules read. RunStatus turns the statuses into a finish code, CombineFinishStatus
 * merges it with the carried one, and FinishSections names the sections to try. The exit code part
 * maps a code and its control flag to an outcome, and tells separately whether the entry failed.
 */
#include "engine/installrules.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "system/textformat.h"

namespace installrules {

namespace {

// Groups are bit masks, so one common bit is enough: 1 and 3 share, 1 and 2 do not. Group 0 shares
// with nothing, itself included.
bool SharesGroup(const Entry& a, const Entry& b) { return (a.Group & b.Group) != 0; }

bool IsRebootishStatus(int status)
{
    return status == kStatusFinishImmediately || status == kStatusSessionEndRefused ||
           status == kStatusSessionEndAllowed || status == kStatusRebootNeeded ||
           status == kStatusInstMsiReboot;
}

// The entry's own flag asks for what its status reports.
bool FlagMatchesStatus(const Entry& entry)
{
    switch (entry.Status) {
    case kStatusFinishImmediately: return (entry.Flags & kFlagFinishImmediately) != 0;
    case kStatusInstMsiReboot: return (entry.Flags & kFlagInstallerResult) != 0;
    case kStatusSessionEndRefused:
    case kStatusSessionEndAllowed: return (entry.Flags & kFlagRebootAfterGroup) != 0;
    // kStatusRebootNeeded matches no flag, so it shapes the finish code but does not by itself
    // stop or restart the run.
    default: return false;
    }
}

}  // namespace

// Counting stops at the first entry not done, so done entries behind a gap do not count: done,
// skipped, done gives 1.
size_t LeadingDone(const std::vector<Entry>& entries)
{
    size_t count = 0;
    while (count < entries.size() && entries[count].Done)
        ++count;
    return count;
}

bool IsGroupComplete(const std::vector<Entry>& entries)
{
    size_t leading = LeadingDone(entries);
    if (leading == 0)
        return false;
    const Entry& last = entries[leading - 1];
    if (last.Group == 0)
        return true;
    // Walks the whole list, since members of the group may still wait behind the leading part.
    // With groups 1, 2, 1 and two entries done, only group 2 is asked about, and it is complete.
    for (const Entry& other : entries) {
        if (SharesGroup(other, last) && !other.Done)
            return false;
    }
    return true;
}

// Prefers the first member whose flag matches its status, then the last member with a restart or
// finish status, then the last member. In one group with statuses 8, 6, 0, entry 1 decides, with
// or without its flag; with statuses 0, 0, 0 it is entry 2.
int DecidingEntry(const std::vector<Entry>& entries)
{
    size_t leading = LeadingDone(entries);
    if (leading == 0)
        return -1;
    const Entry& last = entries[leading - 1];
    if (last.Group == 0)
        return static_cast<int>(leading - 1);
    int lastWithStatus = -1;
    int lastWalked = -1;
    for (size_t i = 0; i < leading; ++i) {
        if (!SharesGroup(entries[i], last))
            continue;
        lastWalked = static_cast<int>(i);
        if (!IsRebootishStatus(entries[i].Status))
            continue;
        if (FlagMatchesStatus(entries[i]))
            return static_cast<int>(i);
        lastWithStatus = static_cast<int>(i);
    }
    // The last leading entry shares its nonzero group with itself, so lastWalked is set by now and
    // the result is a valid index.
    return lastWithStatus >= 0 ? lastWithStatus : lastWalked;
}

bool RebootRuleHolds(const std::vector<Entry>& entries)
{
    if (!IsGroupComplete(entries))
        return false;
    // A complete group means that at least one entry has run, so DecidingEntry cannot give -1
    // here.
    const Entry& deciding = entries[DecidingEntry(entries)];
    return (deciding.Status == kStatusSessionEndRefused ||
            deciding.Status == kStatusSessionEndAllowed) &&
           (deciding.Flags & kFlagRebootAfterGroup) != 0;
}

bool StopRuleHolds(const std::vector<Entry>& entries)
{
    if (!IsGroupComplete(entries))
        return false;
    const Entry& deciding = entries[DecidingEntry(entries)];
    if (FlagMatchesStatus(deciding))
        return true;
    // This status is not in IsRebootishStatus, so a broken easy install decides only as the last
    // member that ran, and only if no other member left a restart or finish status.
    return deciding.Status == kStatusEasyInstallBroken && (deciding.Flags & kFlagEasyInstall) != 0;
}

bool ImmediateRebootHolds(const std::vector<Entry>& entries)
{
    size_t leading = LeadingDone(entries);
    for (size_t i = 0; i < leading; ++i) {
        // Flags and groups play no part: one leading entry with either status is enough, and a
        // refused session end counts like an allowed one.
        if (entries[i].Status == kStatusSessionEndRefused ||
            entries[i].Status == kStatusSessionEndAllowed)
            return true;
    }
    return false;
}

int FinishCodeOf(int status)
{
    switch (status) {
    case kStatusFinishImmediately: return kFinishImmediate;
    case kStatusSessionEndRefused:
    case kStatusSessionEndAllowed:
    case kStatusRebootNeeded: return kFinishReboot;
    case kStatusInstMsiReboot: return kFinishInstMsi;
    case kStatusEasyInstallBroken: return kFinishBreakEasyInstall;
    default: return kFinishPlain;
    }
}

int RunStatus(const std::vector<Entry>& entries)
{
    size_t leading = LeadingDone(entries);
    if (leading == 0)
        return kFinishPlain;
    const Entry& last = entries[leading - 1];
    int code = FinishCodeOf(last.Status);
    if (last.Group != 0) {
        // The whole group counts, not only what has run; the first entry
        // that ends the run early names the finish.
        for (const Entry& entry : entries) {
            if (!SharesGroup(entry, last))
                continue;
            // A later plain member overwrites kFinishReboot, because only the other codes break
            // the loop. Statuses 8 and 0 in one group leave kFinishPlain here; the loop over the
            // whole list below then finds the 8 and returns kFinishReboot.
            code = FinishCodeOf(entry.Status);
            if (code == kFinishImmediate || code == kFinishInstMsi ||
                code == kFinishBreakEasyInstall)
                break;
        }
    }
    if (code != kFinishPlain)
        return code;
    for (const Entry& entry : entries) {
        int other = FinishCodeOf(entry.Status);
        if (other != kFinishPlain)
            return other;
    }
    return kFinishPlain;
}

// A carried value outside 0 to 2 wins and stays: carried 3 with run status 2 gives 3. A carried 2
// survives only a run status of 0 or 1; with run status 4 the result is 4 and carried drops to 0.
// A carried 0 or 1 has no effect.
long CombineFinishStatus(int runStatus, long& carried)
{
    if (carried < 0 || carried > 2)
        return carried;
    if (carried == 2) {
        if (runStatus == 0 || runStatus == 1)
            return 2;
        carried = 0;
        return runStatus;
    }
    carried = 0;
    return runStatus;
}

FinishPlan FinishSections(const std::string& base, long finishStatus)
{
    const char* suffix = nullptr;
    switch (finishStatus) {
    case kFinishReboot: suffix = "Reboot"; break;
    case kFinishImmediate: suffix = "Immediate"; break;
    case kFinishInstMsi: suffix = "Immediate.InstMsi"; break;
    case kFinishBreakEasyInstall: suffix = "Break.EasyInstall"; break;
    default: break;
    }
    FinishPlan plan;
    // A plain or unknown status has no suffix, so Fallback stays empty and there is no second
    // section to try. Status 4 under "Finish" gives "Finish.Immediate.InstMsi" with "Finish"
    // behind it.
    if (suffix == nullptr) {
        plan.Section = base;
        return plan;
    }
    plan.Section = base + "." + suffix;
    plan.Fallback = base;
    return plan;
}

int StartStatus(unsigned long flags)
{
    return (flags & kFlagStartsNeedingReboot) != 0 ? kStatusRebootNeeded : kStatusNone;
}

int ReportedStatus(unsigned long flags, long code)
{
    // Without its flag, a request to finish at once is weakened to a needed restart: code 2
    // becomes 8. Other codes pass through unchanged.
    if (code == kStatusFinishImmediately)
        return (flags & kFlagFinishImmediately) != 0 ? kStatusFinishImmediately
                                                     : kStatusRebootNeeded;
    return static_cast<int>(code);
}

// Returns indexes rather than values, so the caller can reorder several parallel lists the same
// way: orders 20, 10, 20 give 1, 0, 2.
std::vector<size_t> SortedByOrder(const std::vector<long>& orders)
{
    std::vector<size_t> indexes(orders.size());
    for (size_t i = 0; i < indexes.size(); ++i)
        indexes[i] = i;
    std::stable_sort(indexes.begin(), indexes.end(),
                     [&orders](size_t a, size_t b) { return orders[a] < orders[b]; });
    return indexes;
}

// The order of the tests matters: NoRebootDeny outranks PreventReboot, and both come before
// anything about the list or the current software.
bool CanReboot(const SessionEndFacts& facts, const std::vector<Entry>& entries)
{
    if (!facts.InstallPanelOpen || !facts.PanelHasDescription || facts.NoRebootDeny)
        return true;
    if (facts.PreventReboot)
        return false;
    if (facts.HasCurrentSoftware && (facts.CurrentFlags & kFlagRefuseSessionEnd) != 0)
        return false;
    if (!facts.HasInstallList || !facts.HasCurrentSoftware)
        return true;
    // Keeps the access to entries below in range; an unknown position refuses the session end.
    if (facts.CurrentIndex < 0 || facts.CurrentIndex >= static_cast<int>(entries.size()))
        return false;
    if (!facts.LastProgramStarted)
        return false;
    if (facts.IsLastSoftware)
        return true;
    if ((facts.CurrentFlags & kFlagRebootAfterGroup) == 0)
        return false;
    const Entry& current = entries[facts.CurrentIndex];
    // The current entry is left out because it is still running and so not done yet; the other
    // members of its group must all be done. A current entry of group 0 has no other members.
    for (size_t i = 0; i < entries.size(); ++i) {
        if (static_cast<int>(i) != facts.CurrentIndex && SharesGroup(entries[i], current) &&
            !entries[i].Done)
            return false;
    }
    return true;
}

WatchAnswer TimeoutAnswer(WatchedKind kind, bool jumpLeavesInstallation)
{
    WatchAnswer answer;
    switch (kind) {
    case kWatchJump:
        // A jump that stays within the installation leaves the answer at 0, so the wait goes on.
        if (jumpLeavesInstallation) {
            answer.Answer = 1;
            answer.Capture = true;
        }
        break;
    case kWatchQuit:
        answer.Answer = 1;
        answer.Capture = true;
        break;
    case kWatchReboot:
        answer.Answer = 1;
        answer.Capture = true;
        answer.RequestReboot = true;
        break;
    case kWatchRetry: answer.Answer = 2; break;
    case kWatchProceed: answer.Answer = 3; break;
    default: break;
    }
    return answer;
}

int DiagnosisAnswer(WatchedKind kind)
{
    switch (kind) {
    case kWatchQuit:
    case kWatchReboot: return 5;
    case kWatchRetry: return 2;
    default: return 0;
    }
}

CheckOutcome RunCheckItems(const std::vector<CheckItem>& items,
                           const std::function<int(size_t)>& test)
{
    CheckOutcome outcome;
    for (size_t i = 0; i < items.size(); ++i) {
        outcome.Tested.push_back(i);
        bool last = i + 1 == items.size();
        // A group is a stretch of neighbouring items with the same number; the same number further
        // down starts a new group.
        bool groupEnds = last || items[i + 1].Group != items[i].Group;
        if (test(i) == 2) {
            if (outcome.FailItem < 0)
                outcome.FailItem = static_cast<int>(i);
            outcome.Failed.push_back(i);
            // Group 0 items stand alone, so a failure there ends the test even if the next item is
            // also 0.
            if (items[i].Group == 0 || groupEnds)
                break;
        } else if (outcome.FailItem >= 0 && groupEnds) {
            // The rest of a failed group has now been tested. Groups 1, 1, 2 with results 2, 1
            // test items 0 and 1 and never reach item 2.
            break;
        }
    }
    return outcome;
}

}  // namespace installrules

namespace exitcodes {

namespace {

const char kExecute[] = "CSetupDoc::Execute()";

void Add(ExitOutcome& outcome, int level, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

void Add(ExitOutcome& outcome, int level, const char* format, ...)
{
    char text[256];
    va_list args;
    va_start(args, format);
    sys::FormatTextV(text, sizeof text, format, args);
    va_end(args);
    outcome.Trace.push_back({level, text});
}

// The flag is needed beside the value because kStatusNone is 0 and is itself a status that can be
// set.
void SetStatus(ExitOutcome& outcome, int status)
{
    outcome.SetStatus = true;
    outcome.Status = status;
}

}  // namespace

// The flag blocks are independent, so one code can pass through several of them, and a status set
// by a later block replaces an earlier one.
ExitOutcome InterpretExitCode(const ExitInput& input)
{
    using namespace installrules;
    ExitOutcome outcome;
    unsigned long code = input.ExitCode;
    bool software = input.Kind == kKindSoftware;

    if (!input.Cancelled) {
        if (!input.Started) {
            if (code == kCodeNoAssociation)
                outcome.ShowOpenWith = true;
            else
                outcome.ShowConfigError = true;
        }
        // Applies to started programs too: a program that itself exits with 2 also skips the
        // medium check.
        if (software && code != kCodeFileNotFound)
            outcome.CheckMedium = true;
    }

    if (software && (input.ControlFlag & kFlagInstallerResult) != 0) {
        if (code == kCodeSuccess) {
            Add(outcome, 2, "%s The operation completed successfully.", kExecute);
        } else if (code == kCodeRebootRequired) {
            SetStatus(outcome, kStatusInstMsiReboot);
            Add(outcome, 2,
                "%s The requested operation is successful.  Changes will not be effective "
                "until the system is rebooted.",
                kExecute);
        } else if (code == kCodeWrongOS) {
            Add(outcome, 1, "%s Wrong OS or OS version for application", kExecute);
        } else {
            Add(outcome, 1, "%s Unknown ExitCode = %lu(0x%08lX)", kExecute, code, code);
        }
    }

    if ((input.ControlFlag & kFlagInstallerResult) != 0 && code == kCodeRebootRequired &&
        (input.Kind == kKindExec || input.Kind == kKindHide || input.Kind == kKindQuit))
        outcome.ResultRestart = true;

    if (software && (input.ControlFlag & kFlagEasyInstall) != 0) {
        Add(outcome, 2, "OXTAN Easy Install Application. ExitCode=0x%08lX", code);
        if (code == kCodeEasyRebootNeeded)
            SetStatus(outcome, kStatusRebootNeeded);
        else if (code == kCodeEasyBroken)
            SetStatus(outcome, kStatusEasyInstallBroken);
    }

    if (software && (input.ControlFlag & kFlagDeviceSetup) != 0) {
        Add(outcome, 3, "Deviceop Application. ExitCode=0x%08lX", code);
        // Code 1 is a time-out. A carry-over action takes the place of the time-out status, so
        // kStatusTimeout is set only without one.
        if (code == 1) {
            if (input.HasCarryOver) {
                Add(outcome, 3,
                    "timeout was carried out but user does want 'not connect and proceed'.");
                outcome.RunCarryOver = true;
            } else {
                SetStatus(outcome, kStatusTimeout);
            }
        } else if (code == 2) {
            if (input.HasCarryOver) {
                Add(outcome, 3, "%s Carry over action is executed.", kExecute);
                outcome.RunCarryOver = true;
            }
        } else {
            // Any other code resets the status, including one set by the blocks above.
            SetStatus(outcome, kStatusNone);
        }
        outcome.ClearBusy = true;
    }
    return outcome;
}

bool IsFailure(const ExitInput& input)
{
    using namespace installrules;
    if (input.Kind != kKindSoftware || input.Cancelled)
        return false;
    if (!input.Started)
        return true;
    unsigned long code = input.ExitCode;
    bool easy = (input.ControlFlag & kFlagEasyInstall) != 0;
    // Must come before the crash test: -1 and -2 as unsigned values lie above 0xC0000000 and would
    // be taken for exceptions.
    if (easy && (code == kCodeEasyRebootNeeded || code == kCodeEasyBroken))
        return false;
    // Exception statuses: the process died of a fault.
    if (code >= 0xC0000000UL)
        return true;
    // Only with this flag is a code below the exception range judged. kCodeWrongOS, 0x800401FA, is
    // below it and so fails the entry only here.
    if ((input.ControlFlag & kFlagInstallerResult) != 0)
        return code != kCodeSuccess && code != kCodeRebootRequired && code != kCodeRestartStarted;
    return false;
}

}  // namespace exitcodes
