// Runs of the real SETUP.EXE that cannot do their work: each must end by
// itself with a failure exit code and a trace line saying why, and leave
// the program free to start again (its single-instance mutex released).
// The faults are provoked through the program's SETUP_TEST_FAULT seam.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/setupprocess.h"
#include "e2e/windowshot.h"

namespace {

using e2e::Child;
using e2e::ClosePanel;
using e2e::CopyProgram;
using e2e::PressControl;
using e2e::ReadLog;
using e2e::ScopedEnvironment;
using e2e::WaitForWindow;
using e2e::WindowsLog;
using testsupport::TempDir;

const DWORD kExitFailed = 1;

size_t Count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

struct FailCase {
    const char* name;
    const char* arguments;
    const char* fault;  // SETUP_TEST_FAULT, or NULL
    std::vector<const char*> lines;
};

TEST(FailedStart, EndsByItselfAndReleasesTheProgram)
{
    const FailCase cases[] = {
        {"silent run",
         "/S",
         nullptr,
         {"LV2: CSetupDoc::RunActionAllInstall()",
          "LV1: CSetupDoc::Initialize() silent mode: no installation ran"}},
        {"silent run, lower case",
         "/s /x",
         nullptr,
         {"LV1: CSetupDoc::Initialize() silent mode: no installation ran"}},
        {"panel dialog cannot be created",
         "",
         "dialog-create",
         {"LV1: CDialog::DoModal() CreateDialogParam Template=32752 GetLastError = ",
          "LV1: CSetupApp::Run() the UI thread ended without a quit request"}},
        {"ready message cannot be posted",
         "",
         "ready-post:1000",
         {"LV1: CSetupDlg::OnIdle() PostThreadMessage WM_SETUP_DIALOGREADY GetLastError = 1444",
          "LV1: CSetupDlg::OnIdle() the application thread cannot be reached after 20 attempts: "
          "the panel ends",
          "LV1: CSetupApp::Run() the UI thread ended without a quit request"}},
        {"exception in the controller's start",
         "",
         "throw-initialize",
         {"LV1: CSetupDoc::Initialize() caught an exception. type=[unknown]"}},
        {"exception on the application thread",
         "",
         "throw-app",
         {"LV1: CSetupApp::Run() caught an exception. type=[std::bad_alloc]",
          "LV2: CUIThread::ExitInstance() Return=0"}},
    };
    TempDir dir;
    std::string exe = CopyProgram(dir, "SETUP.EXE");
    // A first panel that can install but lists no software, so that a
    // silent run gets as far as the installation and installs nothing.
    testsupport::WriteFile(dir.File("SETUP.OIF"),
                           "[Main]\r\nDefPanelSection = EasyInstall\r\n\r\n[EasyInstall]\r\n"
                           "Button1 = \"Install\", , InstallAll\r\n\r\n[InstallAll]\r\n"
                           "ActionMode = ALLINSTALL\r\n");
    std::string log = WindowsLog("SETUP");
    for (const FailCase& c : cases) {
        DeleteFileA(log.c_str());
        DWORD code;
        {
            ScopedEnvironment fault("SETUP_TEST_FAULT", c.fault);
            PressControl(true);
            Child child(exe, c.arguments);
            ASSERT_TRUE(child.Started()) << c.name;
            code = child.WaitExit(15000);
            PressControl(false);
        }
        EXPECT_EQ(code, kExitFailed) << c.name << (code == STILL_ACTIVE ? ": still running" : "");
        std::string text = ReadLog();
        for (const char* line : c.lines)
            EXPECT_NE(text.find(line), std::string::npos) << c.name << ": " << line << "\n" << text;
        EXPECT_NE(text.find("LV2: CSetupApp::AppUnLock()"), std::string::npos) << c.name;
        EXPECT_NE(text.find("LV2: CSetupApp::ExitInstance() Return=1"), std::string::npos)
            << c.name;

        // The next start from the same path is not taken for a second copy.
        Child next(exe);
        HWND panel = WaitForWindow(next.Pid(), true);
        EXPECT_NE(panel, nullptr) << c.name << ": the program could not start again";
        if (panel != nullptr) {
            EXPECT_EQ("", screen::DrawnOnScreen(panel, "e2e-failedstart-again-screen",
                                                {{320, 300, GetSysColor(COLOR_BTNFACE)}}))
                << c.name;
            EXPECT_EQ(ClosePanel(next, panel), 0u) << c.name;
        }
    }
}

struct RiddenCase {
    const char* name;
    const char* arguments;
    const char* fault;
    size_t failedPosts;  // LV1 lines of failed dialog-ready posts
};

TEST(FailedStart, PassingTroubleStillShowsThePanel)
{
    const RiddenCase cases[] = {
        // The post is tried again until it goes through.
        {"three failed posts", "", "ready-post:3", 3},
        {"S: names a section, not silent mode", "/S:MAIN", nullptr, 0},
    };
    TempDir dir;
    std::string exe = CopyProgram(dir, "SETUP.EXE");
    std::string log = WindowsLog("SETUP");
    for (const RiddenCase& c : cases) {
        DeleteFileA(log.c_str());
        ScopedEnvironment fault("SETUP_TEST_FAULT", c.fault);
        PressControl(true);
        Child child(exe, c.arguments);
        HWND panel = WaitForWindow(child.Pid(), true);
        PressControl(false);
        ASSERT_NE(panel, nullptr) << c.name << "\n" << ReadLog();
        EXPECT_EQ(ClosePanel(child, panel), 0u) << c.name;
        std::string text = ReadLog();
        EXPECT_EQ(Count(text, "CSetupDlg::OnIdle() PostThreadMessage WM_SETUP_DIALOGREADY"),
                  c.failedPosts)
            << c.name << "\n"
            << text;
        EXPECT_EQ(text.find("cannot be reached"), std::string::npos) << c.name;
        EXPECT_NE(text.find("LV2: CSetupApp::ExitInstance() Return=0"), std::string::npos)
            << c.name;
    }
}

}  // namespace
