/*
 * Runs the engine's checkbox, save-point and quit-notice rules on small hand-made inputs. The
 * checkbox, recording and notice-choice tests loop over tables whose rows each state one input and
 * the full expected result, with the row's name in every failure message. ChooseQuitNotice yields
 * a CQuitNotice from parsed options, while the delivery tests build theirs directly in Notice and
 * hand it to DeliverQuitNotice with real windows. Those windows share one window procedure and the
 * counter g_received, which a test must reset before it counts. The last test puts its window on a
 * second thread, so that the window can stay alive without answering.
 */
#include "engine/controllerrules.h"

#include <gtest/gtest.h>

#include <process.h>
#include <string>
#include <vector>

#include "schema/commandoption.h"
#include "schema/uiinfo.h"
#include "support/childprocess_win32.h"

namespace {

struct Case {
    const char* name;
    // The Checked values here are the states before the click; the rules flip the clicked line
    // themselves, so a row that tests selecting starts that line at 0.
    std::vector<CCheckItemState> items;
    size_t clicked;
    const char* expected;  // the Checked states after the click, "1" or "0" per item
};

// Packs the ticks into one string in list order, so a single comparison covers the lines that must
// stay as they are as well as those that must change.
std::string States(const std::vector<CCheckItemState>& items)
{
    std::string out;
    for (const CCheckItemState& item : items)
        out += item.Checked ? '1' : '0';
    return out;
}

CCheckItemState Item(unsigned long mask, unsigned long flags, BOOL checked)
{
    CCheckItemState item;
    item.Mask = mask;
    item.Flags = flags;
    item.Checked = checked;
    return item;
}

TEST(CheckboxGroups, RulesOfOneClick)
{
    // Masks are compared as bit sets. In the wider-group row the clicked mask 3 with 0x02 ticks
    // masks 3 and 7, which contain both bits, but not mask 1, giving "1011". In the exclusive row
    // the clicked mask is 1: masks 2 and 3 have a bit outside it and lose their tick, while mask 1
    // keeps it, giving "1010". A line with mask 0 belongs to no group and keeps its state in these
    // rows.
    const Case cases[] = {
        {"no group: only the clicked line changes", {Item(0, 0, 1), Item(1, 0x1F, 1)}, 0, "01"},
        {"0x01 selecting clears lines whose mask does not hold the group",
         {Item(1, 0x01, 0), Item(2, 0, 1), Item(3, 0, 1), Item(0, 0, 1)},
         0,
         "1011"},
        {"0x01 has no effect when clearing", {Item(1, 0x01, 1), Item(2, 0, 1)}, 0, "01"},
        {"0x02 selecting ticks lines whose mask holds the group",
         {Item(1, 0x02, 0), Item(1, 0, 0), Item(3, 0, 0), Item(2, 0, 0), Item(0, 0, 0)},
         0,
         "11100"},
        {"selecting clears exclusive lines with bits outside the group",
         {Item(1, 0, 0), Item(2, 0x01, 1), Item(1, 0x01, 1), Item(3, 0x01, 1)},
         0,
         "1010"},
        {"0x04 clearing clears lines whose mask holds the group",
         {Item(1, 0x04, 1), Item(1, 0, 1), Item(3, 0, 1), Item(2, 0, 1)},
         0,
         "0001"},
        {"0x04 has no effect when selecting", {Item(1, 0x04, 0), Item(1, 0, 0)}, 0, "10"},
        {"0x08 follows a ticked member",
         {Item(1, 0, 0), Item(1, 0x08, 0), Item(2, 0x08, 0)},
         0,
         "110"},
        {"0x08 stays off when the last member is cleared",
         {Item(1, 0, 1), Item(1, 0x08, 0)},
         0,
         "00"},
        {"0x10 is cleared with the last selected member",
         {Item(1, 0, 1), Item(1, 0x10, 1), Item(2, 0x10, 1)},
         0,
         "001"},
        {"0x10 stays while another member is ticked",
         {Item(1, 0, 1), Item(1, 0x10, 1), Item(1, 0, 1)},
         0,
         "011"},
        {"0x10 lines count as members when selecting", {Item(1, 0, 0), Item(1, 0x10, 1)}, 0, "11"},
        {"0x04 and 0x10 together clear the whole group",
         {Item(1, 0x04, 1), Item(1, 0x10, 1), Item(1, 0, 1)},
         0,
         "000"},
        {"a wider group holds the clicked one's bits",
         {Item(3, 0x02, 0), Item(1, 0, 0), Item(3, 0, 0), Item(7, 0, 0)},
         0,
         "1011"},
        {"sample medium: ticking the utility ticks the driver",
         {Item(1, 0x01, 0), Item(1, 0x02, 0), Item(0, 0, 0)},
         1,
         "110"},
        {"sample medium: ticking the driver alone",
         {Item(1, 0x01, 0), Item(1, 0x02, 0), Item(0, 0, 1)},
         0,
         "101"},
    };
    for (const Case& c : cases) {
        // The rules change the vector in place and the table is const, so each row works on its
        // own copy.
        std::vector<CCheckItemState> items = c.items;
        EXPECT_TRUE(ApplyCheckboxGroupRules(items, c.clicked)) << c.name;
        EXPECT_EQ(States(items), c.expected) << c.name;
    }
}

TEST(CheckboxGroups, IndexOutOfRangeChangesNothing)
{
    std::vector<CCheckItemState> items = {Item(1, 0x02, 0), Item(1, 0, 0)};
    // Index 2 is the first one past a list of two, so this pins the exact bound; the empty list
    // below has no valid index, not even 0.
    EXPECT_FALSE(ApplyCheckboxGroupRules(items, 2));
    EXPECT_EQ(States(items), "00");
    std::vector<CCheckItemState> none;
    EXPECT_FALSE(ApplyCheckboxGroupRules(none, 0));
}

}  // namespace

namespace {

// The rows fix an order of precedence: without a state file nothing is recorded, then resume wins
// over the panel, and only then does the panel's SavePoint count. So resume with kSavePointClear
// still saves instead of clearing.
TEST(PanelRecording, WhatIsRecorded)
{
    struct Case {
        const char* name;
        bool stateFile;
        bool resume;
        bool panel;
        int savePoint;
        PanelRecording expected;
        const char* section;
    } cases[] = {
        {"no state file, resume", false, true, true, kSavePointYes, PanelRecording::kNothing, ""},
        {"no state file, Yes", false, false, true, kSavePointYes, PanelRecording::kNothing, ""},
        {"resume, whatever the panel says", true, true, true, kSavePointClear,
         PanelRecording::kSaveWithResume, ""},
        {"resume without a panel", true, true, false, 0, PanelRecording::kSaveWithResume, ""},
        {"SavePoint No", true, false, true, kSavePointNo, PanelRecording::kNothing, ""},
        {"SavePoint Yes", true, false, true, kSavePointYes, PanelRecording::kSave, ""},
        {"SavePoint Clear", true, false, true, kSavePointClear, PanelRecording::kClear, ""},
        {"SavePoint named", true, false, true, kSavePointNamed, PanelRecording::kSaveWithSection,
         "Resume.Here"},
        {"an unknown mode", true, false, true, 7, PanelRecording::kNothing, ""},
        {"no panel open", true, false, false, 0, PanelRecording::kNothing, ""},
    };
    for (const Case& c : cases) {
        CDialogInfo panel;
        panel.SavePoint = c.savePoint;
        if (c.savePoint == kSavePointNamed)
            panel.SavePointName = "Resume.Here";
        // A row without a panel passes a null pointer, so the SavePoint value set above never
        // reaches the rule.
        CPanelRecordingChoice choice =
            ChoosePanelRecording(c.stateFile, c.resume, c.panel ? &panel : nullptr);
        EXPECT_EQ(choice.What, c.expected) << c.name;
        EXPECT_EQ(choice.Section, c.section) << c.name;
    }
}

}  // namespace

namespace {

// The parser is given a whole command line, so the program name goes in front of the options.
// Empty text therefore still produces a record, one without options, which is a different case
// from a null panel.
std::unique_ptr<CCommandOptionInfo> Options(const char* text)
{
    return ParseCommandLine((std::string("SETUP.EXE ") + text).c_str());
}

// A source counts only when it has both a message and a window, and the two are never mixed
// between sources. With "/Q:7" on the panel and "/R:2 /W:5" on the command line the result is a
// post of message 2 to window 5, not message 7 to window 5. Within one source Q: beats R:,
// whatever their order in the text.
TEST(QuitNotice, WhoDecides)
{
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

// Lies in the range from WM_APP up that Windows leaves to applications, so system messages sent to
// the window while it is created or destroyed do not raise the count.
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

// The window belongs to the calling thread, which alone can serve its messages and destroy it. It
// is created without WS_VISIBLE and so does not appear.
HWND MakeReceiver()
{
    WNDCLASSA wc;
    ZeroMemory(&wc, sizeof wc);
    wc.lpfnWndProc = ReceiverProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "QuitNoticeReceiver";
    // The class stays registered for the process, so later calls fail here because the name
    // exists; the result is ignored and CreateWindowA uses the first registration.
    RegisterClassA(&wc);
    return CreateWindowA("QuitNoticeReceiver", "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                         wc.hInstance, nullptr);
}

CQuitNotice Notice(QuitNoticeKind kind, HWND window)
{
    CQuitNotice notice;
    notice.Kind = kind;
    notice.Message = kNoticeMessage;
    // The notice holds the window as a 32-bit number, as W: supplies it; this loses nothing,
    // because Windows keeps window handles within 32 bits even in 64-bit programs.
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
    // A posted message only waits in this thread's queue, so the count cannot reach 2 until the
    // queue is pumped.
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
    // Both events are manual-reset and start unsignalled. The struct has no destructor, so the
    // test that creates it closes them.
    HANDLE created = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE release = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HWND window = nullptr;
};

// Stores the window before signalling created, so the test reads a finished value. From then on
// the thread blocks in a wait that dispatches no messages, which leaves the window valid but
// unresponsive until release is set.
unsigned __stdcall HungThreadMain(void* arg)
{
    HungThread* hung = static_cast<HungThread*>(arg);
    hung->window = MakeReceiver();
    SetEvent(hung->created);
    WaitForSingleObject(hung->release, INFINITE);
    DestroyWindow(hung->window);
    return 0;
}

TEST(QuitNotice, AHungWindowDoesNotHoldTheQuitUp)
{
    HungThread hung;
    // _beginthreadex reports failure as 0, which the null check below catches, and the caller must
    // close the handle it returns.
    HANDLE thread =
        reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, HungThreadMain, &hung, 0, nullptr));
    ASSERT_NE(thread, nullptr);
    ASSERT_EQ(WaitForSingleObject(hung.created, 5000), WAIT_OBJECT_0);
    ASSERT_NE(hung.window, nullptr);
    DWORD start = GetTickCount();
    EXPECT_FALSE(DeliverQuitNotice(Notice(QuitNoticeKind::kSend, hung.window), 300));
    // Unsigned subtraction gives the right interval even if the tick counter wraps in between. The
    // limit of 3000 ms is ten times the 300 passed to the send, leaving room for a slow machine.
    DWORD elapsed = GetTickCount() - start;
    EXPECT_LT(elapsed, 3000u) << "the send must give up";
    SetEvent(hung.release);
    // The thread still uses hung, which lives on this stack, so it has to finish before the events
    // are closed and the function returns.
    WaitForSingleObject(thread, 5000);
    CloseHandle(thread);
    CloseHandle(hung.created);
    CloseHandle(hung.release);
}

}  // namespace
