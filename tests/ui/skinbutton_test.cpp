/*
 * Tests a skinned button at two levels: colour and key rules are called directly with tables of
 * expected values, while a real button window is driven by xdotool pointer input and judged by the
 * pixels of screenshots. The window tests share a fixture that fills in font, spec and info; a
 * test changes those first and then calls Make, which hands them to the button. After that, input
 * is sent, messages are pumped until the button reports the new state, and a shot is taken before
 * its pixels are compared. Clicks come back either as WM_COMMAND in the host window's list or as
 * actions posted to the fake host.
 */
#include "ui/skinbutton.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "schema/specs.h"
#include "schema/uiinfo.h"
#include "screen.h"
#include "support/testsupport.h"
#include "system/bmptestfiles.h"
#include "system/setupmessages.h"

namespace {

using screen::ColorText;

TEST(SkinButtonColors, BevelAndDisabledColours)
{
    // Index 0 is the outermost ring, and 2 is the one next to the face.
    struct Row {
        const char* name;
        COLORREF face;
        bool hover;
        COLORREF frame;
        COLORREF light[3];
        COLORREF dark[3];
    };
    // Without hover, the outer light ring is the face plus 50 and the outer dark ring the face
    // minus 70, each channel held within 0 to 255. Each ring further in is the mean of the face
    // and the ring outside it, rounded down: for red 220 the dark side runs 150, (220 + 150) / 2 =
    // 185, (220 + 185) / 2 = 202. With hover, rings 0 and 1 start from the frame colour instead,
    // plus 25 or minus 35, and ring 2 still comes from the face: 100 gives 112 and 82.
    const Row rows[] = {
        {"face 220,40,60",
         RGB(220, 40, 60),
         false,
         kDefaultFrame,
         {RGB(255, 90, 110), RGB(237, 65, 85), RGB(228, 52, 72)},
         {RGB(150, 0, 0), RGB(185, 20, 30), RGB(202, 30, 45)}},
        {"dark face clamps at 0, light at 255",
         RGB(10, 250, 71),
         false,
         kDefaultFrame,
         {RGB(60, 255, 121), RGB(35, 252, 96), RGB(22, 251, 83)},
         {RGB(0, 180, 1), RGB(5, 215, 36), RGB(7, 232, 53)}},
        {"hover: outer rings from the default frame colour",
         RGB(70, 110, 190),
         true,
         kDefaultFrame,
         {RGB(255, 205, 185), RGB(255, 192, 172), RGB(82, 122, 202)},
         {RGB(220, 145, 125), RGB(237, 162, 142), RGB(52, 92, 172)}},
        {"hover: frame colour near the ends",
         RGB(100, 100, 100),
         true,
         RGB(240, 35, 36),
         {RGB(255, 60, 61), RGB(247, 47, 48), RGB(112, 112, 112)},
         {RGB(205, 0, 1), RGB(222, 17, 18), RGB(82, 82, 82)}},
    };
    for (const Row& row : rows) {
        CBevelColors colors = BevelColorsFor(row.face, row.hover, row.frame);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(ColorText(row.light[i]), ColorText(colors.Light[i]))
                << row.name << ", L" << i;
            EXPECT_EQ(ColorText(row.dark[i]), ColorText(colors.Dark[i])) << row.name << ", D" << i;
        }
    }
    // The larger exponent gives the lighter colour. These two values come back on screen as the
    // face and the frame of the disabled button.
    EXPECT_EQ(ColorText(RGB(237, 239, 251)), ColorText(GammaColor(kDisabledBase, 1.8)));
    EXPECT_EQ(ColorText(RGB(184, 192, 237)), ColorText(GammaColor(kDisabledBase, 0.4)));
}

TEST(SkinButtonKeys, BindingsMatchReturnAndEscape)
{
    // Bit 30 of a key message's lParam is set when the key was already down, which marks a
    // WM_KEYDOWN as auto-repeat.
    const LPARAM repeat = 0x40000000;
    struct Row {
        const char* name;
        int binding;
        UINT message;
        WPARAM key;
        LPARAM flags;
        bool modifiers;
        BOOL match;
    };
    // A press counts only when it is fresh and without modifiers, but a release matches even with
    // Ctrl held, so a modifier pressed in between cannot leave the button down. WM_CHAR is refused
    // although its code for Return equals VK_RETURN.
    const Row rows[] = {
        {"Return down", kBindingReturn, WM_KEYDOWN, VK_RETURN, 0, false, TRUE},
        {"Return up", kBindingReturn, WM_KEYUP, VK_RETURN, 0, false, TRUE},
        {"Return auto-repeat", kBindingReturn, WM_KEYDOWN, VK_RETURN, repeat, false, FALSE},
        {"Escape down with Ctrl", kBindingEscape, WM_KEYDOWN, VK_ESCAPE, 0, true, FALSE},
        {"Escape up with Ctrl", kBindingEscape, WM_KEYUP, VK_ESCAPE, 0, true, TRUE},
        {"Escape to a Return binding", kBindingReturn, WM_KEYDOWN, VK_ESCAPE, 0, false, FALSE},
        {"no binding", kBindingNone, WM_KEYDOWN, VK_RETURN, 0, false, FALSE},
        {"unknown binding", 3, WM_KEYUP, VK_RETURN, 0, false, FALSE},
        {"a character", kBindingReturn, WM_CHAR, VK_RETURN, 0, false, FALSE},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.match,
                  KeyMatchesBinding(row.binding, row.message, row.key, row.flags, row.modifiers))
            << row.name;
}

// Answers the button's question whether an action is running from a flag the test sets, and
// records what the button posts in order of arrival.
class CFakeHost : public IButtonHost {
public:
    BOOL IsDlgLocked() const override { return locked; }
    BOOL PostAction(ActionID action) override
    {
        posted.push_back(action);
        return TRUE;
    }
    bool locked = false;
    std::vector<ActionID> posted;
};

// The host is a popup without a border, so its client area starts at exactly this screen point.
// Button pixel (8, 25) is therefore screen pixel (128, 145).
const int kHostX = 100;
const int kHostY = 100;
const COLORREF kHostColor = RGB(0, 128, 0);
const UINT kButtonId = 200;

// A panel-like host with one button at (20, 20) of its client area.
class SkinButtonWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        font.Face = "Arial";
        font.Size = 10;
        font.TextColor = {255, 255, 255};
        font.HoverColor = {255, 255, 0};
        spec.Font = &font;
        spec.FaceColor = {40, 80, 160};
        spec.HoverFaceColor = {70, 110, 190};
        info.Caption = "Install";
        // The info points to the spec and the spec to the font, so a test may still change the
        // font's size here and have it take effect, provided it does so before Make.
        info.ButtonSpec = &spec;
        info.Action = 0x00011001;
    }

    void Make(int width, int height)
    {
        // Being static, the window outlives each test, and its arguments count only at the first
        // call. Commands of the test before would still be in its list, hence the clear below.
        static screen::CHostWindow window(kHostX, kHostY, 400, 200, kHostColor);
        host = &window;
        host->commands.clear();
        SetForegroundWindow(host->Get());
        ASSERT_TRUE(button.Create("", 20, 20, width, height, host->Get(), kButtonId));
        button.SetHost(&fake);
        button.RefreshData(&info);
        // SWP_NOMOVE keeps the button at (20, 20), which X and Y rely on.
        SetWindowPos(button.GetSafeHwnd(), nullptr, 0, 0, width, height,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_SHOWWINDOW);
        button.SetShape();
        // The pointer starts on the host beside the button: Wine sees only
        // moves over its own windows, so a move must end there to count.
        screen::MouseMove(X(300), Y(140));
        // Lets the button's first painting and the pointer's move be handled before the test sends
        // input of its own.
        screen::PumpFor(100);
    }

    // A screen point of the button's client area.
    int X(int x) const { return kHostX + 20 + x; }
    // Values outside the button are allowed: a negative one reaches the host beside it.
    int Y(int y) const { return kHostY + 20 + y; }

    // UpdateWindow paints the host at once and GdiFlush sends out batched drawing; the pumping
    // then gives the button its own paint messages and the display time to show them. A shot taken
    // sooner could still hold the former state.
    void Shoot(const std::string& name)
    {
        UpdateWindow(host->Get());
        GdiFlush();
        screen::PumpFor(150);
        ASSERT_TRUE(shot.Take(name)) << name;
    }

    // Colours are compared as text so that a failure prints red, green and blue instead of one
    // number.
    void ExpectAt(int x, int y, COLORREF want, const std::string& what)
    {
        EXPECT_EQ(ColorText(want), ColorText(shot.At(X(x), Y(y))))
            << what << " at " << x << "," << y;
    }

    // Members are destroyed in reverse order, so the button goes before the fake host, info, spec
    // and font whose addresses it was given. Keep it declared after them.
    CFontSpec font;
    CButtonSpec spec;
    CButtonInfo info;
    CFakeHost fake;
    screen::CHostWindow* host = nullptr;
    CButtonCtl button;
    screen::CShot shot;
};

// One button passes through its states in turn, and each step starts from the state the step
// before left.
TEST_F(SkinButtonWindow, CaptionLookNormalHoverPressedDisabledAndClick)
{
    Make(160, 50);
    Shoot("button-normal");
    ExpectAt(8, 25, RGB(40, 80, 160), "normal face");
    // Face plus 50: (40, 80, 160) gives (90, 130, 210).
    ExpectAt(0, 25, RGB(90, 130, 210), "normal outer ring, light");
    // Column 159 is the last of 160. Face minus 70 gives (0, 10, 90), red being held at 0.
    ExpectAt(159, 25, RGB(0, 10, 90), "normal outer ring, dark");
    ExpectAt(-5, 25, kHostColor, "host beside the button");

    ASSERT_EQ(0, screen::MouseMove(X(80), Y(25)));
    ASSERT_TRUE(screen::PumpUntil([&] { return button.IsHover(); }))
        << "hover after the pointer came";
    Shoot("button-hover");
    ExpectAt(8, 25, RGB(70, 110, 190), "hover face");
    ExpectAt(0, 25, RGB(255, 205, 185), "hover outer ring from the default frame colour");

    ASSERT_EQ(0, screen::MouseDown());
    ASSERT_TRUE(screen::PumpUntil([&] { return button.CurrentTile() == kTilePressed; }))
        << "pressed";
    Shoot("button-pressed");
    ExpectAt(8, 25, RGB(70, 110, 190), "pressed face");
    // Pressing swaps the sides: the left edge now has the dark outer ring of the hover colours,
    // where the light one was.
    ExpectAt(0, 25, RGB(220, 145, 125), "pressed outer ring, dark at the top left");

    ASSERT_EQ(0, screen::MouseUp());
    ASSERT_TRUE(screen::PumpUntil([&] { return !host->commands.empty(); }))
        << "the click's command";
    EXPECT_EQ(MAKEWPARAM(kButtonId, BN_CLICKED), host->commands[0]);
    EXPECT_TRUE(fake.posted.empty()) << "a panel button reaches the panel by its command only";

    EnableWindow(button.GetSafeHwnd(), FALSE);
    Shoot("button-disabled");
    ExpectAt(8, 25, RGB(237, 239, 251), "disabled face");
    ExpectAt(0, 25, RGB(184, 192, 237), "disabled frame");
    ExpectAt(1, 25, RGB(184, 192, 237), "disabled frame, second pixel");
}

TEST_F(SkinButtonWindow, ReleaseOutsideCancelsAndComingBackClicks)
{
    Make(160, 50);
    // With this set, a click posts info.Action to the fake host; the test above leaves it unset
    // and gets WM_COMMAND.
    button.SetSendsAction(true);
    ASSERT_EQ(0, screen::MouseMove(X(80), Y(25)));
    ASSERT_TRUE(screen::PumpUntil([&] { return button.IsHover(); }));
    screen::MouseDown();
    screen::MouseMove(X(300), Y(150));
    ASSERT_TRUE(screen::PumpUntil([&] { return !button.IsHover(); }));
    screen::MouseUp();
    // That nothing happens cannot be waited for as an event, so a wrong click gets a set time to
    // show up.
    screen::PumpFor(200);
    EXPECT_TRUE(host->commands.empty());
    EXPECT_TRUE(fake.posted.empty());

    screen::MouseMove(X(80), Y(25));
    ASSERT_TRUE(screen::PumpUntil([&] { return button.IsHover(); }));
    screen::MouseDown();
    screen::MouseMove(X(300), Y(150));
    ASSERT_TRUE(screen::PumpUntil([&] { return !button.IsHover(); }));
    screen::MouseMove(X(70), Y(20));
    // The button must have noticed the pointer's return before the release is sent, as the release
    // is what decides between click and cancel.
    ASSERT_TRUE(screen::PumpUntil([&] { return button.IsHover(); }));
    screen::MouseUp();
    ASSERT_TRUE(screen::PumpUntil([&] { return !fake.posted.empty(); }))
        << "moved back in and released";
    EXPECT_EQ(info.Action, fake.posted[0]);
}

TEST_F(SkinButtonWindow, PressIgnoredWhileAnActionRuns)
{
    Make(160, 50);
    fake.locked = true;
    screen::MouseMove(X(80), Y(25));
    ASSERT_TRUE(screen::PumpUntil([&] { return button.IsHover(); }));
    screen::MouseDown();
    screen::PumpFor(200);
    EXPECT_NE(kTilePressed, button.CurrentTile());
    Shoot("button-locked-press");
    // The hover look stays, with its light ring at the left; a pressed button would show (220,
    // 145, 125) here.
    ExpectAt(0, 25, RGB(255, 205, 185), "no pressed look while an action runs");
    screen::MouseUp();
    screen::PumpFor(200);
    EXPECT_TRUE(host->commands.empty());
}

TEST_F(SkinButtonWindow, KeyBindingPressesAndResetHoverReleases)
{
    // Set before Make, because the key binding is taken from the info when it is handed over.
    info.DefaultKey = kDefaultKeyReturn;
    Make(160, 50);
    EXPECT_EQ(kBindingReturn, button.Look().KeyBinding);
    EXPECT_TRUE(button.KeyDown());
    EXPECT_FALSE(button.KeyDown()) << "already pressed";
    EXPECT_EQ(kTilePressed, button.CurrentTile());
    Shoot("button-key-pressed");
    // The pointer is not over the button, so the dark ring comes from the normal face, (40, 80,
    // 160) minus 70, and not from the frame colour as in a press by mouse.
    ExpectAt(0, 25, RGB(0, 10, 90), "key-pressed outer ring, dark at the top left");
    // SendMessage returns only after the button has handled the message, so no pumping is needed
    // before the checks.
    SendMessageA(button.GetSafeHwnd(), WM_SETUP_RESETHOVER, 0, 0);
    EXPECT_FALSE(button.IsKeyPressed());
    EXPECT_FALSE(button.KeyUp()) << "nothing to release after the reset";
}

TEST_F(SkinButtonWindow, SmallCaptionStillTakesTheSmallestSize)
{
    info.Caption = "OK";
    font.Size = 6;
    Make(50, 20);
    // The preferred size does not follow the 50 x 20 the window was given: a short caption is
    // raised to the minimum.
    SIZE size = button.GetPreferredSize();
    EXPECT_EQ(88, size.cx);
    EXPECT_EQ(21, size.cy);
    // Fitted into less room, the button takes at most that room.
    SIZE fitted = button.FitToSize({60, 18});
    EXPECT_LE(fitted.cx, 60);
    EXPECT_LE(fitted.cy, 18);
}

// Four 40 x 30 tiles side by side, each of its own colour, with a 6 x 6
// transparent corner at the top left.
std::string FourStateStrip(const COLORREF colors[4])
{
    bmptest::BmpSpec spec;
    spec.width = 160;
    spec.height = 30;
    spec.bits = 24;
    // Bitmap rows are padded to a multiple of four bytes; 160 pixels of 3 bytes make 480, which
    // needs no padding.
    uint32_t row = bmptest::RowBytes(spec);
    spec.pixels.assign(row * 30, '\0');
    for (int y = 0; y < 30; ++y) {
        int top = 29 - y;  // rows are stored bottom first
        for (int x = 0; x < 160; ++x) {
            // The remainder repeats the corner in each tile (columns 0 to 5, 40 to 45 and so on),
            // and x / 40 picks the tile's colour.
            COLORREF c = (x % 40 < 6 && top < 6) ? kTransparentColor : colors[x / 40];
            size_t at = static_cast<size_t>(y) * row + x * 3;
            // Bitmaps store a pixel as blue, green, red.
            spec.pixels[at] = static_cast<char>(GetBValue(c));
            spec.pixels[at + 1] = static_cast<char>(GetGValue(c));
            spec.pixels[at + 2] = static_cast<char>(GetRValue(c));
        }
    }
    return bmptest::BmpFile(spec);
}

TEST_F(SkinButtonWindow, FourStatePictureShapesAndShowsEachState)
{
    const COLORREF colors[4] = {RGB(160, 160, 160), RGB(0, 0, 200), RGB(0, 200, 200),
                                RGB(200, 0, 0)};
    testsupport::TempDir dir;
    std::string path = dir.File("BUTTON.BMP");
    ASSERT_TRUE(testsupport::WriteFile(path, FourStateStrip(colors)));
    info.ImageFile = path;
    info.Type = kUISizedButton;
    // The size of one tile: 160 / 4 = 40 wide and 30 high.
    Make(40, 30);
    EXPECT_EQ(kLookFourState, button.Look().Look);
    SIZE size = button.GetPreferredSize();
    EXPECT_EQ(40, size.cx);
    EXPECT_EQ(30, size.cy);

    Shoot("picture-normal");
    ExpectAt(20, 15, colors[kTileNormal], "normal tile");
    ExpectAt(2, 2, kHostColor, "the transparent corner is outside the window");
    screen::MouseMove(X(20), Y(15));
    ASSERT_TRUE(screen::PumpUntil([&] { return button.IsHover(); }));
    Shoot("picture-hover");
    ExpectAt(20, 15, colors[kTileHover], "hover tile");
    // Point (3, 3) lies in the 6 x 6 corner, inside the button's rectangle but outside its shape,
    // so hover has to end there.
    screen::MouseMove(X(3), Y(3));
    ASSERT_TRUE(screen::PumpUntil([&] { return !button.IsHover(); }))
        << "the corner is not the button";
    screen::MouseMove(X(20), Y(15));
    ASSERT_TRUE(screen::PumpUntil([&] { return button.IsHover(); }));
    screen::MouseDown();
    ASSERT_TRUE(screen::PumpUntil([&] { return button.CurrentTile() == kTilePressed; }));
    Shoot("picture-pressed");
    ExpectAt(20, 15, colors[kTilePressed], "pressed tile");
    screen::MouseUp();
    ASSERT_TRUE(screen::PumpUntil([&] { return !host->commands.empty(); }));
    // Comes last, since a disabled window no longer receives mouse input.
    EnableWindow(button.GetSafeHwnd(), FALSE);
    Shoot("picture-disabled");
    ExpectAt(20, 15, colors[kTileDisabled], "disabled tile");
    ExpectAt(2, 2, kHostColor, "disabled corner");
}

TEST_F(SkinButtonWindow, PictureWhoseWidthDoesNotDivideByFourHasNoTiles)
{
    testsupport::TempDir dir;
    bmptest::BmpSpec spec;
    spec.width = 30;
    spec.height = 10;
    std::string path = dir.File("ODD.BMP");
    ASSERT_TRUE(testsupport::WriteFile(path, bmptest::BmpFile(spec)));
    info.ImageFile = path;
    info.Type = kUISizedButton;
    Make(40, 30);
    SIZE size = button.GetPreferredSize();
    // 30 / 4 leaves a remainder of 2, so the picture is not cut into tiles and the button has no
    // size to ask for.
    EXPECT_EQ(0, size.cx);
    EXPECT_EQ(0, size.cy);
}

}  // namespace
