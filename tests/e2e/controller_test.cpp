// The controller in the real SETUP.EXE under Wine: which script and panel
// it opens, its error dialogs, resuming saved panels after a restart,
// action chains started by a click, quitting with the caller's notice, and
// the messages of a cooperating installer.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "messagedialogs.h"
#include "samplemedium.h"
#include "setuprun.h"
#include "system/setupmessages.h"
#include "windowshot.h"

namespace {

using setuprun::ClickButton;
using setuprun::Medium;
using setuprun::SetupRun;
using setuprun::WaitForWindow;

// Compared with the whole text of the box. The tests expect it in three situations: no script at
// all, a first panel that cannot open, and a jump to a missing panel.
const char kNoScriptText[] =
    "OXTAN information file error Execution program specified does not exist.";
// Expected in the trace and not in a window, because the run that produces it is silent.
const char kNotSilentText[] =
    "Opened Panel is neither 'EasyInstall' nor 'CustomInstall', SilentMode cannot be executed.";

// A script with one panel, whose name says which script it is.
std::string OnePanelScript(const std::string& panel)
{
    // The panel name serves as both section name and title, so the trace line of the opened panel
    // tells which file was read. Each script also carries a [Second] section, which gives the /S:
    // option something other than the default panel to open.
    return "[Main]\r\nDefPanelSection = " + panel + "\r\n\r\n[" + panel + "]\r\nTitleString = \"" +
           panel +
           "\"\r\nButton1 = \"Quit\", , Quit, \"10,10\"\r\n\r\n"
           "[Second]\r\nTitleString = \"Second\"\r\n\r\n[Quit]\r\nActionMode = QUIT\r\n";
}

// The panels and actions of the navigation tests. First: Button1 jumps to
// Second, Button2 runs a chain of three steps that ends on Third, Button3 a
// chain that leads back to itself, Button4 jumps to a panel that does not
// exist, Button5 quits. Second (a save point): Button1 goes back, Button2
// jumps to Third. Third: Button1 goes back.
std::string NavigationScript(const std::string& stateName, const std::string& extraMain = "")
{
    std::string main = "[Main]\r\nDefPanelSection = First\r\nWindowCaption = \"Navigation\"\r\n";
    // With an empty stateName the InstallationFlag line is left out. The tests that resume panels
    // pass a name, and find the saved state in a file of that name with .ini added.
    if (!stateName.empty())
        main += "InstallationFlag = " + stateName + "\r\n";
    // extraMain lands directly behind the keys of [Main] and ahead of the first panel, so its
    // lines belong to [Main] and each needs its own line end.
    return main + extraMain +
           "\r\n"
           "[First]\r\n"
           "TitleString = \"First\"\r\n"
           "Button1 = \"Next\", , ToSecond, \"10,400\"\r\n"
           "Button2 = \"Chain\", , Step1, \"100,400\"\r\n"
           "Button3 = \"Loop\", , Loop, \"200,400\"\r\n"
           "Button4 = \"Nowhere\", , ToNowhere, \"300,400\"\r\n"
           "Button5 = \"Quit\", , Quit, \"400,400\"\r\n"
           "\r\n"
           "[Second]\r\n"
           "TitleString = \"Second\"\r\n"
           "SavePoint = Yes\r\n"
           "Button1 = \"Back\", , Back, \"10,400\"\r\n"
           "Button2 = \"Third\", , ToThird, \"100,400\"\r\n"
           "Button5 = \"Quit\", , Quit, \"400,400\"\r\n"
           "\r\n"
           "[Third]\r\n"
           "TitleString = \"Third\"\r\n"
           "SavePoint = Yes\r\n"
           "Button1 = \"Back\", , Back, \"10,400\"\r\n"
           "Button5 = \"Quit\", , Quit, \"400,400\"\r\n"
           "\r\n"
           "[ToSecond]\r\nActionMode = JUMP\r\nInfSection = , Second\r\n\r\n"
           "[ToThird]\r\nActionMode = JUMP\r\nInfSection = , Third\r\n\r\n"
           "[ToNowhere]\r\nActionMode = JUMP\r\nInfSection = , NoSuchPanel\r\n\r\n"
           "[Step1]\r\nActionMode = PROCEED\r\nNextAction = Step2\r\n\r\n"
           "[Step2]\r\nActionMode = PROCEED\r\nNextAction = ToThird\r\n\r\n"
           "[Loop]\r\nActionMode = PROCEED\r\nNextAction = Loop\r\n\r\n"
           "[Back]\r\nActionMode = BACK\r\n\r\n"
           "[Quit]\r\nActionMode = QUIT\r\n";
}

// Clicks a button and waits until its chain has written expect and ended
// (the dialog lock is released): a click while an action runs is refused,
// as a person's second quick click is.
bool ClickAndSettle(const Medium& medium, HWND panel, int button, const std::string& expect)
{
    // The length before the click marks where new text begins. Without it, a second visit to a
    // panel would be satisfied at once by the line of the first visit.
    size_t from = medium.LogText().size();
    ClickButton(panel, button);
    if (!medium.WaitForLog(expect, 5000, from))
        return false;
    // The unlock is searched for from the expected line onwards, so one written before that line
    // does not count. A caller that gets true may click again at once.
    size_t at = medium.LogText().find(expect, from);
    return medium.WaitForLog("CSetupApp::DlgUnLock()", 5000, at);
}

// The "!CHANGEPANEL!" lines of a trace, in order, joined by blanks.
std::string PanelChanges(const std::string& log)
{
    std::string out;
    // The trailing blank belongs to the mark, so start falls on the first letter of the panel
    // name.
    const std::string mark = "!CHANGEPANEL! ";
    for (size_t at = log.find(mark); at != std::string::npos; at = log.find(mark, at + 1)) {
        size_t start = at + mark.size();
        // A last line without a line end gives npos here, and substr then takes the rest of the
        // text. Two lines naming First and Second come out as "First Second"; a trace without the
        // mark gives an empty string.
        size_t end = log.find_first_of("\r\n", start);
        out += (out.empty() ? "" : " ") + log.substr(start, end - start);
    }
    return out;
}

TEST(Controller, TheSampleMediumOpensItsFirstPanel)
{
    Medium medium;
    // The sample's own files are copied as they are, so a change that breaks the sample script
    // fails here and not only for its users.
    for (const char* file : {"SETUP.OIF", "SETUPRES.OIF", "LICENSE.TXT"}) {
        std::string text;
        ASSERT_TRUE(testsupport::ReadFile(
            testsupport::DataPath(std::string("../samples/medium/") + file), text))
            << file;
        ASSERT_TRUE(medium.Write(file, text));
    }
    // The pictures are produced on the medium in addition to the copied files, and have to be
    // there before the program starts because the screen check below looks at drawn colours.
    ASSERT_TRUE(samplemedium::MakeImages(medium)) << "the sample's pictures";
    SetupRun run(medium, "");
    HWND panel = nullptr;
    ASSERT_TRUE(setuprun::ShowsFirstPanel(run, medium, "", panel));
    EXPECT_TRUE(medium.WaitForLog("LV3: !CHANGEPANEL! Welcome")) << medium.LogText();
    // The sample's dark body and the face of its first button.
    EXPECT_EQ("",
              screen::DrawnOnScreen(panel, "e2e-controller-welcome-screen",
                                    {{320, 300, RGB(17, 40, 94)}, {305, 405, RGB(40, 80, 160)}}));
    char caption[128] = "";
    GetWindowTextA(panel, caption, sizeof caption);
    EXPECT_STREQ(caption, "Sample Device Setup") << "the script's window caption";
    EXPECT_EQ(setuprun::ClosePanel(run, panel), 0u);
}

TEST(Controller, ScriptAndSectionChoice)
{
    // The rows show the search order by leaving out one script after the other. "RSO" has all
    // three and opens the root script, "SO" falls to _SETIMG, "O" to OIF. The /F: rows keep the
    // root script in place, so opening the other one shows that the option wins.
    struct Case {
        const char* name;
        const char*
            files;  // which of the candidate scripts exist: R root, S _SETIMG, O OIF, F other
        const char* arguments;
        // The name as the trace writes it. A section named by /S: appears in capitals, yet
        // [Second] of the script is still found by it, so section names match without regard to
        // case.
        const char* panel;
    } cases[] = {
        {"SETUP.OIF first", "RSO", "", "RootPanel"},
        {"then _SETIMG", "SO", "", "SetimgPanel"},
        {"then OIF", "O", "", "OifPanel"},
        {"F: names the script", "RF", "/F:OTHER\\OTHER.OIF", "OtherPanel"},
        {"S: names the section (options are upper-cased)", "R", "/S:Second", "SECOND"},
        {"F: and S: together", "RF", "/F:OTHER\\OTHER.OIF /S:Second", "SECOND"},
    };
    for (const Case& c : cases) {
        // Each case gets a medium of its own; a script left from the case before would change
        // which one is found first.
        Medium medium;
        std::string files = c.files;
        if (files.find('R') != std::string::npos)
            medium.Write("SETUP.OIF", OnePanelScript("RootPanel"));
        if (files.find('S') != std::string::npos)
            medium.Write("_SETIMG\\SETUP.OIF", OnePanelScript("SetimgPanel"));
        if (files.find('O') != std::string::npos)
            medium.Write("OIF\\SETUP.OIF", OnePanelScript("OifPanel"));
        if (files.find('F') != std::string::npos)
            medium.Write("OTHER\\OTHER.OIF", OnePanelScript("OtherPanel"));
        SetupRun run(medium, c.arguments);
        HWND panel = nullptr;
        ASSERT_TRUE(setuprun::ShowsFirstPanel(run, medium, "", panel)) << c.name;
        // The window can be up before its trace line is written, so the line is waited for before
        // the changes are compared.
        EXPECT_TRUE(medium.WaitForLog("!CHANGEPANEL! ", 5000)) << c.name;
        EXPECT_EQ(PanelChanges(medium.LogText()), c.panel) << c.name;
        EXPECT_EQ(setuprun::ClosePanel(run, panel), 0u) << c.name;
    }
}

TEST(Controller, TheResourceScriptThatRESNames)
{
    // The jump target comes from the Strings of the resource script: the
    // default one says Second, the one that RES: names says Third.
    Medium medium;
    // [Start] offers one button, whose jump target is %Target%. The panel that opens after the
    // click therefore reveals which resource script supplied the value.
    medium.Write("SETUP.OIF",
                 NavigationScript("") +
                     "\r\n[ToTarget]\r\nActionMode = JUMP\r\nInfSection = , %Target%\r\n"
                     "\r\n[Start]\r\nButton1 = \"Go\", , ToTarget, \"10,10\"\r\n");
    medium.Write("SETUPRES.OIF", "[Strings]\r\nTarget = \"Second\"\r\n");
    medium.Write("MYRES.OIF", "[Strings]\r\nTarget = \"Third\"\r\n");
    for (const char* res : {"", "/RES:MYRES.OIF"}) {
        // The first pass ends in "/S:Start " with nothing behind it and uses the default
        // SETUPRES.OIF; the second adds /RES:MYRES.OIF. Both files are on the medium in both
        // passes, so only the option makes the difference.
        SetupRun run(medium, std::string("/S:Start ") + res);
        HWND panel = nullptr;
        ASSERT_TRUE(setuprun::ShowsFirstPanel(run, medium, "", panel)) << res;
        ClickButton(panel, 1);
        const char* expected = *res != '\0' ? "START Third" : "START Second";
        // expected + 6 skips "START ", six characters with the blank, and leaves the name of the
        // jump target: "Second" in the first pass, "Third" in the second.
        EXPECT_TRUE(medium.WaitForLog(std::string("!CHANGEPANEL! ") + (expected + 6), 5000))
            << res << "\n"
            << medium.LogText();
        EXPECT_EQ(PanelChanges(medium.LogText()), expected) << res;
        EXPECT_EQ(setuprun::ClosePanel(run, panel), 0u) << res;
        // Both passes share one medium. The trace is removed so that PanelChanges sees only the
        // panels of the next run.
        DeleteFileA(medium.Log().c_str());
    }
}

TEST(Controller, NoScriptShowsTheInformationFileError)
{
    Medium medium;  // the program alone, no script anywhere
    SetupRun run(medium, "");
    // The flag tells the two kinds of window apart: false looks for a dialog box such as this one,
    // true for the panel, as in the check further down.
    HWND box = WaitForWindow(run.Pid(), false);
    ASSERT_NE(box, nullptr) << medium.LogText();
    EXPECT_EQ(setuprun::DialogText(box), kNoScriptText);
    EXPECT_EQ(
        "", screen::DrawnOnScreen(box, "e2e-controller-noscript-screen",
                                  {{100, 40, RGB(255, 255, 255)}, {20, 100, RGB(224, 228, 248)}}));
    EXPECT_EQ(WaitForWindow(run.Pid(), true, 200), nullptr) << "no panel behind the error";
    EXPECT_TRUE(setuprun::ClickDialogButton(box, 0)) << "its OK button";
    // A run that showed its error to a person ends with 0 although no panel opened. The silent run
    // further down, which has nobody to tell, ends with 1.
    EXPECT_EQ(run.WaitExit(15000), 0u);
    std::string log = medium.LogText();
    // The error box goes through the same action machinery as a script: one action shows the
    // dialog, and a second one runs for the button that answered it.
    EXPECT_NE(log.find("!ACTION! CActionDialog::Run()"), std::string::npos) << log;
    EXPECT_NE(log.find("!ACTION! CActionOK::Run()"), std::string::npos) << "answered OK\n" << log;
}

TEST(Controller, AScriptWhoseFirstPanelCannotOpenIsNoScript)
{
    Medium medium;
    // The file is present and has readable sections, but DefPanelSection names one that is not
    // among them. The program must give the same error as for a missing file, not an empty panel.
    medium.Write("SETUP.OIF", "[Main]\r\nDefPanelSection = Missing\r\n\r\n[Other]\r\nA = 1\r\n");
    SetupRun run(medium, "");
    HWND box = WaitForWindow(run.Pid(), false);
    ASSERT_NE(box, nullptr) << medium.LogText();
    EXPECT_EQ(setuprun::DialogText(box), kNoScriptText);
    // The program's own dialog: its OK answers Return, as a person expects.
    RECT r = screen::ScreenRect(box);
    // The click at the left edge, halfway down, comes first because xdotool sends the key to the
    // window that has the focus. The input goes through the display and not by a message to the
    // button, so the dialog's own keyboard handling is what gets tested.
    screen::RunHost("xdotool mousemove " + std::to_string(r.left) + " " +
                    std::to_string((r.top + r.bottom) / 2) + " click 1 key Return");
    // The box belongs to another process and closes in its own time, so its disappearance is
    // polled for up to eight seconds.
    EXPECT_TRUE(screen::PumpUntil([&] { return !IsWindow(box); }, 8000))
        << "Return answers its OK button";
    EXPECT_EQ(run.WaitExit(15000), 0u);
    EXPECT_NE(medium.LogText().find("!ACTION! CActionOK::Run()"), std::string::npos)
        << "answered OK\n"
        << medium.LogText();
}

TEST(Controller, SilentModeOnAPanelThatCannotInstall)
{
    Medium medium;
    // "Welcome" is neither of the two panel names that silent mode accepts, which is what leads to
    // the error. The panel is still opened first, as the trace check below confirms.
    medium.Write("SETUP.OIF", OnePanelScript("Welcome"));
    // Here /S has no colon and no name and means silent mode; with a colon, as in /S:Second, it
    // names a section.
    SetupRun run(medium, "/S");
    // Under /S no window waits for a person: the error goes to the trace,
    // the run ends by itself as one that could not run.
    EXPECT_EQ(run.WaitExit(15000), 1u) << "a silent run that installed nothing fails\n"
                                       << medium.LogText();
    std::string log = medium.LogText();
    EXPECT_NE(log.find("!CHANGEPANEL! Welcome"), std::string::npos);
    EXPECT_NE(log.find(std::string("LV1: CSetupDoc::RunDialog() silent mode: the dialog is not "
                                   "shown, its text: ") +
                       kNotSilentText),
              std::string::npos)
        << log;
}

TEST(Controller, AChainJumpsBetweenPanelsAndBack)
{
    Medium medium;
    medium.Write("SETUP.OIF", NavigationScript(""));
    SetupRun run(medium, "");
    HWND panel = nullptr;
    ASSERT_TRUE(setuprun::ShowsFirstPanel(run, medium, "First", panel));

    // Each row holds the whole history up to that click, so one comparison catches a missing
    // change as well as an extra one. Going back twice from Third passes through Second to First,
    // which shows that the panels are kept as a stack. The last row starts the chain Step1, Step2,
    // ToThird, and only its final jump adds a panel.
    struct Step {
        int button;
        const char* changes;  // every panel change so far
    } steps[] = {
        {1, "First Second"},               // JUMP
        {2, "First Second Third"},         // JUMP from the second panel
        {1, "First Second Third Second"},  // BACK
        {1, "First Second Third Second First"},
        {2, "First Second Third Second First Third"},  // PROCEED, PROCEED, JUMP
    };
    for (const Step& step : steps) {
        std::string changes = step.changes;
        // The line to wait for is taken from the last word of the history. For "First Second Third
        // Second" rfind gives the last blank, and the part behind it is "Second".
        EXPECT_TRUE(ClickAndSettle(medium, panel, step.button,
                                   "!CHANGEPANEL! " + changes.substr(changes.rfind(' ') + 1)))
            << "button " << step.button;
        EXPECT_EQ(PanelChanges(medium.LogText()), step.changes) << "after button " << step.button;
    }
    EXPECT_EQ(setuprun::ClosePanel(run, panel), 0u);
    // The PROCEED steps leave no panel change of their own, so their trace line is the evidence
    // that the chain really went through them.
    EXPECT_NE(medium.LogText().find("!ACTION! CActionProceed::Run()"), std::string::npos);
}

TEST(Controller, ALoopingChainIsStoppedAndAMissingPanelIsAnError)
{
    Medium medium;
    medium.Write("SETUP.OIF", NavigationScript(""));
    SetupRun run(medium, "");
    HWND panel = nullptr;
    ASSERT_TRUE(setuprun::ShowsFirstPanel(run, medium, "First", panel));

    // [Loop] names itself as its next action and would never end by itself. ClickAndSettle also
    // waits for the lock to be released, so a chain that was stopped but left the program locked
    // fails here.
    EXPECT_TRUE(ClickAndSettle(medium, panel, 3, "the chain was stopped after 100 actions"))
        << medium.LogText();
    // The program is still there for the user: the next click works.
    ClickButton(panel, 4);
    // This click cannot use ClickAndSettle: the chain is held by the error box, and the lock is
    // released only after the box has been answered.
    HWND box = WaitForWindow(run.Pid(), false);
    ASSERT_NE(box, nullptr) << "a jump to a missing panel shows the information file error";
    EXPECT_EQ(setuprun::DialogText(box), kNoScriptText);
    EXPECT_TRUE(setuprun::ClickDialogButton(box, 0));
    // The click after the answer comes once that chain has ended (a click
    // while an action runs is refused).
    ASSERT_TRUE(medium.WaitForLog("!ACTION! CActionOK::Run()", 5000));
    // The search for the unlock starts at the OK action, because the loop stopped earlier has
    // already left an unlock line in the same trace.
    size_t answered = medium.LogText().find("!ACTION! CActionOK::Run()");
    ASSERT_TRUE(medium.WaitForLog("CSetupApp::DlgUnLock()", 5000, answered));
    ClickButton(panel, 1);
    EXPECT_TRUE(medium.WaitForLog("!CHANGEPANEL! Second", 5000)) << medium.LogText();
    // Neither the stopped loop nor the failed jump may count as a panel change, so Second follows
    // First directly.
    EXPECT_EQ(PanelChanges(medium.LogText()), "First Second");
    EXPECT_EQ(setuprun::ClosePanel(run, panel), 0u);
}

TEST(Controller, SavedPanelsAreResumedAfterARestart)
{
    const std::string state = "CTLRESUME";
    const std::string ini = setuprun::WindowsFile(state + ".ini");
    // A state file left by a run that broke off would be resumed by the first start, which has to
    // begin without one.
    DeleteFileA(ini.c_str());
    Medium medium;
    medium.Write("SETUP.OIF", NavigationScript(state));

    {
        // The inner block ends the first run completely before the second start. Both use the same
        // medium and the same state file.
        SetupRun first(medium, "");
        HWND panel = WaitForWindow(first.Pid(), true);
        ASSERT_NE(panel, nullptr) << medium.LogText();
        // Second and Third are the panels with SavePoint = Yes. Each step is allowed to settle,
        // since a click during a running action would be refused and a panel would be missing from
        // the file.
        ASSERT_TRUE(ClickAndSettle(medium, panel, 1, "!CHANGEPANEL! Second"));
        ASSERT_TRUE(ClickAndSettle(medium, panel, 2, "!CHANGEPANEL! Third"));
        ClickButton(panel, 5);  // QUIT
        EXPECT_EQ(first.WaitExit(15000), 0u);
    }
    std::string saved;
    ASSERT_TRUE(testsupport::ReadFile(ini, saved)) << ini;
    // Entries are numbered from 0 in the order the panels were opened: First is 0, Second 1 and
    // Third 2. Each holds the script, the resource script and the section. They must still be
    // there after QUIT, or the next start would have nothing to resume.
    EXPECT_NE(saved.find("2=\"SETUP.OIF\",\"SETUPRES.OIF\",Third"), std::string::npos)
        << saved << medium.LogText();

    // The second run is checked for its complete list of changes, so the lines of the first run
    // have to go.
    DeleteFileA(medium.Log().c_str());
    SetupRun second(medium, "");
    HWND panel = WaitForWindow(second.Pid(), true);
    ASSERT_NE(panel, nullptr) << medium.LogText();
    ASSERT_TRUE(medium.WaitForLog("!CHANGEPANEL! Third", 5000)) << medium.LogText();
    // The first "First" is the normal start; the other three names are entries 0, 1 and 2 of the
    // state file being reopened.
    EXPECT_EQ(PanelChanges(medium.LogText()), "First First Second Third")
        << "the first panel, then the saved ones reopened in order";
    // Back goes through the resumed stack.
    size_t resumed = medium.LogText().size();
    EXPECT_TRUE(ClickAndSettle(medium, panel, 1, "!CHANGEPANEL! Second"));
    // Cutting the trace at resumed leaves only what the click caused. Back from the restored Third
    // must lead to Second, as it would have done without the restart.
    EXPECT_EQ(PanelChanges(medium.LogText().substr(resumed)), "Second");
    EXPECT_EQ(setuprun::ClosePanel(second, panel), 0u);
    DeleteFileA(ini.c_str());
}

TEST(Controller, ABrokenStateFileIsDeletedAndTheFirstPanelOpens)
{
    // In the first row entry 0 is good and only entry 1 names a missing panel, yet the whole file
    // is expected to go. The last row puts unknown sections and an odd key around the bad entry,
    // to show that they do not hide it.
    struct Case {
        const char* name;
        const char* ini;
    } cases[] = {
        {"a panel that does not exist",
         "[Panel]\r\n0=\"SETUP.OIF\",\"SETUPRES.OIF\",First\r\n1=\"SETUP.OIF\",\"SETUPRES.OIF\",Gone\r\n"},
        {"a script that does not exist", "[Panel]\r\n0=\"NOSUCH.OIF\",\"SETUPRES.OIF\",First\r\n"},
        {"an entry without parts", "[Panel]\r\n0=\r\n"},
        {"unknown sections and keys around a broken entry",
         "[Common]\r\nInstalled=junk\r\n[Whatever]\r\nx=y\r\n[Panel]\r\nodd key=\"SETUP.OIF\",\"SETUPRES.OIF\",Gone\r\n"},
    };
    const std::string state = "CTLBROKEN";
    const std::string ini = setuprun::WindowsFile(state + ".ini");
    for (const Case& c : cases) {
        Medium medium;
        medium.Write("SETUP.OIF", NavigationScript(state));
        // The file is written again for each case, because the program is expected to delete it,
        // and before the start, because the state is read while the program opens its panels.
        ASSERT_TRUE(testsupport::WriteFile(ini, c.ini)) << c.name;
        SetupRun run(medium, "");
        HWND panel = nullptr;
        ASSERT_TRUE(setuprun::ShowsFirstPanel(run, medium, "", panel)) << c.name;
        ASSERT_TRUE(medium.WaitForLog("could not be reopened", 5000)) << c.name << "\n"
                                                                      << medium.LogText();
        // Only the first five letters, "First", are compared. A row with a good entry 0 may reopen
        // that panel before the broken entry is met, so the rest of the history can differ between
        // cases.
        EXPECT_EQ(PanelChanges(medium.LogText()).substr(0, 5), "First") << c.name;
        // Checked while the program still runs: the file must go when it proves unusable, not
        // merely at the end.
        EXPECT_FALSE(testsupport::FileExists(ini)) << c.name << ": the state file is deleted";
        EXPECT_EQ(setuprun::ClosePanel(run, panel), 0u) << c.name;
    }
    DeleteFileA(ini.c_str());
}

// The caller's window of the quit notice tests.
UINT g_quitMessages = 0;
// Kept beside the count so that a notice with the wrong number is told apart from a missing one.
UINT g_lastMessage = 0;

LRESULT CALLBACK CallerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Counts the 256 numbers from WM_APP + 0x100 up to WM_APP + 0x1FF. The ordinary messages of
    // the window's creation and destruction lie below that range and go to the default procedure.
    if (message >= WM_APP + 0x100 && message < WM_APP + 0x200) {
        ++g_quitMessages;
        g_lastMessage = message;
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// More than one test calls this. When the class is already registered in the process,
// RegisterClassA fails without harm and the window is made from the first registration. The window
// has no WS_VISIBLE and stays hidden.
HWND MakeCallerWindow()
{
    WNDCLASSA wc;
    ZeroMemory(&wc, sizeof wc);
    wc.lpfnWndProc = CallerProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "QuitCaller";
    RegisterClassA(&wc);
    return CreateWindowA("QuitCaller", "caller", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                         wc.hInstance, nullptr);
}

TEST(Controller, QuitNotifiesTheCallerAndEnds)
{
    // The number is passed in decimal: WM_APP is 0x8000, so the first row gives /Q:33025 and the
    // second /R:33026. Different numbers keep a late notice of one case from passing for the
    // other.
    struct Case {
        const char* name;
        const char* option;  // Q: sends, R: posts
        UINT message;
    } cases[] = {{"Q: sends", "/Q:", WM_APP + 0x101}, {"R: posts", "/R:", WM_APP + 0x102}};
    HWND caller = MakeCallerWindow();
    ASSERT_NE(caller, nullptr);
    for (const Case& c : cases) {
        Medium medium;
        medium.Write("SETUP.OIF", NavigationScript(""));
        // The counter is shared by both cases and would otherwise enter the second with the 1 of
        // the first.
        g_quitMessages = 0;
        std::string args = std::string(c.option) + std::to_string(c.message) +
                           " /W:" + std::to_string(reinterpret_cast<ULONG_PTR>(caller));
        SetupRun run(medium, args);
        HWND panel = nullptr;
        ASSERT_TRUE(setuprun::ShowsFirstPanel(run, medium, "", panel)) << c.name;
        ClickButton(panel, 5);
        EXPECT_EQ(run.WaitExit(15000), 0u) << c.name;
        // A posted message may still lie in this thread's queue when the program has ended, and
        // CallerProc sees it only once messages are dispatched. The wait stops at the first
        // notice.
        setuprun::PumpUntil([] { return g_quitMessages != 0; }, 2000);
        // Exactly one is expected, so a notice that is repeated fails as much as one that never
        // comes.
        EXPECT_EQ(g_quitMessages, 1u) << c.name;
        EXPECT_EQ(g_lastMessage, c.message) << c.name;
        std::string log = medium.LogText();
        EXPECT_NE(log.find("CSetupDoc::RunActionQuit()"), std::string::npos) << c.name;
        EXPECT_NE(log.find("CSetupApp::OnQuit()"), std::string::npos) << c.name;
    }
    DestroyWindow(caller);
}

TEST(Controller, QuitWithACallerWindowThatIsGone)
{
    HWND caller = MakeCallerWindow();
    ASSERT_NE(caller, nullptr);
    // The number is taken while the window exists; after DestroyWindow it names no window, which
    // is the condition under test.
    ULONG_PTR handle = reinterpret_cast<ULONG_PTR>(caller);
    DestroyWindow(caller);
    Medium medium;
    medium.Write("SETUP.OIF", NavigationScript(""));
    // 32769 is WM_APP + 1, a valid private message number, so only the missing window can be the
    // reason that no notice is sent.
    SetupRun run(medium, "/Q:32769 /W:" + std::to_string(handle));
    HWND panel = nullptr;
    ASSERT_TRUE(setuprun::ShowsFirstPanel(run, medium, "", panel));
    // The difference of two unsigned tick counts stays right even when the counter wraps round
    // between them.
    DWORD start = GetTickCount();
    ClickButton(panel, 5);
    EXPECT_EQ(run.WaitExit(15000), 0u);
    // The bound lies well under the fifteen seconds allowed for the exit, so a program that hangs
    // on the dead window for a while fails here although it does end.
    EXPECT_LT(GetTickCount() - start, 4000u) << "nothing is waited for";
    EXPECT_NE(medium.LogText().find("does not exist: no notice"), std::string::npos)
        << medium.LogText();
}

TEST(Controller, ACooperatingInstallersMessagesReachTheController)
{
    Medium medium;
    // No resource script is written and the script itself gives no Target, so the value sent by
    // the installer is what can turn %Target% into a panel name.
    medium.Write("SETUP.OIF",
                 NavigationScript("") +
                     "\r\n[ToTarget]\r\nActionMode = JUMP\r\nInfSection = , %Target%\r\n"
                     "\r\n[Start]\r\nButton1 = \"Go\", , ToTarget, \"10,10\"\r\n");
    SetupRun run(medium, "/S:Start");
    HWND panel = nullptr;
    ASSERT_TRUE(setuprun::ShowsFirstPanel(run, medium, "START", panel));

    // Window handles are valid across processes, so the panel's handle can be handed over as a
    // plain decimal number. Target=Third, 101 and 4 are chosen by the test and looked for again in
    // the program's trace.
    std::string installer = "\"" + testsupport::BinPath("cooperatinginstaller.exe") +
                            "\" /W32:" + std::to_string(reinterpret_cast<ULONG_PTR>(panel)) +
                            " /VALUE:Target=Third /STATUS:101 /SKIP:4";
    testsupport::ChildProcess peer(installer);
    ASSERT_TRUE(peer.Started());
    DWORD code = peer.WaitExit(15000, true);
    EXPECT_EQ(code, 0u) << "20: the value block was not read";

    std::string log = medium.LogText();
    // The sender in the trace must be the installer's process id, which shows that the request
    // came from that process and was attributed to it.
    EXPECT_NE(log.find("CSetupDoc::OnSetValue() Sender = " + std::to_string(peer.Pid())),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("CSetupDoc::OnKickModule() Status = 101"), std::string::npos) << log;
    EXPECT_NE(log.find("CSetupDoc::OnDeviceopSkip() Sender = " + std::to_string(peer.Pid()) +
                       ", SkipReason = 4 DeviceopSkip=1"),
              std::string::npos)
        << log;
    EXPECT_TRUE(IsWindowEnabled(panel)) << "the installer enabled the window again";

    // The value shows in a later substitution: the jump's target.
    ClickButton(panel, 1);
    // Third proves more than the trace line of the set value: the value was kept after the
    // installer had ended and was used by a script action.
    EXPECT_TRUE(medium.WaitForLog("!CHANGEPANEL! Third", 5000)) << medium.LogText();
    EXPECT_EQ(setuprun::ClosePanel(run, panel), 0u);
}

TEST(Controller, ADialogMessageFromOutsideIsIgnored)
{
    Medium medium;
    medium.Write("SETUP.OIF", NavigationScript(""));
    SetupRun run(medium, "");
    HWND panel = nullptr;
    ASSERT_TRUE(setuprun::ShowsFirstPanel(run, medium, "", panel));
    // Another program's pointer would point anywhere in the program.
    DWORD_PTR answer = 1;
    // A result other than zero says only that the panel replied within five seconds.
    // SMTO_ABORTIFHUNG keeps the test from waiting out the time on a program that no longer
    // responds.
    EXPECT_NE(SendMessageTimeoutA(panel, WM_SETUP_ACTIONDIALOG, 0, 0x12345678, SMTO_ABORTIFHUNG,
                                  5000, &answer),
              0);
    // answer started as 1, so the 0 is the program's reply and not a value left untouched.
    EXPECT_EQ(answer, 0u);
    // The refusal has to be visible in the trace; a reply of 0 alone could also come from a
    // message nobody handled.
    EXPECT_TRUE(medium.WaitForLog("not a dialog of this program: ignored", 5000));
    EXPECT_EQ(setuprun::ClosePanel(run, panel), 0u) << "the program is unharmed";
}

}  // namespace
