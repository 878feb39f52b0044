// The panel window of the real SETUP.EXE under Wine and Xvfb, as a person
// sees and uses it: every panel of the sample medium on screenshots checked
// by pixel samples at the places the layout rules give, the buttons' looks
// under the mouse, a person's path through the panels by mouse and
// keyboard, double-byte titles, and a 256-colour display.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "resources/resource.h"
#include "messagedialogs.h"
#include "samplemedium.h"
#include "schema/actionparsers.h"
#include "schema/panellayout.h"
#include "schema/panelparsers.h"
#include "schema/paneltest.h"
#include "setuprun.h"
#include "system/setupmessages.h"
#include "system/handles_win32.h"
#include "ui/screen.h"
#include "windowshot.h"

namespace {

using setuprun::Medium;
using setuprun::SetupRun;
using setuprun::WaitForWindow;

// Colours of the sample medium's ButtonSpec Std and of a disabled button.
const COLORREF kFace = RGB(40, 80, 160);
const COLORREF kHoverFace = RGB(70, 110, 190);
const COLORREF kDisabledFace = RGB(237, 239, 251);
// The outer bevel ring of the hover look, made from the frame colour
// (255, 255, 255): light when raised, darker when pressed.
const COLORREF kHoverRingRaised = RGB(255, 255, 255);
const COLORREF kHoverRingPressed = RGB(220, 220, 220);
const COLORREF kTitleColor = RGB(255, 255, 255);
// The first colour of the sample medium's FontSpec Body.
const COLORREF kBodyColor = RGB(255, 255, 255);

std::string ColorText(COLORREF c)
{
    char text[32];
    std::snprintf(text, sizeof text, "RGB(%d, %d, %d)", GetRValue(c), GetGValue(c), GetBValue(c));
    return text;
}

// A pixel of an uncompressed 8- or 24-bit BMP file, read as the panel
// should show it; 0xFFFFFFFF when the file cannot be read.
class CBmpReader {
public:
    bool Load(const std::string& path)
    {
        if (!testsupport::ReadFile(path, data_) || data_.size() < 54 || data_.compare(0, 2, "BM"))
            return false;
        offset_ = U32(10);
        width_ = static_cast<int>(U32(18));
        height_ = static_cast<int>(U32(22));
        bits_ = U16(28);
        return bits_ == 8 || bits_ == 24;
    }
    COLORREF At(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= width_ || y >= height_)
            return 0xFFFFFFFF;
        size_t row = ((static_cast<size_t>(bits_) * width_ + 31) / 32) * 4;
        size_t at = offset_ + row * (height_ - 1 - y) + x * (bits_ / 8);
        if (at + 3 > data_.size())
            return 0xFFFFFFFF;
        const unsigned char* p = reinterpret_cast<const unsigned char*>(data_.data());
        if (bits_ == 24)
            return RGB(p[at + 2], p[at + 1], p[at]);
        size_t entry = 54 + 4 * static_cast<size_t>(p[at]);
        return RGB(p[entry + 2], p[entry + 1], p[entry]);
    }
    int Width() const { return width_; }

private:
    unsigned long U32(size_t at) const
    {
        const unsigned char* p = reinterpret_cast<const unsigned char*>(data_.data()) + at;
        return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<unsigned long>(p[3]) << 24);
    }
    unsigned U16(size_t at) const
    {
        const unsigned char* p = reinterpret_cast<const unsigned char*>(data_.data()) + at;
        return p[0] | (p[1] << 8);
    }
    std::string data_;
    unsigned long offset_ = 0;
    int width_ = 0;
    int height_ = 0;
    unsigned bits_ = 0;
};

// The panel's place on the screen and its button windows.
struct CPanelView {
    HWND Panel = nullptr;
    RECT Window = {0, 0, 0, 0};
    RECT Button(int number) const
    {
        RECT r = {0, 0, 0, 0};
        HWND button = GetDlgItem(Panel, IDC_BUTTON_1 + number - 1);
        if (button != nullptr && IsWindowVisible(button)) {
            GetWindowRect(button, &r);
            OffsetRect(&r, -Window.left, -Window.top);
        }
        return r;
    }
    POINT Screen(int x, int y) const
    {
        POINT p = {Window.left + x, Window.top + y};
        return p;
    }
};

CPanelView ViewOf(HWND panel)
{
    CPanelView view;
    view.Panel = panel;
    GetWindowRect(panel, &view.Window);
    return view;
}

// Takes screenshots until the pixel at the panel's x, y has the colour;
// the last one is kept under name. False when it never had it.
bool ShotShows(screen::CShot& shot, const std::string& name, const CPanelView& view, int x, int y,
               COLORREF expect, COLORREF* seen = nullptr)
{
    POINT p = view.Screen(x, y);
    bool ok =
        screen::PumpUntil([&] { return shot.Take(name) && shot.At(p.x, p.y) == expect; }, 8000);
    if (seen != nullptr)
        *seen = shot.At(p.x, p.y);
    return ok;
}

// A pixel of the given colour inside the panel's rectangle of the shot.
bool AnyPixel(const screen::CShot& shot, const CPanelView& view, const RECT& r, COLORREF color)
{
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            POINT p = view.Screen(x, y);
            if (shot.At(p.x, p.y) == color)
                return true;
        }
    return false;
}

bool BmpHasColor(const CBmpReader& bmp, const RECT& r, COLORREF color)
{
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            if (bmp.At(x, y) == color)
                return true;
    return false;
}

// A panel of the medium's scripts as the program reads it: its places
// (spec records are stand-ins, which the places do not need).
class CPanelOfMedium {
public:
    explicit CPanelOfMedium(const setuprun::Medium& medium)
    {
        std::string script = medium.File("SETUP.OIF");
        host_.basePath = script.substr(0, script.rfind('\\'));
        host_.menuItemCheck = MenuItemHasAction;
        opened_ = script_.OpenInfFile("SETUP.OIF", "SETUPRES.OIF", "", &host_) != FALSE;
    }
    std::unique_ptr<CDialogInfo> Panel(const std::string& name)
    {
        std::unique_ptr<CDialogInfo> info(new CDialogInfo(PanelTypeFromSectionName(name)));
        if (!opened_ || !CDialogInfoSectionParser(info.get()).Parse(&script_, name))
            return nullptr;
        return info;
    }

private:
    scripttest::FakeSchema schema_;
    scripttest::TestHost host_{&schema_};
    paneltest::PanelScript script_;
    bool opened_ = false;
};

// The buttons as the running panel sized them.
class CShownButtons : public ILayoutButtons {
public:
    explicit CShownButtons(const CPanelView& view) : view_(view) {}
    CLayoutSize PreferredSize(int index) override
    {
        RECT r = view_.Button(index + 1);
        CLayoutSize size;
        size.Width = r.right - r.left;
        size.Height = r.bottom - r.top;
        return size;
    }
    CLayoutSize FitToSize(int index, CLayoutSize) override { return PreferredSize(index); }

private:
    const CPanelView& view_;
};

// The disk-space text on the shot: the pixels of its colour inside the
// largest rectangle the layout rules give it (its place, 600 wide, one
// line high), as a rectangle of the panel; empty when there are none.
RECT DiskSpaceTextOnShot(const screen::CShot& shot, const CPanelView& view,
                         const CDialogInfo& panel, COLORREF color)
{
    CShownButtons sizes(view);
    CButtonLayout buttons = LayoutPanelButtons(panel, sizes);
    // One line of the disk-space font: the sample's 9-point font is lower
    // than the 20 pixels the rules give a text without a font.
    CTextPlace place = DiskSpacePlace(panel, 20);
    CLayoutRect most = DiskSpaceRect(place, place.Max, buttons.ButtonLine);
    RECT found = {0, 0, 0, 0};
    for (int y = most.Top; y < most.Bottom(); ++y)
        for (int x = most.Left; x < most.Right() && x < 640; ++x) {
            POINT p = view.Screen(x, y);
            if (shot.At(p.x, p.y) != color)
                continue;
            RECT pixel = {x, y, x + 1, y + 1};
            UnionRect(&found, &found, &pixel);
        }
    return found;
}

std::string RectText(const RECT& r)
{
    char text[64];
    std::snprintf(text, sizeof text, "(%ld,%ld)-(%ld,%ld)", r.left, r.top, r.right, r.bottom);
    return text;
}

std::string Lines(const std::string& log, const std::string& mark)
{
    std::string out;
    for (size_t at = log.find(mark); at != std::string::npos; at = log.find(mark, at + 1)) {
        size_t end = log.find_first_of("\r\n", at);
        out += log.substr(at, end - at) + "\n";
    }
    return out;
}

// Every panel of the sample medium, each opened first (option S: names
// the section): its background picture, its title at 40,30 and its
// buttons standing where the script puts them, in their normal look.
TEST(PanelWindow, EveryPanelOfTheSampleMedium)
{
    struct Case {
        const char* panel;
        int buttons;
    } cases[] = {{"Welcome", 3}, {"EasyInstall", 3}, {"CustomInstall", 3},
                 {"Install", 1}, {"Finish", 1},      {"Finish.Reboot", 2}};
    Medium medium;
    ASSERT_TRUE(samplemedium::Write(medium));
    CBmpReader back;
    ASSERT_TRUE(back.Load(medium.File("IMAGES\\BACK.BMP")));
    const RECT titleBand = {40, 30, 300, 56};
    ASSERT_FALSE(BmpHasColor(back, titleBand, kTitleColor)) << "the picture itself has white there";
    for (const Case& c : cases) {
        SetupRun run(medium, std::string("/S:") + c.panel, false);
        ASSERT_TRUE(run.Started()) << c.panel;
        HWND panel = WaitForWindow(run.Pid(), true);
        ASSERT_NE(panel, nullptr) << c.panel;
        CPanelView view = ViewOf(panel);
        screen::CShot shot;
        std::string name = std::string("panel-") + c.panel;
        // Background picture pixels away from every element.
        COLORREF seen = 0;
        EXPECT_TRUE(ShotShows(shot, name, view, 620, 300, back.At(620, 300), &seen))
            << c.panel << ": " << ColorText(seen) << " for " << ColorText(back.At(620, 300));
        // The buttons paint themselves after the panel: wait for the last.
        RECT last = view.Button(c.buttons);
        ShotShows(shot, name, view, last.left + 8, (last.top + last.bottom) / 2, kFace);
        POINT corner = view.Screen(5, 470);
        EXPECT_EQ(ColorText(back.At(5, 470)), ColorText(shot.At(corner.x, corner.y))) << c.panel;
        EXPECT_TRUE(AnyPixel(shot, view, titleBand, kTitleColor))
            << c.panel << ": no title at 40,30";
        bool hasList =
            std::string(c.panel) == "EasyInstall" || c.panel == std::string("CustomInstall");
        if (!hasList) {
            // No empty list frame where a panel has no list: the body there.
            POINT body = view.Screen(320, 300);
            COLORREF shown = shot.At(body.x, body.y);
            EXPECT_EQ(ColorText(back.At(320, 300)), ColorText(shown)) << c.panel;
            EXPECT_LT(GetRValue(shown) + GetGValue(shown) + GetBValue(shown), 3 * 128)
                << c.panel << ": a light frame without a list " << ColorText(shown);
        }
        for (int b = 1; b <= 3; ++b) {
            RECT r = view.Button(b);
            if (b > c.buttons) {
                EXPECT_TRUE(IsRectEmpty(&r)) << c.panel << " Button" << b << " is shown";
                continue;
            }
            // A button's position names its left edge and its bottom.
            EXPECT_EQ(420, r.bottom) << c.panel << " Button" << b;
            POINT face = view.Screen(r.left + 8, (r.top + r.bottom) / 2);
            EXPECT_EQ(ColorText(kFace), ColorText(shot.At(face.x, face.y)))
                << c.panel << " Button" << b;
        }
        if (std::string(c.panel) == "EasyInstall" || std::string(c.panel) == "CustomInstall") {
            // The menu list stands at the script's rectangle with a line per item.
            HWND list = GetDlgItem(panel, IDC_MENULIST);
            RECT r = {0, 0, 0, 0};
            GetWindowRect(list, &r);
            OffsetRect(&r, -view.Window.left, -view.Window.top);
            EXPECT_TRUE(IsWindowVisible(list)) << c.panel;
            EXPECT_EQ(40, r.left) << c.panel;
            EXPECT_EQ(150, r.top) << c.panel;
            int lines = 0;
            for (HWND child = GetWindow(list, GW_CHILD); child != nullptr;
                 child = GetWindow(child, GW_HWNDNEXT))
                lines += IsWindowVisible(child) ? 1 : 0;
            EXPECT_EQ(3, lines) << c.panel;

            // The disk-space text stands clear of the buttons and the menu list.
            CPanelOfMedium scripts(medium);
            std::unique_ptr<CDialogInfo> info = scripts.Panel(c.panel);
            ASSERT_NE(info, nullptr) << c.panel;
            ASSERT_NE(info->DiskSpace, nullptr) << c.panel;
            RECT text = DiskSpaceTextOnShot(shot, view, *info, kBodyColor);
            EXPECT_FALSE(IsRectEmpty(&text)) << c.panel << ": no disk-space text";
            RECT overlap;
            for (int b = 1; b <= c.buttons; ++b) {
                RECT button = view.Button(b);
                EXPECT_FALSE(IntersectRect(&overlap, &text, &button))
                    << c.panel << ": disk-space text " << RectText(text) << " on Button" << b << " "
                    << RectText(button);
            }
            EXPECT_FALSE(IntersectRect(&overlap, &text, &r))
                << c.panel << ": disk-space text " << RectText(text) << " on the menu list "
                << RectText(r);
        }
        EXPECT_EQ(0u, setuprun::ClosePanel(run, panel)) << c.panel;
    }
}

// A button under the mouse takes its hover look, pressed its pressed
// look; released outside it does not click.
TEST(PanelWindow, ButtonLooksUnderTheMouse)
{
    Medium medium;
    ASSERT_TRUE(samplemedium::Write(medium));
    SetupRun run(medium, "");
    HWND panel = nullptr;
    ASSERT_TRUE(setuprun::ShowsFirstPanel(run, medium, "", panel));
    CPanelView view = ViewOf(panel);
    RECT quit = view.Button(3);
    ASSERT_FALSE(IsRectEmpty(&quit));
    EXPECT_EQ(520, quit.left);
    screen::CShot shot;
    int faceX = quit.left + 8, faceY = (quit.top + quit.bottom) / 2;
    COLORREF seen = 0;
    EXPECT_TRUE(ShotShows(shot, "button-normal", view, faceX, faceY, kFace, &seen))
        << ColorText(seen);

    POINT centre = view.Screen((quit.left + quit.right) / 2, faceY);
    screen::MouseMove(centre.x, centre.y);
    EXPECT_TRUE(ShotShows(shot, "button-hover", view, faceX, faceY, kHoverFace, &seen))
        << ColorText(seen);
    EXPECT_TRUE(ShotShows(shot, "button-hover", view, faceX, quit.top, kHoverRingRaised, &seen))
        << ColorText(seen);

    screen::MouseDown();
    EXPECT_TRUE(ShotShows(shot, "button-pressed", view, faceX, quit.top, kHoverRingPressed, &seen))
        << ColorText(seen);
    // Away and released: no click, the normal look again.
    POINT away = view.Screen(100, 300);
    screen::MouseMove(away.x, away.y);
    screen::MouseUp();
    EXPECT_TRUE(ShotShows(shot, "button-released-outside", view, faceX, faceY, kFace, &seen))
        << ColorText(seen);
    screen::PumpFor(300);
    EXPECT_EQ(std::string::npos, medium.LogText().find("CActionQuit::Run()")) << medium.LogText();
    EXPECT_EQ(0u, setuprun::ClosePanel(run, panel));
}

// A panel whose install button needs a choice: with nothing checked it is
// disabled and drawn in the disabled look.
TEST(PanelWindow, InstallButtonDisabledUntilSomethingIsChosen)
{
    Medium medium;
    ASSERT_TRUE(medium.Write(
        "SETUP.OIF",
        "[Main]\r\nDefPanelSection = CustomInstall\r\n\r\n"
        "[ButtonSpec]\r\nStd = , \"40,80,160\", \"70,110,190\", \"255,255,255\"\r\n\r\n"
        "[CustomInstall]\r\nScreenColor = \"0,0,96\"\r\nMenuList = \"40,150,560,200\"\r\n"
        "Button1 = \"Install\", Std, Go, \"300,420\"\r\n"
        "Button2 = \"Quit\", Std, Quit, \"520,420\", , , ESC\r\n\r\n"
        "[CustomInstall.MenuItem]\r\nDriver = \",0,1,1\", Name, 100, 0\r\n\r\n"
        "[CustomInstall.Name]\r\nDriver = 0, \"Driver\", , 300\r\n\r\n"
        "[CustomInstall.InstallableSoftware]\r\nDriver = DRIVER\\SETUP.EXE\r\n\r\n"
        "[Go]\r\nActionMode = ALLINSTALL\r\n\r\n[Quit]\r\nActionMode = QUIT\r\n"));
    // The line is offered only when its installer is on the medium.
    ASSERT_TRUE(medium.Write("DRIVER\\SETUP.EXE", "MZ"));
    SetupRun run(medium, "");
    HWND panel = nullptr;
    ASSERT_TRUE(setuprun::ShowsFirstPanel(run, medium, "", panel));
    CPanelView view = ViewOf(panel);
    HWND install = GetDlgItem(panel, IDC_BUTTON_1);
    EXPECT_FALSE(IsWindowEnabled(install));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(panel, IDC_BUTTON_2)));
    RECT r = view.Button(1);
    screen::CShot shot;
    COLORREF seen = 0;
    EXPECT_TRUE(ShotShows(shot, "button-disabled", view, r.left + 8, (r.top + r.bottom) / 2,
                          kDisabledFace, &seen))
        << ColorText(seen);
    // The background is the script's colour.
    POINT p = view.Screen(620, 300);
    EXPECT_EQ(ColorText(RGB(0, 0, 96)), ColorText(shot.At(p.x, p.y)));
    EXPECT_EQ(0u, setuprun::ClosePanel(run, panel));
}

// A person's path by mouse and keyboard only: Return (the default key of
// Welcome's first button) to EasyInstall, its Back button by mouse, the
// Custom button to CustomInstall and back, and Escape (the Quit button's
// key) ends the program. The trace shows every action and panel change.
TEST(PanelWindow, PathByMouseAndKeyboard)
{
    Medium medium;
    ASSERT_TRUE(samplemedium::Write(medium));
    SetupRun run(medium, "");
    HWND panel = nullptr;
    ASSERT_TRUE(setuprun::ShowsFirstPanel(run, medium, "Welcome", panel));
    CPanelView view = ViewOf(panel);
    screen::CShot shot;
    auto click = [&](int button) {
        RECT r = view.Button(button);
        POINT p = view.Screen((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        screen::MouseMove(p.x, p.y);
        screen::PumpFor(100);
        screen::MouseDown();
        screen::MouseUp();
    };
    // The panel takes the keyboard when a person clicks on it.
    POINT inside = view.Screen(320, 300);
    screen::MouseMove(inside.x, inside.y);
    screen::MouseDown();
    screen::MouseUp();

    size_t from = medium.LogText().size();
    screen::RunHost("xdotool key Return");
    ASSERT_TRUE(medium.WaitForLog("!CHANGEPANEL! EasyInstall", 8000, from)) << medium.LogText();
    ASSERT_TRUE(medium.WaitForLog("CSetupApp::DlgUnLock()", 8000, from));
    shot.Take("path-easyinstall");

    from = medium.LogText().size();
    click(2);  // Back
    ASSERT_TRUE(medium.WaitForLog("!CHANGEPANEL! Welcome", 8000, from)) << medium.LogText();
    ASSERT_TRUE(medium.WaitForLog("CSetupApp::DlgUnLock()", 8000, from));

    from = medium.LogText().size();
    click(2);  // Custom
    ASSERT_TRUE(medium.WaitForLog("!CHANGEPANEL! CustomInstall", 8000, from)) << medium.LogText();
    ASSERT_TRUE(medium.WaitForLog("CSetupApp::DlgUnLock()", 8000, from));
    shot.Take("path-custominstall");

    from = medium.LogText().size();
    click(2);  // Back
    ASSERT_TRUE(medium.WaitForLog("!CHANGEPANEL! Welcome", 8000, from)) << medium.LogText();
    ASSERT_TRUE(medium.WaitForLog("CSetupApp::DlgUnLock()", 8000, from));

    screen::RunHost("xdotool key Escape");
    EXPECT_EQ(0u, run.WaitExit(15000)) << medium.LogText();
    std::string log = medium.LogText();
    std::string actions = Lines(log, "!ACTION!");
    std::string panels = Lines(log, "!CHANGEPANEL!");
    EXPECT_EQ(
        "!CHANGEPANEL! Welcome\n!CHANGEPANEL! EasyInstall\n!CHANGEPANEL! Welcome\n"
        "!CHANGEPANEL! CustomInstall\n!CHANGEPANEL! Welcome\n",
        panels)
        << log;
    EXPECT_NE(std::string::npos, actions.find("CActionJump::Run()")) << actions;
    EXPECT_NE(std::string::npos, actions.find("CActionBack::Run()")) << actions;
    EXPECT_NE(std::string::npos, actions.find("CActionQuit::Run()")) << actions;
}

// The texts the panel draws itself are traced as they are placed, with
// the panel's window and the text as shown: support staff read what a
// panel said (its disk-space figure) from the trace.
TEST(PanelWindow, TheTextsThePanelDrawsAreTraced)
{
    Medium medium;
    ASSERT_TRUE(samplemedium::Write(medium));
    SetupRun run(medium, "");
    HWND panel = nullptr;
    ASSERT_TRUE(setuprun::ShowsFirstPanel(run, medium, "Welcome", panel));
    ASSERT_TRUE(setuprun::ClickButtonTaken(medium, panel, 1));
    ASSERT_TRUE(medium.WaitForLog("!CHANGEPANEL! EasyInstall")) << medium.LogText();
    ASSERT_TRUE(medium.WaitForLog("CSetupApp::DlgUnLock()", 15000,
                                  medium.LogText().find("!CHANGEPANEL! EasyInstall")));
    char window[16];
    std::snprintf(window, sizeof window, "[0x%08X]",
                  static_cast<unsigned>(reinterpret_cast<UINT_PTR>(panel)));
    std::string log = medium.LogText();
    for (const char* text :
         {"Welcome", "This medium installs the driver", "Easy installation",
          "The recommended software will be installed.", "Disk space needed: 2MB"}) {
        std::string line =
            std::string("CTextCtl::CreateCtlByTextInfo()") + window + " Title=" + text;
        EXPECT_NE(std::string::npos, log.find(line)) << line << "\n" << Lines(log, "Title=");
    }
    EXPECT_EQ(0u, setuprun::ClosePanel(run, panel));
}

// The keys after a button that runs a program, and in the program's own
// error dialog, pressed as a person presses them (xdotool only): Run
// starts a tool whose window takes the front until it ends; then Return
// (Next's key) opens Next, whose Return jumps to a panel that does not
// exist; the information-file error that follows ends by Return, and
// Escape (Quit's key) ends the program.
TEST(PanelWindow, KeysAfterARunProgramAndInTheErrorDialog)
{
    Medium medium;
    ASSERT_TRUE(
        medium.Write("SETUP.OIF",
                     "[Main]\r\nDefPanelSection = Start\r\n\r\n"
                     "[OptionSpec]\r\nToolOpt = \"window SetupExecTool tool 800\"\r\n\r\n"
                     "[Start]\r\nTitleString = \"Start\"\r\nScreenColor = \"0,0,96\"\r\n"
                     "Button1 = \"Run\", , RunTool, \"10,420\"\r\n"
                     "Button2 = \"Next\", , ToNext, \"110,420\", , , RETURN\r\n"
                     "Button3 = \"Quit\", , Quit, \"210,420\", , , ESC\r\n\r\n"
                     "[Next]\r\nTitleString = \"Next\"\r\nScreenColor = \"0,96,0\"\r\n"
                     "Button1 = \"Broken\", , ToMissing, \"10,420\", , , RETURN\r\n"
                     "Button2 = \"Quit\", , Quit, \"210,420\", , , ESC\r\n\r\n"
                     "[RunTool]\r\nActionMode = EXEC\r\nExec = TOOLS\\TOOL.EXE, ToolOpt\r\n\r\n"
                     "[ToNext]\r\nActionMode = JUMP\r\nInfSection = , Next\r\n\r\n"
                     "[ToMissing]\r\nActionMode = JUMP\r\nInfSection = , Missing\r\n\r\n"
                     "[Quit]\r\nActionMode = QUIT\r\n"));
    ASSERT_TRUE(medium.Write("TOOLS\\TOOL.EXE", ""));
    ASSERT_TRUE(CopyFileA(testsupport::BinPath("tests/childmodes.exe").c_str(),
                          medium.File("TOOLS\\TOOL.EXE").c_str(), FALSE));
    SetupRun run(medium, "");
    HWND panel = nullptr;
    ASSERT_TRUE(setuprun::ShowsFirstPanel(run, medium, "Start", panel, true));
    CPanelView view = ViewOf(panel);

    // Run, by the mouse; the tool comes and goes.
    size_t from = medium.LogText().size();
    RECT r = view.Button(1);
    POINT p = view.Screen((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    screen::MouseMove(p.x, p.y);
    screen::PumpFor(100);
    screen::MouseDown();
    screen::MouseUp();
    // The run's trace line ends with "end" once the tool has ended.
    auto toolEnded = [&] {
        std::string log = medium.LogText();
        for (size_t at = log.find("SetupExecTool tool 800", from); at != std::string::npos;
             at = log.find("SetupExecTool tool 800", at + 1)) {
            size_t eol = log.find_first_of("\r\n", at);
            if (eol != std::string::npos && log.compare(eol - 4, 4, " end") == 0)
                return true;
        }
        return false;
    };
    ASSERT_TRUE(screen::PumpUntil(toolEnded, 15000)) << medium.LogText().substr(from);
    ASSERT_TRUE(medium.WaitForLog("CSetupApp::DlgUnLock()", 8000,
                                  medium.LogText().rfind("CProcessUtil::Execute() ")));
    screen::MouseMove(2, 2);

    from = medium.LogText().size();
    screen::RunHost("xdotool key Return");
    ASSERT_TRUE(medium.WaitForLog("!CHANGEPANEL! Next", 8000, from))
        << "Return after the program\n"
        << medium.LogText().substr(from);
    ASSERT_TRUE(medium.WaitForLog("CSetupApp::DlgUnLock()", 8000, from));

    from = medium.LogText().size();
    screen::RunHost("xdotool key Return");
    HWND box = setuprun::WaitForMessageDialog(run.Pid(), 8000);
    ASSERT_NE(box, nullptr) << "the error of a missing panel\n" << medium.LogText().substr(from);
    EXPECT_EQ("", screen::DrawnOnScreen(box, "keys-error-dialog-screen", {}));
    screen::RunHost("xdotool key Return");
    EXPECT_TRUE(screen::PumpUntil([&] { return !IsWindow(box); }, 8000))
        << "the error dialog answers Return";
    ASSERT_TRUE(medium.WaitForLog("CSetupApp::DlgUnLock()", 8000, from));

    from = medium.LogText().size();
    screen::RunHost("xdotool key Escape");
    EXPECT_EQ(0u, run.WaitExit(15000)) << "Escape quits\n" << medium.LogText().substr(from);
}

// A dialog pointer sent by another program (WM_APP+1) is not taken.
TEST(PanelWindow, ActionDialogFromAnotherProgramIsIgnored)
{
    Medium medium;
    ASSERT_TRUE(samplemedium::Write(medium));
    SetupRun run(medium, "");
    HWND panel = nullptr;
    ASSERT_TRUE(setuprun::ShowsFirstPanel(run, medium, "", panel));
    DWORD_PTR answer = 1;
    ASSERT_TRUE(SendMessageTimeoutA(panel, WM_SETUP_ACTIONDIALOG, 0, 0x12345678, SMTO_ABORTIFHUNG,
                                    5000, &answer));
    EXPECT_EQ(0u, answer);
    EXPECT_TRUE(medium.WaitForLog("not a dialog of this program")) << medium.LogText();
    // The panel still answers.
    EXPECT_TRUE(
        SendMessageTimeoutA(panel, WM_SETUP_PREPARE, 0, 0, SMTO_ABORTIFHUNG, 5000, &answer));
    EXPECT_EQ(1u, answer);
    EXPECT_EQ(0u, setuprun::ClosePanel(run, panel));
}

// Double-byte titles under code page 932 (the _cp932 run, in the Japanese
// prefix with IPAGothic installed): the title's text is drawn.
TEST(PanelWindowCp932, DoubleByteTitleIsDrawn)
{
    if (GetACP() != 932)
        GTEST_SKIP() << "code page " << GetACP() << ": run by the _cp932 variant";
    Medium medium;
    // "Setup" in Japanese (セットアップ), with a trail byte 0x5C in ソ.
    const std::string title = "\x83\x5A\x83\x62\x83\x67\x83\x41\x83\x62\x83\x76";
    ASSERT_TRUE(medium.Write("SETUP.OIF",
                             "[Main]\r\nDefPanelSection = Start\r\n\r\n"
                             "[FontSpec]\r\nTitle = \"IPAGothic\", 20, 1, \"255,255,255\"\r\n\r\n"
                             "[Start]\r\nScreenColor = \"0,0,96\"\r\nTitleString = \"" +
                                 title +
                                 "\", Title, \"40,30\"\r\n"
                                 "Button1 = \"\x8F\x49\x97\xB9\", , Quit, \"520,420\"\r\n\r\n"
                                 "[Quit]\r\nActionMode = QUIT\r\n"));
    SetupRun run(medium, "");
    HWND panel = nullptr;
    ASSERT_TRUE(setuprun::ShowsFirstPanel(run, medium, "", panel));
    CPanelView view = ViewOf(panel);
    screen::CShot shot;
    COLORREF seen = 0;
    ASSERT_TRUE(ShotShows(shot, "panel-cp932", view, 620, 300, RGB(0, 0, 96), &seen))
        << ColorText(seen);
    const RECT band = {40, 30, 300, 60};
    EXPECT_TRUE(AnyPixel(shot, view, band, kTitleColor)) << "no title drawn";
    EXPECT_EQ(0u, setuprun::ClosePanel(run, panel));
}

// A 640 x 480 picture of 256 colours in eight upright stripes.
const COLORREF kStripes[8] = {RGB(10, 200, 30),  RGB(250, 120, 10), RGB(90, 10, 160),
                              RGB(30, 60, 90),   RGB(200, 200, 60), RGB(5, 5, 100),
                              RGB(170, 40, 110), RGB(60, 180, 170)};

std::string StripeBmp()
{
    const int width = 640, height = 480;
    std::string file(54 + 256 * 4 + width * height, '\0');
    auto put32 = [&](size_t at, unsigned long v) {
        for (int i = 0; i < 4; ++i)
            file[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    file[0] = 'B';
    file[1] = 'M';
    put32(2, static_cast<unsigned long>(file.size()));
    put32(10, 54 + 256 * 4);
    put32(14, 40);
    put32(18, width);
    put32(22, height);
    file[26] = 1;
    file[28] = 8;
    put32(46, 256);
    for (int i = 0; i < 8; ++i) {
        file[54 + 4 * i] = static_cast<char>(GetBValue(kStripes[i]));
        file[54 + 4 * i + 1] = static_cast<char>(GetGValue(kStripes[i]));
        file[54 + 4 * i + 2] = static_cast<char>(GetRValue(kStripes[i]));
    }
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            file[54 + 256 * 4 + static_cast<size_t>(y) * width + x] = static_cast<char>(x / 80);
    return file;
}

// On a 256-colour display the panel shows its palette picture in the
// picture's own colours, at first paint, after another window realised a
// palette of other colours, and once the panel is in front again. The test
// program runs itself again on the test run's X server of depth 8
// (scripts/test.sh names it and its Wine prefix); skipped without one.
TEST(PanelWindowDepth8, PalettePictureAndPaletteChange)
{
    if (!screen::HasDepth8Display())
        GTEST_SKIP() << "no depth-8 X server (SETUP_XVFB_DEPTH8, SETUP_WINE_PREFIX_DEPTH8)";
    std::string output;
    int code =
        screen::RunOnDepth8Display("PanelWindowDepth8Child.*", "panel-depth8", 120000, output);
    EXPECT_EQ(0, code) << output;
    EXPECT_NE(std::string::npos, output.find("[  PASSED  ] 1 test")) << output;
}

// Wine draws a window of its default (client-side) graphics into a surface
// of a fixed 256-colour table that it shows in the 20 static colours of a
// palette display, whatever palette the window realised; drawn by the X
// server it honours the realised palette as Windows does. SETUP.EXE is set
// to the latter in the depth-8 prefix (read by Wine when a process starts).
// Drawn so, Wine shows no child window over a parent that does not clip its
// children (the panel's buttons): only the picture is sampled here.
bool DrawnByTheXServer(const char* program)
{
    std::string path = std::string("Software\\Wine\\AppDefaults\\") + program + "\\X11 Driver";
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                        &key, nullptr) != ERROR_SUCCESS)
        return false;
    LONG result =
        RegSetValueExA(key, "ClientSideGraphics", 0, REG_SZ, reinterpret_cast<const BYTE*>("N"), 2);
    RegCloseKey(key);
    return result == ERROR_SUCCESS;
}

// Every stripe of the picture shows its own colour on the shot (retaken
// until it does); the colours seen are printed for a person.
bool StripesShown(screen::CShot& shot, const std::string& name, const CPanelView& view)
{
    bool all = true;
    for (int i = 0; i < 8; ++i) {
        COLORREF seen = 0;
        bool shown = ShotShows(shot, name, view, i * 80 + 40, 100, kStripes[i], &seen);
        std::printf("%s stripe %d: %s shown as %s\n", name.c_str(), i,
                    ColorText(kStripes[i]).c_str(), ColorText(seen).c_str());
        all = all && shown;
    }
    return all;
}

TEST(PanelWindowDepth8Child, OnTheDepth8Display)
{
    if (!screen::IsDepth8Child())
        GTEST_SKIP() << "run by PanelWindowDepth8 on the depth-8 display";
    HDC screenDc = GetDC(nullptr);
    ASSERT_TRUE(GetDeviceCaps(screenDc, RASTERCAPS) & RC_PALETTE) << "not a palette display";
    ReleaseDC(nullptr, screenDc);
    ASSERT_TRUE(DrawnByTheXServer("SETUP.EXE"));
    Medium medium;
    ASSERT_TRUE(medium.Write("IMAGES\\STRIPES.BMP", StripeBmp()));
    ASSERT_TRUE(medium.Write("SETUP.OIF",
                             "[Main]\r\nDefPanelSection = Start\r\nDirImage = IMAGES\r\n\r\n"
                             "[Start]\r\nScreenImage = STRIPES.BMP\r\n"
                             "Button1 = \"Quit\", , Quit, \"520,420\"\r\n\r\n"
                             "[Quit]\r\nActionMode = QUIT\r\n"));
    SetupRun run(medium, "");
    HWND panel = nullptr;
    ASSERT_TRUE(setuprun::ShowsFirstPanel(run, medium, "", panel));
    CPanelView view = ViewOf(panel);
    screen::CShot shot;
    ASSERT_TRUE(medium.WaitForLog("!CHANGEPANEL! Start")) << medium.LogText();
    EXPECT_TRUE(StripesShown(shot, "depth8-panel", view));

    // Another window in front realises a palette of other colours; the
    // system tells the panel, which realises its own again and redraws.
    {
        screen::CHostWindow other(0, 0, 100, 100, RGB(255, 255, 255));
        struct {
            WORD version;
            WORD count;
            PALETTEENTRY entries[64];
        } colours = {0x300, 64, {}};
        for (int i = 0; i < 64; ++i) {
            colours.entries[i].peRed = static_cast<BYTE>(i * 4);
            colours.entries[i].peGreen = static_cast<BYTE>(255 - i * 4);
            colours.entries[i].peBlue = static_cast<BYTE>(i * 2);
        }
        sys::GdiObject palette(CreatePalette(reinterpret_cast<LOGPALETTE*>(&colours)));
        HDC dc = GetDC(other.Get());
        HPALETTE previous = SelectPalette(dc, static_cast<HPALETTE>(palette.Get()), FALSE);
        RealizePalette(dc);
        size_t from = medium.LogText().size();
        SendMessageA(panel, WM_PALETTECHANGED, reinterpret_cast<WPARAM>(other.Get()), 0);
        EXPECT_TRUE(medium.WaitForLog("CSetupDlg::RealizeBackgroundPalette()", 5000, from))
            << medium.LogText();
        EXPECT_TRUE(StripesShown(shot, "depth8-after-palette-change", view));

        // A person clicks on the panel (away from its button): it comes to
        // the front and realises its palette in the foreground.
        from = medium.LogText().size();
        POINT inside = view.Screen(120, 240);
        screen::MouseMove(inside.x, inside.y);
        screen::MouseDown();
        screen::MouseUp();
        EXPECT_TRUE(screen::PumpUntil([&] { return GetForegroundWindow() == panel; }, 5000));
        EXPECT_TRUE(medium.WaitForLog("CSetupDlg::RealizeBackgroundPalette()", 5000, from))
            << medium.LogText();
        EXPECT_TRUE(StripesShown(shot, "depth8-panel-in-front", view));
        SelectPalette(dc, previous, FALSE);
        ReleaseDC(other.Get(), dc);
    }
    EXPECT_EQ(0u, setuprun::ClosePanel(run, panel));
}

}  // namespace
