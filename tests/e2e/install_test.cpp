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

#include "installermedium.h"
#include "setuprun.h"
#include "support/filetime_win32.h"
#include "windowshot.h"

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
    HWND panel = nullptr;
    ASSERT_TRUE(setuprun::ShowsFirstPanel(run, medium, "CustomInstall", panel));
    EXPECT_EQ("", screen::DrawnOnScreen(panel, "e2e-install-custom-screen",
                                        {{600, 40, GetSysColor(COLOR_BTNFACE)}}));
    ASSERT_TRUE(setuprun::ClickButtonTaken(medium, panel, 1)) << medium.LogText();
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
    // Every entry succeeded; the last package needs a restart that a
    // silent run leaves to the deployer.
    EXPECT_EQ(exitCode, 3010u) << medium.LogText();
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

// A medium of test installers under TOOLS with one CustomInstall panel
// whose Install button installs them all, and the finish panel; lines
// holds the menu lines and their software, sections what else the
// script needs.
class RunMedium : public setuprun::InstallerMedium {
public:
    RunMedium(const std::vector<std::string>& programs, const std::string& lines,
              const std::string& software, const std::string& sections)
        : InstallerMedium(programs)
    {
        Write("SETUP.OIF",
              "[Main]\r\nDefPanelSection = CustomInstall\r\n\r\n"
              "[CustomInstall]\r\nTitleString = \"Custom\"\r\nMenuList = \"40,150,560,200\"\r\n"
              "Button1 = \"Install\", , Install.All, \"300,420\"\r\n\r\n"
              "[CustomInstall.MenuItem]\r\n" +
                  lines + "\r\n[CustomInstall.InstallableSoftware]\r\n" + software + "\r\n" +
                  sections +
                  "[Install]\r\nTitleString = \"Installing\"\r\n\r\n"
                  "[Finish]\r\nTitleString = \"Finished\"\r\n"
                  "Button1 = \"Close\", , Quit, \"520,420\"\r\n\r\n"
                  "[Install.All]\r\nActionMode = ALLINSTALL\r\n\r\n"
                  "[Quit]\r\nActionMode = QUIT\r\n");
    }
};

// Another program takes the front while an installer runs: once the entry
// has ended the panel comes back to the front before the next one starts.
TEST(Install, ThePanelComesBackToTheFrontAfterEachEntry)
{
    testsupport::TempDir work;
    std::string first = work.File("first.txt"), second = work.File("second.txt");
    // The held installers are let go however the test ends.
    struct Release {
        std::vector<std::string> paths;
        ~Release()
        {
            for (const std::string& path : paths)
                testsupport::WriteFile(path, "go");
        }
    } releaseAtEnd = {{first, second}};
    RunMedium medium({"first_0.exe", "second_0.exe"},
                     "First = \",1,1,1\", , 100, 0x20\r\nSecond = \",1,1,1\", , 100, 0x20\r\n",
                     "First = TOOLS\\first_0.exe, , FirstOpt\r\n"
                     "Second = TOOLS\\second_0.exe, , SecondOpt\r\n",
                     "[OptionSpec]\r\nFirstOpt = \"/wait:" + first +
                         "\"\r\nSecondOpt = \"/wait:" + second + "\"\r\n\r\n");

    SetupRun run(medium, "");
    HWND panel = nullptr;
    ASSERT_TRUE(setuprun::ShowsFirstPanel(run, medium, "CustomInstall", panel));
    ASSERT_TRUE(setuprun::ClickButtonTaken(medium, panel, 1)) << medium.LogText();
    ASSERT_TRUE(setuprun::PumpUntil([&] { return medium.HasStarted("first_0.exe"); }, 60000))
        << medium.LogText();

    // A window of another program comes to the front.
    HWND other = CreateWindowExA(0, "STATIC", "other program", WS_POPUP | WS_VISIBLE, 700, 10, 200,
                                 100, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(other, nullptr);
    SetForegroundWindow(other);
    ASSERT_TRUE(setuprun::PumpUntil([&] { return GetForegroundWindow() == other; }, 5000));

    testsupport::WriteFile(first, "go");
    ASSERT_TRUE(setuprun::PumpUntil([&] { return medium.HasStarted("second_0.exe"); }, 60000))
        << medium.LogText();
    EXPECT_TRUE(setuprun::PumpUntil([&] { return GetForegroundWindow() == panel; }, 5000))
        << "the front window is " << GetForegroundWindow() << ", the panel " << panel;
    DestroyWindow(other);

    testsupport::WriteFile(second, "go");
    ASSERT_TRUE(medium.WaitForLog("!CHANGEPANEL! Finish", 60000)) << medium.LogText();
    EXPECT_EQ(setuprun::ClosePanel(run, panel), 0u);
}

// A device-setup program that reports a time-out (exit code 1) opens the
// software's time-out panel; Retry runs it again, Go on goes to the next
// entry. Only the time-out panel's own answers end the wait.
TEST(Install, TimeoutPanelRetriesTheSoftwareOrGoesOn)
{
    RunMedium medium({"dev_1.exe", "after_0.exe"},
                     "Dev = \",1,1,1\", , 100, 0x800\r\nAfter = \",1,1,1\", , 100, 0x20\r\n",
                     "Dev = TOOLS\\dev_1.exe\r\nAfter = TOOLS\\after_0.exe\r\n",
                     "[TimeoutAction]\r\nDev = ToTimeout\r\n\r\n"
                     "[ToTimeout]\r\nActionMode = JUMP\r\nInfSection = , Timeout\r\n\r\n"
                     "[Timeout]\r\nTitleString = \"The device did not answer\"\r\n"
                     "Button1 = \"Retry\", , Retry, \"300,420\"\r\n"
                     "Button2 = \"Go on\", , GoOn, \"420,420\"\r\n\r\n"
                     "[Retry]\r\nActionMode = RETRY\r\n\r\n"
                     "[GoOn]\r\nActionMode = PROCEED\r\n\r\n");
    auto timeoutPanels = [&] {
        std::string log = medium.LogText();
        size_t n = 0;
        for (size_t at = log.find("!CHANGEPANEL! Timeout"); at != std::string::npos;
             at = log.find("!CHANGEPANEL! Timeout", at + 1))
            ++n;
        return n;
    };

    SetupRun run(medium, "");
    HWND panel = nullptr;
    ASSERT_TRUE(setuprun::ShowsFirstPanel(run, medium, "CustomInstall", panel));
    ASSERT_TRUE(setuprun::ClickButtonTaken(medium, panel, 1)) << medium.LogText();

    ASSERT_TRUE(setuprun::PumpUntil([&] { return timeoutPanels() == 1; }, 60000))
        << medium.LogText();
    EXPECT_EQ(medium.Ended("dev_1.exe"), 1u);
    EXPECT_EQ(medium.Ended("after_0.exe"), 0u) << "the wait went on without an answer";
    // Action messages still queued when the time-out action runs are
    // dropped then, never a click on its panel (the buttons below are
    // clicked as soon as the panel has changed).
    std::string log = medium.LogText();
    size_t cleared = log.find("CSetupDoc::GetTimeoutActionResult() msg.mesage=");
    EXPECT_LT(cleared, log.find("!CHANGEPANEL! Timeout")) << log;

    // Retry: the same software runs again and times out again.
    ASSERT_TRUE(setuprun::ClickButtonTaken(medium, panel, 1)) << medium.LogText();
    ASSERT_TRUE(setuprun::PumpUntil([&] { return timeoutPanels() == 2; }, 60000))
        << medium.LogText();
    EXPECT_EQ(medium.Ended("dev_1.exe"), 2u);
    EXPECT_EQ(medium.Ended("after_0.exe"), 0u);

    // Go on: the next entry runs and the finish panel opens.
    ASSERT_TRUE(setuprun::ClickButtonTaken(medium, panel, 2)) << medium.LogText();
    ASSERT_TRUE(medium.WaitForLog("!CHANGEPANEL! Finish", 60000)) << medium.LogText();
    EXPECT_EQ(medium.Ended("dev_1.exe"), 2u);
    EXPECT_EQ(medium.Ended("after_0.exe"), 1u);
    log = medium.LogText();
    EXPECT_NE(log.find("CSetupDoc::GetTimeoutActionResult() answer = 2"), std::string::npos) << log;
    EXPECT_NE(log.find("CSetupDoc::GetTimeoutActionResult() answer = 3"), std::string::npos) << log;
    EXPECT_EQ(setuprun::ClosePanel(run, panel), 0u);
}

}  // namespace

namespace {

// Buttons of one panel: a diagnostic library that crashes, MESSAGE to the
// cooperating installers, FILECOPY of the ticked line's files, QUIT.
TEST(Install, DiagnosticCrashMessageAndFileCopy)
{
    Medium medium;
    testsupport::TempDir files;
    std::string src = files.File("new.txt"), older = files.File("older.txt"),
                newer = files.File("newer.txt"), always = files.File("always.txt");
    testsupport::WriteFile(src, "source");
    testsupport::SetWriteTime(src, 2020);
    for (const std::string& destination : {older, newer, always})
        testsupport::WriteFile(destination, "kept");
    testsupport::SetWriteTime(older, 2010);
    SetFileAttributesA(older.c_str(), FILE_ATTRIBUTE_READONLY);
    testsupport::SetWriteTime(newer, 2024);
    testsupport::SetWriteTime(always, 2024);
    medium.Write("TOOLS\\placeholder", "");
    CopyFileA(testsupport::BinPath("tests/fakeinstaller.exe").c_str(),
              medium.File("TOOLS\\tools_0.exe").c_str(), FALSE);
    CopyFileA(testsupport::BinPath("tests/diagtest.dll").c_str(),
              medium.File("TOOLS\\DIAGTEST.DLL").c_str(), FALSE);
    medium.Write("SETUP.OIF",
                 "[Main]\r\nDefPanelSection = CustomInstall\r\n\r\n"
                 "[CustomInstall]\r\nTitleString = \"Tools\"\r\nMenuList = \"40,150,560,200\"\r\n"
                 "Button1 = \"Check\", , Crash, \"10,420\"\r\n"
                 "Button2 = \"Tell\", , Tell, \"110,420\"\r\n"
                 "Button3 = \"Copy\", , Copy, \"210,420\"\r\n"
                 "Button5 = \"Quit\", , Quit, \"520,420\"\r\n\r\n"
                 "[CustomInstall.MenuItem]\r\nFonts = \",1,1,1\", , 10, 0\r\n\r\n"
                 "[CustomInstall.InstallableSoftware]\r\nFonts = TOOLS\\tools_0.exe\r\n\r\n"
                 "[FileCopy]\r\nFonts = " +
                     src + ", " + older + ", , " + src + ", " + newer + ", , " + src + ", " +
                     always +
                     ", ALWAYS\r\n\r\n"
                     "[Crash]\r\nActionMode = DIAG_OPTIONAL\r\n"
                     "DiagLibrary = TOOLS\\DIAGTEST.DLL, DiagCrash\r\nSuccessValue = \"0\"\r\n\r\n"
                     "[Tell]\r\nActionMode = MESSAGE\r\nMessageValue = 5\r\n\r\n"
                     "[Copy]\r\nActionMode = FILECOPY\r\n\r\n"
                     "[Quit]\r\nActionMode = QUIT\r\n");
    std::string heard = files.File("heard.txt");
    testsupport::ChildProcess listener("\"" + testsupport::BinPath("tests/messagelistener.exe") +
                                       "\" SetupLauncherMessage \"" + heard + "\" 60000");
    ASSERT_TRUE(listener.Started());

    SetupRun run(medium, "");
    HWND panel = nullptr;
    ASSERT_TRUE(setuprun::ShowsFirstPanel(run, medium, "CustomInstall", panel));

    ASSERT_TRUE(setuprun::ClickButtonTaken(medium, panel, 1)) << medium.LogText();
    ASSERT_TRUE(medium.WaitForLog("caught an exception. type=[unknown]")) << medium.LogText();
    ASSERT_TRUE(setuprun::ClickButtonTaken(medium, panel, 2)) << medium.LogText();
    ASSERT_TRUE(medium.WaitForLog("CSetupDoc::RunActionMessage() Return = 1")) << medium.LogText();
    ASSERT_TRUE(setuprun::ClickButtonTaken(medium, panel, 3)) << medium.LogText();
    ASSERT_TRUE(medium.WaitForLog("FileCopied [" + src + "] -> [" + always + "]"))
        << medium.LogText();

    std::string text;
    EXPECT_TRUE(setuprun::PumpUntil([&] {
        return setuprun::ReadShared(heard, text) && text.find("0 5") != std::string::npos;
    })) << "the listener heard: "
        << text;
    testsupport::ReadFile(older, text);
    EXPECT_EQ(text, "source") << "older read-only destination";
    testsupport::ReadFile(newer, text);
    EXPECT_EQ(text, "kept") << "newer destination";
    testsupport::ReadFile(always, text);
    EXPECT_EQ(text, "source") << "newer destination with ALWAYS";
    // The program survived the crash of the library and still answers.
    EXPECT_EQ(setuprun::ClosePanel(run, panel), 0u);
    SetFileAttributesA(older.c_str(), FILE_ATTRIBUTE_NORMAL);
}

}  // namespace

// Cancel on the "Install" panel while an installer runs: the running one
// is let finish, no other starts (not the next beside the running one),
// the window goes, and the process ends by itself, so the next start of
// the program is not turned away by the copy that should have ended.
TEST(Install, QuitWhileAnInstallerRunsEndsTheRunAndTheProgram)
{
    const std::vector<std::string> programs = {"first_0.exe", "second_0.exe", "last_0.exe"};
    for (size_t quitAt = 0; quitAt < programs.size(); ++quitAt) {
        SCOPED_TRACE("quit while " + programs[quitAt] + " runs");
        Medium medium;
        testsupport::TempDir work;
        medium.Write("TOOLS\\placeholder", "");
        std::string lines, software, options;
        for (const std::string& name : programs) {
            ASSERT_TRUE(CopyFileA(testsupport::BinPath("tests/fakeinstaller.exe").c_str(),
                                  medium.File("TOOLS\\" + name).c_str(), FALSE));
            std::string item = name.substr(0, name.find('_'));
            lines += item + " = \",1,1,1\", , 100, 0\r\n";
            software += item + " = TOOLS\\" + name + ", , " + item + "Opt\r\n";
            options += item + "Opt = \"/wait:" + work.File(name + ".go") + "\"\r\n";
        }
        medium.Write("SETUP.OIF",
                     "[Main]\r\nDefPanelSection = CustomInstall\r\n\r\n"
                     "[CustomInstall]\r\nTitleString = \"Custom\"\r\nMenuList = "
                     "\"40,150,560,200\"\r\n"
                     "Button1 = \"Install\", , Install.All, \"300,420\"\r\n\r\n"
                     "[CustomInstall.MenuItem]\r\n" +
                         lines + "\r\n[CustomInstall.InstallableSoftware]\r\n" + software +
                         "\r\n[OptionSpec]\r\n" + options +
                         "\r\n[Install]\r\nTitleString = \"Installing\"\r\n"
                         "Button1 = \"Cancel\", , Quit, \"520,420\"\r\n\r\n"
                         "[Finish]\r\nTitleString = \"Finished\"\r\n\r\n"
                         "[Install.All]\r\nActionMode = ALLINSTALL\r\n\r\n"
                         "[Quit]\r\nActionMode = QUIT\r\n");
        // Every held installer is let go however the test ends.
        struct ReleaseAll {
            const testsupport::TempDir& work;
            const std::vector<std::string>& names;
            ~ReleaseAll()
            {
                for (const std::string& name : names)
                    testsupport::WriteFile(work.File(name + ".go"), "go");
            }
        } releaseAtEnd = {work, programs};
        auto installLog = [&] {
            std::string text;
            setuprun::ReadShared(medium.File("TOOLS\\install.log"), text);
            return text;
        };

        SetupRun run(medium, "");
        HWND panel = nullptr;
        ASSERT_TRUE(setuprun::ShowsFirstPanel(run, medium, "CustomInstall", panel));
        ASSERT_TRUE(setuprun::ClickButtonTaken(medium, panel, 1)) << medium.LogText();
        for (size_t i = 0; i < quitAt; ++i) {
            ASSERT_TRUE(setuprun::PumpUntil(
                [&] { return installLog().find(programs[i] + " [") != std::string::npos; }, 60000))
                << installLog() << medium.LogText();
            testsupport::WriteFile(work.File(programs[i] + ".go"), "go");
        }
        ASSERT_TRUE(setuprun::PumpUntil(
            [&] { return installLog().find(programs[quitAt] + " [") != std::string::npos; }, 60000))
            << installLog() << medium.LogText();
        ASSERT_TRUE(medium.WaitForLog("!CHANGEPANEL! Install")) << medium.LogText();
        ASSERT_TRUE(setuprun::ClickButtonTaken(medium, panel, 1)) << medium.LogText();
        ASSERT_TRUE(medium.WaitForLog("CSetupDoc::RunActionQuit()")) << medium.LogText();
        // The window goes at once; the program waits for its installer.
        EXPECT_TRUE(setuprun::PumpUntil([&] { return !IsWindowVisible(panel); }, 15000));
        EXPECT_EQ(run.WaitExit(500), static_cast<DWORD>(STILL_ACTIVE))
            << "the program must not leave its running installer behind";
        testsupport::WriteFile(work.File(programs[quitAt] + ".go"), "go");
        DWORD code = run.WaitExit(30000);
        std::string log = medium.LogText();
        ASSERT_NE(code, static_cast<DWORD>(STILL_ACTIVE))
            << "the program did not end after the quit\n"
            << log;
        EXPECT_EQ(code, 0u) << log;
        std::string installed = installLog();
        for (size_t i = 0; i < programs.size(); ++i) {
            bool ran = installed.find(programs[i] + " [") != std::string::npos;
            EXPECT_EQ(ran, i <= quitAt) << programs[i] << "\n" << installed;
        }
        EXPECT_NE(installed.find(programs[quitAt] + " end"), std::string::npos) << installed;
        // The running installer's real exit code, not STILL_ACTIVE (259).
        EXPECT_EQ(log.find("[1][1][259,"), std::string::npos) << log;
        EXPECT_EQ(log.find("!CHANGEPANEL! Finish"), std::string::npos) << log;
    }
}
