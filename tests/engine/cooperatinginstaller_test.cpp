// The sample cooperating installer of samples/installer against a real
// window of this test in the launcher's place: every message arrives with
// the numbers and names the program itself uses.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/installerinterface.h"
#include "engine/keyvaluelist.h"
#include "engine/valuefeed.h"
#include "support/childprocess_win32.h"
#include "support/testsupport.h"
#include "system/setupmessages.h"

namespace {

// One message as the window procedure saw it; the order in g_received is the order of arrival,
// which the test relies on.
struct Received {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// Global because a window procedure gets no pointer to the test's locals. Windows calls it on the
// thread that made the window, so no lock is needed.
std::vector<Received> g_received;
// LauncherProc dereferences this on WM_SETUP_SETVALUE, so it must point to a live list while such
// a message can arrive.
CKeyValueList* g_values = nullptr;

LRESULT CALLBACK LauncherProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SETUP_ENABLEDIALOG:
    case WM_SETUP_DEVICEOPSKIP:
    case WM_TCN_KICKMODULE:
        g_received.push_back({message, wParam, lParam});
        return 0;
    case WM_SETUP_SETVALUE:
        g_received.push_back({message, wParam, lParam});
        // wParam is the sender's process id, by which the block is read here inside the handler;
        // the outcome goes back to the sender as the message's answer.
        return ReadValueBlock(*g_values, static_cast<unsigned long>(wParam));
    default:
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

HWND MakeLauncherWindow()
{
    WNDCLASSA wc;
    ZeroMemory(&wc, sizeof wc);
    wc.lpfnWndProc = LauncherProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "FakeLauncher";
    // The result is not checked: a second call in the same process fails because the class already
    // exists, and CreateWindowA then uses the class registered before.
    RegisterClassA(&wc);
    return CreateWindowA("FakeLauncher", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, wc.hInstance,
                         nullptr);
}

// The window handle travels as a decimal number. The rest is appended as it stands, so a caller
// must quote an argument that contains spaces.
std::string Installer(HWND launcher, const std::string& rest)
{
    return "\"" + testsupport::BinPath("cooperatinginstaller.exe") + "\" /W32:" +
           std::to_string(reinterpret_cast<ULONG_PTR>(launcher)) + " " + rest;
}

TEST(CooperatingInstaller, SpeaksEveryMessage)
{
    CKeyValueList values;
    g_values = &values;
    g_received.clear();
    HWND launcher = MakeLauncherWindow();
    ASSERT_NE(launcher, nullptr);

    testsupport::ChildProcess child(
        Installer(launcher, "\"/VALUE:InstallDir=C:\\Program Files\\Sample\" /VALUE:Ver=2.1 "
                            "/STATUS:101 /SKIP:4 /EXIT:3010"));
    ASSERT_TRUE(child.Started());
    EXPECT_EQ(child.WaitExit(15000, true), 3010u);
    // A posted message can still be queued when the child has ended; this handles such messages
    // before they are counted.
    testsupport::PumpFor(50);

    // Five messages for six switches: both /VALUE switches share one WM_SETUP_SETVALUE, /STATUS
    // and /SKIP give one each, /EXIT gives none, and a disable and an enable enclose them. The
    // indexing below needs this count.
    ASSERT_EQ(g_received.size(), 5u);
    EXPECT_EQ(g_received[0].message, WM_SETUP_ENABLEDIALOG);
    EXPECT_EQ(g_received[0].wParam, 0u) << "disabled while it installs";
    EXPECT_EQ(g_received[1].message, WM_SETUP_SETVALUE);
    EXPECT_EQ(g_received[1].wParam, child.Pid());
    EXPECT_EQ(g_received[2].message, WM_TCN_KICKMODULE);
    EXPECT_EQ(g_received[2].wParam, 101u);
    EXPECT_EQ(g_received[3].message, WM_SETUP_DEVICEOPSKIP);
    EXPECT_EQ(g_received[3].lParam, 4);
    EXPECT_TRUE(IsDeviceopSkipReason(static_cast<unsigned long>(g_received[3].lParam)));
    EXPECT_EQ(g_received[4].message, WM_SETUP_ENABLEDIALOG);
    EXPECT_EQ(g_received[4].wParam, 1u) << "enabled again at the end";

    // The values were sent as InstallDir and Ver; the different spelling here shows that names are
    // matched without regard to case.
    std::string text = "%INSTALLDIR%|%ver%";
    values.SubstituteValues(text);
    EXPECT_EQ(text, "C:\\Program Files\\Sample|2.1");
    // The window goes first, so that no message can reach the handler once g_values is null and
    // the list is gone.
    DestroyWindow(launcher);
    g_values = nullptr;
}

TEST(CooperatingInstaller, HearsTheBroadcast)
{
    HWND launcher = MakeLauncherWindow();
    ASSERT_NE(launcher, nullptr);
    // Windows gives the same number to each program that registers the same string, so no fixed
    // message number has to be agreed on.
    UINT broadcast = RegisterWindowMessageA(kBroadcastMessageName);
    ASSERT_NE(broadcast, 0u);
    testsupport::ChildProcess child(Installer(launcher, "/LISTEN:10000"));
    ASSERT_TRUE(child.Started());
    // The listener window appears once the child runs; broadcast until it
    // has heard it (a broadcast before its window exists is lost).
    DWORD code = STILL_ACTIVE;
    // At most 100 rounds of up to 100 ms, about the 10 seconds given to /LISTEN, so a child that
    // hears nothing cannot hold the test forever.
    for (int i = 0; i < 100 && code == STILL_ACTIVE; ++i) {
        PostMessageA(HWND_BROADCAST, broadcast, 0, 42);
        code = child.WaitExit(100, true);
    }
    EXPECT_EQ(code, 42u) << "the installer ends with the broadcast's lParam";
    DestroyWindow(launcher);
}

// The handle 12345 was not made by this test; the installer is expected to give up with exit code
// 1.
TEST(CooperatingInstaller, WithoutALauncherItEndsAtOnce)
{
    EXPECT_EQ(testsupport::RunAndWait("\"" + testsupport::BinPath("cooperatinginstaller.exe") +
                                      "\" /W32:12345"),
              1u);
}

}  // namespace
