/*
 * Works out the decisions of an installation run from plain values and keeps no state between
 * calls. The last of the leading done entries picks the group: IsGroupComplete tells whether that
 * group is through, and DecidingEntry picks the entry whose status and flags RebootRuleHolds and
 * StopRuleHolds then judge. At the end of a run, RunStatus gives a finish code,
 * CombineFinishStatus merges it with the carried status, and FinishSections turns the result into
 * section names. Separate functions answer session-end, time-out and panel-check questions from
 * their arguments.
 */
#include "engine/installrules.h"

#include <algorithm>

namespace installrules {

namespace {

// Groups are bit masks: 3 shares with both 1 and 2, while 1 and 2 share nothing. Mask 0 shares
// with nothing, not even itself.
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
    // kStatusRebootNeeded has no case here, so it never matches a flag, although IsRebootishStatus
    // accepts it.
    switch (entry.Status) {
    case kStatusFinishImmediately: return (entry.Flags & kFlagFinishImmediately) != 0;
    case kStatusInstMsiReboot: return (entry.Flags & kFlagInstallerResult) != 0;
    case kStatusSessionEndRefused:
    case kStatusSessionEndAllowed: return (entry.Flags & kFlagRebootAfterGroup) != 0;
    default: return false;
    }
}

}  // namespace

size_t LeadingDone(const std::vector<Entry>& entries)
{
    size_t count = 0;
    // Stops at the first entry not done: Done values true, false, true give 1.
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
    // Searches the whole list, because members of the group may stand behind the leading entries.
    for (const Entry& other : entries) {
        if (SharesGroup(other, last) && !other.Done)
            return false;
    }
    return true;
}

int DecidingEntry(const std::vector<Entry>& entries)
{
    size_t leading = LeadingDone(entries);
    if (leading == 0)
        return -1;
    const Entry& last = entries[leading - 1];
    if (last.Group == 0)
        return static_cast<int>(leading - 1);
    // Within the group, the first entry whose flag matches its status wins at once, else the last
    // one with a rebootish status, else the last member. In one group, statuses 8, 7, 0 give index
    // 1 with or without its flag; statuses 0, 0, 0 give index 2.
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
    // lastWalked cannot be -1 here: last has a nonzero mask, so the loop has met at least that
    // entry.
    return lastWithStatus >= 0 ? lastWithStatus : lastWalked;
}

bool RebootRuleHolds(const std::vector<Entry>& entries)
{
    if (!IsGroupComplete(entries))
        return false;
    // IsGroupComplete is false when nothing has run, so the -1 of DecidingEntry never becomes an
    // index here.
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
    // Also true whenever RebootRuleHolds is, so a caller that tells the two apart must ask that
    // one first.
    if (FlagMatchesStatus(deciding))
        return true;
    // This status is not rebootish, so within a shared group it decides only from the last member
    // run, and only if no member has a rebootish status.
    return deciding.Status == kStatusEasyInstallBroken && (deciding.Flags & kFlagEasyInstall) != 0;
}

bool ImmediateRebootHolds(const std::vector<Entry>& entries)
{
    size_t leading = LeadingDone(entries);
    for (size_t i = 0; i < leading; ++i) {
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
            // Each member overwrites the code, so a reboot code lasts only until the next member.
            // Statuses 8, 0 leave kFinishPlain here, and the scan below then finds the 8 and
            // returns kFinishReboot; statuses 2, 8 stop at once with kFinishImmediate.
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

long CombineFinishStatus(int runStatus, long& carried)
{
    // A carried status outside 0 to 2 overrules the run and stays carried: carried 5 with run
    // status 3 gives 5.
    if (carried < 0 || carried > 2)
        return carried;
    // A carried 2 outlasts only a plain run; run status 3 returns 3 and clears it.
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
    // Plain and unknown statuses use the bare base; the empty Fallback tells the caller there is
    // no second section to try.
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
    // Without its flag, code 2 becomes 8, which leads to the reboot finish instead of the
    // immediate one.
    if (code == kStatusFinishImmediately)
        return (flags & kFlagFinishImmediately) != 0 ? kStatusFinishImmediately
                                                     : kStatusRebootNeeded;
    return static_cast<int>(code);
}

std::vector<size_t> SortedByOrder(const std::vector<long>& orders)
{
    std::vector<size_t> indexes(orders.size());
    for (size_t i = 0; i < indexes.size(); ++i)
        indexes[i] = i;
    // Orders 5, 1, 5 give indexes 1, 0, 2.
    std::stable_sort(indexes.begin(), indexes.end(),
                     [&orders](size_t a, size_t b) { return orders[a] < orders[b]; });
    return indexes;
}

bool CanReboot(const SessionEndFacts& facts, const std::vector<Entry>& entries)
{
    // The first check that applies gives the answer, so PreventReboot counts only while a
    // described install panel is open and NoRebootDeny is off.
    if (!facts.InstallPanelOpen || !facts.PanelHasDescription || facts.NoRebootDeny)
        return true;
    if (facts.PreventReboot)
        return false;
    if (facts.HasCurrentSoftware && (facts.CurrentFlags & kFlagRefuseSessionEnd) != 0)
        return false;
    if (!facts.HasInstallList || !facts.HasCurrentSoftware)
        return true;
    // Also guards the indexing of entries below.
    if (facts.CurrentIndex < 0 || facts.CurrentIndex >= static_cast<int>(entries.size()))
        return false;
    if (!facts.LastProgramStarted)
        return false;
    if (facts.IsLastSoftware)
        return true;
    // Other software still waits from here on, so the entry must carry the flag and the rest of
    // its group must be done.
    if ((facts.CurrentFlags & kFlagRebootAfterGroup) == 0)
        return false;
    const Entry& current = entries[facts.CurrentIndex];
    for (size_t i = 0; i < entries.size(); ++i) {
        // The current entry is left out because the runner marks it done only after its software
        // returns. With group 0 nothing is shared and the loop finds no objection.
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
        // A jump that stays inside the installation keeps the default answer 0, so the wait goes
        // on.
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
        // Testing last first keeps items[i + 1] inside the list. A group is a stretch of
        // neighbours with equal numbers.
        bool groupEnds = last || items[i + 1].Group != items[i].Group;
        if (test(i) == 2) {
            if (outcome.FailItem < 0)
                outcome.FailItem = static_cast<int>(i);
            outcome.Failed.push_back(i);
            // A failure in group 0 ends the tests at once. With groups 1, 1, 2 and item 0 failing,
            // item 1 is still tested and item 2 is not.
            if (items[i].Group == 0 || groupEnds)
                break;
        } else if (outcome.FailItem >= 0 && groupEnds) {
            break;
        }
    }
    return outcome;
}

}  // namespace installrules
