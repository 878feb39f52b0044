// A cooperating installer hands values to the running SETUP.EXE: it fills
// the shared value block and sends WM_SETUP_SETVALUE to the panel window.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "e2e/setupprocess.h"
#include "e2e/windowshot.h"
#include "system/setupmessages.h"

namespace {

using e2e::Child;
using e2e::ClosePanel;
using e2e::CopyProgram;
using e2e::PressControl;
using e2e::ReadLog;
using e2e::WaitForWindow;
using e2e::WindowsLog;
using testsupport::TempDir;

std::string PeerPath() { return testsupport::BinPath("tests/valuepeer.exe"); }

TEST(ValueFeedE2E, PeerHandsValuesToTheRunningPanel)
{
    TempDir dir;
    std::string exe = CopyProgram(dir, "SETUP.EXE");
    DeleteFileA(WindowsLog("SETUP").c_str());
    PressControl(true);
    Child setup(exe);
    HWND panel = WaitForWindow(setup.Pid(), true);
    PressControl(false);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ("", screen::DrawnOnScreen(panel, "e2e-valuefeed-panel-screen",
                                        {{320, 300, GetSysColor(COLOR_BTNFACE)}}));

    // Without a value block the panel answers FALSE.
    DWORD_PTR answer = 99;
    ASSERT_NE(SendMessageTimeoutA(panel, WM_SETUP_SETVALUE, GetCurrentProcessId(), 0,
                                  SMTO_ABORTIFHUNG, 10000, &answer),
              0);
    EXPECT_EQ(answer, 0u) << "no block";

    // A real peer with a block: the panel reads it and answers TRUE.
    DWORD peerPid = 0;
    DWORD peerAnswer = 0xFFFFFFFF;
    {
        testsupport::ChildProcess peer("\"" + PeerPath() + "\" wellformed send " +
                                       std::to_string(reinterpret_cast<ULONG_PTR>(panel)));
        ASSERT_TRUE(peer.Started());
        peerPid = peer.Pid();
        peerAnswer = peer.WaitExit(30000, true);
    }
    EXPECT_EQ(peerAnswer, 1u) << "the peer's send";
    EXPECT_EQ(ClosePanel(setup, panel), 0u);

    std::string text = ReadLog();
    EXPECT_NE(text.find("LV3: CSetupDoc::OnSetValue() Sender = " +
                        std::to_string(GetCurrentProcessId()) + ", Handle = 0"),
              std::string::npos)
        << text;
    std::string peerLine =
        "LV3: CSetupDoc::OnSetValue() Sender = " + std::to_string(peerPid) + ", Handle = ";
    size_t at = text.find(peerLine);
    ASSERT_NE(at, std::string::npos) << text;
    EXPECT_NE(text.compare(at + peerLine.size(), 2, "0\r"), 0) << "the peer's mapping was not open";
    // The controller exists before the UI thread that serves the feed.
    size_t made = text.find("LV2: CSetupDoc::GetInstance()");
    size_t uiThread = text.find("LV2: CUIThread::InitInstance()");
    ASSERT_NE(made, std::string::npos) << text;
    ASSERT_NE(uiThread, std::string::npos) << text;
    EXPECT_LT(made, uiThread);
}

}  // namespace
