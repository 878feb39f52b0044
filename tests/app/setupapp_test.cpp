#include "app/setupapp.h"

#include <gtest/gtest.h>

#include "system/setupmessages.h"

namespace {

TEST(SetupApp, SupportedVersions)
{
    struct Case {
        const char* name;
        BOOL queried;
        DWORD platform;
        DWORD major;
        BOOL supported;
    } cases[] = {
        {"query failed", FALSE, VER_PLATFORM_WIN32_NT, 5, FALSE},
        {"Win32s", TRUE, VER_PLATFORM_WIN32s, 4, FALSE},
        {"NT 3.51", TRUE, VER_PLATFORM_WIN32_NT, 3, FALSE},
        {"NT 4", TRUE, VER_PLATFORM_WIN32_NT, 4, TRUE},
        {"XP", TRUE, VER_PLATFORM_WIN32_NT, 5, TRUE},
        {"Windows 95", TRUE, VER_PLATFORM_WIN32_WINDOWS, 4, TRUE},
        {"9x with major 3", TRUE, VER_PLATFORM_WIN32_WINDOWS, 3, FALSE},
        {"unknown platform", TRUE, 7, 1, TRUE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CSetupApp::IsSupportedVersion(c.queried, c.platform, c.major), c.supported)
            << c.name;
}

TEST(SetupApp, InstanceNames)
{
    EXPECT_EQ(CSetupApp::MakeInstanceName("d:\\Setup\\setup.exe"), "D:/SETUP/SETUP.EXE");
    EXPECT_EQ(CSetupApp::MakeInstanceName(""), "");

    // Long paths still give a registrable, stable message name.
    std::string longName = "C:/" + std::string(250, 'A') + "/SETUP.EXE";
    std::string messageName = CSetupApp::MakeMessageName(longName);
    EXPECT_LE(messageName.size(), 255u);
    EXPECT_EQ(messageName, CSetupApp::MakeMessageName(longName));
    EXPECT_NE(messageName, CSetupApp::MakeMessageName(longName + "X"));
    EXPECT_NE(RegisterWindowMessageA(messageName.c_str()), 0u);
    EXPECT_EQ(CSetupApp::MakeMessageName("C:/SHORT.EXE"), "C:/SHORT.EXE");
}

// The id is registered while the application object is built, so the UI
// thread only ever reads it: asking for it changes nothing.
TEST(SetupApp, ActivationMessageIsRegisteredWhenTheObjectIsBuilt)
{
    const CSetupApp app;
    UINT expected = RegisterWindowMessageA(CSetupApp::MakeMessageName(app.InstanceName()).c_str());
    EXPECT_NE(expected, 0u);
    EXPECT_EQ(app.GetActivateMessage(), expected);
}

TEST(SetupApp, PostActionRefusedWhileTheDialogLockIsHeld)
{
    CSetupApp app;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    ASSERT_TRUE(app.DlgLock());
    EXPECT_FALSE(app.DlgLock());
    EXPECT_FALSE(app.PostAction(1001));
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_SETUP_ACTION, WM_SETUP_ACTION, PM_NOREMOVE));

    app.DlgUnLock();
    app.DlgUnLock();  // releasing a free lock is harmless
    EXPECT_FALSE(app.IsDlgLocked());
    EXPECT_TRUE(app.PostAction(1001));
    EXPECT_TRUE(app.IsDlgLocked());
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_SETUP_ACTION, WM_SETUP_ACTION, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 1001u);
    EXPECT_EQ(msg.lParam, 0);
    // A second click while the first action runs is refused, not queued.
    EXPECT_FALSE(app.PostAction(1002));
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_SETUP_ACTION, WM_SETUP_ACTION, PM_NOREMOVE));
}

TEST(SetupApp, SendToDialogWithoutADialogAnswersZero)
{
    CSetupApp app;
    EXPECT_EQ(app.SendToDialog(WM_SETUP_DIALOGSHOW, SW_SHOW, 0), 0);
    EXPECT_EQ(app.GetDialogWindow(), nullptr);
}

TEST(SetupApp, BringToFrontWaitEndsWhenNobodyAnswers)
{
    // A window that ignores the activation message: the wait gives up
    // instead of hanging the caller.
    CSetupApp app;
    HWND window =
        CreateWindowA("STATIC", "peer", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    DWORD start = GetTickCount();
    EXPECT_TRUE(app.BringToFront(window, TRUE));
    DWORD waited = GetTickCount() - start;
    EXPECT_GE(waited + 100, CSetupApp::kActivationTimeoutMs);
    DestroyWindow(window);
}

}  // namespace
