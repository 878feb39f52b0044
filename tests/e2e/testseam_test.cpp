// SETUP.EXE as shipped has no fault seam: the test variable that makes the
// test copy of the program fail on purpose changes nothing in it, and the
// variable's name is nowhere in its file.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "e2e/setupprocess.h"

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

bool Holds(const std::string& bytes, const std::string& text)
{
    std::string wide;
    for (char c : text) {
        wide += c;
        wide += '\0';
    }
    return bytes.find(text) != std::string::npos || bytes.find(wide) != std::string::npos;
}

TEST(TestSeam, TheShippedProgramDoesNotHoldTheVariablesName)
{
    std::string product, testCopy;
    ASSERT_TRUE(testsupport::ReadFile(e2e::SetupExe(), product));
    ASSERT_TRUE(testsupport::ReadFile(e2e::WindowsPath(SETUP_TESTCOPY_EXE_PATH), testCopy));
    // The search finds the name where it is, in the test copy.
    EXPECT_TRUE(Holds(testCopy, "SETUP_TEST_FAULT"));
    EXPECT_FALSE(Holds(product, "SETUP_TEST_FAULT"));
}

TEST(TestSeam, TheShippedProgramShowsItsPanelWhateverTheVariableSays)
{
    // Each value makes the test copy fail its start (or pass trouble).
    const char* const faults[] = {"dialog-create", "ready-post:1000", "ready-post:3",
                                  "throw-initialize", "throw-app"};
    TempDir dir;
    std::string exe = CopyProgram(dir, "SETUP.EXE");
    std::string log = WindowsLog("SETUP");
    for (const char* fault : faults) {
        DeleteFileA(log.c_str());
        ScopedEnvironment variable("SETUP_TEST_FAULT", fault);
        PressControl(true);
        Child child(exe);
        HWND panel = WaitForWindow(child.Pid(), true);
        PressControl(false);
        ASSERT_NE(panel, nullptr) << fault << "\n" << ReadLog();
        EXPECT_EQ(ClosePanel(child, panel), 0u) << fault;
        std::string text = ReadLog();
        EXPECT_EQ(text.find("caught an exception"), std::string::npos) << fault << "\n" << text;
        EXPECT_EQ(text.find("PostThreadMessage WM_SETUP_DIALOGREADY"), std::string::npos)
            << fault << "\n"
            << text;
        EXPECT_EQ(text.find("CreateDialogParam"), std::string::npos) << fault << "\n" << text;
        EXPECT_NE(text.find("LV2: CSetupApp::ExitInstance() Return=0"), std::string::npos)
            << fault << "\n"
            << text;
    }
}

}  // namespace
