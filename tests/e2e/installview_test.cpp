// The install panels of the real SETUP.EXE under Wine and Xvfb, as a
// person sees and uses them: check boxes of a CustomInstall panel clicked
// with the mouse (the group rules tick and clear their members, the disk
// space follows the sizes, the install button needs a choice), a clickable
// text under the mouse, and an installation of real installer programs
// shown in the install-status list and the progress bar as each one starts
// and ends. Each medium is written by its test, with pictures of plain
// colours that pixel samples can tell apart.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "messagedialogs.h"
#include "resources/resource.h"
#include "samplemedium.h"
#include "setuprun.h"
#include "ui/bmpfile.h"
#include "ui/screen.h"
#include "windowshot.h"

namespace {

using screen::ColorText;
using setuprun::Medium;
using setuprun::SetupRun;
using setuprun::WaitForWindow;

using testbmp::Bmp24;

std::string SolidBmp(int width, int height, COLORREF color)
{
    return Bmp24(width, height, [color](int, int) { return color; });
}

// The check-box picture: four 16 x 16 boxes side by side, each one colour
// inside a clear (128, 0, 128) ring, so that a sample tells the states apart.
const COLORREF kUnchecked = RGB(200, 40, 40);
const COLORREF kChecked = RGB(40, 200, 40);
const COLORREF kDisabledUnchecked = RGB(110, 110, 110);
const COLORREF kDisabledChecked = RGB(170, 170, 170);

std::string CheckBoxPicture()
{
    const COLORREF states[4] = {kUnchecked, kChecked, kDisabledUnchecked, kDisabledChecked};
    return Bmp24(64, 16, [&](int x, int y) {
        int cx = x % 16;
        bool ring = cx == 0 || cx == 15 || y == 0 || y == 15;
        return ring ? RGB(128, 0, 128) : states[x / 16];
    });
}

const COLORREF kPanelColor = RGB(0, 0, 96);
const COLORREF kTextColor = RGB(255, 255, 255);
const COLORREF kHoverColor = RGB(255, 255, 0);

using screen::Count;
using screen::ScreenRect;

// The centre of a screen rectangle, shrunk by a margin on every side.
RECT Inner(const RECT& r, int margin)
{
    RECT inner = {r.left + margin, r.top + margin, r.right - margin, r.bottom - margin};
    return inner;
}

// How often a text occurs in the trace.
size_t Occurrences(const std::string& log, const std::string& text)
{
    size_t n = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
        ++n;
    return n;
}

// The lines of the trace that hold a mark, from the mark on.
std::string Lines(const std::string& log, const std::string& mark, size_t from = 0)
{
    std::string out;
    for (size_t at = log.find(mark, from); at != std::string::npos; at = log.find(mark, at + 1)) {
        size_t end = log.find_first_of("\r\n", at);
        out += log.substr(at, end - at) + "\n";
    }
    return out;
}

// The last line of the trace that holds a mark, from the mark on.
std::string LastLine(const std::string& log, const std::string& mark)
{
    size_t at = log.rfind(mark);
    if (at == std::string::npos)
        return "";
    return log.substr(at, log.find_first_of("\r\n", at) - at);
}

// Takes screenshots until check() holds for one; the last is kept.
bool ShotUntil(screen::CShot& shot, const std::string& name,
               const std::function<bool(const screen::CShot&)>& check)
{
    return screen::PumpUntil([&] { return shot.Take(name) && check(shot); }, 8000);
}

// ------------------------------------------------------------ CustomInstall

// The menu list's line i (hidden lines count) and its windows.
HWND LineWindow(HWND panel, int line)
{
    return GetDlgItem(GetDlgItem(panel, IDC_MENULIST), 1000 + 10 * line);
}
HWND CheckBoxWindow(HWND panel, int line)
{
    return GetDlgItem(LineWindow(panel, line), 1000 + 10 * line + 1);
}
// Cell k (0 the first) of a line that has a check box.
HWND CellWindow(HWND panel, int line, int cell)
{
    return GetDlgItem(LineWindow(panel, line), 1000 + 10 * line + 2 + cell);
}

// Three lines: Driver and Utility share group 1; ticking the driver ticks
// the group's members and clearing it clears them (rule bits 0x02 and
// 0x04); the utility is a plain member, the manual in no group. Sizes
// that give whole figures: 3 MB, 2 MB, 1 MB.
const char kCustomScript[] =
    "[Main]\r\nDefPanelSection = CustomInstall\r\nDirImage = IMAGES\r\n\r\n"
    "[FontSpec]\r\n"
    "Title = \"Liberation Sans\", 16, 1, \"255,255,255\"\r\n"
    "Item = \"Liberation Sans\", 12, 1, \"255,255,255\"\r\n"
    "Link = \"Liberation Sans\", 12, 1, \"255,255,255\", \"255,255,0\", \"160,160,160\"\r\n\r\n"
    "[ButtonSpec]\r\nStd = Item, \"40,80,160\", \"70,110,190\", \"255,255,255\"\r\n\r\n"
    "[CustomInstall]\r\nTitleString = \"Custom\", Title, \"40,30\"\r\n"
    "ScreenColor = \"0,0,96\"\r\n"
    "MenuList = \"40,150,560,120\", CHECKS.BMP\r\n"
    "DiskSpace = \"Space: %1\", Item, \"40,330\"\r\n"
    "Button1 = \"Install\", Std, Install.All, \"300,420\"\r\n"
    "Button2 = \"Quit\", Std, Quit, \"520,420\", , , ESC\r\n\r\n"
    "[CustomInstall.MenuItem]\r\n"
    "Driver = \",0,1,1\", Name, 3072, 0, \"1,6\"\r\n"
    "Utility = \",0,1,1\", Name, 2048, 0, \"1,0\"\r\n"
    "Manual = \",0,1,1\", Name, 1024, 0\r\n\r\n"
    "[CustomInstall.Name]\r\n"
    "Driver = 0, \"Driver\", Item, 300, , Details\r\n"
    "Utility = 0, \"Utility\", Item, 300\r\n"
    "Manual = 0, \"Manual\", Item, 300\r\n\r\n"
    "[CustomInstall.Details]\r\nDriver = 1, \"Details\", Link, 120, ToDetails\r\n\r\n"
    "[CustomInstall.InstallableSoftware]\r\n"
    "Driver = TOOLS\\driver_0.exe\r\nUtility = TOOLS\\utility_0.exe\r\n"
    "Manual = TOOLS\\manual_0.exe\r\n\r\n"
    "[Details]\r\nTitleString = \"Details\", Title, \"40,30\"\r\nScreenColor = \"0,0,96\"\r\n"
    "Button1 = \"Back\", Std, Back, \"520,420\"\r\n\r\n"
    "[ToDetails]\r\nActionMode = JUMP\r\nInfSection = , Details\r\n\r\n"
    "[Back]\r\nActionMode = BACK\r\n\r\n"
    "[Install.All]\r\nActionMode = ALLINSTALL\r\n\r\n"
    "[Quit]\r\nActionMode = QUIT\r\n";

class CustomMedium : public Medium {
public:
    CustomMedium()
    {
        EXPECT_TRUE(Write("SETUP.OIF", kCustomScript));
        EXPECT_TRUE(Write("IMAGES\\CHECKS.BMP", CheckBoxPicture()));
        // A line is offered only when its installer is on the medium.
        for (const char* program : {"driver_0.exe", "utility_0.exe", "manual_0.exe"})
            EXPECT_TRUE(Write(std::string("TOOLS\\") + program, "MZ"));
    }
};

// Clicks the check box of a line with the mouse and waits until the
// controller has applied the click. A click that comes while the one
// before is still being applied only beeps: it is given again.
bool ClickCheckBox(const Medium& medium, HWND panel, int line)
{
    const std::string mark = "CSetupDoc::OnCheckItem() Line = " + std::to_string(line) + " ";
    RECT box = ScreenRect(CheckBoxWindow(panel, line));
    for (int attempt = 0; attempt < 10; ++attempt) {
        size_t before = Occurrences(medium.LogText(), mark);
        screen::MouseMove((box.left + box.right) / 2, (box.top + box.bottom) / 2);
        screen::MouseDown();
        screen::MouseUp();
        if (screen::PumpUntil([&] { return Occurrences(medium.LogText(), mark) > before; }, 4000)) {
            // The panel has shown the new checks once the disk space is laid out again.
            screen::PumpFor(200);
            return true;
        }
    }
    return false;
}

TEST(InstallView, CheckBoxesByMouseFollowTheGroupRules)
{
    CustomMedium medium;
    SetupRun run(medium, "");
    HWND panel = nullptr;
    ASSERT_TRUE(setuprun::ShowsFirstPanel(run, medium, "CustomInstall", panel, true));
    HWND install = GetDlgItem(panel, IDC_BUTTON_1);
    for (int line = 0; line < 3; ++line)
        ASSERT_NE(CheckBoxWindow(panel, line), nullptr) << "line " << line;

    struct Step {
        const char* name;
        int click;  // the line clicked, -1 for the state at the start
        const char* trace;
        bool checked[3];
        const char* space;
    } steps[] = {
        {"start", -1, "", {false, false, false}, "Space: 0KB"},
        {"driver-ticks-its-group", 0, "Line = 0 selected", {true, true, false}, "Space: 5MB"},
        {"utility-cleared-alone", 1, "Line = 1 deselected", {true, false, false}, "Space: 3MB"},
        {"manual-outside-the-group", 2, "Line = 2 selected", {true, false, true}, "Space: 4MB"},
        {"driver-clears-its-group", 0, "Line = 0 deselected", {false, false, true}, "Space: 1MB"},
        {"nothing-checked", 2, "Line = 2 deselected", {false, false, false}, "Space: 0KB"},
    };
    screen::CShot shot;
    for (const Step& step : steps) {
        if (step.click >= 0) {
            ASSERT_TRUE(ClickCheckBox(medium, panel, step.click)) << step.name << medium.LogText();
            std::string log = medium.LogText();
            EXPECT_NE(std::string::npos, LastLine(log, "CSetupDoc::OnCheckItem()").find(step.trace))
                << step.name << ": " << LastLine(log, "CSetupDoc::OnCheckItem()");
        }
        // Each box shows the controller's answer, in its picture's colour.
        bool shown =
            ShotUntil(shot, std::string("custom-") + step.name, [&](const screen::CShot& s) {
                for (int line = 0; line < 3; ++line) {
                    RECT inner = Inner(ScreenRect(CheckBoxWindow(panel, line)), 3);
                    COLORREF want = step.checked[line] ? kChecked : kUnchecked;
                    if (Count(s, inner, want) < 80)
                        return false;
                }
                return true;
            });
        for (int line = 0; line < 3; ++line) {
            RECT inner = Inner(ScreenRect(CheckBoxWindow(panel, line)), 3);
            COLORREF want = step.checked[line] ? kChecked : kUnchecked;
            EXPECT_GE(Count(shot, inner, want), 80)
                << step.name << " line " << line << ": "
                << ColorText(
                       shot.At((inner.left + inner.right) / 2, (inner.top + inner.bottom) / 2))
                << " for " << ColorText(want);
        }
        EXPECT_TRUE(shown) << step.name;
        // The disk space is the sum of the checked lines' sizes, drawn at
        // the script's place.
        std::string log = medium.LogText();
        EXPECT_EQ("CSetupDlg::LayoutDiskSpace() " + std::string(step.space),
                  LastLine(log, "CSetupDlg::LayoutDiskSpace()"))
            << step.name;
        POINT origin = {0, 0};
        ClientToScreen(panel, &origin);
        RECT space = {origin.x + 40, origin.y + 330, origin.x + 240, origin.y + 350};
        EXPECT_GT(Count(shot, space, kTextColor), 20) << step.name << ": no disk-space text";
        // The install button needs a checked line.
        bool any = step.checked[0] || step.checked[1] || step.checked[2];
        EXPECT_EQ(any, IsWindowEnabled(install) != FALSE) << step.name;
    }

    // The clickable text of the driver's line takes its hover colour under
    // the mouse and gives it up when the mouse leaves.
    HWND details = CellWindow(panel, 0, 1);
    ASSERT_NE(details, nullptr);
    RECT cell = ScreenRect(details);
    EXPECT_TRUE(ShotUntil(shot, "custom-line-normal", [&](const screen::CShot& s) {
        return Count(s, cell, kTextColor) > 20 && Count(s, cell, kHoverColor) == 0;
    })) << "normal colour";
    screen::MouseMove((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
    EXPECT_TRUE(ShotUntil(shot, "custom-line-hover",
                          [&](const screen::CShot& s) {
                              return Count(s, cell, kHoverColor) > 20 &&
                                     Count(s, cell, kTextColor) == 0;
                          }))
        << "hover colour: " << Count(shot, cell, kHoverColor);
    // The plain text of the same line keeps its colour.
    RECT name = ScreenRect(CellWindow(panel, 0, 0));
    EXPECT_GT(Count(shot, name, kTextColor), 20);
    EXPECT_EQ(0, Count(shot, name, kHoverColor));
    POINT away = {cell.left + 200, cell.bottom + 150};
    screen::MouseMove(away.x, away.y);
    EXPECT_TRUE(ShotUntil(shot, "custom-line-left", [&](const screen::CShot& s) {
        return Count(s, cell, kTextColor) > 20 && Count(s, cell, kHoverColor) == 0;
    })) << "normal colour again";
    EXPECT_EQ(std::string::npos, medium.LogText().find("!CHANGEPANEL! Details"))
        << "hovering runs nothing";
    EXPECT_EQ(0u, setuprun::ClosePanel(run, panel)) << medium.LogText();
}

// ------------------------------------------------------------ installation

const COLORREF kWaiting = RGB(160, 160, 160);
const COLORREF kInstalling = RGB(255, 255, 0);
const COLORREF kDone = RGB(0, 255, 0);
const COLORREF kBarBack = RGB(80, 80, 80);
const COLORREF kBarSegment = RGB(0, 0, 255);
const COLORREF kBarDone = RGB(0, 200, 0);
const RECT kBar = {40, 380, 600, 396};

// Three installers, each a copy of the test installer held at its start
// until the test releases it. The install panel shows the status list
// hanging down from 40,160 and the progress bar at kBar.
class InstallMedium : public Medium {
public:
    static const int kCount = 3;
    InstallMedium()
    {
        const char* names[kCount] = {"Driver", "Utility", "Manual"};
        EXPECT_TRUE(Write("TOOLS\\placeholder", ""));
        std::string items, software, options, status;
        for (int i = 0; i < kCount; ++i) {
            std::string name = names[i];
            std::string program = Program(i);
            releases_.push_back(File("release-" + name));
            items += name + " = \",1,1,1\", Name, 100, 0\r\n";
            software += name + " = TOOLS\\" + program + ", , " + name + "Opt\r\n";
            options += name + "Opt = \"/wait:" + releases_.back() + "\"\r\n";
            status += name + " = \"Installing " + name + "\", \"" + name +
                      "\", \"Now: %1\", Wait, Run, Done, Now\r\n";
            EXPECT_TRUE(CopyFileA(testsupport::BinPath("tests/fakeinstaller.exe").c_str(),
                                  File("TOOLS\\" + program).c_str(), FALSE))
                << program;
        }
        std::string names0 = "[CustomInstall.Name]\r\n";
        for (const char* name : names)
            names0 += std::string(name) + " = 0, \"" + name + "\", Item, 300\r\n";
        EXPECT_TRUE(Write(
            "SETUP.OIF",
            "[Main]\r\nDefPanelSection = CustomInstall\r\nDirImage = IMAGES\r\n\r\n"
            "[FontSpec]\r\n"
            "Title = \"Liberation Sans\", 16, 1, \"255,255,255\"\r\n"
            "Item = \"Liberation Sans\", 12, 1, \"255,255,255\"\r\n"
            "Wait = \"Liberation Sans\", 14, 1, \"160,160,160\"\r\n"
            "Run = \"Liberation Sans\", 14, 1, \"255,255,0\"\r\n"
            "Done = \"Liberation Sans\", 14, 1, \"0,255,0\"\r\n"
            "Now = \"Liberation Sans\", 14, 1, \"255,255,255\"\r\n\r\n"
            "[ButtonSpec]\r\nStd = Item, \"40,80,160\", \"70,110,190\", \"255,255,255\"\r\n\r\n"
            "[OptionSpec]\r\n" +
                options +
                "\r\n"
                "[CustomInstall]\r\nTitleString = \"Custom\", Title, \"40,30\"\r\n"
                "ScreenColor = \"0,0,96\"\r\nMenuList = \"40,150,560,120\"\r\n"
                "Button1 = \"Install\", Std, Install.All, \"300,420\"\r\n"
                "Button2 = \"Quit\", Std, Quit, \"520,420\"\r\n\r\n"
                "[CustomInstall.MenuItem]\r\n" +
                items + "\r\n" + names0 +
                "\r\n"
                "[CustomInstall.InstallableSoftware]\r\n" +
                software +
                "\r\n"
                "[Install]\r\nTitleString = \"Installing\", Title, \"40,30\"\r\n"
                "ScreenColor = \"0,0,96\"\r\n"
                "InstallingTitlePosition = \"40,120\"\r\n"
                "StatusPosition = \"40,160\", UPPER\r\n"
                "ProgressBar = BARBACK.BMP, BARSEG.BMP, BARDONE.BMP, \"40,380,560,16\", 20\r\n\r\n"
                "[StatusWindowSoftware]\r\n" +
                status +
                "\r\n"
                "[Finish]\r\nTitleString = \"Finished\", Title, \"40,30\"\r\n"
                "ScreenColor = \"0,0,96\"\r\n"
                "Button1 = \"Close\", Std, Quit, \"520,420\"\r\n\r\n"
                "[Install.All]\r\nActionMode = ALLINSTALL\r\n\r\n"
                "[Quit]\r\nActionMode = QUIT\r\n"));
        EXPECT_TRUE(Write("IMAGES\\BARBACK.BMP", SolidBmp(8, 16, kBarBack)));
        EXPECT_TRUE(Write("IMAGES\\BARSEG.BMP", SolidBmp(8, 16, kBarSegment)));
        EXPECT_TRUE(Write("IMAGES\\BARDONE.BMP", SolidBmp(8, 16, kBarDone)));
        installLog_ = File("install.log");
        SetEnvironmentVariableA("SETUP_TEST_INSTALL_LOG", installLog_.c_str());
    }
    ~InstallMedium() { SetEnvironmentVariableA("SETUP_TEST_INSTALL_LOG", nullptr); }

    static std::string Program(int i)
    {
        const char* programs[kCount] = {"driver_0.exe", "utility_0.exe", "manual_0.exe"};
        return programs[i];
    }
    void Release(int i) const { testsupport::WriteFile(releases_[i], "go"); }
    std::string InstallLog() const
    {
        std::string text;
        setuprun::ReadShared(installLog_, text);
        return text;
    }
    // The installer's own first log line: it is running, past its start-up.
    bool Started(int i) const { return InstallLog().find(Program(i) + " [") != std::string::npos; }

private:
    std::vector<std::string> releases_;
    std::string installLog_;
};

// However the test ends, every held installer is let go and the program is
// given the time to finish the run before it is ended: it must not be
// ended while it starts a child.
class CReleaseAll {
public:
    CReleaseAll(const InstallMedium& medium) : medium_(medium) {}
    ~CReleaseAll()
    {
        for (int i = 0; i < InstallMedium::kCount; ++i)
            medium_.Release(i);
        setuprun::PumpUntil(
            [&] {
                std::string log = medium_.LogText();
                return log.find("!CHANGEPANEL! Finish") != std::string::npos ||
                       log.find("CSetupApp::OnQuit()") != std::string::npos;
            },
            60000);
    }

private:
    const InstallMedium& medium_;
};

// The status list's line i of n lines of one font: the lines are as high
// as each other with 5 pixels between them.
RECT StatusLine(HWND status, int i, int n)
{
    RECT r = ScreenRect(status);
    int h = (r.bottom - r.top - 5 * (n - 1)) / n;
    RECT line = {r.left, r.top + i * (h + 5), r.left + 250, r.top + i * (h + 5) + h};
    return line;
}

// Return and Escape pressed as a person presses them (xdotool, nothing
// else gives the panel the keyboard first) on the install panels of the
// sample medium, after check-box clicks that grey the Install button out
// and back in: the keys keep working, and the licence dialog that Return
// opens answers Escape.
TEST(InstallView, KeysKeepWorkingAfterCheckBoxClicks)
{
    struct Case {
        const char* name;
        int welcomeButton;  // the Welcome button that opens the panel
        const char* panel;
        bool changeable;  // its boxes can be cleared (an EasyInstall's are fixed)
        const char* key;  // Return opens the licence dialog, Escape quits
    } cases[] = {
        {"easy, Return", 1, "EasyInstall", false, "Return"},
        {"easy, Escape", 1, "EasyInstall", false, "Escape"},
        {"custom, Return", 2, "CustomInstall", true, "Return"},
        {"custom, Escape", 2, "CustomInstall", true, "Escape"},
    };
    for (const Case& c : cases) {
        Medium medium;
        ASSERT_TRUE(samplemedium::Write(medium));
        SetupRun run(medium, "");
        HWND panel = nullptr;
        ASSERT_TRUE(setuprun::ShowsFirstPanel(run, medium, "Welcome", panel)) << c.name;
        ASSERT_TRUE(setuprun::ClickButtonTaken(medium, panel, c.welcomeButton)) << c.name;
        ASSERT_TRUE(medium.WaitForLog(std::string("!CHANGEPANEL! ") + c.panel)) << c.name;
        ASSERT_TRUE(medium.WaitForLog("CSetupApp::DlgUnLock()")) << c.name;
        HWND install = GetDlgItem(panel, IDC_BUTTON_1);
        ASSERT_TRUE(screen::PumpUntil([&] { return IsWindowEnabled(install) != FALSE; })) << c.name;
        if (c.changeable) {
            // Every line cleared (the driver may take the utility with it).
            ASSERT_TRUE(ClickCheckBox(medium, panel, 0)) << c.name;
            if (IsWindowEnabled(install)) {
                ASSERT_TRUE(ClickCheckBox(medium, panel, 1)) << c.name;
            }
            EXPECT_TRUE(screen::PumpUntil([&] { return !IsWindowEnabled(install); }, 4000))
                << c.name << ": Install greys out with nothing chosen";
            ASSERT_TRUE(ClickCheckBox(medium, panel, 0)) << c.name;
            EXPECT_TRUE(screen::PumpUntil([&] { return IsWindowEnabled(install) != FALSE; }, 4000))
                << c.name << ": Install comes back with a line chosen";
        } else {
            // A click on a fixed box changes nothing, and must not take the keys.
            RECT box = ScreenRect(CheckBoxWindow(panel, 0));
            screen::MouseMove((box.left + box.right) / 2, (box.top + box.bottom) / 2);
            screen::MouseDown();
            screen::MouseUp();
            screen::PumpFor(300);
        }
        screen::MouseMove(2, 2);

        size_t from = medium.LogText().size();
        screen::RunHost(std::string("xdotool key ") + c.key);
        if (std::string(c.key) == "Return") {
            HWND box = setuprun::WaitForMessageDialog(run.Pid(), 8000);
            ASSERT_NE(box, nullptr) << c.name << ": Return opens the licence\n"
                                    << medium.LogText().substr(from);
            EXPECT_EQ("", screen::DrawnOnScreen(box, "e2e-keys-licence-screen",
                                                {{3, 3, RGB(0, 64, 128)}}))
                << c.name;
            screen::RunHost("xdotool key Escape");
        }
        EXPECT_EQ(0u, run.WaitExit(15000)) << c.name << ": ends by Escape\n"
                                           << medium.LogText().substr(from);
    }
}

// The sample medium installed as a person does it: Return on Welcome and
// on EasyInstall, the licence agreed by the mouse, the install panel with
// each software's texts in their fields (the installing title says what is
// being installed, the line being installed its name), and Return on the
// finish panel ends the program.
TEST(InstallView, TheSampleMediumInstalledByKeys)
{
    Medium medium;
    ASSERT_TRUE(samplemedium::Write(medium));
    SetupRun run(medium, "");
    HWND panel = nullptr;
    ASSERT_TRUE(setuprun::ShowsFirstPanel(run, medium, "Welcome", panel, true));
    screen::RunHost("xdotool key Return");
    ASSERT_TRUE(medium.WaitForLog("!CHANGEPANEL! EasyInstall")) << medium.LogText();
    ASSERT_TRUE(medium.WaitForLog("CSetupApp::DlgUnLock()", 8000,
                                  medium.LogText().find("!CHANGEPANEL! EasyInstall")));
    screen::RunHost("xdotool key Return");
    HWND box = setuprun::WaitForMessageDialog(run.Pid(), 8000);
    ASSERT_NE(box, nullptr) << medium.LogText();
    EXPECT_EQ("", screen::DrawnOnScreen(box, "e2e-sample-licence-screen",
                                        {{3, 3, RGB(0, 64, 128)}, {3, 20, RGB(255, 255, 255)}}));
    ASSERT_TRUE(setuprun::ClickDialogButton(box, 0));
    ASSERT_TRUE(medium.WaitForLog("!CHANGEPANEL! Finish", 60000)) << medium.LogText();
    size_t finish = medium.LogText().find("!CHANGEPANEL! Finish");
    ASSERT_TRUE(medium.WaitForLog("CSetupApp::DlgUnLock()", 15000, finish));

    std::string log = medium.LogText();
    std::string placed = Lines(log, "CTextCtl::CreateCtlByTextInfo()");
    for (const char* title : {"Installing Device driver...", "Installing Device utility..."})
        EXPECT_NE(std::string::npos, placed.find(std::string(" Title=") + title)) << title << "\n"
                                                                                  << placed;
    EXPECT_EQ(std::string::npos, placed.find(" installed\n")) << placed;
    // The line being installed and the one waiting after it, by their names.
    EXPECT_NE(
        std::string::npos,
        Lines(log, "CSetupDlg::RefreshInstallStatus() Entry")
            .find("Entry 1 State=1 Visible=1 Device driver\nCSetupDlg::RefreshInstallStatus() "
                  "Entry 2 State=0 Visible=1 Device utility"))
        << Lines(log, "CSetupDlg::RefreshInstallStatus() Entry");

    screen::RunHost("xdotool key Return");
    EXPECT_EQ(0u, run.WaitExit(15000)) << "Return closes the finish panel\n"
                                       << medium.LogText().substr(finish);
    // What the sample installers noted goes again: the test prefix is shared.
    char programFiles[MAX_PATH] = "";
    DWORD n = GetEnvironmentVariableA("ProgramFiles", programFiles, sizeof programFiles);
    if (n > 0 && n < sizeof programFiles) {
        std::string folder = std::string(programFiles) + "\\Sample Device";
        for (const char* name : {"DRIVER.txt", "UTILITY.txt"})
            DeleteFileA((folder + "\\" + name).c_str());
        RemoveDirectoryA(folder.c_str());
    }
}

TEST(InstallView, InstallRunShowsEachInstallerStartingAndEnding)
{
    InstallMedium medium;
    SetupRun run(medium, "");
    CReleaseAll releaseAtEnd(medium);
    HWND panel = nullptr;
    ASSERT_TRUE(setuprun::ShowsFirstPanel(run, medium, "CustomInstall", panel, true));
    HWND status = GetDlgItem(panel, IDC_INSTALLSTATUS);
    HWND bar = GetDlgItem(panel, IDC_PROGRESSBAR);
    EXPECT_FALSE(IsWindowVisible(status)) << "no status list outside an installation";
    EXPECT_FALSE(IsWindowVisible(bar)) << "no progress bar outside an installation";
    ASSERT_TRUE(setuprun::ClickButtonTaken(medium, panel, 1)) << medium.LogText();

    POINT origin = {0, 0};
    ClientToScreen(panel, &origin);
    const int third = (kBar.right - kBar.left) / 3;
    // The progress bar's part done, its current segment and the rest, by
    // a sample in the middle of each third.
    auto barAt = [&](const screen::CShot& s, int part) {
        return s.At(origin.x + kBar.left + part * third + third / 2, origin.y + 388);
    };
    const COLORREF stateColors[3] = {kWaiting, kInstalling, kDone};
    for (int running = 0; running < InstallMedium::kCount; ++running) {
        std::string name = "install-" + InstallMedium::Program(running);
        // The installer has started (its own sign of life) and the panel
        // has been told.
        ASSERT_TRUE(setuprun::PumpUntil([&] { return medium.Started(running); }, 60000))
            << name << medium.InstallLog() << medium.LogText();
        std::string entry =
            "CSetupDlg::RefreshInstallStatus() Entry " + std::to_string(running + 1) + " State=1";
        ASSERT_TRUE(medium.WaitForLog(entry)) << name << medium.LogText();
        ASSERT_TRUE(IsWindowVisible(status)) << name;
        ASSERT_TRUE(IsWindowVisible(bar)) << name;
        RECT statusRect = ScreenRect(status);
        EXPECT_EQ(origin.x + 40, statusRect.left) << name;
        EXPECT_EQ(origin.y + 160, statusRect.top) << name << ": the list hangs from 40,160";
        RECT barRect = ScreenRect(bar);
        EXPECT_EQ(origin.x + kBar.left, barRect.left) << name;
        EXPECT_EQ(origin.y + kBar.top, barRect.top) << name;
        EXPECT_EQ(kBar.right - kBar.left, barRect.right - barRect.left) << name;

        // Entries before the running one are done, after it waiting.
        auto expected = [&](int line) {
            return stateColors[line < running ? 2 : line == running ? 1 : 0];
        };
        auto barExpected = [&](int part) {
            return part < running ? kBarDone : part == running ? kBarSegment : kBarBack;
        };
        auto matches = [&](const screen::CShot& s) {
            for (int line = 0; line < InstallMedium::kCount; ++line)
                if (Count(s, StatusLine(status, line, InstallMedium::kCount), expected(line)) < 20)
                    return false;
            for (int part = 0; part < 3; ++part)
                if (barAt(s, part) != barExpected(part))
                    return false;
            return true;
        };
        screen::CShot shot;
        EXPECT_TRUE(ShotUntil(shot, name, matches)) << name;
        for (int line = 0; line < InstallMedium::kCount; ++line) {
            RECT band = StatusLine(status, line, InstallMedium::kCount);
            EXPECT_GE(Count(shot, band, expected(line)), 20)
                << name << ": status line " << line << " not in " << ColorText(expected(line));
            for (int other = 0; other < 3; ++other)
                if (stateColors[other] != expected(line)) {
                    EXPECT_EQ(0, Count(shot, band, stateColors[other]))
                        << name << ": status line " << line << " in "
                        << ColorText(stateColors[other]);
                }
        }
        for (int part = 0; part < 3; ++part)
            EXPECT_EQ(ColorText(barExpected(part)), ColorText(barAt(shot, part)))
                << name << ": progress bar third " << part;
        // The installing title names the running software, at its place.
        RECT title = {origin.x + 40, origin.y + 120, origin.x + 300, origin.y + 150};
        EXPECT_GT(Count(shot, title, kTextColor), 20) << name << ": no installing title";
        EXPECT_NE(std::string::npos, medium.InstallLog().find(InstallMedium::Program(running)))
            << name;
        // Only the running installer is started: the next waits its turn.
        if (running + 1 < InstallMedium::kCount) {
            EXPECT_FALSE(medium.Started(running + 1)) << name;
        }
        medium.Release(running);
    }

    // After the last installer the finish panel shows neither list nor bar.
    ASSERT_TRUE(medium.WaitForLog("!CHANGEPANEL! Finish", 60000)) << medium.LogText();
    ASSERT_TRUE(medium.WaitForLog("CSetupApp::DlgUnLock()", 15000,
                                  medium.LogText().find("!CHANGEPANEL! Finish")));
    EXPECT_TRUE(setuprun::PumpUntil([&] { return !IsWindowVisible(status); }, 5000));
    EXPECT_TRUE(setuprun::PumpUntil([&] { return !IsWindowVisible(bar); }, 5000));
    screen::CShot finish;
    EXPECT_TRUE(ShotUntil(finish, "install-finish", [&](const screen::CShot& s) {
        return barAt(s, 0) == kPanelColor && barAt(s, 2) == kPanelColor;
    })) << "the bar's place shows the panel again";

    // The trace shows the list as each installer started: one entry
    // installing, the ones before it done.
    std::string log = medium.LogText();
    std::string entries = Lines(log, "CSetupDlg::RefreshInstallStatus() Entry");
    for (const char* expected :
         {"Entry 1 State=1 Visible=1 Installing Driver\nCSetupDlg::RefreshInstallStatus() Entry 2 "
          "State=0 Visible=1 Installing Utility\nCSetupDlg::RefreshInstallStatus() Entry 3 "
          "State=0",
          "Entry 1 State=2 Visible=1 Installing Driver\nCSetupDlg::RefreshInstallStatus() Entry 2 "
          "State=1 Visible=1 Installing Utility\nCSetupDlg::RefreshInstallStatus() Entry 3 "
          "State=0",
          "Entry 1 State=2 Visible=1 Installing Driver\nCSetupDlg::RefreshInstallStatus() Entry 2 "
          "State=2 Visible=1 Installing Utility\nCSetupDlg::RefreshInstallStatus() Entry 3 "
          "State=1"})
        EXPECT_NE(std::string::npos, entries.find(expected)) << expected << "\n" << entries;
    EXPECT_NE(std::string::npos, log.find("CInstallStatusCtl::Refresh()")) << log;
    // The installing title the panel drew is traced as it was placed.
    std::string placed = Lines(log, "CTextCtl::CreateCtlByTextInfo()");
    for (const char* name : {"Driver", "Utility", "Manual"})
        EXPECT_NE(std::string::npos, placed.find(std::string(" Title=Now: Installing ") + name))
            << name << "\n"
            << placed;
    EXPECT_EQ("driver_0.exe [/wait:" + medium.File("release-Driver") + "]\r\ndriver_0.exe end\r\n" +
                  "utility_0.exe [/wait:" + medium.File("release-Utility") +
                  "]\r\nutility_0.exe end\r\n" + "manual_0.exe [/wait:" +
                  medium.File("release-Manual") + "]\r\nmanual_0.exe end\r\n",
              medium.InstallLog());
    HWND finishPanel = WaitForWindow(run.Pid(), true);
    ASSERT_NE(finishPanel, nullptr);
    EXPECT_EQ(0u, setuprun::ClosePanel(run, finishPanel)) << medium.LogText();
}

// ------------------------------------------------------------ code page 932

// Double-byte texts in menu lines under code page 932 (the _cp932 run, in
// the Japanese prefix with IPAGothic installed): each line's text is drawn
// whole, a trail byte 0x5C (in the katakana "so") included.
TEST(InstallViewCp932, DoubleByteMenuLines)
{
    if (GetACP() != 932)
        GTEST_SKIP() << "code page " << GetACP() << ": run by the _cp932 variant";
    Medium medium;
    // "Driver" and "Software" in Japanese (ドライバ, ソフトウェア).
    const std::string driver = "\x83\x68\x83\x89\x83\x43\x83\x6F";
    const std::string software = "\x83\x5C\x83\x74\x83\x67\x83\x45\x83\x46\x83\x41";
    ASSERT_TRUE(
        medium.Write("SETUP.OIF",
                     "[Main]\r\nDefPanelSection = CustomInstall\r\nDirImage = IMAGES\r\n\r\n"
                     "[FontSpec]\r\nItem = \"IPAGothic\", 16, 1, \"255,255,255\"\r\n\r\n"
                     "[CustomInstall]\r\nScreenColor = \"0,0,96\"\r\n"
                     "MenuList = \"40,150,560,120\", CHECKS.BMP\r\n"
                     "Button1 = \"Quit\", , Quit, \"520,420\"\r\n\r\n"
                     "[CustomInstall.MenuItem]\r\nDriver = \",1,1,1\", Name, 100, 0\r\n"
                     "Software = \",0,1,1\", Name, 100, 0\r\n\r\n"
                     "[CustomInstall.Name]\r\nDriver = 0, \"" +
                         driver + "\", Item, 300\r\nSoftware = 0, \"" + software +
                         "\", Item, 300\r\n\r\n"
                         "[CustomInstall.InstallableSoftware]\r\n"
                         "Driver = TOOLS\\driver_0.exe\r\nSoftware = TOOLS\\soft_0.exe\r\n\r\n"
                         "[Quit]\r\nActionMode = QUIT\r\n"));
    ASSERT_TRUE(medium.Write("IMAGES\\CHECKS.BMP", CheckBoxPicture()));
    ASSERT_TRUE(medium.Write("TOOLS\\driver_0.exe", "MZ"));
    ASSERT_TRUE(medium.Write("TOOLS\\soft_0.exe", "MZ"));
    SetupRun run(medium, "");
    HWND panel = nullptr;
    ASSERT_TRUE(setuprun::ShowsFirstPanel(run, medium, "CustomInstall", panel));
    screen::CShot shot;
    RECT cells[2] = {ScreenRect(CellWindow(panel, 0, 0)), ScreenRect(CellWindow(panel, 1, 0))};
    // Four and six full-width characters: the cells are as wide as the
    // texts, the longer one wider.
    EXPECT_GT(cells[1].right - cells[1].left, cells[0].right - cells[0].left);
    EXPECT_GT(cells[0].right - cells[0].left, 4 * 10);
    EXPECT_TRUE(ShotUntil(shot, "custom-cp932", [&](const screen::CShot& s) {
        return Count(s, cells[0], kTextColor) > 40 && Count(s, cells[1], kTextColor) > 60 &&
               Count(s, Inner(ScreenRect(CheckBoxWindow(panel, 0)), 3), kChecked) > 80 &&
               Count(s, Inner(ScreenRect(CheckBoxWindow(panel, 1)), 3), kUnchecked) > 80;
    })) << "texts and boxes drawn";
    // Every character is drawn: the text's right half has ink too.
    for (const RECT& cell : cells) {
        RECT right = {(cell.left + cell.right) / 2, cell.top, cell.right, cell.bottom};
        EXPECT_GT(Count(shot, right, kTextColor), 20);
    }
    EXPECT_EQ(0u, setuprun::ClosePanel(run, panel)) << medium.LogText();
}

}  // namespace
