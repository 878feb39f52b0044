#include "engine/programexec.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/childprocess_win32.h"
#include "support/testsupport.h"
#include "system/tracelog.h"

namespace {

// The controller's side, recording what the executor asked for.
class RecordingHost : public IProgramHost {
public:
    BOOL ShowInfoBeforeStart() override { return showInfo; }
    BOOL NoAppsCheck() override { return noAppsCheck; }
    BOOL ConfirmProgram(const std::string& text) override
    {
        confirmTexts.push_back(text);
        return confirm;
    }
    void ShowSystemAction(unsigned long number, const std::string& text) override
    {
        systemActions.push_back(std::to_string(number) + (text.empty() ? "" : ":" + text));
    }
    void ShowOpenWith(const std::string& document) override { openWith.push_back(document); }
    void RunAction(ActionID action, BOOL noMedium) override
    {
        actions.push_back(std::to_string(action) + (noMedium ? "/nomedium" : ""));
        if (onAction)
            onAction(action);
    }
    void SetRunningProgram(const CProgramRun* run) override
    {
        if (run == nullptr && afterLaunch)
            afterLaunch();
        running = run;
    }
    void SetInstallStatus(int status) override { statuses.push_back(status); }
    void SetLastProgramStarted() override { lastProgramStarted = true; }
    ActionID CarryOverAction() override { return carryOver; }
    void SetRestartResult() override { restartResult = true; }
    void SetBusy(BOOL busy) override { busyCalls.push_back(busy); }
    void SetRebootRequested() override { rebootRequested = true; }
    BOOL StopRequested() override { return stop; }
    void ProgramStarted() override { ++started; }
    void ProgramFailed(const exitcodes::ExitInput& input) override
    {
        failedCodes.push_back(input.Started ? static_cast<long>(input.ExitCode) : -99999);
    }
    void MediumMissing(const std::string& program) override { missingMedium.push_back(program); }
    void AnotherInstallationRunning(const std::string& program) override
    {
        otherInstallation.push_back(program);
    }
    BOOL Unattended() override { return unattended; }

    BOOL showInfo = FALSE;
    BOOL unattended = FALSE;
    int started = 0;
    std::vector<long> failedCodes;
    std::vector<std::string> missingMedium;
    std::vector<std::string> otherInstallation;
    BOOL noAppsCheck = FALSE;
    BOOL confirm = TRUE;
    BOOL stop = FALSE;
    ActionID carryOver = 0;
    std::function<void(ActionID)> onAction;
    std::function<void()> afterLaunch;

    std::vector<std::string> confirmTexts;
    std::vector<std::string> systemActions;
    std::vector<std::string> openWith;
    std::vector<std::string> actions;
    std::vector<int> statuses;
    std::vector<BOOL> busyCalls;
    const CProgramRun* running = nullptr;
    bool lastProgramStarted = false;
    bool restartResult = false;
    bool rebootRequested = false;
};

// A folder of installers: copies of the test installer under the names a
// test asks for, and the log they write.
class InstallerFolder {
public:
    // Without an argument the programs go into the object's own temporary folder; with one they go
    // into a folder that the caller creates and removes.
    explicit InstallerFolder(const std::string& folder = "")
        : folder_(folder.empty() ? dir_.Path() : folder)
    {
    }
    std::string Add(const std::string& name)
    {
        std::string path = folder_ + "\\" + name;
        CopyFileA(testsupport::BinPath("tests/fakeinstaller.exe").c_str(), path.c_str(), FALSE);
        return path;
    }
    // While no program has run there is no log file and the result is empty, which the cancel test
    // relies on.
    std::vector<std::string> Log() const
    {
        std::string text;
        testsupport::ReadFile(folder_ + "\\install.log", text);
        return testsupport::SplitLines(text);
    }
    const std::string& Path() const { return folder_; }

private:
    // Must stay declared before folder_: members are built in this order, and folder_ takes its
    // value from dir_.Path().
    testsupport::TempDir dir_;
    std::string folder_;
};

// Puts a bar after each item, so no items give "" and a single 5 gives "5|".
std::string Joined(const std::vector<std::string>& lines)
{
    std::string out;
    for (const std::string& line : lines)
        out += line + "|";
    return out;
}

CProgramRun Software(unsigned long flags, std::vector<CProgramEntry> exec)
{
    CProgramRun run;
    run.Kind = exitcodes::kKindSoftware;
    run.ControlFlag = flags;
    run.Exec = std::move(exec);
    return run;
}

CProgramExecutor FastExecutor(IProgramHost& host)
{
    CProgramExecutor executor(host);
    executor.SetSettleTime(0);
    executor.SetRetryPause(10);
    executor.SetEnginePassInterval(50);
    executor.SetMediumPause(10);
    return executor;
}

TEST(ProgramExec, ProgramsRunInOrderWithTheirArguments)
{
    InstallerFolder folder;
    // The first program sleeps before it ends. If the executor did not wait for it, the second
    // one's start line would come before "first_0.exe end" in the log.
    CProgramRun run = Software(
        0, {{folder.Add("first_0.exe"), "/sleep:200 /Q"}, {folder.Add("second_0.exe"), "a b"}});
    RecordingHost host;
    FastExecutor(host).Execute(run);
    EXPECT_EQ(Joined(folder.Log()),
              "first_0.exe [/sleep:200 /Q]|first_0.exe end|second_0.exe [a b]|second_0.exe end|");
    EXPECT_TRUE(host.lastProgramStarted);
    EXPECT_FALSE(host.rebootRequested);
    EXPECT_EQ(host.running, nullptr);
    EXPECT_TRUE(host.systemActions.empty());
}

TEST(ProgramExec, AsyncExecStartsAllWithoutWaiting)
{
    InstallerFolder folder;
    CProgramRun run;
    run.Kind = exitcodes::kKindExec;
    run.Async = TRUE;
    // The slow program stays running until this file exists, so the test itself decides when it
    // may end.
    std::string release = folder.Path() + "\\release";
    run.Exec = {{folder.Add("slow_0.exe"), "/wait:" + release}, {folder.Add("quick_0.exe"), ""}};
    RecordingHost host;
    FastExecutor(host).Execute(run);
    // Both started while the first still waits for its release (a loaded
    // machine may take seconds to start a program: the bound is generous).
    for (int i = 0; i < 1500 && folder.Log().size() < 3; ++i)
        Sleep(20);
    std::string log = Joined(folder.Log());
    EXPECT_NE(log.find("slow_0.exe ["), std::string::npos) << log;
    EXPECT_NE(log.find("quick_0.exe end"), std::string::npos) << log;
    EXPECT_EQ(log.find("slow_0.exe end"), std::string::npos) << log;
    // Lets the slow program finish. Execute did not wait for it, so the loop below does: the
    // folder must not be cleaned up while a program in it still runs.
    testsupport::WriteFile(release, "");
    for (int i = 0; i < 1500 && Joined(folder.Log()).find("slow_0.exe end") == std::string::npos;
         ++i)
        Sleep(20);
}

TEST(ProgramExec, ExitCodesBecomeInstallStatuses)
{
    // The flag selects how the exit code is read. With 0x20, 3010 gives status 9; with 0x200, -2
    // gives 8 and -1 gives 10; with 0x800, 1 gives 11 and 0 gives 0. A carry-over action replaces
    // the 0x800 status: 0x10007 is run as action 65543 and no status is set. For kKindExec, 3010
    // sets the restart result instead of a status, even with 0x20.
    struct Case {
        const char* name;
        exitcodes::ProgramKind kind;
        unsigned long flags;
        const char* program;
        ActionID carryOver;
        std::vector<int> statuses;
        const char* actions;
        bool restartResult;
    } cases[] = {
        {"installer 3010", exitcodes::kKindSoftware, 0x20, "msi_3010.exe", 0, {9}, "", false},
        {"installer 0", exitcodes::kKindSoftware, 0x20, "msi_0.exe", 0, {}, "", false},
        {"easy -2", exitcodes::kKindSoftware, 0x200, "easy_m2.exe", 0, {8}, "", false},
        {"easy -1", exitcodes::kKindSoftware, 0x200, "easy_m1.exe", 0, {10}, "", false},
        {"device 1: time-out", exitcodes::kKindSoftware, 0x800, "dev_1.exe", 0, {11}, "", false},
        {"device 1 carried over",
         exitcodes::kKindSoftware,
         0x800,
         "dev_1.exe",
         0x10007,
         {},
         "65543|",
         false},
        {"device 2 carried over",
         exitcodes::kKindSoftware,
         0x800,
         "dev_2.exe",
         0x10007,
         {},
         "65543|",
         false},
        {"device 0", exitcodes::kKindSoftware, 0x800, "dev_0.exe", 0, {0}, "", false},
        {"exec 3010 with 0x20", exitcodes::kKindExec, 0x20, "exe_3010.exe", 0, {}, "", true},
    };
    for (const Case& c : cases) {
        InstallerFolder folder;
        CProgramRun run = Software(c.flags, {{folder.Add(c.program), ""}});
        // Software() has set the software kind; the EXEC row needs its own.
        run.Kind = c.kind;
        RecordingHost host;
        host.carryOver = c.carryOver;
        FastExecutor(host).Execute(run);
        EXPECT_EQ(host.statuses, c.statuses) << c.name;
        EXPECT_EQ(Joined(host.actions), c.actions) << c.name;
        EXPECT_EQ(host.restartResult, c.restartResult) << c.name;
        // Only the 0x800 rows touch the busy state, and they do so with a single call.
        EXPECT_EQ(host.busyCalls.size(), (c.flags & 0x800) != 0 ? 1u : 0u) << c.name;
        // One start line and one end line: the program ran once, and Execute returned after it was
        // done.
        EXPECT_EQ(folder.Log().size(), 2u) << c.name;
    }
}

TEST(ProgramExec, LastProgramOfTheLastSoftwareFreesTheReboot)
{
    InstallerFolder folder;
    CProgramRun run = Software(0, {{folder.Add("a_0.exe"), ""}});
    // This flag makes the difference to the first test, where the last program also started but no
    // reboot was requested.
    run.IsLastSoftware = TRUE;
    RecordingHost host;
    FastExecutor(host).Execute(run);
    EXPECT_TRUE(host.rebootRequested);
    EXPECT_TRUE(host.lastProgramStarted);
}

TEST(ProgramExec, MissingProgramShowsTheConfigurationErrorAndTheNextRuns)
{
    InstallerFolder folder;
    CProgramRun run =
        Software(0, {{folder.Path() + "\\missing.exe", ""}, {folder.Add("b_0.exe"), ""}});
    RecordingHost host;
    FastExecutor(host).Execute(run);
    // The error is shown once and without text, and the failed start does not keep the second
    // program from running.
    EXPECT_EQ(Joined(host.systemActions), "5|");
    EXPECT_EQ(Joined(folder.Log()), "b_0.exe []|b_0.exe end|");
}

TEST(ProgramExec, ShowInfoConfirmsEveryProgramAndCancelSkipsIt)
{
    InstallerFolder folder;
    std::string longArgument(5000, 'x');
    // The flags also appear in the confirmation text, padded to eight hex digits: 0x20 becomes
    // 0x00000020.
    CProgramRun run = Software(0x20, {{folder.Add("c_0.exe"), longArgument}});
    RecordingHost host;
    host.showInfo = TRUE;
    host.confirm = FALSE;
    FastExecutor(host).Execute(run);
    ASSERT_EQ(host.confirmTexts.size(), 1u);
    // The whole text, however long the arguments.
    EXPECT_EQ(host.confirmTexts[0], "Module:" + run.Exec[0].Program + "\nOption:" + longArgument +
                                        "\nControlFlag:0x00000020");
    // A cancelled program is neither started nor reported as an error.
    EXPECT_TRUE(folder.Log().empty());
    EXPECT_TRUE(host.systemActions.empty());

    host.confirm = TRUE;
    run.Exec[0].Arguments = "ok";
    FastExecutor(host).Execute(run);
    EXPECT_EQ(Joined(folder.Log()), "c_0.exe [ok]|c_0.exe end|");
}

TEST(ProgramExec, SwappedMediumIsAskedForUntilItIsBack)
{
    testsupport::TempDir root;
    std::string medium = root.File("medium");
    std::string away = root.File("medium.out");
    CreateDirectoryA(medium.c_str(), nullptr);
    InstallerFolder folder(medium);
    CProgramRun run = Software(0, {{folder.Add("d_0.exe"), ""}});
    // The action shown when the medium is missing; recorded in decimal it is 65545.
    run.DiskChange = 0x10009;

    // The medium goes once the installer has run; the medium-change panel's
    // second showing brings it back.
    RecordingHost host;
    // Renaming the folder takes the medium away. It has to happen after the installer has ended,
    // because Windows does not rename a folder with a running program in it.
    host.afterLaunch = [&] { MoveFileA(medium.c_str(), away.c_str()); };
    int asked = 0;
    // The first showing changes nothing, so the executor has to ask again; the second puts the
    // folder back and the asking stops. This gives the two recorded actions.
    host.onAction = [&](ActionID) {
        if (++asked == 2)
            MoveFileA(away.c_str(), medium.c_str());
    };
    FastExecutor(host).Execute(run);
    EXPECT_EQ(Joined(host.actions), "65545/nomedium|65545/nomedium|");

    // A QUIT on the medium-change panel ends the check, the medium still away.
    RecordingHost quitting;
    quitting.afterLaunch = [&] { MoveFileA(medium.c_str(), away.c_str()); };
    // The stop is set inside the first showing, so the executor has to look at StopRequested
    // before it asks again. One recorded action proves this.
    quitting.onAction = [&](ActionID) { quitting.stop = TRUE; };
    FastExecutor(quitting).Execute(run);
    EXPECT_EQ(Joined(quitting.actions), "65545/nomedium|");
    MoveFileA(away.c_str(), medium.c_str());
}

TEST(ProgramExec, AMediumThatNeverComesBackEndsTheCheck)
{
    // With a window the medium-change panel is asked a bounded number of
    // times; without one (option S) nobody answers it: the medium is only
    // looked for. Either way the check ends and says the medium is missing.
    struct Case {
        const char* name;
        BOOL unattended;
        size_t asked;
    } cases[] = {{"with a window", FALSE, CProgramExecutor::kMediumAsks}, {"silent", TRUE, 0}};
    for (const Case& c : cases) {
        testsupport::TempDir root;
        std::string medium = root.File("medium");
        CreateDirectoryA(medium.c_str(), nullptr);
        InstallerFolder folder(medium);
        CProgramRun run = Software(0, {{folder.Add("d_0.exe"), ""}, {folder.Add("e_0.exe"), ""}});
        run.DiskChange = 0x10009;
        RecordingHost host;
        host.unattended = c.unattended;
        host.afterLaunch = [&] { MoveFileA(medium.c_str(), root.File("away").c_str()); };
        FastExecutor(host).Execute(run);
        EXPECT_EQ(host.actions.size(), c.asked) << c.name;
        ASSERT_EQ(host.missingMedium.size(), 1u) << c.name;
        EXPECT_NE(host.missingMedium[0].find("d_0.exe"), std::string::npos) << c.name;
        EXPECT_EQ(host.started, 1) << c.name << ": the next program of the list does not start";
        MoveFileA(root.File("away").c_str(), medium.c_str());
    }
}

TEST(ProgramExec, StartsAndFailuresAreToldToTheHost)
{
    InstallerFolder folder;
    CProgramRun run = Software(0x20, {{folder.Add("ok_0.exe"), ""},
                                      {folder.Add("bad_1603.exe"), ""},
                                      {folder.Path() + "\\missing.exe", ""},
                                      {folder.Add("later_3010.exe"), ""}});
    RecordingHost host;
    FastExecutor(host).Execute(run);
    // Counted when they started, not before: the missing one is not.
    EXPECT_EQ(host.started, 3);
    EXPECT_EQ(host.failedCodes, (std::vector<long>{1603, -99999}));
}

TEST(ProgramExec, WindowsInstallerWaitsForAnotherInstallation)
{
    InstallerFolder folder;
    std::string holder = folder.Add("other_0.exe");
    // The test's own "msiexec.exe": named like the engine, it counts as a
    // Windows Installer run.
    CProgramRun run = Software(0, {{folder.Add("msiexec.exe"), "/i pkg.msi /qn"}});
    // The second program takes the mutex that Windows Installer uses to allow one installation at
    // a time, and keeps it for a while.
    testsupport::ChildProcess other("\"" + holder + "\" /hold:_MSIExecute:700");
    ASSERT_TRUE(other.Started());
    // The run may start only once the mutex is really held; otherwise the package could go first
    // and the order would prove nothing. The wait is bounded at 30 seconds.
    for (int i = 0; i < 3000 && Joined(folder.Log()).find("holding") == std::string::npos; ++i)
        Sleep(10);
    ASSERT_NE(Joined(folder.Log()).find("holding"), std::string::npos)
        << "the holder never came up";
    RecordingHost host;
    FastExecutor(host).Execute(run);
    EXPECT_EQ(Joined(folder.Log()),
              "other_0.exe [/hold:_MSIExecute:700]|other_0.exe holding|other_0.exe released|"
              "other_0.exe end|msiexec.exe [/i pkg.msi /qn]|msiexec.exe end|")
        << "the package must start only after the other installation released the mutex";
    // With the mutex free again there is nothing to wait for, and the function returns false.
    EXPECT_FALSE(programexec::WaitForOtherInstallation());
}

TEST(ProgramExec, AnotherInstallationThatKeepsRunningIsNotWaitedForEver)
{
    InstallerFolder folder;
    std::string holder = folder.Add("other_0.exe");
    CProgramRun run = Software(0x20, {{folder.Add("msiexec.exe"), "/i pkg.msi /qn"}});
    testsupport::ChildProcess other("\"" + holder + "\" /hold:_MSIExecute:20000");
    ASSERT_TRUE(other.Started());
    for (int i = 0; i < 3000 && Joined(folder.Log()).find("holding") == std::string::npos; ++i)
        Sleep(10);
    ASSERT_NE(Joined(folder.Log()).find("holding"), std::string::npos)
        << "the holder never came up";
    RecordingHost host;
    CProgramExecutor executor = FastExecutor(host);
    executor.SetOtherInstallationWait(300);
    executor.Execute(run);
    EXPECT_EQ(Joined(folder.Log()).find("msiexec.exe ["), std::string::npos)
        << "the package must not start beside the other installation";
    ASSERT_EQ(host.otherInstallation.size(), 1u);
    EXPECT_EQ(host.failedCodes, (std::vector<long>{-99999})) << "the entry failed";
    TerminateProcess(other.Process(), 0);
    other.WaitExit(10000);
}

TEST(ProgramExec, WindowsInstallerRuns)
{
    // A program counts as Windows Installer by its whole file name, whatever its folder, case,
    // quotes or missing .exe, or by the .msi extension. msiexec.exe.bak shows that a matching
    // beginning is not enough.
    struct Case {
        const char* program;
        bool installer;
    } cases[] = {
        {"msiexec.exe", true},
        {"C:\\WINDOWS\\SYSTEM32\\MSIEXEC.EXE", true},
        {"\"msiexec\"", true},
        {"D:\\setup\\package.msi", true},
        {"D:\\setup.exe", false},
        {"msiexec.exe.bak", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(programexec::IsWindowsInstallerRun({c.program, ""}), c.installer) << c.program;
}

}  // namespace

namespace {

std::string Package(const char* name)
{
    return testsupport::BinPath(std::string("tests/msi/") + name);
}

std::string ProgramFilesFile(const char* relative)
{
    // A 32-bit program sees the 32-bit Program Files folder.
    char folder[MAX_PATH];
    DWORD n = GetEnvironmentVariableA("ProgramFiles", folder, sizeof folder);
    return std::string(folder, n) + "\\" + relative;
}

TEST(ProgramExec, WindowsInstallerPackages)
{
    // The restart row suppresses the restart itself, so msiexec reports 3010 and the host gets
    // status 9. In the missing-package row msiexec does start, so its failure sets no status,
    // shows no system action and is visible in the trace alone.
    struct Case {
        const char* name;
        std::string program;
        std::string arguments;
        std::vector<int> statuses;
        const char* installed;
        const char* trace;
    } cases[] = {
        {"plain package through msiexec",
         "msiexec.exe",
         "/i \"" + Package("plain.msi") + "\" /qn",
         {},
         "SetupTestPlain\\plain.txt",
         "The operation completed successfully."},
        {"package asking for a restart",
         "msiexec.exe",
         "/i \"" + Package("reboot.msi") + "\" /qn REBOOT=ReallySuppress",
         {9},
         "SetupTestReboot\\reboot.txt",
         "Changes will not be effective until the system is rebooted."},
        {"missing package: msiexec's own error",
         "msiexec.exe",
         "/i \"" + Package("missing.msi") + "\" /qn",
         {},
         nullptr,
         "Unknown ExitCode = "},
    };
    for (const Case& c : cases) {
        // A file left from an earlier run would make the installed check pass without an
        // installation.
        if (c.installed != nullptr)
            DeleteFileA(ProgramFilesFile(c.installed).c_str());
        std::string log = testsupport::TraceLogPath();
        // Deleted before each case, so that a text found in the trace comes from this case.
        DeleteFileA(log.c_str());
        EnableTrace();
        CProgramRun run = Software(0x20 | 0x04, {{c.program, c.arguments}});
        RecordingHost host;
        FastExecutor(host).Execute(run);
        EXPECT_EQ(host.statuses, c.statuses) << c.name;
        EXPECT_TRUE(host.systemActions.empty()) << c.name;
        if (c.installed != nullptr) {
            EXPECT_TRUE(testsupport::FileExists(ProgramFilesFile(c.installed))) << c.name;
        }
        std::string trace;
        testsupport::ReadFile(log, trace);
        EXPECT_NE(trace.find(c.trace), std::string::npos) << c.name << "\n" << trace;
    }
}

}  // namespace
