// Silent runs (/S) of the real SETUP.EXE under Wine, as a deployment tool
// starts them: one small medium per case, built here, with copies of the
// test installer whose exit code is in their file name. Each run must end
// by itself within its bound, with the exit code deployment tools read
// (the full 32-bit code, taken from the process, not through a shell), the
// finish panel the case opens, the run summary ending with the same code,
// and without ever showing a window.
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/runsummary.h"
#include "setuprun.h"

namespace {

using setuprun::Medium;
using setuprun::SetupRun;

// One line of the install panel: item key, program under TOOLS (copied
// unless it starts with "missing"), install word, arguments.
struct Line {
    std::string Item;
    std::string Program;
    std::string Word;
    std::string Arguments;
};

struct Case {
    const char* Name;
    std::vector<Line> Lines;
    std::string Options;      // besides /S and /SUMMARY:
    bool FirstPanelInstalls;  // else the first panel is a welcome panel
    bool Licence;             // the install button asks a licence first
    bool MediumGoes;          // the medium is taken out while the installer runs
    const char* Fault;        // SETUP_TEST_FAULT, or nullptr
    DWORD ExitCode;
    const char* Finish;   // the panel the run opens last ("" none)
    const char* Outcome;  // the summary's end record
    const char* Mark;     // what else the summary must hold ("" nothing)
    DWORD BoundMs;        // the run ends by itself within this
};

std::string Script(const Case& c)
{
    std::string items, software, options;
    for (const Line& line : c.Lines) {
        items += line.Item + " = \",1,1,1\", , 100, " + line.Word + "\r\n";
        software += line.Item + " = TOOLS\\" + line.Program + ", , " + line.Item + "Opt\r\n";
        options += line.Item + "Opt = \"" + line.Arguments + "\"\r\n";
    }
    std::string first = c.FirstPanelInstalls ? "CustomInstall" : "Welcome";
    std::string install = c.Licence ? "Terms" : "Install.All";
    return "[Main]\r\nDefPanelSection = " + first +
           "\r\n\r\n"
           "[Welcome]\r\nTitleString = \"Welcome\"\r\n"
           "Button1 = \"Next\", , Custom, \"520,420\"\r\n\r\n"
           "[Custom]\r\nActionMode = JUMP\r\nInfSection = ,CustomInstall\r\n\r\n"
           "[CustomInstall]\r\nTitleString = \"Custom\"\r\nMenuList = \"40,150,560,200\"\r\n"
           "Button1 = \"Install\", , " +
           install +
           ", \"300,420\"\r\n"
           "Button2 = \"Quit\", , Quit, \"520,420\"\r\n\r\n"
           "[CustomInstall.MenuItem]\r\n" +
           items + "\r\n[CustomInstall.InstallableSoftware]\r\n" + software +
           "\r\n[OptionSpec]\r\n" + options + "\r\n[DiskChange]\r\n" +
           (c.Lines.empty() ? "" : c.Lines[0].Item) +
           " = InsertDisk\r\n\r\n"
           "[InsertDisk.Dialog]\r\nType = INFO\r\nMessage = \"Insert the disk\"\r\n"
           "ButtonOK = OK, , , , , , RETURN\r\n\r\n"
           "[Terms.Dialog]\r\nType = LA\r\nMessage = \"Terms\"\r\nLASpec = TERMS.TXT\r\n"
           "ButtonOK = Accept, , Install.All\r\nButtonCancel = Decline, , Back\r\n\r\n"
           "[Back]\r\nActionMode = BACK\r\n\r\n"
           "[Install]\r\nTitleString = \"Installing\"\r\nStatusPosition = \"40,150\"\r\n\r\n"
           "[Finish]\r\nTitleString = \"Finished\"\r\n\r\n"
           "[Finish.Reboot]\r\nTitleString = \"Restart\"\r\n\r\n"
           "[Finish.Failed]\r\nTitleString = \"Failed\"\r\n\r\n"
           "[Install.All]\r\nActionMode = ALLINSTALL\r\n\r\n"
           "[Quit]\r\nActionMode = QUIT\r\n";
}

// The visible top-level windows of a process, by class name.
struct Shown {
    DWORD Pid;
    std::vector<std::string>* Classes;
};

BOOL CALLBACK CollectShown(HWND hwnd, LPARAM lParam)
{
    Shown* shown = reinterpret_cast<Shown*>(lParam);
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    if (pid == shown->Pid && IsWindowVisible(hwnd)) {
        char name[64] = "";
        GetClassNameA(hwnd, name, sizeof name);
        shown->Classes->push_back(name);
    }
    return TRUE;
}

// Waits for the end of the run, looking for its windows all the while;
// STILL_ACTIVE when it did not end within ms.
DWORD WaitWatchingWindows(SetupRun& run, DWORD ms, std::vector<std::string>& windows,
                          const std::function<void()>& duringRun)
{
    DWORD start = GetTickCount();
    for (;;) {
        Shown shown = {run.Pid(), &windows};
        EnumWindows(CollectShown, reinterpret_cast<LPARAM>(&shown));
        if (duringRun)
            duringRun();
        DWORD code = run.WaitExit(20);
        if (code != STILL_ACTIVE)
            return code;
        if (GetTickCount() - start >= ms)
            return STILL_ACTIVE;
    }
}

// The host's path of a file of the Wine prefix's drive C.
std::string UnixPath(const std::string& windowsPath)
{
    char prefix[MAX_PATH] = "";
    GetEnvironmentVariableA("WINEPREFIX", prefix, sizeof prefix);
    std::string path = windowsPath;
    if (path.size() >= 2 && (path[0] == 'C' || path[0] == 'c') && path[1] == ':')
        path = std::string(prefix) + "/drive_c" + path.substr(2);
    for (char& ch : path)
        if (ch == '\\')
            ch = '/';
    return path;
}

struct SummaryEnd {
    std::string Type, Outcome, ExitCode;
    std::string Text;
};

SummaryEnd LastRecord(const std::string& path)
{
    SummaryEnd end;
    setuprun::ReadShared(path, end.Text);
    std::vector<std::string> lines = testsupport::SplitLines(end.Text);
    while (!lines.empty() && lines.back().empty())
        lines.pop_back();
    if (lines.empty())
        return end;
    const std::string& last = lines.back();
    end.Type = last.substr(0, last.find('\t'));
    auto value = [&](const std::string& key) {
        size_t at = last.find("\t" + key + "=");
        if (at == std::string::npos)
            return std::string("<none>");
        at += key.size() + 2;
        size_t stop = last.find('\t', at);
        return runsummary::Unescape(last.substr(at, stop == std::string::npos ? stop : stop - at));
    };
    end.Outcome = value("outcome");
    end.ExitCode = value("exitcode");
    // The exit code is the last field of the last line.
    if (last.rfind("\texitcode=") == std::string::npos ||
        last.find('\t', last.rfind("\texitcode=") + 1) != std::string::npos)
        end.ExitCode = "<not last>";
    return end;
}

const Case kCases[] = {
    {"every installer succeeds",
     {{"Tool", "tool_0.exe", "0x20", "/q"}},
     "",
     true,
     false,
     false,
     nullptr,
     0,
     "Finish",
     "success",
     "",
     60000},
    {"the first panel installs nothing",
     {{"Tool", "tool_0.exe", "0x20", ""}},
     "",
     false,
     false,
     false,
     nullptr,
     1,
     "",
     "no-install-panel",
     "kind=dialog\ttext=Opened Panel is neither 'EasyInstall' nor 'CustomInstall', SilentMode cannot be executed.",
     60000},
    {"a missing installer",
     {{"Gone", "missing.exe", "0x20", ""}, {"Tool", "tool_0.exe", "0", ""}},
     "",
     true,
     false,
     false,
     nullptr,
     1603,
     "Finish.Failed",
     "failed",
     "kind=missing-program\ttext=CustomInstall/Gone",
     60000},
    {"an installer exits 1603",
     {{"Pkg", "pkg_1603.exe", "0x20", "/qn"}},
     "",
     true,
     false,
     false,
     nullptr,
     1603,
     "Finish.Failed",
     "failed",
     "\tfailed=1",
     60000},
    {"an installer exits 1602",
     {{"Pkg", "pkg_1602.exe", "0x20", "/qn"}},
     "",
     true,
     false,
     false,
     nullptr,
     1603,
     "Finish.Failed",
     "failed",
     "\tfailed=1",
     60000},
    {"an installer exits -1",
     {{"Pkg", "pkg_m1.exe", "0x20", ""}},
     "",
     true,
     false,
     false,
     nullptr,
     1603,
     "Finish.Failed",
     "failed",
     "\tfailed=1",
     60000},
    {"an installer crashes",
     {{"Pkg", "pkg_m1073741819.exe", "0", ""}},
     "",
     true,
     false,
     false,
     nullptr,
     1603,
     "Finish.Failed",
     "failed",
     "\tfailed=1",
     60000},
    {"an installer needs a restart",
     {{"Pkg", "pkg_3010.exe", "0x20", "/qn"}},
     "",
     true,
     false,
     false,
     nullptr,
     3010,
     "Finish",
     "restart-needed",
     "",
     60000},
    {"the licence is declined",
     {{"Tool", "tool_0.exe", "0x20", ""}},
     "/DEFLABTN:2",
     true,
     true,
     false,
     nullptr,
     1602,
     "",
     "cancelled",
     "",
     60000},
    {"the medium disappears during the run",
     {{"Tool", "tool_0.exe", "0", "/wait:RELEASE"}, {"Later", "later_0.exe", "0", ""}},
     "",
     true,
     false,
     true,
     nullptr,
     1,
     "Finish.Failed",
     "medium-missing",
     "end=medium-missing",
     120000},
    {"an installer's restart is started",
     {{"Drv", "drv_0.exe", "0x02", "/report:7"}},
     "",
     true,
     false,
     false,
     "restart-noop",
     1641,
     "",
     "restart-started",
     "restart\tstart=1",
     60000},
    {"PREVENTREBOOT keeps the restart for later",
     {{"Drv", "drv_0.exe", "0x02", "/report:7"}},
     "/PREVENTREBOOT",
     true,
     false,
     false,
     "restart-noop",
     3010,
     "Finish.Reboot",
     "restart-needed",
     "reboot=needed",
     60000},
};

TEST(SilentRun, ExitCodesFinishPanelsAndSummaries)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.Name);
        Medium medium;
        testsupport::TempDir work;
        std::string release = work.File("release.txt");
        std::string summary = work.File("summary.txt");
        medium.Write("TERMS.TXT", "The terms.\r\n");
        medium.Write("TOOLS\\placeholder", "");
        for (Line line : c.Lines) {
            if (line.Program.compare(0, 7, "missing") == 0)
                continue;
            ASSERT_TRUE(CopyFileA(testsupport::BinPath("tests/fakeinstaller.exe").c_str(),
                                  medium.File("TOOLS\\" + line.Program).c_str(), FALSE));
        }
        std::vector<Line> lines = c.Lines;
        for (Line& line : lines) {
            size_t at = line.Arguments.find("RELEASE");
            if (at != std::string::npos)
                line.Arguments.replace(at, 7, release);
        }
        Case withPaths = c;
        withPaths.Lines = lines;
        medium.Write("SETUP.OIF", Script(withPaths));

        std::unique_ptr<e2e::ScopedEnvironment> fault;
        if (c.Fault != nullptr)
            fault.reset(new e2e::ScopedEnvironment("SETUP_TEST_FAULT", c.Fault));
        SetupRun run(medium, "/S /SUMMARY:" + summary + (c.Options.empty() ? "" : " " + c.Options));
        ASSERT_TRUE(run.Started());

        // The medium goes once its installer runs, and comes back only after
        // the run has ended.
        bool taken = false;
        std::string tools = medium.File("TOOLS"), away = medium.File("TOOLS.OUT");
        auto duringRun = [&] {
            if (!c.MediumGoes || taken)
                return;
            std::string installed;
            setuprun::ReadShared(medium.File("TOOLS\\install.log"), installed);
            if (installed.find("tool_0.exe [") == std::string::npos)
                return;
            // Windows (and Wine) refuse to rename a folder whose program
            // runs; the drive's own system takes it away, as a drive that
            // is opened would.
            taken = setuprun::RunHost("mv '" + UnixPath(tools) + "' '" + UnixPath(away) + "'") == 0;
            testsupport::WriteFile(release, "go");
        };
        std::vector<std::string> windows;
        DWORD code = WaitWatchingWindows(run, c.BoundMs, windows, duringRun);
        testsupport::WriteFile(release, "go");
        if (code == STILL_ACTIVE) {
            TerminateProcess(run.Process(), 9);
            run.WaitExit(10000);
        }
        if (taken)
            MoveFileA(away.c_str(), tools.c_str());
        std::string log = medium.LogText();
        ASSERT_NE(code, static_cast<DWORD>(STILL_ACTIVE))
            << "the run did not end by itself within " << c.BoundMs << " ms\n"
            << log;
        EXPECT_EQ(code, c.ExitCode) << log;
        std::string seen;
        for (const std::string& name : windows)
            seen += name + " ";
        EXPECT_TRUE(windows.empty()) << "windows shown: " << seen;
        if (c.MediumGoes) {
            EXPECT_TRUE(taken) << "the medium was never taken out";
        }

        // The last panel that opened.
        size_t last = log.rfind("!CHANGEPANEL! ");
        std::string panel;
        if (last != std::string::npos) {
            last += 14;
            panel = log.substr(last, log.find_first_of("\r\n", last) - last);
        }
        if (*c.Finish != '\0')
            EXPECT_EQ(panel, c.Finish) << log;
        else
            EXPECT_NE(panel.compare(0, 6, "Finish"), 0) << "no finish panel opens\n" << log;

        SummaryEnd end = LastRecord(summary);
        EXPECT_EQ(end.Type, "end") << end.Text;
        EXPECT_EQ(end.Outcome, c.Outcome) << end.Text << log;
        EXPECT_EQ(end.ExitCode, std::to_string(c.ExitCode)) << end.Text;
        EXPECT_NE(end.Text.find(c.Mark), std::string::npos) << c.Mark << "\n" << end.Text;
    }
}

}  // namespace
