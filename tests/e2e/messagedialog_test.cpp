// The script's message dialogs in the real SETUP.EXE under Wine and Xvfb,
// as a person sees and answers them: each icon and button set answered by
// mouse and by the buttons' keys, the about box, the licence agreement
// from a file of the medium (declined and accepted, and one of over 64 KB
// shown whole), the panel held while a dialog is up, and a double-byte
// question under code page 932. Screenshots are checked by pixel samples.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "messagedialogs.h"
#include "setuprun.h"
#include "ui/bmpfile.h"
#include "ui/screen.h"
#include "windowshot.h"

namespace {

using setuprun::Medium;
using setuprun::SetupRun;
using setuprun::WaitForWindow;

// The stripe, body and bottom band are sampled from the shots and compared exactly. Stripe and
// band are what a dialog shows when the script gives no Style; the Green case expects its own two
// colours but still the white body. The last one fills DISC.BMP and is compared through Near.
const COLORREF kStripe = RGB(16, 48, 136);
const COLORREF kBody = RGB(255, 255, 255);
const COLORREF kBand = RGB(224, 228, 248);
const COLORREF kPictureColor = RGB(0, 200, 100);

// The built-in pictures, sampled off their white and black marks; they go
// through a 16-bit image list, so colours come back rounded.
bool Near(COLORREF a, COLORREF b)
{
    // A 16-bit image keeps 5 or 6 bits of a channel, so cutting one down loses at most 7: 30 may
    // come back as 24, which still passes. The channel values are promoted to int before the
    // subtraction, so a negative difference is handled by abs.
    return std::abs(GetRValue(a) - GetRValue(b)) <= 8 &&
           std::abs(GetGValue(a) - GetGValue(b)) <= 8 && std::abs(GetBValue(a) - GetBValue(b)) <= 8;
}

// A medium of one panel, Start, whose first button shows the dialog of the
// section [Show.Dialog] given by the test; its buttons' actions jump to
// the panels Yes and No. The about item shows [About.Dialog].
std::string DialogScript(const std::string& dialog, const std::string& extra = std::string())
{
    // The dialog's keys are appended straight after the [Show.Dialog] header, so they must be
    // whole lines ending in \r\n. The blank line after them lets extra open a section of its own.
    // The font names Text and Jp and the style Green are defined here for those keys to refer to.
    return "[Main]\r\nDefPanelSection = Start\r\nMenubar = \"About\", About\r\n"
           "DirImage = IMAGES\r\n\r\n"
           "[FontSpec]\r\nText = \"Liberation Sans\", 10, 0, \"0,0,0\"\r\n"
           "Jp = \"IPAGothic\", 14, 0, \"0,0,0\"\r\n\r\n"
           "[DialogSpec]\r\nGreen = \"0,128,0\", \"200,230,200\"\r\n\r\n"
           "[Start]\r\nTitleString = \"Start\"\r\nScreenColor = \"0,0,96\"\r\n"
           "Button1 = \"Show\", , Show, \"10,420\"\r\n"
           "Button2 = \"Again\", , ToAgain, \"110,420\"\r\n\r\n"
           "[Yes]\r\nTitleString = \"Yes\"\r\n\r\n[No]\r\nTitleString = \"No\"\r\n\r\n"
           "[Again]\r\nTitleString = \"Again\"\r\n\r\n"
           "[GoYes]\r\nActionMode = JUMP\r\nInfSection = , Yes\r\n\r\n"
           "[GoNo]\r\nActionMode = JUMP\r\nInfSection = , No\r\n\r\n"
           "[ToAgain]\r\nActionMode = JUMP\r\nInfSection = , Again\r\n\r\n"
           "[About.Dialog]\r\nType = ABOUT\r\nAboutString = \"Sample Setup\", \"Version 1.0\", "
           "Text\r\nButtonOK = \"OK\", , , , , , RETURN\r\n\r\n"
           "[Show.Dialog]\r\n" +
           dialog + "\r\n" + extra;
}

// The window's client area on the screen.
RECT ClientOnScreen(HWND hwnd)
{
    // GetClientRect gives a rectangle whose corner is at 0,0, while the shots are sampled in
    // screen coordinates. A client area of 400 by 200 whose corner is at 100,50 on the screen
    // becomes 100,50 to 500,250.
    RECT r = {0, 0, 0, 0};
    GetClientRect(hwnd, &r);
    POINT origin = {0, 0};
    ClientToScreen(hwnd, &origin);
    OffsetRect(&r, origin.x, origin.y);
    return r;
}

using screen::Count;

// Shots of the screen until the dialog's rectangle there shows its stripe,
// its message and its icon (the children paint after the bands); the last
// one is kept as name-screen.
bool ShotOfDialog(screen::CWindowShot& shot, const std::string& name, HWND box, COLORREF stripe)
{
    // Either child may be missing, as a dialog without an icon has none. A null handle then drops
    // that condition instead of making the wait run out.
    HWND text = GetDlgItem(box, setuprun::kDialogTextId);
    HWND icon = GetDlgItem(box, setuprun::kDialogIconId);
    // Each call takes a fresh shot and reads the dialog's place again. Take and Drawn come first
    // in the chain, so no pixel is read from a shot that failed. The icon counts as painted once
    // fewer than 32 * 32 = 1024 of its pixels are white, that is, when at least one pixel of a
    // full-size icon has another colour.
    auto painted = [&] {
        RECT c = ClientOnScreen(box);
        return shot.Take(name + "-screen", box) && shot.Drawn() &&
               shot.At(c.left + 3, c.top + 3) == stripe &&
               (text == nullptr || Count(shot, screen::ScreenRect(text), RGB(0, 0, 0)) > 20) &&
               (icon == nullptr || Count(shot, screen::ScreenRect(icon), kBody) < 32 * 32);
    };
    // The result is kept rather than returned at once, so that a dialog which never looks right
    // still leaves a final screenshot behind.
    bool shown = screen::PumpUntil(painted, 8000);
    // Once everything has begun to show, one more for the whole of it.
    screen::PumpFor(200);
    // painted() stands first because && stops at a false left side: with shown in front, a timeout
    // would skip the last shot. The callers go on to sample the shot this call leaves in their
    // object.
    return painted() && shown;
}

// Opens the dialog with the panel's first button and waits for it.
HWND ShowDialog(const Medium& medium, SetupRun& run, HWND panel)
{
    // Button 1 is Show in DialogScript. A click that is not taken gives null, just as a missing
    // dialog does, so callers must check the handle before using it.
    if (!setuprun::ClickButtonTaken(medium, panel, 1))
        return nullptr;
    return setuprun::WaitForMessageDialog(run.Pid());
}

// The action number of the controller's last answer, from its trace; -1
// when there is none. 0 is no action (the high half names the script).
long AnsweredNumber(const std::string& log)
{
    // rfind picks the latest answer, since the log grows over the whole run.
    const std::string mark = "CSetupDoc::RunDialog() answer ActionID = ";
    size_t at = log.rfind(mark);
    if (at == std::string::npos)
        return -1;
    // The number is read as hexadecimal and only its low 16 bits are kept: 0x00030000 gives 0, no
    // action, and 0x00030005 gives 5.
    return static_cast<long>(std::strtoul(log.c_str() + at + mark.size(), nullptr, 16) & 0xFFFF);
}

// Each case gets its own medium and its own run of the program, so no state passes from one to the
// next. A case opens the dialog, checks its pixels and child windows, answers it, and then reads
// what the program logged from the answer on. A failed ASSERT leaves the whole test, so the later
// cases do not run; a failed EXPECT lets them go on.
TEST(MessageDialog, EachIconAndButtonSetAnsweredByMouseAndKey)
{
    struct Case {
        const char* name;
        const char* dialog;  // the keys of [Show.Dialog]
        int icon;            // 0 none
        COLORREF iconColor;  // sampled inside the icon, CLR_INVALID: only drawn
        COLORREF stripe;     // the stripe and band colours
        COLORREF band;
        // How many buttons must exist, counted from the first button's id; the ids beyond that, up
        // to the second, must be absent.
        int buttons;
        const char* answer;  // "key:<xdotool key>" or "mouse:<button>"
        const char* panel;   // the panel the answer's action opens, "" none
    } cases[] = {
        {"question with the information picture, Yes by Return",
         "Type = ASK\r\nMessage = \"Install the printer driver now?\", Text\r\nIconType = 1\r\n"
         "ButtonOK = \"Yes\", , GoYes, , , , RETURN\r\nButtonCancel = \"No\", , GoNo, , , , ESC\r\n",
         1, RGB(30, 80, 200), kStripe, kBand, 2, "key:Return", "Yes"},
        {"question with the warning picture, No by Escape",
         "Type = ASK\r\nMessage = \"Replace the newer driver?\", Text\r\nIconType = 2\r\n"
         "ButtonOK = \"Yes\", , GoYes, , , , RETURN\r\nButtonCancel = \"No\", , GoNo, , , , ESC\r\n",
         2, RGB(255, 200, 0), kStripe, kBand, 2, "key:Escape", "No"},
        {"question picture, Yes by mouse, the script's colours",
         "Type = ASK\r\nMessage = \"Continue?\", Text\r\nIconType = 3\r\nStyle = Green\r\n"
         "ButtonOK = \"Yes\", , GoYes\r\nButtonCancel = \"No\", , GoNo\r\n",
         3, RGB(30, 80, 200), RGB(0, 128, 0), RGB(200, 230, 200), 2, "mouse:0", "Yes"},
        {"error picture, No by mouse",
         "Type = ASK\r\nMessage = \"The driver could not be found. Look again?\", Text\r\n"
         "IconType = 4\r\nButtonOK = \"Yes\", , GoYes\r\nButtonCancel = \"No\", , GoNo\r\n",
         4, RGB(200, 30, 30), kStripe, kBand, 2, "mouse:1", "No"},
        {"note with the program's icon, OK by mouse",
         "Type = INFO\r\nMessage = \"The driver is installed.\", Text\r\nIconType = 5\r\n"
         "ButtonOK = \"OK\", , GoYes\r\n",
         5, CLR_INVALID, kStripe, kBand, 1, "mouse:0", "Yes"},
        {"note with the medium's picture, OK by Return",
         "Type = INFO\r\nMessage = \"Insert the second disc.\", Text\r\nIconType = 6, DISC.BMP\r\n"
         "ButtonOK = \"OK\", , GoNo, , , , RETURN\r\n",
         6, kPictureColor, kStripe, kBand, 1, "key:Return", "No"},
        {"a button without an action only closes",
         "Type = INFO\r\nMessage = \"Nothing to do.\", Text\r\nButtonOK = \"OK\", , , , , , ESC\r\n",
         0, CLR_INVALID, kStripe, kBand, 1, "key:Escape", ""},
        {"a note without buttons ends by Escape",
         "Type = INFO\r\nMessage = \"Please wait.\", Text\r\n", 0, CLR_INVALID, kStripe, kBand, 0,
         "key:Escape", ""},
    };
    for (const auto& c : cases) {
        Medium medium;
        ASSERT_TRUE(medium.Write("SETUP.OIF", DialogScript(c.dialog)));
        // Written for every case, though only the one with IconType = 6 names it. DirImage in the
        // script points to this folder, so the script gives the bare file name.
        ASSERT_TRUE(medium.Write("IMAGES\\DISC.BMP", testbmp::BorderedBmp(32, 32, kPictureColor)));
        SetupRun run(medium, "");
        HWND panel = nullptr;
        ASSERT_TRUE(setuprun::ShowsFirstPanel(run, medium, "Start", panel)) << c.name;
        HWND box = ShowDialog(medium, run, panel);
        ASSERT_NE(box, nullptr) << c.name << "\n" << medium.LogText();
        // Parks the pointer near the corner of the screen before the shots, so that it is not left
        // lying over the pixels to be sampled.
        screen::MouseMove(2, 2);

        screen::CWindowShot shot;
        // The index comes from the element's address, which works only because c is a reference
        // into the array; a copy would give a meaningless difference.
        std::string shotName = "e2e-dialog-" + std::to_string(&c - cases);
        EXPECT_TRUE(ShotOfDialog(shot, shotName, box, c.stripe))
            << c.name << ": stripe "
            << screen::ColorText(
                   shot.At(ClientOnScreen(box).left + 3, ClientOnScreen(box).top + 3));
        RECT client = ClientOnScreen(box);
        // 20 pixels down is below the stripe, which was sampled 3 pixels down, and 3 pixels in
        // from the left keeps clear of the message.
        EXPECT_EQ(screen::ColorText(kBody),
                  screen::ColorText(shot.At(client.left + 3, client.top + 20)))
            << c.name << ": body";
        EXPECT_EQ(screen::ColorText(c.band),
                  screen::ColorText(shot.At(client.left + 3, client.bottom - 3)))
            << c.name << ": bottom band";
        HWND text = GetDlgItem(box, setuprun::kDialogTextId);
        ASSERT_NE(text, nullptr) << c.name;
        EXPECT_GT(Count(shot, screen::ScreenRect(text), RGB(0, 0, 0)), 20)
            << c.name << ": the message is drawn";
        HWND icon = GetDlgItem(box, setuprun::kDialogIconId);
        if (c.icon != 0) {
            ASSERT_NE(icon, nullptr) << c.name;
            RECT r = screen::ScreenRect(icon);
            // Column 12, row 24 of the icon is the spot that misses the marks drawn in the
            // built-in pictures. Moving it may hit a white or black mark and fail the colour
            // check.
            COLORREF sampled = shot.At(r.left + 12, r.top + 24);
            if (c.iconColor != CLR_INVALID)
                EXPECT_TRUE(Near(c.iconColor, sampled))
                    << c.name << ": icon " << screen::ColorText(sampled);
            else
                EXPECT_LT(Count(shot, r, kBody), 32 * 32) << c.name << ": icon drawn";
            // The corner must show the dialog's white body through the picture. An icon drawn with
            // an opaque background would fail here even if its middle had the right colour.
            EXPECT_EQ(screen::ColorText(kBody), screen::ColorText(shot.At(r.left, r.top)))
                << c.name << ": the icon's clear corner";
        } else {
            EXPECT_EQ(icon, nullptr) << c.name;
        }
        // Both possible ids are tested for presence and absence: with buttons = 1 the first must
        // exist and the second must not, and with 0 neither may.
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(GetDlgItem(box, setuprun::kDialogFirstButtonId + i) != nullptr, i < c.buttons)
                << c.name << ": button " << i;

        // The log's length is taken before the answer is given. Taken afterwards, it could already
        // lie past the lines the answer causes, and the wait below would miss them.
        size_t from = medium.LogText().size();
        std::string answer = c.answer;
        // "mouse:1" has its button at index 6, so '1' - '0' gives 1, and only a single digit is
        // read. "key:Return" is cut after its four-character prefix, leaving the key name for
        // xdotool.
        if (answer.compare(0, 6, "mouse:") == 0)
            EXPECT_TRUE(setuprun::ClickDialogButton(box, answer[6] - '0')) << c.name;
        else
            EXPECT_TRUE(setuprun::AnswerDialogByKey(box, answer.substr(4))) << c.name;
        // The checks below read the log once without waiting, so they count on the action's lines
        // being there by the time this line appears. They would have to wait for themselves if the
        // program ran the action after the unlock.
        ASSERT_TRUE(medium.WaitForLog("CSetupApp::DlgUnLock()", 8000, from)) << c.name << "\n"
                                                                             << medium.LogText();
        std::string log = medium.LogText().substr(from);
        if (*c.panel != '\0') {
            EXPECT_NE(log.find("!ACTION! CActionJump::Run()"), std::string::npos) << c.name << "\n"
                                                                                  << log;
            EXPECT_NE(log.find(std::string("!CHANGEPANEL! ") + c.panel), std::string::npos)
                << c.name << "\n"
                << log;
        } else {
            // 0 and -1 differ here: 0 shows that an answer was traced and carried no action, while
            // -1 would mean no answer was logged at all. The whole log may be searched, because
            // this run has shown only one dialog.
            EXPECT_EQ(AnsweredNumber(medium.LogText()), 0) << c.name << "\n" << log;
            EXPECT_EQ(log.find("!CHANGEPANEL!"), std::string::npos) << c.name << "\n" << log;
        }
        EXPECT_EQ(setuprun::ClosePanel(run, panel), 0u) << c.name;
    }
}

// While a dialog is up the panel takes no click; once it is answered the
// panel works again.
TEST(MessageDialog, ThePanelWaitsForTheAnswer)
{
    Medium medium;
    // Neither button has an action, so the answer leaves the panel Start in place and its second
    // button can still be tried afterwards.
    ASSERT_TRUE(medium.Write(
        "SETUP.OIF",
        DialogScript("Type = ASK\r\nMessage = \"Go on?\", Text\r\n"
                     "ButtonOK = \"Yes\", , , , , , RETURN\r\nButtonCancel = \"No\"\r\n")));
    SetupRun run(medium, "");
    HWND panel = nullptr;
    ASSERT_TRUE(setuprun::ShowsFirstPanel(run, medium, "Start", panel));
    HWND box = ShowDialog(medium, run, panel);
    ASSERT_NE(box, nullptr) << medium.LogText();
    // The modal loop disables the panel once the dialog has come up.
    EXPECT_TRUE(screen::PumpUntil([&] { return !IsWindowEnabled(panel); }, 5000))
        << "the panel is held while the dialog runs";
    // This one mark serves the whole rest of the test: first to show that no panel change was
    // logged while the dialog was up, then to find the unlock and the change to Again.
    size_t from = medium.LogText().size();
    RECT again = screen::ScreenRect(GetDlgItem(panel, IDC_BUTTON_2));
    // The held panel is tried in two ways, with a real pointer click on the Again button and with
    // the click of the test helper. Neither may get through.
    screen::RunHost("xdotool mousemove " + std::to_string(again.left + 5) + " " +
                    std::to_string(again.top + 5) + " click 1");
    setuprun::ClickButton(panel, 2);
    // That nothing happens can only be seen by waiting, so a click that wrongly got through has
    // half a second to reach the log.
    screen::PumpFor(500);
    EXPECT_EQ(medium.LogText().find("!CHANGEPANEL!", from), std::string::npos)
        << medium.LogText().substr(from);
    // Without this check, a dialog closed by the stray clicks could pass for one that held the
    // panel.
    EXPECT_TRUE(IsWindow(box)) << "the dialog is still waiting";
    EXPECT_TRUE(setuprun::AnswerDialogByKey(box, "Return"));
    ASSERT_TRUE(medium.WaitForLog("CSetupApp::DlgUnLock()", 8000, from));
    EXPECT_TRUE(IsWindowEnabled(panel));
    // The same button that did nothing before must now work, which shows that the earlier silence
    // came from the dialog and not from a dead button.
    ASSERT_TRUE(setuprun::ClickButtonTaken(medium, panel, 2));
    EXPECT_TRUE(medium.WaitForLog("!CHANGEPANEL! Again", 8000, from)) << medium.LogText();
    EXPECT_EQ(setuprun::ClosePanel(run, panel), 0u);
}

TEST(MessageDialog, AboutBoxFromTheKeyboard)
{
    Medium medium;
    // The [Show.Dialog] section is only filled in to complete the script; this test never presses
    // Show. The box comes from [About.Dialog], through the Menubar item.
    ASSERT_TRUE(medium.Write("SETUP.OIF", DialogScript("Type = INFO\r\n")));
    SetupRun run(medium, "");
    HWND panel = nullptr;
    ASSERT_TRUE(setuprun::ShowsFirstPanel(run, medium, "Start", panel));
    // A person clicks the panel (off its buttons) and presses Ctrl+Shift+A.
    RECT p = screen::ScreenRect(panel);
    HWND box = nullptr;
    // Keys reach the program only if its window has the focus, so click and key press are repeated
    // up to five times, with up to two seconds of waiting for the box in each round. The loop
    // stops at the first box found, so the keys are not sent again into an open dialog.
    for (int attempt = 0; attempt < 5 && box == nullptr; ++attempt) {
        screen::RunHost("xdotool mousemove " + std::to_string(p.left + 320) + " " +
                        std::to_string(p.top + 240) + " click 1");
        screen::PumpFor(100);
        screen::RunHost("xdotool key ctrl+shift+a");
        box = setuprun::WaitForMessageDialog(run.Pid(), 2000);
    }
    ASSERT_NE(box, nullptr) << medium.LogText();
    screen::MouseMove(2, 2);
    // The two texts of AboutString are expected in one control, read back with a space between
    // them.
    EXPECT_EQ(setuprun::DialogText(box), "Sample Setup Version 1.0");
    screen::CWindowShot shot;
    EXPECT_TRUE(ShotOfDialog(shot, "e2e-dialog-about", box, kStripe));
    HWND text = GetDlgItem(box, setuprun::kDialogTextId);
    ASSERT_NE(text, nullptr);
    EXPECT_GT(Count(shot, screen::ScreenRect(text), RGB(0, 0, 0)), 20);
    HWND icon = GetDlgItem(box, setuprun::kDialogIconId);
    ASSERT_NE(icon, nullptr) << "the program's icon is the about box's own";
    EXPECT_LT(Count(shot, screen::ScreenRect(icon), kBody), 32 * 32);
    size_t from = medium.LogText().size();
    EXPECT_TRUE(setuprun::AnswerDialogByKey(box, "Return"));
    ASSERT_TRUE(medium.WaitForLog("CSetupApp::DlgUnLock()", 8000, from)) << medium.LogText();
    // The OK button of [About.Dialog] names no action, so the answer must be 0.
    EXPECT_EQ(AnsweredNumber(medium.LogText()), 0);
    EXPECT_EQ(setuprun::ClosePanel(run, panel), 0u);
}

// The licence text of the medium: declined and accepted, each leading to
// the action the script names; a text of over 64 KB is held whole and can
// be read to its end.
TEST(MessageDialog, LicenceFromTheMedium)
{
    // The text ends with the byte 0x1A, the old DOS end-of-file mark. It is part of the file but
    // must not show up in the dialog.
    std::string shortText =
        "SOFTWARE LICENCE AGREEMENT\r\n\r\nYou may install the software "
        "on any number of machines.\r\n\x1A";
    std::string longText;
    for (int i = 0; longText.size() < 100 * 1024; ++i)
        longText += "Clause " + std::to_string(i) + ": the licensee may install the software.\r\n";
    longText += "END OF LICENCE\r\n";
    struct Case {
        const char* name;
        // Points to one of the two texts above, so the long case can be told apart by address
        // alone.
        const std::string* text;
        int button;  // 0 accept, 1 decline
        const char* panel;
    } cases[] = {
        {"declined", &shortText, 1, "No"},
        {"accepted", &shortText, 0, "Yes"},
        {"long, accepted", &longText, 0, "Yes"},
    };
    for (const Case& c : cases) {
        Medium medium;
        ASSERT_TRUE(medium.Write(
            "SETUP.OIF",
            DialogScript(
                "Type = LA\r\nMessage = \"Please read the licence agreement.\", Text\r\n"
                "LASpec = LICENSE.TXT, Text\r\n"
                "ButtonOK = \"I agree\", , GoYes\r\nButtonCancel = \"I disagree\", , GoNo\r\n")));
        ASSERT_TRUE(medium.Write("LICENSE.TXT", *c.text));
        SetupRun run(medium, "");
        HWND panel = nullptr;
        ASSERT_TRUE(setuprun::ShowsFirstPanel(run, medium, "Start", panel)) << c.name;
        HWND box = ShowDialog(medium, run, panel);
        ASSERT_NE(box, nullptr) << c.name << "\n" << medium.LogText();
        screen::MouseMove(2, 2);
        RECT client;
        GetClientRect(box, &client);
        // The width is the same for the short and the long text, so it must not depend on the
        // licence's length.
        EXPECT_EQ(client.right, 638) << c.name;

        HWND edit = GetDlgItem(box, setuprun::kDialogLicenceId);
        ASSERT_NE(edit, nullptr) << c.name;
        // Only the end-of-file mark is taken off; line breaks and everything else must match the
        // file byte for byte.
        std::string expected = *c.text;
        if (!expected.empty() && expected.back() == '\x1A')
            expected.pop_back();
        // The edit control belongs to another process. Windows carries WM_GETTEXT and its buffer
        // across, so a pointer into this process may be passed.
        LRESULT held = SendMessageA(edit, WM_GETTEXTLENGTH, 0, 0);
        EXPECT_EQ(held, static_cast<LRESULT>(expected.size())) << c.name << ": held whole";
        // The length leaves out the closing zero, but the size given to WM_GETTEXT includes it,
        // hence the extra byte here and the resize that drops it again.
        std::string shown(static_cast<size_t>(held) + 1, '\0');
        SendMessageA(edit, WM_GETTEXT, shown.size(), reinterpret_cast<LPARAM>(&shown[0]));
        shown.resize(static_cast<size_t>(held));
        // Comparing inside EXPECT_TRUE keeps a mismatch from printing both texts, which can be
        // over 100 KB each.
        EXPECT_TRUE(shown == expected) << c.name << ": the text as written";

        screen::CWindowShot shot;
        // The third case's name has a comma and a space in it, so a plain word takes its place in
        // the file name.
        std::string shotName = std::string("e2e-licence-") + (&c - cases == 2 ? "long" : c.name);
        EXPECT_TRUE(ShotOfDialog(shot, shotName, box, kStripe)) << c.name;
        RECT e = screen::ScreenRect(edit);
        // A long text may take a moment more to be drawn.
        screen::PumpUntil(
            [&] {
                return shot.Take(shotName + "-screen", box) && Count(shot, e, RGB(0, 0, 0)) > 50;
            },
            8000);
        EXPECT_GT(Count(shot, e, RGB(0, 0, 0)), 50) << c.name << ": the licence is drawn";
        // More than half of the control must be white. Together with the count of black pixels
        // this tells text on a white ground from an area filled with black.
        EXPECT_GT(Count(shot, e, kBody), (e.right - e.left) * (e.bottom - e.top) / 2)
            << c.name << ": on the white middle";
        if (c.text == &longText) {
            // Read to the end by the keyboard, as a reader would.
            for (int attempt = 0;
                 attempt < 4 && SendMessageA(edit, EM_GETFIRSTVISIBLELINE, 0, 0) < 1000;
                 ++attempt) {
                // The click gives the edit control the focus, without which Ctrl+End would go
                // elsewhere; Ctrl+End then moves the caret to the end and scrolls it into view.
                // The loop repeats this until the top line is at 1000 or beyond, at most four
                // times.
                screen::RunHost("xdotool mousemove " + std::to_string((e.left + e.right) / 2) +
                                " " + std::to_string((e.top + e.bottom) / 2) +
                                " click 1 key ctrl+End");
                screen::PumpFor(300);
            }
            // The top visible line is counted from 0 and is 0 before any scrolling, so a value
            // over 1000 shows that the text can be scrolled far into its second half.
            EXPECT_GT(SendMessageA(edit, EM_GETFIRSTVISIBLELINE, 0, 0), 1000) << c.name;
            screen::MouseMove(2, 2);
            EXPECT_TRUE(shot.Take("e2e-licence-long-end-screen", box) && shot.Drawn());
        }

        size_t from = medium.LogText().size();
        EXPECT_TRUE(setuprun::ClickDialogButton(box, c.button)) << c.name;
        // The wait is for the panel change itself, so the action is known to have run before the
        // panel is closed.
        ASSERT_TRUE(medium.WaitForLog(std::string("!CHANGEPANEL! ") + c.panel, 8000, from))
            << c.name << "\n"
            << medium.LogText();
        EXPECT_EQ(setuprun::ClosePanel(run, panel), 0u) << c.name;
    }
}

// A Japanese question under code page 932 (the _cp932 run, in the Japanese
// prefix with IPAGothic): wrapped and drawn, answered by its key.
TEST(MessageDialogCp932, JapaneseQuestion)
{
    // The script and the expected text are raw code page 932 bytes, which another ANSI code page
    // would read as different characters. The literal below is broken before the letters C and B
    // because a hex escape would otherwise take them in as further digits.
    if (GetACP() != 932)
        GTEST_SKIP() << "code page " << GetACP() << ": run by the _cp932 variant";
    // "プリンタードライバーをインストールしますか？この操作には数分かかることがあります。"
    const std::string question =
        "\x83v\x83\x8a\x83\x93\x83^\x81[\x83h\x83\x89\x83"
        "C\x83o\x81[\x82\xf0\x83"
        "C\x83\x93\x83X\x83g\x81[\x83\x8b"
        "\x82\xb5\x82\xdc\x82\xb7\x82\xa9\x81H\x82\xb1\x82\xcc\x91\x80\x8d\xec\x82\xc9\x82\xcd"
        "\x90\x94\x95\xaa\x82\xa9\x82\xa9\x82\xe9\x82\xb1\x82\xc6\x82\xaa\x82\xa0\x82\xe8\x82\xdc"
        "\x82\xb7\x81"
        "B";
    Medium medium;
    ASSERT_TRUE(medium.Write(
        "SETUP.OIF",
        DialogScript("Type = ASK\r\nMessage = \"" + question +
                     "\", Jp\r\nIconType = 2\r\n"
                     "ButtonOK = \"\x82\xcd\x82\xa2\", , GoYes, , , , RETURN\r\n"
                     "ButtonCancel = \"\x82\xa2\x82\xa2\x82\xa6\", , GoNo, , , , ESC\r\n")));
    SetupRun run(medium, "");
    HWND panel = nullptr;
    ASSERT_TRUE(setuprun::ShowsFirstPanel(run, medium, "Start", panel));
    HWND box = ShowDialog(medium, run, panel);
    ASSERT_NE(box, nullptr) << medium.LogText();
    screen::MouseMove(2, 2);
    // The message must come back with the same bytes, so no double-byte character may be split or
    // replaced on its way through the script.
    EXPECT_EQ(setuprun::DialogText(box), question);
    HWND text = GetDlgItem(box, setuprun::kDialogTextId);
    ASSERT_NE(text, nullptr);
    RECT t = screen::ScreenRect(text);
    // The font Jp is given the size 14 in the script, so a control more than 28 pixels high has
    // room for more than one line.
    EXPECT_GT(t.bottom - t.top, 2 * 14) << "the question wraps onto several lines";
    screen::CWindowShot shot;
    EXPECT_TRUE(ShotOfDialog(shot, "e2e-dialog-cp932", box, kStripe));
    RECT client = ClientOnScreen(box);
    EXPECT_EQ(screen::ColorText(kBody),
              screen::ColorText(shot.At(client.left + 3, client.top + 20)));
    // The threshold is ten times that of the Latin messages, as this text is long and its
    // characters are dense with strokes.
    EXPECT_GT(Count(shot, t, RGB(0, 0, 0)), 200) << "the characters are drawn";
    size_t from = medium.LogText().size();
    // Escape is the key of the second button, whose action GoNo jumps to the panel No.
    EXPECT_TRUE(setuprun::AnswerDialogByKey(box, "Escape"));
    EXPECT_TRUE(medium.WaitForLog("!CHANGEPANEL! No", 8000, from)) << medium.LogText();
    EXPECT_EQ(setuprun::ClosePanel(run, panel), 0u);
}

}  // namespace
