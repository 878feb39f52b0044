// The controller against real script files in a temporary folder, with a
// recording stand-in for the application object and its dialog.
#include "engine/setupdoc.h"

#include <gtest/gtest.h>

#include <process.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/installstatefile.h"
#include "schema/actiondialog.h"
#include "schema/actions.h"
#include "schema/uiinfo.h"
#include "script/infwalklist.h"
#include "support/childprocess_win32.h"
#include "support/testsupport.h"
#include "system/tracelog.h"

namespace {

// One message with its two parameters as raw numbers. An lParam that carried a pointer is not to
// be followed later, so the tests read only message and wParam from the records.
struct Sent {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// The application object and the dialog, as the controller sees them: every
// send is recorded, a message dialog is answered with a chosen button.
class RecordingHost : public IControllerHost {
public:
    LRESULT SendToDialog(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        sent.push_back({message, wParam, lParam});
        if (message != WM_SETUP_ACTIONDIALOG)
            return 0;
        ++dialogsShown;
        const CActionDialog* dialog = reinterpret_cast<const CActionDialog*>(lParam);
        pendingWasSet = doc->IsPendingActionDialog(lParam) != FALSE;
        const auto& button = answerButton == 2 ? dialog->ButtonCancel : dialog->ButtonOK;
        return button ? static_cast<LRESULT>(button->Action) : 0;
    }
    HWND GetDialogWindow() const override { return nullptr; }
    BOOL IsDlgLocked() const override { return locked; }
    void DlgUnLock() override
    {
        locked = FALSE;
        ++unlocks;
    }
    BOOL PostToAppThread(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        posted.push_back({message, wParam, lParam});
        return PostThreadMessageA(GetCurrentThreadId(), message, wParam, lParam);
    }
    void DispatchAppMessage(MSG& msg) override
    {
        if (msg.hwnd == nullptr && msg.message == WM_SETUP_ACTION) {
            doc->OnAction(static_cast<ActionID>(msg.wParam), msg.lParam);
            return;
        }
        DispatchMessageA(&msg);
    }
    void BringDialogToFront() override { ++broughtToFront; }

    size_t Count(UINT message) const
    {
        size_t n = 0;
        for (const Sent& s : sent)
            n += s.message == message;
        return n;
    }

    // The controller this host serves.
    CSetupDoc* doc = nullptr;
    std::vector<Sent> sent;
    std::vector<Sent> posted;
    int answerButton = 1;
    int dialogsShown = 0;
    bool pendingWasSet = false;
    // A test sets this to TRUE by hand; DlgUnLock clears it, which shows that the controller
    // released the lock.
    BOOL locked = FALSE;
    int unlocks = 0;
    int broughtToFront = 0;
};

// A controller made afresh for each test, on scripts written to a folder.
class SetupDocTest : public ::testing::Test {
protected:
    void SetUp() override { Renew(); }
    void TearDown() override
    {
        doc_.reset();
        // Whatever the test left queued must not reach the next one.
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
    // A new controller in place of the one before (which goes first: it
    // hands the wait back when destroyed).
    void Renew()
    {
        doc_.reset();
        doc_.reset(new CSetupDoc());
        doc_->SetHost(&host_);
        host_.doc = doc_.get();
    }
    void Write(const std::string& name, const std::string& text)
    {
        ASSERT_TRUE(testsupport::WriteFile(dir_.File(name), text)) << name;
    }
    BOOL Start(const std::string& options = "")
    {
        return doc_->Initialize(("SETUP.EXE /BASEPATH:\"" + dir_.Path() + "\" " + options).c_str());
    }
    // The ActionID of a button of the current panel.
    ActionID Button(int number)
    {
        const CDialogInfo* panel = doc_->CurrentPanel();
        if (panel == nullptr || !panel->Buttons[number - 1])
            return 0;
        return panel->Buttons[number - 1]->Action;
    }
    std::string CurrentName()
    {
        const CDialogEntry* top = doc_->Files()->TopPanel();
        return top != nullptr ? top->Name : std::string();
    }

    testsupport::TempDir dir_;
    RecordingHost host_;
    std::unique_ptr<CSetupDoc> doc_;
};

// Each button of First starts one kind of behaviour: a jump, an action that names itself as
// NextAction, a question, a licence dialog and a quit. Button1, for example, leads to ToSecond,
// whose JUMP opens Second. %STATE% is a placeholder that must be replaced before the text is
// written.
const char kPanels[] =
    "[Main]\r\nDefPanelSection = First\r\n%STATE%\r\n"
    "[First]\r\n"
    "Button1 = \"Next\", , ToSecond\r\n"
    "Button2 = \"Loop\", , Loop\r\n"
    "Button3 = \"Ask\", , Ask\r\n"
    "Button4 = \"Licence\", , Licence\r\n"
    "Button5 = \"Quit\", , Quit\r\n"
    "[Second]\r\nSavePoint = Yes\r\nButton1 = \"Back\", , Back\r\n"
    "[Clearing]\r\nSavePoint = Clear\r\n"
    "[Quiet]\r\noptions = \"/S\"\r\nButton3 = \"Ask\", , Ask\r\n"
    "[ToQuiet]\r\nActionMode = JUMP\r\nInfSection = , Quiet\r\n"
    "[ToSecond]\r\nActionMode = JUMP\r\nInfSection = , Second\r\n"
    "[ToClearing]\r\nActionMode = JUMP\r\nInfSection = , Clearing\r\n"
    "[Loop]\r\nActionMode = PROCEED\r\nNextAction = Loop\r\n"
    "[Back]\r\nActionMode = BACK\r\n"
    "[Quit]\r\nActionMode = QUIT\r\n"
    "[Ask.Dialog]\r\nType = ASK\r\nMessage = \"Sure?\"\r\n"
    "ButtonOK = \"Yes\", , ToSecond\r\nButtonCancel = \"No\", , Back\r\nDialogSelected = AskMark\r\n"
    "[Licence.Dialog]\r\nType = LA\r\nMessage = \"Licence\"\r\n"
    "ButtonOK = \"Agree\", , ToSecond\r\nButtonCancel = \"Decline\", , Back\r\n";

std::string Panels(const std::string& stateLine = "")
{
    std::string text = kPanels;
    // 7 is the length of %STATE%. With no state line the placeholder becomes an empty line in
    // [Main], so no InstallationFlag is set.
    text.replace(text.find("%STATE%"), 7, stateLine);
    return text;
}

TEST_F(SetupDocTest, OpensTheFirstPanelAndTellsTheDialog)
{
    Write("SETUP.OIF", Panels());
    ASSERT_TRUE(Start());
    EXPECT_EQ(CurrentName(), "First");
    EXPECT_GE(host_.Count(WM_SETUP_DIALOGCHANGE), 1u);
    EXPECT_FALSE(doc_->IsQuitRequested());
}

TEST_F(SetupDocTest, NoScriptRunsTheInformationFileError)
{
    // Nothing has been written to the folder, so Start must return FALSE, but only after the host
    // was asked to show one dialog.
    ASSERT_FALSE(Start());
    EXPECT_EQ(host_.dialogsShown, 1) << "system action 4, shown";
}

TEST_F(SetupDocTest, AChainThatLoopsIsStopped)
{
    Write("SETUP.OIF", Panels());
    ASSERT_TRUE(Start());
    EnableTrace();
    std::string log = testsupport::TraceLogPath();
    std::string before;
    // The log may already hold lines, or may not exist yet, so this read is not checked. Its
    // length is cut from the later copy, leaving only what this test added.
    testsupport::ReadFile(log, before);
    for (int run = 0; run < 2; ++run) {
        // Being stopped is not reported as a failure: OnAction still returns TRUE and the panel
        // stays the same.
        EXPECT_TRUE(doc_->OnAction(Button(2), 0)) << run;
        EXPECT_EQ(CurrentName(), "First") << run;
    }
    std::string after;
    ASSERT_TRUE(testsupport::ReadFile(log, after));
    after.erase(0, before.size());
    size_t runs = 0;
    for (size_t at = after.find("!ACTION! CActionProceed::Run()"); at != std::string::npos;
         at = after.find("!ACTION! CActionProceed::Run()", at + 1))
        ++runs;
    // With the limit of 100 named in the message below, two runs give 200 traced actions. If the
    // count carried over from the first chain, the second would stop sooner and the total would be
    // lower. A change of the limit must also change that message text.
    EXPECT_EQ(runs, 2 * CSetupDoc::kMaxUnansweredChainSteps)
        << "each chain is stopped, counted afresh";
    EXPECT_NE(after.find("the chain was stopped after 100 actions"), std::string::npos);
}

TEST_F(SetupDocTest, JumpAndBackWithTheFlags)
{
    Write("SETUP.OIF", Panels());
    ASSERT_TRUE(Start());
    EXPECT_TRUE(doc_->OnAction(Button(1), kActionFlagReturnPoint));
    EXPECT_EQ(CurrentName(), "Second");
    ASSERT_NE(doc_->Files()->TopPanel(), nullptr);
    EXPECT_TRUE(doc_->Files()->TopPanel()->ReturnPoint) << "the return-point flag reaches the jump";
    // Button 1 is now the one of Second, whose action is BACK, because Button reads the panel that
    // is current after the jump.
    EXPECT_TRUE(doc_->OnAction(Button(1), 0));
    EXPECT_EQ(CurrentName(), "First");
}

TEST_F(SetupDocTest, ActionsThatNameNothing)
{
    Write("SETUP.OIF", Panels());
    ASSERT_TRUE(Start());
    // The high 16 bits of an ActionID hold the file number and the low 16 bits the action within
    // it. So (7u << 16) | 1001 is action 1001 of file 7, and a value below 65536 has file number
    // 0.
    struct Case {
        const char* name;
        ActionID action;
    } cases[] = {
        {"no action", 0},
        {"system action 9", 9},
        {"system action 13", 13},
        {"system action 1000", 1000},
        {"a file action past the map", (1u << 16) | 1999},
        {"a file that is not open", (7u << 16) | 1001},
        {"a panel action past the map", (1u << 16) | 0xFFFF},
    };
    for (const Case& c : cases) {
        // An ID that leads nowhere is still accepted with TRUE; what counts is that the panel does
        // not change and that GetAction gives null.
        EXPECT_TRUE(doc_->OnAction(c.action, 0)) << c.name;
        EXPECT_EQ(CurrentName(), "First") << c.name;
        std::unique_ptr<CActionObject> action(doc_->GetAction(c.action));
        EXPECT_EQ(action, nullptr) << c.name;
    }
    // The file part of a system action is ignored.
    std::unique_ptr<CActionObject> quit(doc_->GetAction((5u << 16) | 3));
    ASSERT_NE(quit, nullptr);
    // The cast to CAction holds because system action 3 is a plain action and not a dialog.
    EXPECT_EQ(static_cast<CAction&>(*quit).Kind, kActionQuit);
}

TEST_F(SetupDocTest, DialogAnswers)
{
    const std::string state = "CTLDOCDIALOG";
    struct Case {
        const char* name;
        const char* options;
        int button;         // the user's answer when the dialog shows
        int askTwice;       // the dialog is run a second time
        int shown;          // how often the dialog was shown
        const char* panel;  // where the chain ends
    } cases[] = {
        {"answered yes, then taken from the state file", "", 1, 1, 1, "Second"},
        {"answered no records nothing", "", 2, 1, 2, "First"},
        {"silent mode answers button 1 unseen", "quiet", 2, 0, 0, "Second"},
    };
    for (const Case& c : cases) {
        char windows[MAX_PATH];
        GetWindowsDirectoryA(windows, MAX_PATH);
        DeleteFileA((std::string(windows) + "\\" + state + ".ini").c_str());
        host_ = RecordingHost();
        Renew();
        host_.answerButton = c.button;
        Write("SETUP.OIF", Panels("InstallationFlag = " + state));
        const bool quiet = std::string(c.options) == "quiet";
        ASSERT_TRUE(Start(quiet ? "" : c.options)) << c.name;
        // A panel whose options say /S makes the options in effect silent.
        if (quiet) {
            ASSERT_TRUE(doc_->Files()->OpenInfFile("", "", "Quiet", nullptr)) << c.name;
        }
        EXPECT_EQ(doc_->IsSilentMode() != FALSE, quiet) << c.name;
        doc_->OnAction(Button(3), 0);
        if (c.askTwice) {
            doc_->Files()->OpenInfFile("", "", "First", nullptr);
            doc_->OnAction(Button(3), 0);
        }
        EXPECT_EQ(host_.dialogsShown, c.shown) << c.name;
        EXPECT_EQ(CurrentName(), c.panel) << c.name;
        if (c.shown != 0) {
            EXPECT_TRUE(host_.pendingWasSet) << c.name;
        }
        EXPECT_FALSE(doc_->IsPendingActionDialog(1)) << c.name;
        DeleteFileA((std::string(windows) + "\\" + state + ".ini").c_str());
    }
}

TEST_F(SetupDocTest, SilentModeShowsNoDialogAndEndsAsNothingRan)
{
    // The error a silent run cannot get past is not shown (nobody would
    // answer it): the run ends with the code of a run that could not start.
    Write("SETUP.OIF", Panels());
    EXPECT_FALSE(Start("/S")) << "the first panel cannot install";
    EXPECT_EQ(host_.dialogsShown, 0) << "system action 11 waits for nobody";
    EXPECT_TRUE(doc_->Facts().NoInstallPanel);
    EXPECT_EQ(doc_->ProcessExitCode(1, FALSE), 1);
}

TEST_F(SetupDocTest, LicenceDialogRules)
{
    struct Case {
        const char* name;
        const char* options;
        int button;
        int shown;
        bool quits;
    } cases[] = {
        {"NOLADLG is never shown and accepts", "/NOLADLG", 2, 0, false},
        {"declining on an ordinary panel goes back", "", 2, 1, false},
        {"accepting", "", 1, 1, false},
    };
    for (const Case& c : cases) {
        host_ = RecordingHost();
        Renew();
        host_.answerButton = c.button;
        Write("SETUP.OIF", Panels());
        ASSERT_TRUE(Start(c.options)) << c.name;
        doc_->OnAction(Button(4), 0);
        EXPECT_EQ(host_.dialogsShown, c.shown) << c.name;
        EXPECT_EQ(doc_->IsQuitRequested() != FALSE, c.quits) << c.name;
    }
}

TEST_F(SetupDocTest, QuitHidesPostsAndRequests)
{
    Write("SETUP.OIF", Panels());
    ASSERT_TRUE(Start());
    // Starting up has already sent messages; clearing them makes sent[0] the first message of the
    // quit itself.
    host_.sent.clear();
    doc_->OnAction(Button(5), 0);
    EXPECT_TRUE(doc_->IsQuitRequested());
    ASSERT_FALSE(host_.sent.empty());
    EXPECT_EQ(host_.sent[0].message, WM_SETUP_DIALOGSHOW);
    EXPECT_EQ(host_.sent[0].wParam, static_cast<WPARAM>(SW_HIDE));
    ASSERT_EQ(host_.posted.size(), 1u);
    EXPECT_EQ(host_.posted[0].message, WM_SETUP_QUIT);
}

TEST_F(SetupDocTest, ClearAllActionMessageTakesOneAtATime)
{
    Write("SETUP.OIF", Panels());
    ASSERT_TRUE(Start());
    // The two wParams differ only so that the test can tell which message was taken; these actions
    // are not run.
    PostThreadMessageA(GetCurrentThreadId(), WM_SETUP_ACTION, 0x10001, 0);
    PostThreadMessageA(GetCurrentThreadId(), WM_SETUP_ACTION, 0x10002, 0);
    host_.locked = TRUE;
    EXPECT_TRUE(doc_->ClearAllActionMessage());
    EXPECT_FALSE(host_.locked) << "the removed action's lock is released";
    MSG msg;
    // A window handle of -1 limits the peek to messages posted to the thread. It removes the
    // second action, so the last call finds an empty queue and must return FALSE.
    ASSERT_TRUE(PeekMessageA(&msg, reinterpret_cast<HWND>(-1), WM_SETUP_ACTION, WM_SETUP_ACTION,
                             PM_REMOVE));
    EXPECT_EQ(msg.wParam, 0x10002u) << "only the first was removed";
    EXPECT_FALSE(doc_->ClearAllActionMessage());
}

// Handed to the helper thread by address, so it must live until that thread has finished; the
// tests wait for the thread before the structure goes out of scope.
struct PostLater {
    DWORD thread;
    UINT message;
    WPARAM wParam;
};

unsigned __stdcall PostAfterAWhile(void* arg)
{
    PostLater* post = static_cast<PostLater*>(arg);
    // The pause lets the main thread enter its wait first. The target comes from the structure,
    // since GetCurrentThreadId would give the helper's own ID here.
    Sleep(100);
    PostThreadMessageA(post->thread, post->message, post->wParam, 0);
    return 0;
}

TEST_F(SetupDocTest, AWatcherWaitRunsPostedActionsUntilItsResult)
{
    Write("SETUP.OIF", Panels());
    ASSERT_TRUE(Start());
    ActionID next = Button(1);
    std::unique_ptr<CActionWatcher> watcher(new CActionWatcher());
    watcher->Hook = [&](CActionWatcher& record, CActionObject*& action) {
        // Takes the jump away: the waiting caller decides what it means.
        if (!action->IsDialog() && static_cast<CAction*>(action)->Kind == kActionJump) {
            record.Captured.reset(action);
            action = nullptr;
            record.Result = 1;
            doc_->SignalActionResult();
        }
    };
    PostLater post = {GetCurrentThreadId(), WM_SETUP_ACTION, next};
    HANDLE thread =
        reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, PostAfterAWhile, &post, 0, nullptr));
    EXPECT_TRUE(doc_->WaitForActionResult(watcher));
    WaitForSingleObject(thread, 5000);
    CloseHandle(thread);
    ASSERT_NE(watcher, nullptr);
    EXPECT_NE(watcher->Captured, nullptr);
    EXPECT_EQ(CurrentName(), "First") << "the captured jump did not run";
    EXPECT_EQ(doc_->Watcher(), nullptr) << "the record is handed back";
}

TEST_F(SetupDocTest, AQuitDuringAWatcherWaitEndsItAndStaysQueued)
{
    Write("SETUP.OIF", Panels());
    ASSERT_TRUE(Start());
    std::unique_ptr<CActionWatcher> watcher(new CActionWatcher());
    PostLater post = {GetCurrentThreadId(), WM_QUIT, 7};
    HANDLE thread =
        reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, PostAfterAWhile, &post, 0, nullptr));
    EXPECT_FALSE(doc_->WaitForActionResult(watcher));
    WaitForSingleObject(thread, 5000);
    CloseHandle(thread);
    MSG msg;
    // The wait returns FALSE on WM_QUIT but must leave the message, with its exit code 7, for the
    // message loop outside. Swallowing it would keep the program running.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 7u) << "the outer loop still sees the quit";
}

TEST_F(SetupDocTest, CheckItemsAreAppliedOnlyToTheCurrentPanel)
{
    Write("DRV.EXE", "MZ");
    Write("UTIL.EXE", "MZ");
    Write("SETUP.OIF",
          "[Main]\r\nDefPanelSection = CustomInstall\r\n"
          "[CustomInstall]\r\nButton1 = \"Back\", , Back\r\n"
          "[CustomInstall.MenuItem]\r\n"
          "Driver = \",1,1,1\", Name, 100, 0, \"1,1\"\r\n"
          "Utility = \",0,1,1\", Name, 100, 0, \"1,2\"\r\n"
          "[CustomInstall.Name]\r\nDriver = 0, \"Driver\"\r\nUtility = 0, \"Utility\"\r\n"
          "[CustomInstall.InstallableSoftware]\r\nDriver = DRV.EXE\r\nUtility = UTIL.EXE\r\n"
          "[Back]\r\nActionMode = BACK\r\n");
    ASSERT_TRUE(Start());
    const CDialogInfo* panel = doc_->CurrentPanel();
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->MenuList.Lines.size(), 2u);
    // References into the panel itself, so the checks below see what OnCheckItem changes without
    // another lookup.
    const CMenuListLine& driver = *panel->MenuList.Lines[0];
    const CMenuListLine& utility = *panel->MenuList.Lines[1];
    ASSERT_TRUE(driver.Checked && !utility.Checked);

    unsigned long serial = doc_->PanelSerial();
    host_.sent.clear();
    // Each click carries the serial of the panel it was made on; serial + 1 cannot match the
    // current one. Lines count from 0, so with two lines the index 5 below is out of range.
    doc_->OnCheckItem(serial + 1, 1);
    EXPECT_FALSE(utility.Checked) << "a click for another panel changes nothing";
    doc_->OnCheckItem(serial, 5);
    EXPECT_EQ(host_.Count(WM_SETUP_CHECKCHANGED), 0u) << "nor does a line that is not there";

    doc_->OnCheckItem(serial, 0);  // clear the driver
    EXPECT_FALSE(driver.Checked);
    doc_->OnCheckItem(serial, 1);  // the utility brings the driver with it
    EXPECT_TRUE(utility.Checked);
    EXPECT_TRUE(driver.Checked);
    // One notice for each accepted click, not for each changed line: the second click checks both
    // lines but sends a single WM_SETUP_CHECKCHANGED.
    EXPECT_EQ(host_.Count(WM_SETUP_CHECKCHANGED), 2u);
}

TEST_F(SetupDocTest, InstallersNotices)
{
    struct Case {
        unsigned long reason;
        bool skips;
    } cases[] = {{0, true}, {1, true}, {2, true}, {3, false}, {4, true}, {5, true}, {6, false}};
    for (const Case& c : cases) {
        Renew();
        EXPECT_EQ(doc_->OnDeviceopSkip(42, c.reason), 0) << c.reason;
        EXPECT_EQ(doc_->IsDeviceopSkip() != FALSE, c.skips) << c.reason;
    }
    EXPECT_EQ(doc_->KickStatus(), -1);
    EXPECT_EQ(doc_->OnKickModule(101), 0);
    EXPECT_EQ(doc_->KickStatus(), 101);
}

TEST_F(SetupDocTest, SavePointsKeepTheStateFile)
{
    const std::string state = "CTLDOCSAVE";
    char windows[MAX_PATH];
    GetWindowsDirectoryA(windows, MAX_PATH);
    const std::string ini = std::string(windows) + "\\" + state + ".ini";
    // Panels recorded by an interrupted run could otherwise raise the history count.
    DeleteFileA(ini.c_str());
    Write("SETUP.OIF", Panels("InstallationFlag = " + state));
    ASSERT_TRUE(Start());
    doc_->OnAction(Button(1), 0);  // Second, SavePoint Yes
    ASSERT_NE(doc_->StateFile(), nullptr);
    // The two entries are First, opened by Start, and Second, opened by the button.
    EXPECT_EQ(doc_->StateFile()->GetPanelHistory().size(), 2u);
    doc_->RecordPanels(TRUE);
    EXPECT_EQ(doc_->StateFile()->GetPanelHistory().size(), 2u)
        << "no EasyInstall or DriverInstall panel: no resume entry";
    std::string text;
    ASSERT_TRUE(testsupport::ReadFile(ini, text));
    // The entry names the script, a resource script and the panel, and is written with
    // SETUPRES.OIF although the test creates no such file.
    EXPECT_NE(text.find("1=\"SETUP.OIF\",\"SETUPRES.OIF\",Second"), std::string::npos) << text;
    DeleteFileA(ini.c_str());
}

TEST_F(SetupDocTest, APanelNamedOnTheCommandLineWinsOverSavedPanelsThatMissIt)
{
    const std::string state = "CTLDOCNAMED";
    char windows[MAX_PATH];
    GetWindowsDirectoryA(windows, MAX_PATH);
    const std::string ini = std::string(windows) + "\\" + state + ".ini";
    struct Case {
        const char* options;
        const char* panel;
    } cases[] = {
        {"", "Second"},               // the saved panels are resumed
        {"/S:First", "Second"},       // they pass through the named panel: resumed
        {"/S:Clearing", "CLEARING"},  // they do not: the named panel opens
    };
    for (const Case& c : cases) {
        DeleteFileA(ini.c_str());
        Renew();
        Write("SETUP.OIF", Panels("InstallationFlag = " + state));
        ASSERT_TRUE(Start()) << c.options;
        doc_->OnAction(Button(1), 0);  // Second, SavePoint Yes: First, Second saved
        ASSERT_EQ(doc_->StateFile()->GetPanelHistory().size(), 2u) << c.options;

        Renew();
        ASSERT_TRUE(Start(c.options)) << c.options;
        EXPECT_EQ(CurrentName(), c.panel) << c.options;
    }
    DeleteFileA(ini.c_str());
}

}  // namespace
