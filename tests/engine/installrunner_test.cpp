/*
 * Runs the install runner and the program executor against a fake controller and small real
 * processes, then judges the run by what it left behind. Install asks the host for lines, order
 * and plan; the executor starts the programs and reports to the same host, which hands statuses,
 * failures and starts back to the runner. A test usually fills in the host's fields, calls
 * Install, and compares the log of started programs, the opened panels, the events and the
 * returned action. The host must know its runner before that, which Fixture sees to.
 */
#include "engine/installrunner.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/programexec.h"
#include "support/testsupport.h"

namespace {

// One software of the test medium: its line and the programs it runs.
struct TestSoftware {
    // Run is copied into the plan only when PlanSoftware is called, so a test may still change all
    // three members after Add.
    CInstallLine Line;
    CProgramRun Run;
    CSoftwareInfo Info;
};

// The controller's side: panels are names, software actions run real
// installers through the program executor, reporting to the runner.
class TestHost : public IInstallHost, public IProgramHost {
public:
    explicit TestHost(const std::string& folder) : folder_(folder), executor_(*this)
    {
        executor_.SetSettleTime(0);
        executor_.SetEnginePassInterval(50);
        // Tests keep references to what Add returned.
        softwares.reserve(16);
    }
    // Has to come before a run, because the callbacks below use runner_ without checking it.
    void SetRunner(CInstallRunner* runner) { runner_ = runner; }
    CProgramExecutor& Executor() { return executor_; }

    // Adds a software whose program is a copy of the test installer.
    TestSoftware& Add(const std::string& program, unsigned long flags, unsigned long group = 0,
                      BOOL checked = TRUE)
    {
        TestSoftware software;
        // Must be unique, as PlanSoftware finds the software by it. The first one gets 0x10000 |
        // 2001, and its low 16 bits, 2001, become Info.Number.
        software.Line.Action = 0x10000 | (2001 + softwares.size());
        software.Line.Checked = checked;
        software.Line.ControlFlag = flags;
        software.Line.EntryFlags = group;
        software.Line.ItemKey = program;
        std::string path = folder_ + "\\" + program;
        // The copies differ only in name, and the name carries the exit code the tests count on:
        // msi_3010.exe ends with 3010, and m stands for minus, so easy_m1.exe ends with -1. FALSE
        // lets the copy replace a file of the same name.
        CopyFileA(testsupport::BinPath("tests/fakeinstaller.exe").c_str(), path.c_str(), FALSE);
        software.Run.Kind = exitcodes::kKindSoftware;
        software.Run.ControlFlag = flags;
        software.Run.Exec = {{path, "/S"}};
        software.Info.Number = software.Line.Action & 0xFFFF;
        // The caller gets the element in the vector and not the local, so that its later changes
        // reach the run.
        softwares.push_back(software);
        return softwares.back();
    }
    // Lists the programs in the order they started. Lines with " end" are dropped and the others
    // are cut at the first space, so a program started twice appears twice, and one that is still
    // running appears too. Program names must therefore hold no space.
    std::vector<std::string> Log() const
    {
        std::string text;
        testsupport::ReadFile(folder_ + "\\install.log", text);
        std::vector<std::string> started;
        for (const std::string& line : testsupport::SplitLines(text)) {
            if (line.find(" end") == std::string::npos)
                started.push_back(line.substr(0, line.find(' ')));
        }
        return started;
    }

    // IInstallHost.
    void PrepareRun() override {}
    // Reading the notice uses it up: a second call answers FALSE.
    BOOL TakeDeviceopSkip() override
    {
        BOOL skip = deviceopSkip;
        deviceopSkip = FALSE;
        return skip;
    }
    int CurrentPanelType() override { return panelType; }
    BOOL Option(InstallOption option) override { return options.count(option) != 0; }
    BOOL SilentInstallRunning() override { return FALSE; }
    BOOL HasMainWindow() override { return FALSE; }
    void ShowMainWindow(BOOL show) override { events.push_back(show ? "show" : "hide"); }
    void EnableClose(BOOL enable) override { events.push_back(enable ? "close on" : "close off"); }
    BOOL OpenProgressPanel(const std::string& section) override { return Open(section); }
    std::vector<CInstallLine> CallerLines() override
    {
        std::vector<CInstallLine> lines;
        for (const TestSoftware& s : softwares)
            lines.push_back(s.Line);
        return lines;
    }
    // An empty map means that there is no order at all. Otherwise it should name each program,
    // because operator[] gives a missing one the order 0, ahead of the positive ones.
    BOOL SoftwareOrder(const CInstallLine& line, long& order) override
    {
        if (order_.empty())
            return FALSE;
        order = order_[line.ItemKey];
        return TRUE;
    }
    void BuildStatusList(const std::vector<CInstallLine>& lines) override
    {
        statusList = lines.size();
    }
    void UpdateStatusWindow(const CInstallLine&) override {}
    void AnnouncePanelChange() override {}
    void ReleaseDialogLock() override { events.push_back("unlock"); }
    // Has to run before ConfirmSoftware, which uses built_. The pointer is cleared first, so that
    // an unknown action does not leave the previous software in place. An action in notSoftware is
    // found but refused.
    BOOL PlanSoftware(const CInstallLine& line, BOOL, CSoftwareInfo& info) override
    {
        built_ = nullptr;
        for (TestSoftware& s : softwares) {
            if (s.Line.Action == line.Action)
                built_ = &s;
        }
        if (built_ == nullptr || notSoftware.count(line.Action) != 0)
            return FALSE;
        info = built_->Info;
        info.Programs = built_->Run;
        return TRUE;
    }
    // The software is already the runner's current one here, so reports and session-end queries
    // made in the hook count for it, although none of its programs has started.
    BOOL ConfirmSoftware(const CSoftwareInfo&) override
    {
        // Just before the runner hands the programs to the executor.
        if (duringRun)
            duringRun(*built_);
        return TRUE;
    }
    void ShowConfigurationError() override { events.push_back("config error"); }
    void ClearAllActionMessage() override {}
    void PostAction(ActionID action, long) override { posted.push_back(action); }
    BOOL RemovePostedAction(ActionID) override { return FALSE; }
    BOOL ClosePanelsAboveInstallPanel() override { return FALSE; }
    // Takes the answers in turn and gives 3, proceed, once they run out, so that a run cannot
    // retry for ever. Answer 1 also fills in the action that Install has to return.
    int WaitTimeoutAnswer(ActionID, ActionID& captured) override
    {
        int answer = timeoutAnswers.empty() ? 3 : timeoutAnswers.front();
        if (!timeoutAnswers.empty())
            timeoutAnswers.erase(timeoutAnswers.begin());
        if (answer == 1)
            captured = 0x10099;
        return answer;
    }
    void BringToFront() override {}
    void SetRebootRequested() override { rebootRequested = true; }
    BOOL OpenFinishPanel(const std::string& section) override { return Open(section); }

    // IProgramHost.
    BOOL ShowInfoBeforeStart() override { return FALSE; }
    BOOL NoAppsCheck() override { return FALSE; }
    BOOL ConfirmProgram(const std::string&) override { return TRUE; }
    void ShowSystemAction(unsigned long number, const std::string&) override
    {
        events.push_back("system action " + std::to_string(number));
    }
    void ShowOpenWith(const std::string&) override {}
    void RunAction(ActionID, BOOL) override {}
    void SetRunningProgram(const CProgramRun*) override {}
    void SetInstallStatus(int status) override { runner_->SetCurrentInstallResult(status); }
    void SetLastProgramStarted() override { runner_->SetLastProgramStarted(); }
    ActionID CarryOverAction() override { return runner_->CarryOverAction(); }
    void SetRestartResult() override {}
    void SetBusy(BOOL) override {}
    // A quit asked for once this many programs have started (-1: never).
    BOOL StopRequested() override
    {
        // The log is read anew at each call, so the quit can come while the last program counted
        // is still running.
        return stopAfterStarts >= 0 && static_cast<int>(Log().size()) >= stopAfterStarts;
    }
    void ProgramFailed(const exitcodes::ExitInput&) override { runner_->SetCurrentFailed(); }

    int panelType = kInstallPanelCustom;
    std::set<std::string> sections = {"Install", "Finish"};
    std::set<int> options;
    std::set<ActionID> notSoftware;
    BOOL deviceopSkip = FALSE;
    std::vector<int> timeoutAnswers;
    int stopAfterStarts = -1;
    std::function<void(TestSoftware&)> duringRun;
    std::vector<TestSoftware> softwares;
    std::vector<std::string> opened;
    std::vector<std::string> events;
    std::vector<ActionID> posted;
    size_t statusList = 0;
    bool rebootRequested = false;
    std::map<std::string, long> order_;

private:
    // Records only sections that exist, so opened shows where the runner ended up: with
    // Finish.Reboot missing it falls back, and only Finish is listed.
    BOOL Open(const std::string& section)
    {
        if (sections.count(section) == 0)
            return FALSE;
        opened.push_back(section);
        return TRUE;
    }

    std::string folder_;
    CProgramExecutor executor_;
    CInstallRunner* runner_ = nullptr;
    TestSoftware* built_ = nullptr;
};

std::string Joined(const std::vector<std::string>& lines)
{
    std::string out;
    for (const std::string& line : lines)
        out += line + "|";
    return out;
}

// The order of the members matters. The host needs the folder's path, and the runner needs the
// host and its executor. They are destroyed in reverse, so the folder outlasts both.
struct Fixture {
    testsupport::TempDir dir;
    TestHost host{dir.Path()};
    CInstallRunner runner{host, host.Executor()};
    Fixture() { host.SetRunner(&runner); }
};

// An unchecked line does not run even with the lowest order, and it is left out of the status
// list, which gets three of the four lines. Closing is switched off before the run and on again
// after it.
TEST(InstallRunner, CheckedLinesRunInTheSoftwareOrder)
{
    Fixture f;
    f.host.Add("a_0.exe", 0);
    f.host.Add("b_0.exe", 0, 0, FALSE);
    f.host.Add("c_0.exe", 0);
    f.host.Add("d_0.exe", 0);
    f.host.order_ = {{"a_0.exe", 3}, {"b_0.exe", 1}, {"c_0.exe", 2}, {"d_0.exe", 2}};
    EXPECT_EQ(f.runner.Install(0, FALSE), kInstallNextNone);
    // c and d share an order: they keep their list order.
    EXPECT_EQ(Joined(f.host.Log()), "c_0.exe|d_0.exe|a_0.exe|");
    EXPECT_EQ(Joined(f.host.opened), "Install|Finish|");
    EXPECT_EQ(f.host.statusList, 3u);
    EXPECT_EQ(Joined(f.host.events), "close off|unlock|close on|");
    EXPECT_FALSE(f.host.rebootRequested);
}

TEST(InstallRunner, RunOutcomes)
{
    struct Soft {
        const char* program;
        unsigned long flags;
        unsigned long group;
    };
    struct Case {
        const char* name;
        std::vector<Soft> softwares;
        std::set<std::string> sections;
        std::set<int> options;
        ActionID next;
        const char* ran;
        const char* opened;
        // Becomes 5 in the second row: the break panel is missing, Finish opens in its place, and
        // the finish code is kept.
        long carried;
        bool reboot;
    } cases[] = {
        {"installer 3010 stops the run: InstMsi finish",
         {{"msi_3010.exe", 0x20, 0}, {"later_0.exe", 0, 0}},
         {"Install", "Finish", "Finish.Immediate.InstMsi"},
         {},
         kInstallNextNone,
         "msi_3010.exe|",
         "Install|Finish.Immediate.InstMsi|",
         0,
         false},
        {"easy -1 breaks off; missing finish carries the status",
         {{"easy_m1.exe", 0x200, 0}, {"later_0.exe", 0, 0}},
         {"Install", "Finish"},
         {},
         kInstallNextNone,
         "easy_m1.exe|",
         "Install|Finish|",
         5,
         false},
        {"easy -2 asks for a restart but goes on",
         {{"easy_m2.exe", 0x200, 0}, {"later_0.exe", 0, 0}},
         {"Install", "Finish", "Finish.Reboot"},
         {},
         kInstallNextNone,
         "easy_m2.exe|later_0.exe|",
         "Install|Finish.Reboot|",
         0,
         false},
        {"flag 0x10 starts needing a restart",
         {{"plain_0.exe", 0x10, 0}},
         {"Install", "Finish", "Finish.Reboot"},
         {},
         kInstallNextNone,
         "plain_0.exe|",
         "Install|Finish.Reboot|",
         0,
         false},
        {"no Install section: nothing runs, plain finish",
         {{"plain_0.exe", 0, 0}},
         {"Finish"},
         {},
         kInstallNextNone,
         "",
         "Finish|",
         0,
         false},
        {"no finish section at all: QUIT",
         {{"plain_0.exe", 0, 0}},
         {"Install"},
         {},
         kInstallNextQuit,
         "plain_0.exe|",
         "Install|",
         0,
         false},
        {"IMMEDIATEFINISH: QUIT after the run",
         {{"plain_0.exe", 0, 0}},
         {"Install", "Finish"},
         {kOptionImmediateFinish},
         kInstallNextQuit,
         "plain_0.exe|",
         "Install|",
         0,
         false},
        {"PREVENTREBOOT: a 3010 does not stop the run",
         {{"msi_3010.exe", 0x20, 0}, {"later_0.exe", 0, 0}},
         {"Install", "Finish", "Finish.Immediate.InstMsi"},
         {kOptionPreventReboot},
         kInstallNextNone,
         "msi_3010.exe|later_0.exe|",
         "Install|Finish.Immediate.InstMsi|",
         0,
         false},
    };
    for (const Case& c : cases) {
        // A new folder, host and runner for each row; otherwise the log and the carried status
        // would run on into the next one.
        Fixture f;
        for (const Soft& s : c.softwares)
            f.host.Add(s.program, s.flags, s.group);
        f.host.sections = c.sections;
        f.host.options = c.options;
        EXPECT_EQ(f.runner.Install(0, FALSE), c.next) << c.name;
        EXPECT_EQ(Joined(f.host.Log()), c.ran) << c.name;
        EXPECT_EQ(Joined(f.host.opened), c.opened) << c.name;
        EXPECT_EQ(f.runner.CarriedStatus(), c.carried) << c.name;
        EXPECT_EQ(f.host.rebootRequested, c.reboot) << c.name;
    }
}

// LastRunFailed holds even when the script has no Finish.Failed and the plain Finish opens. The
// code 7 of a plain program is no failure, but that of crash_m1073741819.exe is, since -1073741819
// is 0xC0000005 read as a signed number. An easy-install -1 opens its own break panel.
TEST(InstallRunner, AFailedEntryOpensTheFailurePanelWhenTheScriptHasOne)
{
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, unsigned long>> softwares;  // program, flags
        std::set<std::string> sections;
        const char* opened;
        bool failed;
    } cases[] = {
        {"installer result 1603",
         {{"msi_1603.exe", 0x20}, {"b_0.exe", 0}},
         {"Install", "Finish", "Finish.Failed"},
         "Install|Finish.Failed|",
         true},
        {"installer result 1602 (cancelled in the installer)",
         {{"msi_1602.exe", 0x20}},
         {"Install", "Finish", "Finish.Failed"},
         "Install|Finish.Failed|",
         true},
        {"a crash of a plain program",
         {{"crash_m1073741819.exe", 0}},
         {"Install", "Finish", "Finish.Failed"},
         "Install|Finish.Failed|",
         true},
        {"a missing program",
         {{"missing.exe", 0}, {"b_0.exe", 0}},
         {"Install", "Finish", "Finish.Failed"},
         "Install|Finish.Failed|",
         true},
        {"no failure panel: the plain finish, as before",
         {{"msi_1603.exe", 0x20}},
         {"Install", "Finish"},
         "Install|Finish|",
         true},
        {"success keeps the finish panel",
         {{"msi_0.exe", 0x20}, {"plain_7.exe", 0}},
         {"Install", "Finish", "Finish.Failed"},
         "Install|Finish|",
         false},
        {"success with 3010 and 1641 is no failure",
         {{"msi_1641.exe", 0x20}},
         {"Install", "Finish", "Finish.Failed"},
         "Install|Finish|",
         false},
        {"easy-install -1 is its own finish",
         {{"easy_m1.exe", 0x200}},
         {"Install", "Finish", "Finish.Failed", "Finish.Break.EasyInstall"},
         "Install|Finish.Break.EasyInstall|",
         false},
    };
    for (const Case& c : cases) {
        Fixture f;
        for (const auto& soft : c.softwares) {
            TestSoftware& added = f.host.Add(soft.first, soft.second);
            if (std::string(soft.first) == "missing.exe") {
                // Add has already made the copy, so it is removed again: the entry stays in the
                // list, but its program cannot start.
                DeleteFileA(added.Run.Exec[0].Program.c_str());
            }
        }
        f.host.sections = c.sections;
        EXPECT_EQ(f.runner.Install(0, FALSE), kInstallNextNone) << c.name;
        EXPECT_EQ(Joined(f.host.opened), c.opened) << c.name;
        EXPECT_EQ(f.runner.LastRunFailed() != FALSE, c.failed) << c.name;
    }
}

TEST(InstallRunner, AQuitDuringTheRunStartsNoOtherEntry)
{
    // The quit comes while the first, the second or the last program runs:
    // the running one ends, nothing starts after it, no finish panel opens.
    struct Case {
        int stopAfter;
        const char* ran;
    } cases[] = {{1, "a_0.exe|"}, {2, "a_0.exe|b_0.exe|"}, {3, "a_0.exe|b_0.exe|c_0.exe|"}};
    for (const Case& c : cases) {
        Fixture f;
        f.host.Add("a_0.exe", 0);
        f.host.Add("b_0.exe", 0);
        f.host.Add("c_0.exe", 0);
        f.host.stopAfterStarts = c.stopAfter;
        EXPECT_EQ(f.runner.Install(0, FALSE), kInstallNextNone) << c.stopAfter;
        EXPECT_EQ(Joined(f.host.Log()), c.ran) << c.stopAfter;
        EXPECT_EQ(Joined(f.host.opened), "Install|") << c.stopAfter;
        // Tells a stopped run from a completed one. This matters most in the third row, where the
        // quit came during the last program and the whole list has run.
        EXPECT_TRUE(f.runner.LastRunStopped()) << c.stopAfter;
        EXPECT_FALSE(f.runner.IsRunning()) << c.stopAfter;
    }
}

TEST(InstallRunner, NothingSelectedOpensThePlainFinish)
{
    Fixture f;
    f.host.Add("a_0.exe", 0, 0, FALSE);
    // Present so that a wrong restart finish would show. Without this section the fallback would
    // open Finish and hide the mistake.
    f.host.sections.insert("Finish.Reboot");
    EXPECT_EQ(f.runner.Install(0, FALSE), kInstallNextNone);
    EXPECT_TRUE(f.host.Log().empty());
    EXPECT_EQ(Joined(f.host.opened), "Install|Finish|");
}

TEST(InstallRunner, OneNamedEntry)
{
    Fixture f;
    f.host.Add("a_0.exe", 0);
    TestSoftware& b = f.host.Add("b_0.exe", 0, 0, FALSE);
    // Naming an action overrides the check marks: b runs although it is unchecked, and the checked
    // a does not.
    EXPECT_EQ(f.runner.Install(b.Line.Action, FALSE), kInstallNextNone);
    EXPECT_EQ(Joined(f.host.Log()), "b_0.exe|");
}

TEST(InstallRunner, NotAnInstallPanel)
{
    Fixture f;
    f.host.Add("a_0.exe", 0);
    f.host.panelType = kInstallPanelOther;
    EXPECT_EQ(f.runner.Install(0, FALSE), kInstallNextNone);
    EXPECT_TRUE(f.host.Log().empty());
    EXPECT_TRUE(f.host.opened.empty());
    // The run is refused before a panel opens, yet closing is switched on again, so the early way
    // out must not skip that step.
    EXPECT_EQ(Joined(f.host.events), "close off|close on|");
}

TEST(InstallRunner, EntryThatIsNoSoftwareShowsTheErrorAndTheRunGoesOn)
{
    Fixture f;
    TestSoftware& a = f.host.Add("a_0.exe", 0);
    f.host.Add("b_0.exe", 0);
    f.host.notSoftware.insert(a.Line.Action);
    f.runner.Install(0, FALSE);
    EXPECT_EQ(Joined(f.host.Log()), "b_0.exe|");
    EXPECT_EQ(Joined(f.host.events), "close off|unlock|config error|close on|");
}

TEST(InstallRunner, SessionEndInAGroupRebootsWhenTheGroupIsDone)
{
    // Masks 1 and 3 share a bit: the session end asked for during the
    // first waits until the second has run.
    Fixture f;
    TestSoftware& first = f.host.Add("first_0.exe", 0x02, 1);
    f.host.Add("second_0.exe", 0, 3);
    // Mask 0 puts this entry outside the group. It must not start, because the reboot is due as
    // soon as the second is done.
    f.host.Add("third_0.exe", 0, 0);
    f.host.sections.insert("Finish.Reboot");
    std::vector<BOOL> answers;
    first.Run.Exec[0].Arguments = "/sleep:100";
    f.host.duringRun = [&](TestSoftware& s) {
        if (&s == &f.host.softwares[0]) {
            // The query comes before the software's last program started.
            answers.push_back(f.runner.QueryEndSession());
        }
    };
    // The query was refused, but the runner kept the request. Once the second entry is done the
    // reboot rule of the group holds, and Install returns this action.
    EXPECT_EQ(f.runner.Install(0, FALSE), kInstallNextReboot);
    EXPECT_EQ(Joined(f.host.Log()), "first_0.exe|second_0.exe|");
    EXPECT_EQ(answers, std::vector<BOOL>{FALSE});
    EXPECT_TRUE(f.host.rebootRequested);
}

// With flag 0x02 and no group, the first entry would reboot right after it ran. The option puts
// this off until the list is through, so the second still runs.
TEST(InstallRunner, ImmediateRebootWaitsForTheEnd)
{
    Fixture f;
    f.host.Add("first_0.exe", 0x02);
    f.host.Add("second_0.exe", 0);
    f.host.options = {kOptionImmediateReboot};
    f.host.duringRun = [&](TestSoftware& s) {
        if (&s == &f.host.softwares[0])
            f.runner.QueryEndSession();
    };
    EXPECT_EQ(f.runner.Install(0, FALSE), kInstallNextReboot);
    EXPECT_EQ(Joined(f.host.Log()), "first_0.exe|second_0.exe|");
}

// With 0x800 the exit code 1 means a time-out. The first answer, 2, runs dev_1.exe again; that
// times out too, and the second answer, 3, goes on to next_0.exe.
TEST(InstallRunner, TimeoutRetriesTheEntryThenProceeds)
{
    Fixture f;
    TestSoftware& device = f.host.Add("dev_1.exe", 0x800);
    device.Info.TimeoutAction = 0x10050;
    f.host.Add("next_0.exe", 0);
    f.host.timeoutAnswers = {2, 3};
    EXPECT_EQ(f.runner.Install(0, FALSE), kInstallNextNone);
    EXPECT_EQ(Joined(f.host.Log()), "dev_1.exe|dev_1.exe|next_0.exe|");
}

TEST(InstallRunner, TimeoutLeavingTheInstallationReturnsTheCapturedAction)
{
    Fixture f;
    TestSoftware& device = f.host.Add("dev_1.exe", 0x800);
    device.Info.TimeoutAction = 0x10050;
    f.host.Add("next_0.exe", 0);
    f.host.timeoutAnswers = {1};
    // The action captured with answer 1. The installation is left at once: the next entry does not
    // run and no finish panel opens.
    EXPECT_EQ(f.runner.Install(0, FALSE), 0x10099u);
    EXPECT_EQ(Joined(f.host.Log()), "dev_1.exe|");
    EXPECT_EQ(Joined(f.host.opened), "Install|");
}

TEST(InstallRunner, StatusReports)
{
    Fixture f;
    // The line keeps 0x801 while the flags of Run are cleared below. The runner still finds 0x01
    // for the report 2, but the exit code is not read as a device setup code, which would set the
    // status again.
    TestSoftware& device = f.host.Add("dev_0.exe", 0x800 | 0x01);
    device.Info.ConnectedPanelAction = 0x10077;
    device.Run.ControlFlag = 0;  // its exit code means nothing here
    std::vector<unsigned long> flags;
    f.host.duringRun = [&](TestSoftware&) {
        f.runner.SetCurrentInstallResult(101);
        f.runner.SetCurrentInstallResult(101);  // posted once only
        f.runner.SetCurrentInstallResult(2);    // with 0x01: finish immediately
    };
    f.host.sections.insert("Finish.Immediate");
    f.runner.Install(0, FALSE);
    EXPECT_EQ(f.host.posted, std::vector<ActionID>{0x10077});
    EXPECT_EQ(Joined(f.host.opened), "Install|Finish.Immediate|");
    // Outside a run a report changes nothing.
    f.runner.SetCurrentInstallResult(2);
    EXPECT_FALSE(f.runner.HasCurrentSoftware());
}

// A report to finish at once that comes while an EXEC, HIDE or QUIT
// program is waited for is kept for the end of that wait (the application
// thread applies it to its action then); other reports and other waits
// keep nothing, and the end of a wait clears what it kept.
TEST(InstallRunner, AReportToFinishAtOnceIsKeptForTheEndOfAnExecWait)
{
    struct Case {
        const char* name;
        BOOL exec;
        std::vector<long> reports;
        BOOL kept;
    };
    const Case cases[] = {
        {"exec wait, finish at once", TRUE, {2}, TRUE},
        {"exec wait, twice", TRUE, {2, 2}, TRUE},
        {"exec wait, other reports", TRUE, {0, 101, 7}, FALSE},
        {"exec wait, no report", TRUE, {}, FALSE},
        {"software wait, finish at once", FALSE, {2}, FALSE},
    };
    for (const Case& c : cases) {
        Fixture f;
        // No Install is running, so the reports meet no current software, and only what the wait
        // itself keeps is tested.
        f.runner.BeginProgramWait(c.exec);
        for (long code : c.reports)
            f.runner.SetCurrentInstallResult(code);
        EXPECT_EQ(f.runner.EndProgramWait(), c.kept) << c.name;
        // Ended: a report that comes late belongs to no wait.
        f.runner.SetCurrentInstallResult(2);
        // An EXEC wait would keep a 2, so its empty end shows that neither the late report nor
        // those of the first wait have leaked into it.
        f.runner.BeginProgramWait(TRUE);
        EXPECT_FALSE(f.runner.EndProgramWait()) << c.name;
    }
}

// The end-session query answers from the options it is given (the panel
// dialog's copy of them), not from the options the host has now.
TEST(InstallRunner, SessionEndQueryTakesTheOptionsGiven)
{
    struct Case {
        const char* name;
        BOOL noRebootDeny;
        BOOL preventReboot;
        BOOL answer;
    };
    const Case cases[] = {
        {"an entry that refuses", FALSE, FALSE, FALSE},
        {"NOREBOOTDENY", TRUE, FALSE, TRUE},
        {"PREVENTREBOOT", FALSE, TRUE, FALSE},
    };
    Fixture f;
    // Flag 0x100 refuses a session end by itself. If the host's NOREBOOTDENY were read, the first
    // row would answer TRUE.
    f.host.Add("first_0.exe", 0x100);
    // The host's options say otherwise: they must not be read.
    f.host.options = {kOptionNoRebootDeny};
    std::vector<BOOL> canReboot, query;
    f.host.duringRun = [&](TestSoftware&) {
        for (const Case& c : cases) {
            canReboot.push_back(f.runner.CanReboot(c.noRebootDeny, c.preventReboot));
            query.push_back(f.runner.QueryEndSession(c.noRebootDeny, c.preventReboot));
        }
    };
    f.runner.Install(0, FALSE);
    // An assert and not an expect, because the loop below indexes both vectors. It also shows that
    // the hook ran exactly once.
    ASSERT_EQ(query.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(canReboot[i], cases[i].answer) << cases[i].name;
        EXPECT_EQ(query[i], cases[i].answer) << cases[i].name;
    }
}

// The notice leaves out the entry with 0x800 and no other, so next_0.exe still runs.
TEST(InstallRunner, DeviceSetupSkipNotice)
{
    Fixture f;
    f.host.Add("dev_0.exe", 0x800);
    f.host.Add("next_0.exe", 0);
    f.host.deviceopSkip = TRUE;
    f.runner.Install(0, FALSE);
    EXPECT_EQ(Joined(f.host.Log()), "next_0.exe|");
}

}  // namespace
