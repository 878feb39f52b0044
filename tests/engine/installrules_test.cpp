/*
 * Checks the rules of an install run without opening panels or starting processes: table rows feed
 * plain values to functions of installrules and exitcodes and compare the answers. The first half
 * covers what follows an entry, which finish code and section come out, when the session may end,
 * and how waits and check items are answered. The second half turns a program's exit code into a
 * status, trace lines and a failure verdict. Status numbers and flag bits join the two: 3010 under
 * 0x20 becomes status 9 there, and status 9 becomes finish code 4 here.
 */
#include "engine/installrules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace installrules;

namespace {

// A list written compactly: one "flags/group/status/done" per entry, e.g.
// {0x02, 1, 7, true}.
typedef std::vector<Entry> List;

// Takes the values in the order the tables write them. A group mask of 0 shares no bit with
// another mask, so such an entry stands alone.
Entry E(unsigned long flags, unsigned long group, int status, bool done)
{
    Entry e;
    e.Flags = flags;
    e.Group = group;
    e.Status = status;
    e.Done = done;
    return e;
}

// One list with the answers of all five rules to it. They stand in one row because they can
// differ: for statuses 8 and 10 in one group, entry 0 decides, yet the run status is 5, taken from
// the 10.
struct RuleCase {
    const char* name;
    List entries;
    bool groupComplete;
    int deciding;
    bool reboot;
    // True in each row where reboot is true, and also for statuses that end the run without a
    // restart, such as 2 with 0x01.
    bool stop;
    int runStatus;
};

// Only the group of the entry that ran last is judged. In it a status with its matching flag
// decides first, as 7 does with 0x02 or 2 with 0x01. Without a match the last entry that has a
// status decides, and without a status the last one walked. With nothing done the index is -1.
TEST(InstallRules, AfterAnEntry)
{
    // Example with three done entries of group 1, statuses 8, 9 and 2, no flags: nothing matches,
    // so the last status decides, index 2. The finish codes are 2, 4 and 3, and the run status
    // takes the first that is 3, 4 or 5, so 4. If the last group gives only the plain code, the
    // other entries are searched as well.
    const RuleCase cases[] = {
        {"nothing run", {E(0, 0, 0, false)}, false, -1, false, false, 1},
        {"empty list", {}, false, -1, false, false, 1},
        {"lone entry, plain", {E(0, 0, 0, true)}, true, 0, false, false, 1},
        {"lone entry 7 with 0x02 reboots and stops",
         {E(0x02, 0, 7, true), E(0, 0, 0, false)},
         true,
         0,
         true,
         true,
         2},
        {"lone entry 6 with 0x02 reboots", {E(0x02, 0, 6, true)}, true, 0, true, true, 2},
        {"7 without 0x02 neither reboots nor stops",
         {E(0, 0, 7, true), E(0, 0, 0, false)},
         true,
         0,
         false,
         false,
         2},
        {"2 with 0x01 stops, finish immediate",
         {E(0x01, 0, 2, true), E(0, 0, 0, false)},
         true,
         0,
         false,
         true,
         3},
        {"2 without 0x01 goes on", {E(0, 0, 2, true), E(0, 0, 0, false)}, true, 0, false, false, 3},
        {"9 with 0x20 stops, InstMsi",
         {E(0x20, 0, 9, true), E(0, 0, 0, false)},
         true,
         0,
         false,
         true,
         4},
        {"10 with 0x200 stops, break",
         {E(0x200, 0, 10, true), E(0, 0, 0, false)},
         true,
         0,
         false,
         true,
         5},
        {"10 without 0x200 goes on",
         {E(0, 0, 10, true), E(0, 0, 0, false)},
         true,
         0,
         false,
         false,
         5},
        {"8 never stops, reboot finish",
         {E(0x10, 0, 8, true), E(0, 0, 0, false)},
         true,
         0,
         false,
         false,
         2},
        // Masks 1 and 3 share bit 1: the reboot waits for the second.
        {"group: first of two asked for reboot",
         {E(0x02, 1, 7, true), E(0, 3, 0, false)},
         false,
         0,
         false,
         false,
         2},
        {"group: both run, first decides",
         {E(0x02, 1, 7, true), E(0, 3, 0, true)},
         true,
         0,
         true,
         true,
         2},
        {"group: entry outside the group is not waited for",
         {E(0x02, 1, 7, true), E(0, 2, 0, false)},
         true,
         0,
         true,
         true,
         2},
        {"group: first matching flag decides over a later status",
         {E(0, 1, 7, true), E(0x01, 1, 2, true)},
         true,
         1,
         false,
         true,
         3},
        {"group: no flag matches, last with a status decides",
         {E(0, 1, 8, true), E(0, 1, 6, true), E(0, 1, 0, true)},
         true,
         1,
         false,
         false,
         2},
        {"group: no status, last walked decides",
         {E(0x02, 1, 0, true), E(0, 1, 0, true)},
         true,
         1,
         false,
         false,
         1},
        {"group: 10 is not a deciding status",
         {E(0, 1, 8, true), E(0x200, 1, 10, true)},
         true,
         0,
         false,
         false,
         5},
        {"group run status stops at the first 3, 4 or 5",
         {E(0, 1, 8, true), E(0, 1, 9, true), E(0, 1, 2, true)},
         true,
         2,
         false,
         false,
         4},
        {"run status of a plain group falls back to any entry",
         {E(0, 0, 9, true), E(0, 1, 0, true)},
         true,
         1,
         false,
         false,
         4},
        {"later not-done entries count for the run status",
         {E(0, 1, 0, true), E(0, 1, 0, true), E(0, 0, 0, false)},
         true,
         1,
         false,
         false,
         1},
    };
    for (const RuleCase& c : cases) {
        EXPECT_EQ(IsGroupComplete(c.entries), c.groupComplete) << c.name;
        EXPECT_EQ(DecidingEntry(c.entries), c.deciding) << c.name;
        EXPECT_EQ(RebootRuleHolds(c.entries), c.reboot) << c.name;
        EXPECT_EQ(StopRuleHolds(c.entries), c.stop) << c.name;
        EXPECT_EQ(RunStatus(c.entries), c.runStatus) << c.name;
    }
}

// Looks at the unbroken stretch of done entries at the start of the list for a 6 or a 7. In the
// third row entry 0 is not done, so the search ends there and the 7 at index 1 does not count.
TEST(InstallRules, ImmediateRebootAfterTheLoop)
{
    struct Case {
        const char* name;
        List entries;
        bool reboot;
    } cases[] = {
        {"7 among the leading done", {E(0, 0, 0, true), E(0, 0, 7, true)}, true},
        {"6 among the leading done", {E(0, 0, 6, true)}, true},
        {"7 after a gap does not count", {E(0, 0, 0, false), E(0, 0, 7, true)}, false},
        {"8 is no session end", {E(0, 0, 8, true)}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ImmediateRebootHolds(c.entries), c.reboot) << c.name;
}

// Several statuses fold into one code: 6, 7 and 8 all give 2. The ones with no finish of their
// own, here 0, 1, 11, 101 and -5, give the plain code 1.
TEST(InstallRules, FinishCodes)
{
    // Paired with codes by position. The loop takes its length from this array, so a status added
    // here needs its code at the same place below.
    const int statuses[] = {0, 1, 2, 6, 7, 8, 9, 10, 11, 101, -5};
    const int codes[] = {1, 1, 3, 2, 2, 2, 4, 5, 1, 1, 1};
    for (size_t i = 0; i < sizeof statuses / sizeof statuses[0]; ++i)
        EXPECT_EQ(FinishCodeOf(statuses[i]), codes[i]) << "status " << statuses[i];
}

// Runs two steps in sequence: the run status is merged with a status carried from before, and the
// result picks the section. A carried 1 is dropped. A carried 2 or 4 wins over a plain run and
// stays, but a carried 2 gives way to run status 3 and is cleared. A carried -1 wins even over run
// status 2.
TEST(InstallRules, CarriedStatusAndFinishSection)
{
    struct Case {
        const char* name;
        int run;
        long carriedBefore;
        long finish;
        long carriedAfter;
        const char* section;
        const char* fallback;
    } cases[] = {
        {"nothing carried, plain", 1, 0, 1, 0, "Finish", ""},
        {"nothing carried, reboot", 2, 0, 2, 0, "Finish.Reboot", "Finish"},
        {"immediate", 3, 0, 3, 0, "Finish.Immediate", "Finish"},
        {"InstMsi", 4, 0, 4, 0, "Finish.Immediate.InstMsi", "Finish"},
        {"break", 5, 0, 5, 0, "Finish.Break.EasyInstall", "Finish"},
        {"carried 1 is cleared", 4, 1, 4, 0, "Finish.Immediate.InstMsi", "Finish"},
        {"carried 2 wins over a plain run and stays", 1, 2, 2, 2, "Finish.Reboot", "Finish"},
        {"carried 2 yields to a run status", 3, 2, 3, 0, "Finish.Immediate", "Finish"},
        {"carried 4 stays and wins", 1, 4, 4, 4, "Finish.Immediate.InstMsi", "Finish"},
        {"carried negative stays and names no suffix", 2, -1, -1, -1, "Finish", ""},
    };
    for (const Case& c : cases) {
        // A copy, because CombineFinishStatus rewrites its second argument: with run 3 and carried
        // 2 it returns 3 and leaves 0 here.
        long carried = c.carriedBefore;
        long finish = CombineFinishStatus(c.run, carried);
        EXPECT_EQ(finish, c.finish) << c.name;
        EXPECT_EQ(carried, c.carriedAfter) << c.name;
        FinishPlan plan = FinishSections("Finish", finish);
        EXPECT_EQ(plan.Section, c.section) << c.name;
        EXPECT_EQ(plan.Fallback, c.fallback) << c.name;
    }
    // The suffix goes onto whatever base name is passed, and the fallback is that same base, not
    // the plain Finish.
    EXPECT_EQ(FinishSections("Finish.DriverInstall", 2).Section, "Finish.DriverInstall.Reboot");
    EXPECT_EQ(FinishSections("Finish.DriverInstall", 2).Fallback, "Finish.DriverInstall");
}

// The starting status comes from the flags alone: 0x10 starts an entry at 8, which leads to a
// restart finish. A reported code passes through unchanged, except that 2 needs flag 0x01 to stay
// 2 and becomes 8 without it.
TEST(InstallRules, StatusesFromFlagsAndReports)
{
    EXPECT_EQ(StartStatus(0x10), 8);
    EXPECT_EQ(StartStatus(0x01 | 0x20), 0);
    struct Case {
        unsigned long flags;
        long code;
        int status;
    } cases[] = {
        {0x01, 2, 2}, {0, 2, 8}, {0x800, 101, 101}, {0, 5, 5}, {0x01, 7, 7}, {0, -3, -3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReportedStatus(c.flags, c.code), c.status)
            << "flags " << c.flags << " code " << c.code;
}

// The result holds positions in the input, not the sorted values: in 30, 10, 20 the smallest is at
// 1, then 2, then 0. Equal orders must keep their input sequence, which an unstable sort would not
// promise.
TEST(InstallRules, SoftwareOrderIsStable)
{
    EXPECT_EQ(SortedByOrder({30, 10, 20}), (std::vector<size_t>{1, 2, 0}));
    EXPECT_EQ(SortedByOrder({5, 1, 5, 1}), (std::vector<size_t>{1, 3, 0, 2}));
    EXPECT_TRUE(SortedByOrder({}).empty());
}

// Facts that mean no installation is going on answer true. An option or flag that refuses, an
// entry not found in the list, or a last program not yet started answers false.
TEST(InstallRules, SessionEnd)
{
    // The starting point of each row: a run in progress with its last program started. Unchanged,
    // it answers false in the last row.
    SessionEndFacts running;
    running.InstallPanelOpen = true;
    running.PanelHasDescription = true;
    running.HasInstallList = true;
    running.HasCurrentSoftware = true;
    running.CurrentIndex = 0;
    running.LastProgramStarted = true;
    List group = {E(0x02, 1, 0, false), E(0, 1, 0, false)};
    List groupRest = {E(0x02, 1, 0, false), E(0, 1, 0, true)};

    struct Case {
        const char* name;
        SessionEndFacts facts;
        List entries;
        bool answer;
    };
    std::vector<Case> cases;
    // Changes a copy of the starting facts, so no row sees what another one changed. The change
    // parameter is auto because each lambda has a type of its own.
    auto with = [&](const char* name, bool answer, List entries, auto change) {
        SessionEndFacts facts = running;
        change(facts);
        cases.push_back({name, facts, entries, answer});
    };
    with("no install panel", true, group, [](SessionEndFacts& f) { f.InstallPanelOpen = false; });
    with("panel without description", true, group,
         [](SessionEndFacts& f) { f.PanelHasDescription = false; });
    with("NOREBOOTDENY", true, group, [](SessionEndFacts& f) { f.NoRebootDeny = true; });
    // IsLastSoftware is set as well, which alone would answer true. The false answer therefore has
    // to come from PreventReboot.
    with("PREVENTREBOOT", false, group, [](SessionEndFacts& f) {
        f.PreventReboot = true;
        f.IsLastSoftware = true;
    });
    with("flag 0x100", false, group, [](SessionEndFacts& f) {
        f.CurrentFlags = 0x100;
        f.IsLastSoftware = true;
    });
    with("no install list", true, group, [](SessionEndFacts& f) { f.HasInstallList = false; });
    with("no current software", true, group,
         [](SessionEndFacts& f) { f.HasCurrentSoftware = false; });
    // An index of -1 refuses, unlike a missing list or no current software, which both allow the
    // end.
    with("software not in the list", false, group, [](SessionEndFacts& f) { f.CurrentIndex = -1; });
    with("last program not started", false, group, [](SessionEndFacts& f) {
        f.LastProgramStarted = false;
        f.IsLastSoftware = true;
    });
    with("last software of the run", true, group,
         [](SessionEndFacts& f) { f.IsLastSoftware = true; });
    // Flag 0x02 allows the end before the last software, but only when the rest of the group is
    // done. The current entry's own done mark is not waited for, as the next row shows.
    with("0x02, rest of the group pending", false, group,
         [](SessionEndFacts& f) { f.CurrentFlags = 0x02; });
    with("0x02, rest of the group done", true, groupRest,
         [](SessionEndFacts& f) { f.CurrentFlags = 0x02; });
    with("no 0x02, not last", false, groupRest, [](SessionEndFacts&) {});
    for (const Case& c : cases)
        EXPECT_EQ(CanReboot(c.facts, c.entries), c.answer) << c.name;
}

// The same kind is read in two ways, for a wait that timed out and for a diagnosis, and the
// answers need not agree: proceed gives 3 and 0, retry gives 2 both times.
TEST(InstallRules, WaitAnswers)
{
    struct Case {
        const char* name;
        WatchedKind kind;
        bool leaves;
        int timeout;
        bool capture;
        bool reboot;
        int diagnosis;
    } cases[] = {
        {"jump out of the installation", kWatchJump, true, 1, true, false, 0},
        {"jump within", kWatchJump, false, 0, false, false, 0},
        {"quit", kWatchQuit, false, 1, true, false, 5},
        {"reboot", kWatchReboot, false, 1, true, true, 5},
        {"retry", kWatchRetry, false, 2, false, false, 2},
        {"proceed", kWatchProceed, false, 3, false, false, 0},
        {"other", kWatchOther, false, 0, false, false, 0},
    };
    for (const Case& c : cases) {
        WatchAnswer a = TimeoutAnswer(c.kind, c.leaves);
        EXPECT_EQ(a.Answer, c.timeout) << c.name;
        EXPECT_EQ(a.Capture, c.capture) << c.name;
        EXPECT_EQ(a.RequestReboot, c.reboot) << c.name;
        EXPECT_EQ(DiagnosisAnswer(c.kind), c.diagnosis) << c.name;
    }
}

// Testing goes on until a group with a failure is through. With groups 1, 1, 0 and results 2, 1,
// 1, item 0 fails, item 1 is still tested because it shares the group, and item 2 is not reached.
// FailItem names the first failure even when there are more.
TEST(InstallRules, CheckItemsOfAPanelDiagnosis)
{
    struct Case {
        const char* name;
        std::vector<long> groups;
        // What the callback answers for each item: 1 passes, 2 fails, and 0 counts as passed. It
        // is indexed unchecked, so it needs as many values as groups.
        std::vector<int> results;
        int failItem;
        std::vector<size_t> failed;
        std::vector<size_t> tested;
    } cases[] = {
        {"no items", {}, {}, -1, {}, {}},
        {"all pass", {0, 0}, {1, 1}, -1, {}, {0, 1}},
        {"undetermined passes", {0}, {0}, -1, {}, {0}},
        {"ungrouped failure stops", {0, 0}, {2, 2}, 0, {0}, {0}},
        {"group 1,1,0: first fails, second still tested", {1, 1, 0}, {2, 1, 1}, 0, {0}, {0, 1}},
        {"group 1,1,0: both fail, both reported", {1, 1, 0}, {2, 2, 1}, 0, {0, 1}, {0, 1}},
        {"later group fails", {0, 2, 2}, {1, 1, 2}, 2, {2}, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        std::vector<CheckItem> items;
        for (long g : c.groups) {
            CheckItem item;
            item.Group = g;
            items.push_back(item);
        }
        CheckOutcome out = RunCheckItems(items, [&](size_t i) { return c.results[i]; });
        EXPECT_EQ(out.FailItem, c.failItem) << c.name;
        EXPECT_EQ(out.Failed, c.failed) << c.name;
        EXPECT_EQ(out.Tested, c.tested) << c.name;
    }
}

}  // namespace

using namespace exitcodes;

namespace {

// Joins the trace into one string, so that level, text and order are compared together; no trace
// gives an empty string.
std::string Lines(const ExitOutcome& outcome)
{
    std::string out;
    for (const TraceLine& line : outcome.Trace)
        out += "LV" + std::to_string(line.Level) + ": " + line.Text + "\n";
    return out;
}

// "-" for no status change.
std::string StatusOf(const ExitOutcome& outcome)
{
    // Status is read only when SetStatus holds. A status set to 0 thus shows as 0 and not as a
    // dash, which the row for device setup code 7 depends on.
    return outcome.SetStatus ? std::to_string(outcome.Status) : "-";
}

// The same code means different things by kind and flags. 3010 with 0x20 sets status 9 for
// software, but the restart result for EXEC, HIDE and QUIT. Under 0x800 code 1 sets 11, or runs
// the carry-over action and sets no status if there is one. When the program did not start, the
// code is a launch error: 1155 leads to open-with, 2 and 5 to a configuration error, and a
// cancelled start shows nothing.
TEST(ExitCodes, Table)
{
    struct Case {
        const char* name;
        ProgramKind kind;
        unsigned long flags;
        unsigned long code;
        bool started;
        bool cancelled;
        bool carryOver;
        const char* status;
        bool restartResult;
        bool runCarryOver;
        bool openWith;
        bool configError;
        bool checkMedium;
        // The sequence counts. With 0x20 and 0x200 both set, the installer line comes first, and
        // the easy install reading that follows still sets status 8.
        const char* trace;
    } cases[] = {
        {"plain software, success", kKindSoftware, 0, 0, true, false, false, "-", false, false,
         false, false, true, ""},
        {"installer result 0", kKindSoftware, 0x20, 0, true, false, false, "-", false, false, false,
         false, true, "LV2: CSetupDoc::Execute() The operation completed successfully.\n"},
        {"installer result 3010 gives 9", kKindSoftware, 0x20, 3010, true, false, false, "9", false,
         false, false, false, true,
         "LV2: CSetupDoc::Execute() The requested operation is successful.  Changes will not be "
         "effective until the system is rebooted.\n"},
        {"installer wrong OS", kKindSoftware, 0x20, 0x800401FA, true, false, false, "-", false,
         false, false, false, true,
         "LV1: CSetupDoc::Execute() Wrong OS or OS version for application\n"},
        {"installer unknown code", kKindSoftware, 0x20, 1603, true, false, false, "-", false, false,
         false, false, true, "LV1: CSetupDoc::Execute() Unknown ExitCode = 1603(0x00000643)\n"},
        {"info dialog cancelled: code 2, nothing shown", kKindSoftware, 0x20, 2, false, true, false,
         "-", false, false, false, false, false,
         "LV1: CSetupDoc::Execute() Unknown ExitCode = 2(0x00000002)\n"},
        {"not found: configuration error, no medium check", kKindSoftware, 0, 2, false, false,
         false, "-", false, false, false, true, false, ""},
        {"no association: open-with", kKindExec, 0, 1155, false, false, false, "-", false, false,
         true, false, false, ""},
        {"other launch failure", kKindExec, 0, 5, false, false, false, "-", false, false, false,
         true, false, ""},
        {"EXEC 3010 with 0x20: Result 2", kKindExec, 0x20, 3010, true, false, false, "-", true,
         false, false, false, false, ""},
        {"HIDE 3010 with 0x20: Result 2", kKindHide, 0x20, 3010, true, false, false, "-", true,
         false, false, false, false, ""},
        {"QUIT 3010 with 0x20: Result 2", kKindQuit, 0x20, 3010, true, false, false, "-", true,
         false, false, false, false, ""},
        {"ITEM 3010 with 0x20: nothing", kKindItem, 0x20, 3010, true, false, false, "-", false,
         false, false, false, false, ""},
        {"EXEC 3010 without 0x20: nothing", kKindExec, 0, 3010, true, false, false, "-", false,
         false, false, false, false, ""},
        {"easy install -2 gives 8", kKindSoftware, 0x200, 0xFFFFFFFE, true, false, false, "8",
         false, false, false, false, true,
         "LV2: OXTAN Easy Install Application. ExitCode=0xFFFFFFFE\n"},
        {"easy install -1 gives 10", kKindSoftware, 0x200, 0xFFFFFFFF, true, false, false, "10",
         false, false, false, false, true,
         "LV2: OXTAN Easy Install Application. ExitCode=0xFFFFFFFF\n"},
        {"easy install 0", kKindSoftware, 0x200, 0, true, false, false, "-", false, false, false,
         false, true, "LV2: OXTAN Easy Install Application. ExitCode=0x00000000\n"},
        {"-1 without 0x200 means nothing", kKindSoftware, 0, 0xFFFFFFFF, true, false, false, "-",
         false, false, false, false, true, ""},
        {"device setup 1: time-out", kKindSoftware, 0x800, 1, true, false, false, "11", false,
         false, false, false, true, "LV3: Deviceop Application. ExitCode=0x00000001\n"},
        {"device setup 1 with carry-over", kKindSoftware, 0x800, 1, true, false, true, "-", false,
         true, false, false, true,
         "LV3: Deviceop Application. ExitCode=0x00000001\n"
         "LV3: timeout was carried out but user does want 'not connect and proceed'.\n"},
        {"device setup 2 with carry-over", kKindSoftware, 0x800, 2, true, false, true, "-", false,
         true, false, false, false,
         "LV3: Deviceop Application. ExitCode=0x00000002\n"
         "LV3: CSetupDoc::Execute() Carry over action is executed.\n"},
        {"device setup 2 without carry-over", kKindSoftware, 0x800, 2, true, false, false, "-",
         false, false, false, false, false, "LV3: Deviceop Application. ExitCode=0x00000002\n"},
        {"device setup other code: status 0", kKindSoftware, 0x800, 7, true, false, false, "0",
         false, false, false, false, true, "LV3: Deviceop Application. ExitCode=0x00000007\n"},
        {"1 and 2 without 0x800 mean nothing", kKindSoftware, 0, 1, true, false, true, "-", false,
         false, false, false, true, ""},
        {"installer and easy flags together", kKindSoftware, 0x220, 0xFFFFFFFE, true, false, false,
         "8", false, false, false, false, true,
         "LV1: CSetupDoc::Execute() Unknown ExitCode = 4294967294(0xFFFFFFFE)\n"
         "LV2: OXTAN Easy Install Application. ExitCode=0xFFFFFFFE\n"},
    };
    for (const Case& c : cases) {
        ExitInput input;
        input.Kind = c.kind;
        input.ControlFlag = c.flags;
        input.ExitCode = c.code;
        input.Started = c.started;
        input.Cancelled = c.cancelled;
        input.HasCarryOver = c.carryOver;
        ExitOutcome out = InterpretExitCode(input);
        EXPECT_EQ(StatusOf(out), c.status) << c.name;
        EXPECT_EQ(out.ResultRestart, c.restartResult) << c.name;
        EXPECT_EQ(out.RunCarryOver, c.runCarryOver) << c.name;
        EXPECT_EQ(out.ShowOpenWith, c.openWith) << c.name;
        EXPECT_EQ(out.ShowConfigError, c.configError) << c.name;
        EXPECT_EQ(out.CheckMedium, c.checkMedium) << c.name;
        // Has no column because it follows from the row: software with 0x800 expects it whatever
        // the exit code or carry-over.
        EXPECT_EQ(out.ClearBusy, (c.flags & 0x800) != 0 && c.kind == kKindSoftware) << c.name;
        EXPECT_EQ(Lines(out), c.trace) << c.name;
    }
}

// With 0x20 the code is an installer result: 0, 3010 and 1641 pass, and the other codes tried
// fail. Without it a code such as 7 is not read, but -1 and 0xC0000005 are failures. With 0x200,
// -1 and -2 have meanings of their own and pass, while a crash still fails.
TEST(ExitCodes, WhatFailsAnEntry)
{
    struct Case {
        const char* name;
        ProgramKind kind;
        unsigned long flags;
        unsigned long code;
        bool started;
        // Excuses a program that did not start: code 2 fails without it and passes with it.
        bool cancelled;
        bool failed;
    } cases[] = {
        {"installer result 0", kKindSoftware, 0x20, 0, true, false, false},
        {"installer result 3010", kKindSoftware, 0x20, 3010, true, false, false},
        {"installer result 1641", kKindSoftware, 0x20, 1641, true, false, false},
        {"installer result 1603", kKindSoftware, 0x20, 1603, true, false, true},
        {"installer result 1602", kKindSoftware, 0x20, 1602, true, false, true},
        {"installer result -1", kKindSoftware, 0x20, 0xFFFFFFFFUL, true, false, true},
        {"installer result wrong OS", kKindSoftware, 0x20, 0x800401FAUL, true, false, true},
        {"plain program 7: not read", kKindSoftware, 0, 7, true, false, false},
        {"plain program crashed", kKindSoftware, 0, 0xC0000005UL, true, false, true},
        {"plain program -1", kKindSoftware, 0, 0xFFFFFFFFUL, true, false, true},
        {"easy-install -1: broken off, its own finish", kKindSoftware, 0x200, 0xFFFFFFFFUL, true,
         false, false},
        {"easy-install -2: restart", kKindSoftware, 0x200, 0xFFFFFFFEUL, true, false, false},
        {"easy-install crashed", kKindSoftware, 0x200, 0xC0000005UL, true, false, true},
        {"not started", kKindSoftware, 0, 2, false, false, true},
        {"confirmation cancelled", kKindSoftware, 0x20, 2, false, true, false},
        {"EXEC is no entry", kKindExec, 0x20, 1603, true, false, false},
    };
    for (const Case& c : cases) {
        ExitInput input;
        input.Kind = c.kind;
        input.ControlFlag = c.flags;
        input.ExitCode = c.code;
        input.Started = c.started;
        input.Cancelled = c.cancelled;
        EXPECT_EQ(IsFailure(input), c.failed) << c.name;
    }
}

}  // namespace
