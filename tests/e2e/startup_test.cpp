// The real SETUP.EXE under Wine, started as a user would start it.
#include <windows.h>

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "e2e/setupprocess.h"
#include "e2e/windowshot.h"

namespace {

using e2e::Child;
using e2e::ClosePanel;
using e2e::CopyProgram;
using e2e::PressControl;
using e2e::PressKeys;
using e2e::WaitForWindow;
using e2e::WindowsLog;
using testsupport::PumpFor;
using testsupport::TempDir;

// WindowsVersions compares the whole box text with this, so the line break and the punctuation
// count as much as the words.
const char kUnsupportedText[] =
    "Warning!!\nThis software is not compatible with the system in use.";

// Checks that Control held during start traces everything from InitInstance to the final return
// code. The log can be judged only after the panel is closed and the process has ended, because
// the ExitInstance lines come last.
TEST(Startup, ControlHeldTracesTheWholeRun)
{
    TempDir dir;
    std::string exe = CopyProgram(dir, "SETUP.EXE");
    std::string log = WindowsLog("SETUP");
    // A log left by an earlier run would put foreign lines ahead of this run's, and the first line
    // is checked below.
    DeleteFileA(log.c_str());

    PressControl(true);
    Child child(exe);
    ASSERT_TRUE(child.Started());
    HWND panel = WaitForWindow(child.Pid(), true);
    // Released before the assertion: a failed ASSERT leaves the test at once and would otherwise
    // keep Control down for the tests that follow.
    PressControl(false);
    ASSERT_NE(panel, nullptr) << "no panel window";
    // An empty string means the pixel matched; any other result is printed by the failed
    // comparison.
    EXPECT_EQ("", screen::DrawnOnScreen(panel, "e2e-startup-panel-screen",
                                        {{320, 300, GetSysColor(COLOR_BTNFACE)}}));
    EXPECT_EQ(ClosePanel(child, panel), 0u);

    std::string text;
    ASSERT_TRUE(testsupport::ReadFile(log, text)) << log;
    std::vector<std::string> lines = testsupport::SplitLines(text);
    ASSERT_FALSE(lines.empty());
    // The bracketed number needs at least four upper-case hex digits: [0x0124] matches, [0x124]
    // and [0x01a4] do not.
    const std::regex first(
        "^\\d{4}/\\d{2}/\\d{2} \\d{2}:\\d{2}:\\d{2}\\.\\d{3} SETUP\\.EXE "
        "\\[0x[0-9A-F]{4,}\\]LV2: CSetupApp::InitInstance\\(\\)$");
    EXPECT_TRUE(std::regex_match(lines[0], first)) << lines[0];
    // Each text may stand anywhere in the log; their order is not checked.
    for (const char* expected :
         {"LV2: CSetupApp::CheckVersion() OS Version Platform=", "LV2: CSetupApp::AppLock()",
          "LV2: CSetupApp::Run()", "LV2: CUIThread::InitInstance()",
          "LV2: CSetupDlg::OnInitDialog()", "LV2: CSetupApp::ExitInstance()",
          "LV2: CUIThread::ExitInstance() Return=0",
          "LV2: CSetupApp::ExitInstance() WaitForSingleObject Result = 0",
          "LV2: CSetupApp::ExitInstance() Return=0"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected;
}

TEST(Startup, WithoutControlNoLogAppears)
{
    TempDir dir;
    std::string exe = CopyProgram(dir, "SETUP.EXE");
    std::string log = WindowsLog("SETUP");
    DeleteFileA(log.c_str());
    // The key state outlasts a single test, so Control is put up explicitly before the program
    // starts.
    PressControl(false);

    Child child(exe);
    HWND panel = WaitForWindow(child.Pid(), true);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(ClosePanel(child, panel), 0u);
    // Looked for only after the exit, so that a log created during shutdown would count too.
    EXPECT_FALSE(testsupport::FileExists(log));
}

// The log must be absent before the keys and present after them. It must lack the InitInstance
// line, which was already past, and hold the last ExitInstance line, so tracing stays on to the
// end.
TEST(Startup, ControlShiftLSwitchesTheTraceOnFromThatMoment)
{
    TempDir dir;
    std::string exe = CopyProgram(dir, "SETUP.EXE");
    std::string log = WindowsLog("SETUP");
    DeleteFileA(log.c_str());
    PressControl(false);

    Child child(exe);
    HWND panel = WaitForWindow(child.Pid(), true);
    ASSERT_NE(panel, nullptr);
    // Keystrokes go to the window with the focus, so the panel must be in front before they are
    // sent.
    SetForegroundWindow(panel);
    PumpFor(100);
    EXPECT_FALSE(testsupport::FileExists(log));
    PressKeys({VK_CONTROL, VK_SHIFT, 'L'});
    PumpFor(200);
    EXPECT_EQ(ClosePanel(child, panel), 0u);

    std::string text;
    ASSERT_TRUE(testsupport::ReadFile(log, text)) << "no trace after Ctrl+Shift+L";
    EXPECT_EQ(text.find("CSetupApp::InitInstance()"), std::string::npos);
    EXPECT_NE(text.find("LV2: CSetupApp::ExitInstance() Return=0"), std::string::npos) << text;
}

// Both copies are named SETUP.EXE and differ only in their folder, so the test tells a lock on the
// full path from one on the file name.
TEST(Startup, OneCopyPerProgramPath)
{
    TempDir dirA, dirB;
    std::string exeA = CopyProgram(dirA, "SETUP.EXE");
    std::string exeB = CopyProgram(dirB, "SETUP.EXE");

    // Traced, so that a failure shows what the first copy did.
    std::string log = WindowsLog("SETUP");
    DeleteFileA(log.c_str());
    PressControl(true);
    Child first(exeA);
    HWND panel = WaitForWindow(first.Pid(), true);
    // Control goes up before the other copies start, so they are not traced into the log, which is
    // named after the program file they share.
    PressControl(false);
    ASSERT_NE(panel, nullptr);

    // Another window takes the foreground; the second copy must bring the
    // first one back.
    HWND other = CreateWindowA("STATIC", "other", WS_POPUP | WS_VISIBLE, 10, 10, 200, 100, nullptr,
                               nullptr, nullptr, nullptr);
    ASSERT_NE(other, nullptr);
    SetForegroundWindow(other);
    PumpFor(50);
    // Proves that the first copy really lost the foreground; otherwise the later check could pass
    // with nothing having raised it.
    EXPECT_EQ(GetForegroundWindow(), other);

    {
        Child second(exeA);
        EXPECT_EQ(second.WaitExit(15000), 0u) << "a second copy from the same path must end";
        EXPECT_EQ(WaitForWindow(second.Pid(), true, 300), nullptr);
    }
    {
        // A deployment tool's silent copy installs nothing either: it says
        // so with the code such tools retry on (another installation).
        Child silent(exeA, "/S");
        EXPECT_EQ(silent.WaitExit(15000), 1618u) << "a silent second copy must say it did nothing";
    }
    // The switch of foreground may lag behind the exit of the other copies, so it is polled.
    // Unsigned subtraction survives a wrap of the tick count: from 0xFFFFFFF0 to 0x10 gives 32 ms.
    DWORD start = GetTickCount();
    while (GetForegroundWindow() != panel && GetTickCount() - start < 5000)
        PumpFor(20);
    EXPECT_EQ(GetForegroundWindow(), panel) << "the first copy was not brought to the front";

    // A copy from another path is a different program and runs.
    Child elsewhere(exeB);
    HWND otherPanel = WaitForWindow(elsewhere.Pid(), true);
    // Not an ASSERT, because the first copy and the extra window still have to be closed below.
    EXPECT_NE(otherPanel, nullptr);
    if (otherPanel != nullptr) {
        EXPECT_EQ(ClosePanel(elsewhere, otherPanel), 0u);
    }
    EXPECT_EQ(ClosePanel(first, panel), 0u);
    DestroyWindow(other);
    // Runs after the first copy has ended, so the trace attached to a failure includes its
    // shutdown.
    if (HasFailure()) {
        std::string text;
        testsupport::ReadFile(log, text);
        ADD_FAILURE() << "trace of the first copy:\n" << text;
    }
}

TEST(Startup, WindowsVersions)
{
    struct Case {
        const char* version;
        bool runs;
    } cases[] = {
        {"nt351", false}, {"win95", true}, {"win98", true}, {"nt40", true}, {"winxp", true}};
    TempDir dir;
    for (const Case& c : cases) {
        // The Windows version is set by program file name, so each case gets its own, such as
        // V_nt351.EXE, and it is set before that program starts.
        std::string name = std::string("V_") + c.version + ".EXE";
        ASSERT_TRUE(testsupport::SetWineVersion(name, c.version)) << c.version;
        std::string exe = CopyProgram(dir, name.c_str());
        Child child(exe);
        ASSERT_TRUE(child.Started()) << c.version;
        if (c.runs) {
            HWND panel = WaitForWindow(child.Pid(), true);
            ASSERT_NE(panel, nullptr) << c.version;
            EXPECT_EQ(ClosePanel(child, panel), 0u) << c.version;
            continue;
        }
        HWND box = WaitForWindow(child.Pid(), false);
        ASSERT_NE(box, nullptr) << c.version << ": no message box";
        char text[256] = "";
        // 0xFFFF is the control id of the message text in a standard message box.
        GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
        EXPECT_STREQ(text, kUnsupportedText) << c.version;
        EXPECT_EQ("",
                  screen::DrawnOnScreen(box, std::string("e2e-startup-") + c.version + "-screen",
                                        {{5, 95, GetSysColor(COLOR_BTNFACE)}}))
            << c.version;
        // Checked while the box is still open: the refusal must not have a panel beside it.
        EXPECT_EQ(WaitForWindow(child.Pid(), true, 200), nullptr) << c.version;
        PostMessageA(box, WM_COMMAND, IDOK, 0);
        // A refused system still ends with exit code 0 once the box is confirmed.
        EXPECT_EQ(child.WaitExit(15000), 0u) << c.version;
    }
}

}  // namespace
