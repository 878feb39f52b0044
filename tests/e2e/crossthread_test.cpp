// The panel window answers what other programs and the system send it
// whenever it comes: moves, activations (also those a second copy of the
// program asks for), session-end queries and installers' status reports.
// Here threads of this process send each kind in a loop to the real
// SETUP.EXE under Wine while the program changes panels and runs an
// installation; the run must end as it ends without them, and every
// answer must be the one the state of the run calls for.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "installermedium.h"
#include "setuprun.h"
#include "system/setupmessages.h"

namespace {

using setuprun::Medium;
using setuprun::SetupRun;

const UINT kStatusReport = 0x7FF1;
const UINT kAnswerMs = 10000;

// Sends to the panel over and over on a thread of its own until stopped;
// counts the sends the panel answered and the answers that were TRUE.
class Storm {
public:
    // One send; FALSE when the panel did not answer. answer: the reply.
    using Send = std::function<bool(HWND panel, unsigned round, LRESULT& answer)>;

    Storm(HWND panel, Send send) : panel_(panel), send_(std::move(send))
    {
        thread_ = CreateThread(nullptr, 0, Run, this, 0, nullptr);
        EXPECT_NE(thread_, nullptr);
    }
    ~Storm() { Stop(); }
    Storm(const Storm&) = delete;
    Storm& operator=(const Storm&) = delete;
    void Stop()
    {
        stop_ = true;
        if (thread_ != nullptr) {
            WaitForSingleObject(thread_, INFINITE);
            CloseHandle(thread_);
            thread_ = nullptr;
        }
    }
    unsigned Answered() const { return answered_; }
    unsigned Unanswered() const { return unanswered_; }
    unsigned Yes() const { return yes_; }

private:
    static DWORD WINAPI Run(void* self)
    {
        Storm& storm = *static_cast<Storm*>(self);
        for (unsigned round = 0; !storm.stop_.load(); ++round) {
            LRESULT answer = 0;
            if (!storm.send_(storm.panel_, round, answer)) {
                ++storm.unanswered_;
            } else {
                ++storm.answered_;
                if (answer != 0)
                    ++storm.yes_;
            }
            Sleep(1);
        }
        return 0;
    }

    HWND panel_;
    Send send_;
    std::atomic<bool> stop_{false};
    std::atomic<unsigned> answered_{0};
    std::atomic<unsigned> unanswered_{0};
    std::atomic<unsigned> yes_{0};
    HANDLE thread_ = nullptr;
};

bool Move(HWND panel, unsigned round, LRESULT& answer)
{
    answer = SetWindowPos(panel, nullptr, 100 + static_cast<int>(round % 40),
                          80 + static_cast<int>(round % 25), 0, 0,
                          SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return answer != 0;
}

// Z-order changes and activations, as other windows and the task bar make
// them.
bool Activate(HWND panel, unsigned round, LRESULT& answer)
{
    if (round % 3 == 2) {
        SetForegroundWindow(panel);
        answer = 1;
        return true;
    }
    answer = SetWindowPos(panel, round % 3 == 0 ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                          SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return answer != 0;
}

// The about command, from the keyboard's accelerator and from the system
// menu. The medium has no about item: nothing runs.
bool About(HWND panel, unsigned round, LRESULT& answer)
{
    const UINT kSystemMenuAbout = 0xE140;
    DWORD_PTR reply = 0;
    bool answered = round % 2 == 0 ? SendMessageTimeoutA(panel, WM_COMMAND, ID_SHOW_ABOUT, 0,
                                                         SMTO_NORMAL, kAnswerMs, &reply) != 0
                                   : SendMessageTimeoutA(panel, WM_SYSCOMMAND, kSystemMenuAbout, 0,
                                                         SMTO_NORMAL, kAnswerMs, &reply) != 0;
    answer = static_cast<LRESULT>(reply);
    return answered;
}

bool QueryEndSession(HWND panel, unsigned, LRESULT& answer)
{
    DWORD_PTR reply = 0;
    bool answered =
        SendMessageTimeoutA(panel, WM_QUERYENDSESSION, 0, 0, SMTO_NORMAL, kAnswerMs, &reply) != 0;
    answer = static_cast<LRESULT>(reply);
    return answered;
}

Storm::Send StatusReport(WPARAM code)
{
    return [code](HWND panel, unsigned, LRESULT& answer) {
        DWORD_PTR reply = 0;
        bool answered =
            SendMessageTimeoutA(panel, kStatusReport, code, 0, SMTO_NORMAL, kAnswerMs, &reply) != 0;
        answer = static_cast<LRESULT>(reply);
        return answered;
    };
}

// Two held installers, each with a panel of its own that opens while it
// runs (the program changes panels inside its wait), and a finish panel
// with a held tool (EXEC).
class HeldMedium : public setuprun::InstallerMedium {
public:
    // flags: the install word of both lines.
    explicit HeldMedium(const std::string& flags)
        : InstallerMedium({"first_0.exe", "second_0.exe", "tool_0.exe"})
    {
        Write("SETUP.OIF",
              "[Main]\r\nDefPanelSection = CustomInstall\r\n\r\n"
              "[CustomInstall]\r\nTitleString = \"Custom\"\r\nMenuList = \"40,150,560,200\"\r\n"
              "Button1 = \"Install\", , Install.All, \"300,420\"\r\n\r\n"
              "[CustomInstall.MenuItem]\r\n"
              "First = \",1,1,1\", , 100, " +
                  flags + "\r\nSecond = \",1,1,1\", , 100, " + flags +
                  "\r\n\r\n"
                  "[CustomInstall.InstallableSoftware]\r\n"
                  "First = TOOLS\\first_0.exe, , FirstOpt\r\n"
                  "Second = TOOLS\\second_0.exe, , SecondOpt\r\n\r\n"
                  "[OptionSpec]\r\nFirstOpt = \"/wait:" +
                  Release("first_0.exe") + "\"\r\nSecondOpt = \"/wait:" + Release("second_0.exe") +
                  "\"\r\nToolOpt = \"/wait:" + Release("tool_0.exe") +
                  "\"\r\n\r\n"
                  "[InstallingPanelAction]\r\nFirst = ToInstalling\r\nSecond = ToInstalling\r\n\r\n"
                  "[ToInstalling]\r\nActionMode = JUMP\r\nInfSection = , Installing\r\n\r\n"
                  "[Installing]\r\nTitleString = \"Installing one\"\r\n\r\n"
                  "[Install]\r\nTitleString = \"Installing\"\r\n\r\n"
                  "[Finish]\r\nTitleString = \"Finished\"\r\n"
                  "Button1 = \"Close\", , Quit, \"520,420\"\r\n"
                  "Button2 = \"Tool\", , RunTool, \"300,420\"\r\n\r\n"
                  "[Finish.Reboot]\r\nTitleString = \"Restart needed\"\r\n"
                  "Button1 = \"Close\", , Quit, \"520,420\"\r\n\r\n"
                  "[RunTool]\r\nActionMode = EXEC\r\nExec = TOOLS\\tool_0.exe,ToolOpt\r\n\r\n"
                  "[Install.All]\r\nActionMode = ALLINSTALL\r\n\r\n"
                  "[Quit]\r\nActionMode = QUIT\r\n");
    }
    ~HeldMedium()
    {
        // Held programs are let go however the test ends.
        for (const char* name : {"first_0.exe", "second_0.exe", "tool_0.exe"})
            Go(name);
    }
    std::string Release(const std::string& program) const { return File(program + ".go"); }
    void Go(const std::string& program) const { testsupport::WriteFile(Release(program), "go"); }
    // How often a panel was opened.
    size_t Opened(const std::string& section) const
    {
        std::string log = LogText(), line = "!CHANGEPANEL! " + section + "\r";
        size_t n = 0;
        for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1))
            ++n;
        return n;
    }
};

// A second copy of the program started from the same place: it asks the
// first to come to the front and ends.
void StartSecondCopy(const HeldMedium& medium)
{
    SetupRun copy(medium, "", false);
    EXPECT_NE(copy.WaitExit(30000), static_cast<DWORD>(STILL_ACTIVE))
        << "the second copy did not end";
}

// The trace names every read of the controller from another thread that
// came outside the controller's send: there must be none. Lists the
// readers that broke the rule, each once.
void ExpectOnlyOwnReads(const HeldMedium& medium)
{
    const std::string mark = " read on thread ";
    std::string log = medium.LogText(), readers;
    for (size_t at = log.find(mark); at != std::string::npos; at = log.find(mark, at + 1)) {
        size_t start = log.rfind(' ', at - 1) + 1;
        std::string reader = log.substr(start, at - start);
        if (readers.find(reader) == std::string::npos)
            readers += reader + " ";
    }
    EXPECT_EQ(readers, "") << "read outside the controller's send";
}

// Waits until a storm has had its sends answered.
bool Answered(const Storm& storm)
{
    return setuprun::PumpUntil([&] { return storm.Answered() > 0; }, 30000);
}

// Moves, z-order changes, activations (by the system and by second copies)
// and about commands all through an installation whose entries open panels
// of their own: the panel stays shown, the run is as without them.
TEST(CrossThread, MovesAndActivationsWhilePanelsChangeAndAnInstallationRuns)
{
    HeldMedium medium("0x20");
    SetupRun run(medium, "");
    HWND panel = nullptr;
    ASSERT_TRUE(setuprun::ShowsFirstPanel(run, medium, "CustomInstall", panel));

    Storm moves(panel, Move);
    Storm activations(panel, Activate);
    Storm about(panel, About);
    ASSERT_TRUE(setuprun::ClickButtonTaken(medium, panel, 1)) << medium.LogText();
    ASSERT_TRUE(medium.WaitStarted("first_0.exe")) << medium.LogText();
    ASSERT_TRUE(medium.WaitForLog("!CHANGEPANEL! Installing\r")) << medium.LogText();
    StartSecondCopy(medium);
    medium.Go("first_0.exe");
    ASSERT_TRUE(medium.WaitStarted("second_0.exe")) << medium.LogText();
    StartSecondCopy(medium);
    medium.Go("second_0.exe");
    ASSERT_TRUE(medium.WaitForLog("!CHANGEPANEL! Finish\r", 60000)) << medium.LogText();
    StartSecondCopy(medium);
    EXPECT_TRUE(Answered(moves));
    EXPECT_TRUE(Answered(activations));
    EXPECT_TRUE(Answered(about));
    moves.Stop();
    activations.Stop();
    about.Stop();
    EXPECT_EQ(about.Unanswered(), 0u);

    // Never taken for a silent run: the panel stayed on the screen.
    EXPECT_TRUE(IsWindowVisible(panel));
    EXPECT_EQ(medium.Ended("first_0.exe"), 1u);
    EXPECT_EQ(medium.Ended("second_0.exe"), 1u);
    EXPECT_EQ(medium.Opened("Installing"), 2u) << medium.LogText();
    EXPECT_EQ(setuprun::ClosePanel(run, panel), 0u) << medium.LogText();
    std::string log = medium.LogText();
    EXPECT_EQ(log.find("caught an exception"), std::string::npos) << log;
    EXPECT_EQ(log.find("of this program: ignored"), std::string::npos) << log;
    ExpectOnlyOwnReads(medium);
}

// Session-end queries while the first entry runs, which refuses the
// session end: every answer is no, the entry's status becomes the refusal,
// the second entry still runs, and the run ends on the restart finish.
TEST(CrossThread, SessionEndQueriesWhileAnEntryThatRefusesThemRuns)
{
    HeldMedium medium("0x120");
    SetupRun run(medium, "");
    HWND panel = nullptr;
    ASSERT_TRUE(setuprun::ShowsFirstPanel(run, medium, "CustomInstall", panel));
    ASSERT_TRUE(setuprun::ClickButtonTaken(medium, panel, 1)) << medium.LogText();
    ASSERT_TRUE(medium.WaitStarted("first_0.exe")) << medium.LogText();
    {
        // Sent while the entry's own panel opens in front of the install
        // panel.
        Storm queries(panel, QueryEndSession);
        Storm moves(panel, Move);
        ASSERT_TRUE(medium.WaitForLog("!CHANGEPANEL! Installing\r")) << medium.LogText();
        EXPECT_TRUE(Answered(queries));
        queries.Stop();
        EXPECT_EQ(queries.Unanswered(), 0u);
        EXPECT_EQ(queries.Yes(), 0u) << "an entry that refuses the session end was running";
    }
    medium.Go("first_0.exe");
    ASSERT_TRUE(medium.WaitStarted("second_0.exe")) << medium.LogText();
    medium.Go("second_0.exe");
    ASSERT_TRUE(medium.WaitForLog("!CHANGEPANEL! Finish.Reboot", 60000)) << medium.LogText();
    EXPECT_EQ(medium.Ended("first_0.exe"), 1u);
    EXPECT_EQ(medium.Ended("second_0.exe"), 1u);
    std::string log = medium.LogText();
    EXPECT_NE(log.find("CSetupDoc::CanReboot() CanReboot = 0"), std::string::npos) << log;

    // With no installation running the session may end.
    LRESULT answer = 0;
    ASSERT_TRUE(QueryEndSession(panel, 0, answer));
    EXPECT_NE(answer, 0);
    EXPECT_EQ(setuprun::ClosePanel(run, panel), 0u) << medium.LogText();
    ExpectOnlyOwnReads(medium);
}

// Status reports all through an installation and then, to finish at once,
// while a tool started by a button runs and after it has ended: they change
// the running entry's status only, the run and the finish panel stay as
// they are, and the tool's end gives the panel back.
TEST(CrossThread, StatusReportsWhileEntriesAndAToolRun)
{
    HeldMedium medium("0x20");
    SetupRun run(medium, "");
    HWND panel = nullptr;
    ASSERT_TRUE(setuprun::ShowsFirstPanel(run, medium, "CustomInstall", panel));
    {
        // A device's "connected" report: for entries that are no device
        // setup it is only their status, which names no other finish.
        Storm reports(panel, StatusReport(101));
        ASSERT_TRUE(setuprun::ClickButtonTaken(medium, panel, 1)) << medium.LogText();
        ASSERT_TRUE(medium.WaitStarted("first_0.exe")) << medium.LogText();
        ASSERT_TRUE(medium.WaitForLog("!CHANGEPANEL! Installing\r")) << medium.LogText();
        medium.Go("first_0.exe");
        ASSERT_TRUE(medium.WaitStarted("second_0.exe")) << medium.LogText();
        medium.Go("second_0.exe");
        ASSERT_TRUE(medium.WaitForLog("!CHANGEPANEL! Finish\r", 60000)) << medium.LogText();
        EXPECT_TRUE(Answered(reports));
        reports.Stop();
        EXPECT_EQ(reports.Unanswered(), 0u);
    }
    EXPECT_EQ(medium.Opened("Finish.Reboot"), 0u) << medium.LogText();
    {
        Storm reports(panel, StatusReport(2));
        ASSERT_TRUE(setuprun::ClickButtonTaken(medium, panel, 2)) << medium.LogText();
        ASSERT_TRUE(medium.WaitStarted("tool_0.exe")) << medium.LogText();
        medium.Go("tool_0.exe");
        ASSERT_TRUE(setuprun::PumpUntil([&] { return medium.Ended("tool_0.exe") == 1; }, 30000))
            << medium.LogText();
        EXPECT_TRUE(Answered(reports));
    }
    EXPECT_EQ(medium.Opened("Finish"), 1u) << medium.LogText();

    // The controller's own messages, sent by another program with a
    // pointer into nowhere: ignored, the panel stays as it is.
    for (UINT message : {WM_SETUP_DIALOGCHANGE, WM_SETUP_BUSYCHANGED, WM_SETUP_STATUSCHANGED}) {
        DWORD_PTR reply = 0;
        EXPECT_NE(
            SendMessageTimeoutA(panel, message, 1, 0x7FFF0010, SMTO_NORMAL, kAnswerMs, &reply), 0u);
    }
    EXPECT_TRUE(medium.WaitForLog("not a panel change of this program: ignored"));
    EXPECT_TRUE(medium.WaitForLog("not a state of this program: ignored"));
    EXPECT_EQ(medium.Opened("Finish"), 1u) << medium.LogText();
    EXPECT_EQ(setuprun::ClosePanel(run, panel), 0u) << medium.LogText();
    std::string log = medium.LogText();
    EXPECT_NE(log.find("CSetupDoc::OnKickModule() Status = 101"), std::string::npos) << log;
    EXPECT_NE(log.find("CSetupDoc::OnKickModule() Status = 2"), std::string::npos) << log;
    EXPECT_EQ(log.find("caught an exception"), std::string::npos) << log;
    ExpectOnlyOwnReads(medium);
}

}  // namespace
