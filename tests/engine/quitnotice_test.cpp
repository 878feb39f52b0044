/*
 * Tests how a quit notice is chosen and how it is delivered. The first test parses option texts
 * with the real command-line parser and checks whether the panel or the command line decides. The
 * others create windows whose procedure counts a private message in g_received, and check that
 * DeliverQuitNotice sends or posts it, reports failure for a window that is gone, and gives up on
 * one whose thread does not answer.
 */
#include "engine/quitnotice.h"

#include <gtest/gtest.h>

#include <process.h>

#include "schema/commandoption.h"
#include "support/childprocess_win32.h"

namespace {

std::unique_ptr<CCommandOptionInfo> Options(const char* text)
{
    // The parser gets a full command line, so a program name goes in front of the options.
    return ParseCommandLine((std::string("SETUP.EXE ") + text).c_str());
}

TEST(QuitNotice, WhoDecides)
{
    // A source decides only if it gives a window (W:) together with Q: or R:, and Q: goes before
    // R:. The panel is asked first, but sources are not mixed: a panel with just /Q:7 is passed
    // over whole, and /R:2 /W:5 then posts message 2 to window 5. Numbers may be decimal or hex.
    struct Case {
        const char* name;
        const char* panel;  // nullptr: the panel has no options record
        const char* commandLine;
        QuitNoticeKind kind;
        UINT message;
        unsigned long window;
    } cases[] = {
        {"nothing given", nullptr, "", QuitNoticeKind::kNone, 0, 0},
        {"command line Q: and W:", nullptr, "/Q:32769 /W:100", QuitNoticeKind::kSend, 32769, 100},
        {"command line R: and W:", nullptr, "/R:0x8005 /W:100", QuitNoticeKind::kPost, 0x8005, 100},
        {"Q: before R:", nullptr, "/R:1 /Q:2 /W:5", QuitNoticeKind::kSend, 2, 5},
        {"Q: without W:", nullptr, "/Q:2", QuitNoticeKind::kNone, 0, 0},
        {"W: alone", nullptr, "/W:5", QuitNoticeKind::kNone, 0, 0},
        {"the panel's Q: and W: win", "/Q:7 /W:8", "/Q:2 /W:5", QuitNoticeKind::kSend, 7, 8},
        {"the panel's R: before the command line's Q:", "/R:7 /W:8", "/Q:2 /W:5",
         QuitNoticeKind::kPost, 7, 8},
        {"a panel without W: leaves it to the command line", "/Q:7", "/R:2 /W:5",
         QuitNoticeKind::kPost, 2, 5},
        {"a panel record with nothing", "", "/Q:2 /W:5", QuitNoticeKind::kSend, 2, 5},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CCommandOptionInfo> commandLine = Options(c.commandLine);
        std::unique_ptr<CCommandOptionInfo> panel;
        if (c.panel != nullptr)
            panel = Options(c.panel);
        CQuitNotice notice = ChooseQuitNotice(panel.get(), *commandLine);
        EXPECT_EQ(notice.Kind, c.kind) << c.name;
        EXPECT_EQ(notice.Message, c.message) << c.name;
        EXPECT_EQ(notice.Window, c.window) << c.name;
    }
}

// Lies in the range from WM_APP that is left to applications, so the system's own messages are not
// counted.
const UINT kNoticeMessage = WM_APP + 0x300;
UINT g_received = 0;

LRESULT CALLBACK ReceiverProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kNoticeMessage) {
        ++g_received;
        return 1;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

HWND MakeReceiver()
{
    WNDCLASSA wc;
    ZeroMemory(&wc, sizeof wc);
    wc.lpfnWndProc = ReceiverProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "QuitNoticeReceiver";
    // Later calls find the class already registered and this fails, which does no harm: the window
    // is created from the class that exists. The class belongs to the process, so the second
    // thread can use it too.
    RegisterClassA(&wc);
    return CreateWindowA("QuitNoticeReceiver", "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                         wc.hInstance, nullptr);
}

CQuitNotice Notice(QuitNoticeKind kind, HWND window)
{
    CQuitNotice notice;
    notice.Kind = kind;
    notice.Message = kNoticeMessage;
    // Window handles have 32 significant bits even in a 64-bit process, so the narrowing loses
    // nothing.
    notice.Window = static_cast<unsigned long>(reinterpret_cast<ULONG_PTR>(window));
    return notice;
}

TEST(QuitNotice, SentAndPostedToALiveWindow)
{
    HWND window = MakeReceiver();
    ASSERT_NE(window, nullptr);
    g_received = 0;
    EXPECT_TRUE(DeliverQuitNotice(Notice(QuitNoticeKind::kSend, window)));
    EXPECT_EQ(g_received, 1u) << "a send is handled before it returns";
    EXPECT_TRUE(DeliverQuitNotice(Notice(QuitNoticeKind::kPost, window)));
    // A posted message only waits in the queue; the count reaches 2 once this thread pumps its
    // messages.
    testsupport::PumpFor(50);
    EXPECT_EQ(g_received, 2u);
    EXPECT_FALSE(DeliverQuitNotice(Notice(QuitNoticeKind::kNone, window)));
    DestroyWindow(window);
}

TEST(QuitNotice, AWindowThatIsGoneIsNotSentTo)
{
    HWND window = MakeReceiver();
    ASSERT_NE(window, nullptr);
    DestroyWindow(window);
    g_received = 0;
    EXPECT_FALSE(DeliverQuitNotice(Notice(QuitNoticeKind::kSend, window)));
    EXPECT_FALSE(DeliverQuitNotice(Notice(QuitNoticeKind::kPost, window)));
    CQuitNotice bogus = Notice(QuitNoticeKind::kSend, nullptr);
    bogus.Window = 0x7FFF1234;
    EXPECT_FALSE(DeliverQuitNotice(bogus));
    EXPECT_EQ(g_received, 0u);
}

// A window whose thread stops serving messages.
struct HungThread {
    // Manual-reset events, not signalled at first: once set they stay set, so it does not matter
    // which side arrives first.
    HANDLE created = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE release = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HWND window = nullptr;
};

unsigned __stdcall HungThreadMain(void* arg)
{
    HungThread* hung = static_cast<HungThread*>(arg);
    // Created here and not in the test's thread, because a window's messages are served by the
    // thread that made it. The handle is stored before the event tells the test to read it.
    hung->window = MakeReceiver();
    SetEvent(hung->created);
    // Waits without pumping messages, so a send from another thread gets no answer.
    WaitForSingleObject(hung->release, INFINITE);
    // Only the creating thread may destroy a window, so this is done here after the release.
    DestroyWindow(hung->window);
    return 0;
}

TEST(QuitNotice, AHungWindowDoesNotHoldTheQuitUp)
{
    HungThread hung;
    HANDLE thread = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, HungThreadMain, &hung, 0, nullptr));
    ASSERT_NE(thread, nullptr);
    ASSERT_EQ(WaitForSingleObject(hung.created, 5000), WAIT_OBJECT_0);
    ASSERT_NE(hung.window, nullptr);
    DWORD start = GetTickCount();
    EXPECT_FALSE(DeliverQuitNotice(Notice(QuitNoticeKind::kSend, hung.window), 300));
    DWORD elapsed = GetTickCount() - start;
    // Ten times the 300 ms limit, to leave room for a loaded machine, yet far from an endless
    // wait.
    EXPECT_LT(elapsed, 3000u) << "the send must give up";
    // The thread still uses the events and the struct on this stack, so it is released and awaited
    // before anything is closed.
    SetEvent(hung.release);
    WaitForSingleObject(thread, 5000);
    CloseHandle(thread);
    CloseHandle(hung.created);
    CloseHandle(hung.release);
}

}  // namespace
