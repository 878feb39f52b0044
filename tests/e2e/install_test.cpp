// Installing a medium with the real SETUP.EXE under Wine: real installer
// programs (copies of the test installer, whose exit code is in their file
// name) and Windows Installer packages run through msiexec, in the
// medium's software order, with their arguments; the installed files, the
// install-state file, the finish panel and the restart decision; the
// silent run that never shows a window.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "setuprun.h"

namespace {

using setuprun::Medium;
using setuprun::SetupRun;

std::string ProgramFilesFile(const std::string& relative)
{
    char folder[MAX_PATH];
    DWORD n = GetEnvironmentVariableA("ProgramFiles", folder, sizeof folder);
    return std::string(folder, n) + "\\" + relative;
}

// The "!CHANGEPANEL!" lines of a trace, in order, joined by blanks.
std::string PanelChanges(const std::string& log)
{
    std::string out;
    const std::string mark = "!CHANGEPANEL! ";
    for (size_t at = log.find(mark); at != std::string::npos; at = log.find(mark, at + 1)) {
        size_t start = at + mark.size();
        size_t end = log.find_first_of("\r\n", start);
        out += (out.empty() ? "" : " ") + log.substr(start, end - start);
    }
    return out;
}

// The programs the launcher started, in order: the file names of the
// "CProcessUtil::Execute() <program> <arguments> [wait]" lines.
std::string Started(const std::string& log)
{
    std::string out;
    const std::string mark = "CProcessUtil::Execute() ";
    for (size_t at = log.find(mark); at != std::string::npos; at = log.find(mark, at + 1)) {
        size_t start = at + mark.size();
        size_t end = log.find_first_of("\r\n", start);
        std::string line = log.substr(start, end - start);
        if (line.size() > 4 && line.compare(line.size() - 4, 4, " end") == 0)
            continue;
        std::string program = line.substr(0, line.find(' '));
        program = program.substr(program.find_last_of('\\') + 1);
        out += (out.empty() ? "" : " ") + program;
    }
    return out;
}

// The medium of the installation tests with its installers in place.
class InstallMedium : public Medium {
public:
    InstallMedium()
    {
        for (const char* file : {"SETUP.OIF", "SETUPRES.OIF"}) {
            std::string text;
            EXPECT_TRUE(testsupport::ReadFile(
                testsupport::DataPath(std::string("e2e/installmedium/") + file), text));
            Write(file, text);
        }
        Write("DRIVER\\placeholder", "");
        Write("TOOLS\\placeholder", "");
        Write("PLAIN\\placeholder", "");
        Write("RESTART\\placeholder", "");
        Copy(testsupport::BinPath("tests/fakeinstaller.exe"), "DRIVER\\drv_m2.exe");
        Copy(testsupport::BinPath("tests/fakeinstaller.exe"), "TOOLS\\tools_0.exe");
        Copy(testsupport::BinPath("tests/fakeinstaller.exe"), "TOOLS\\skipped_0.exe");
        Copy(testsupport::BinPath("tests/msi/plain.msi"), "PLAIN\\PLAIN.MSI");
        Copy(testsupport::BinPath("tests/msi/reboot.msi"), "RESTART\\REBOOT.MSI");
        installLog_ = File("install.log");
        SetEnvironmentVariableA("SETUP_TEST_INSTALL_LOG", installLog_.c_str());
        // A fresh machine: nothing installed, no state.
        DeleteFileA(ProgramFilesFile("SetupTestPlain\\plain.txt").c_str());
        DeleteFileA(ProgramFilesFile("SetupTestReboot\\reboot.txt").c_str());
        DeleteFileA(StateFile().c_str());
    }
    ~InstallMedium() { SetEnvironmentVariableA("SETUP_TEST_INSTALL_LOG", nullptr); }

    void Copy(const std::string& from, const std::string& to)
    {
        EXPECT_TRUE(CopyFileA(from.c_str(), File(to).c_str(), FALSE)) << to;
    }
    std::string InstallLog() const
    {
        std::string text;
        setuprun::ReadShared(installLog_, text);
        return text;
    }
    static std::string StateFile() { return setuprun::WindowsFile("E2EINSTALL.ini"); }

private:
    std::string installLog_;
};

// Visible top-level windows of one process, by class.
struct VisibleWindows {
    DWORD pid;
    std::vector<std::string>* shown;
};

BOOL CALLBACK CollectVisible(HWND hwnd, LPARAM lParam)
{
    VisibleWindows* windows = reinterpret_cast<VisibleWindows*>(lParam);
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    if (pid == windows->pid && IsWindowVisible(hwnd)) {
        char cls[64] = "";
        GetClassNameA(hwnd, cls, sizeof cls);
        windows->shown->push_back(cls);
    }
    return TRUE;
}

const char kExpectedInstallLog[] =
    "drv_m2.exe [/S \"/D=C:\\Program Files\\Test Driver\"]\r\n"
    "drv_m2.exe end\r\n"
    "tools_0.exe [/S /T]\r\n"
    "tools_0.exe end\r\n";

void ExpectInstalled(const InstallMedium& medium, const std::string& log)
{
    // Software order: Plain, Driver, Tools, Restart; Skipped is not ticked.
    EXPECT_EQ(Started(log), "PLAIN.MSI drv_m2.exe tools_0.exe REBOOT.MSI") << log;
    EXPECT_EQ(medium.InstallLog(), kExpectedInstallLog);
    EXPECT_TRUE(testsupport::FileExists(ProgramFilesFile("SetupTestPlain\\plain.txt")));
    EXPECT_TRUE(testsupport::FileExists(ProgramFilesFile("SetupTestReboot\\reboot.txt")));
    // The last package asked for a restart under REBOOT=ReallySuppress: its
    // finish panel, no restart by the program itself.
    EXPECT_NE(log.find("Changes will not be effective until the system is rebooted."),
              std::string::npos);
    EXPECT_NE(log.find("OXTAN Easy Install Application. ExitCode=0xFFFFFFFE"), std::string::npos);
    EXPECT_EQ(log.find("CSetupDoc::RunActionReboot()"), std::string::npos) << log;
}

TEST(Install, ClickedInstallRunsTheMediumAndOpensItsFinishPanel)
{
    InstallMedium medium;
    SetupRun run(medium, "");
    ASSERT_TRUE(run.Started());
    HWND panel = setuprun::WaitForWindow(run.Pid(), true);
    ASSERT_NE(panel, nullptr) << medium.LogText();
    ASSERT_TRUE(medium.WaitForLog("!CHANGEPANEL! CustomInstall")) << medium.LogText();
    setuprun::ClickButton(panel, 1);
    ASSERT_TRUE(medium.WaitForLog("!CHANGEPANEL! Finish.Immediate.InstMsi", 120000))
        << medium.LogText();
    std::string log = medium.LogText();
    EXPECT_EQ(PanelChanges(log), "CustomInstall Install Finish.Immediate.InstMsi");
    ExpectInstalled(medium, log);
    EXPECT_EQ(setuprun::ClosePanel(run, panel), 0u);
}

TEST(Install, SilentRunShowsNoWindowAndEndsWell)
{
    InstallMedium medium;
    SetupRun run(medium, "/S");
    ASSERT_TRUE(run.Started());
    // Watch for any window of the program while it runs.
    std::vector<std::string> shown;
    DWORD exitCode = STILL_ACTIVE;
    DWORD start = GetTickCount();
    while (GetTickCount() - start < 180000) {
        exitCode = run.WaitExit(20);
        if (exitCode != STILL_ACTIVE)
            break;
        VisibleWindows args = {run.Pid(), &shown};
        EnumWindows(CollectVisible, reinterpret_cast<LPARAM>(&args));
    }
    EXPECT_EQ(exitCode, 0u) << medium.LogText();
    EXPECT_TRUE(shown.empty()) << "a window was shown: " << shown.front();
    std::string log = medium.LogText();
    EXPECT_EQ(PanelChanges(log), "CustomInstall Install Finish.Immediate.InstMsi");
    ExpectInstalled(medium, log);
    // The first installation from the medium (FirstEasyOnly) marks the
    // machine installed and saves where it stood for a restart.
    std::string state;
    ASSERT_TRUE(testsupport::ReadFile(InstallMedium::StateFile(), state))
        << InstallMedium::StateFile();
    EXPECT_NE(state.find("Installed=1"), std::string::npos) << state;
    EXPECT_NE(state.find("CustomInstall"), std::string::npos) << state;
}

}  // namespace
