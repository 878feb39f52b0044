/*
 * Checks how a menu list shares its height among its lines, and how its real windows draw, scroll
 * and answer the mouse and the keyboard. The arithmetic is tested on plain numbers; the screen
 * tests build a list description, fill a control from it inside a shared host window and count
 * colours in screen shots. What the control reports ends in a recording host, which also plays the
 * locks. The order matters: create the list, set its host, fill it, let it paint, then shoot or
 * click. The control reads the description again after filling, so the description has to stay
 * alive meanwhile.
 */
#include "ui/menulist.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "controlscreen.h"
#include "schema/specs.h"
#include "schema/uiinfo.h"
#include "system/setupmessages.h"
#include "ui/fonts.h"

namespace {

using ctltest::ColorText;

// Screen shots are searched for these exact colours, so they must differ from one another. kText
// and kHover repeat the colours that CListFixture gives its font; changing one side alone makes
// the counts fail.
const COLORREF kBackground = RGB(40, 60, 90);
const COLORREF kText = RGB(255, 255, 0);
const COLORREF kHover = RGB(0, 255, 255);
const COLORREF kTick = RGB(0, 128, 0);
const COLORREF kBoxFace = RGB(255, 255, 255);
const COLORREF kDisabledFace = RGB(220, 220, 220);

TEST(MenuListGeometry, LinesShareTheList)
{
    struct Row {
        const char* name;
        int height, lines, wanted;
        bool checkBox;
        std::optional<int> lineHeight, lineGap;
        int budget, h, gap, firstY;
    };
    const Row rows[] = {
        {"300 high, 5 lines of 20", 300, 5, 20, false, {}, {}, 58, 20, 40, 1},
        {"a check box makes a line at least 16", 100, 2, 12, true, {}, {}, 48, 16, 34, 1},
        {"crowded lines keep a gap of 2", 50, 5, 20, false, {}, {}, 8, 20, 2, 1},
        {"crowded check-box lines keep a gap of 1", 50, 5, 20, true, {}, {}, 8, 20, 1, 1},
        {"height and gap given: both taken, from y 0", 300, 5, 20, false, 30, 4, 58, 30, 4, 0},
        {"only a height given: ignored", 300, 5, 20, false, 30, {}, 58, 20, 40, 1},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.budget, MenuLineBudget(row.height, row.lines)) << row.name;
        CMenuLineGeometry g = MenuLineGeometryFor(row.height, row.lines, row.wanted, 0, row.checkBox,
                                                  row.lineHeight, row.lineGap);
        EXPECT_EQ(row.h, g.Height) << row.name;
        EXPECT_EQ(row.gap, g.Gap) << row.name;
        EXPECT_EQ(row.firstY, g.FirstY) << row.name;
    }
    CMenuLineGeometry five = MenuLineGeometryFor(300, 5, 20, 0, false, {}, {});
    const int expected[] = {1, 61, 121, 181, 241};
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(expected[k], five.FirstY + k * (five.Height + five.Gap)) << "line " << k;
}

TEST(MenuListGeometry, TextPaddingAndCheckPictures)
{
    // The frames stand on both sides of each step: the padding turns from 0 to 1 at 18, to 3 at
    // 19, to 6 at 21 and to 10 at 25. Keep the two arrays in step, as they are compared by index.
    const int frames[] = {10, 17, 18, 19, 20, 21, 24, 25, 60};
    const int paddings[] = {0, 0, 1, 3, 3, 6, 6, 10, 10};
    for (size_t i = 0; i < sizeof frames / sizeof frames[0]; ++i)
        EXPECT_EQ(paddings[i], TextCellPadding(frames[i])) << "frame " << frames[i];
    // Four pictures in a row: a false first flag adds 2, a true second flag adds 1.
    EXPECT_EQ(0, CheckBoxPictureIndex(true, false));
    EXPECT_EQ(1, CheckBoxPictureIndex(true, true));
    EXPECT_EQ(2, CheckBoxPictureIndex(false, false));
    EXPECT_EQ(3, CheckBoxPictureIndex(false, true));
}

// A panel's menu list as the schema gives it, with the fonts it points to.
struct CListFixture {
    CFontSpec font;
    CMenuList list;

    CListFixture()
    {
        font.Face = "Liberation Sans";
        font.Size = 14;
        font.Style = kFontStyleBold;
        font.TextColor = {255, 255, 0};
        font.HoverColor = {0, 255, 255};
        font.DisabledColor = {128, 128, 128};
    }
    // The list takes over the new line. It holds pointers, so the returned reference stays good
    // when more lines are added, and tests use it to change a line after the control was filled.
    CMenuListLine& AddLine(int panelType, int checked)
    {
        list.Lines.emplace_back(new CMenuListLine(panelType));
        list.Lines.back()->Checked = checked;
        return *list.Lines.back();
    }
    CTextInfo& AddText(CMenuListLine& line, const std::string& text)
    {
        CTextInfo* cell = new CTextInfo();
        cell->Text = text;
        cell->Font = &font;
        line.Cells.emplace_back(cell);
        return *cell;
    }
    // The line takes over the cell, in the same container as plain texts and buttons. The typed
    // reference is returned so that a test can still set fields of the clickable kind, such as
    // DefaultKey.
    CClickableTextInfo& AddClickable(CMenuListLine& line, const std::string& text, ActionID action)
    {
        CClickableTextInfo* cell = new CClickableTextInfo();
        cell->Text = text;
        cell->Font = &font;
        cell->Action = action;
        line.Cells.emplace_back(cell);
        return *cell;
    }
};

// The host window is made once for the suite, while the recorder is a member of the test object
// and so starts empty and unlocked in each test.
class MenuListScreen : public ::testing::Test {
protected:
    static void SetUpTestSuite() { host_ = new screen::CHostWindow(40, 40, 560, 360, kBackground); }
    static void TearDownTestSuite()
    {
        delete host_;
        host_ = nullptr;
    }
    // An ASSERT in a helper leaves the helper and not the test, so after a failed Create the
    // calling test still runs on.
    void Place(CMenuListCtl& list, int x, int y, int width, int height)
    {
        ASSERT_TRUE(list.Create("STATIC", "", WS_CHILD | WS_CLIPCHILDREN, x, y, width, height,
                                host_->Get(), 1000));
        list.SetHost(&recorder_);
    }
    // Shots read the screen itself, so the host has to be in front and painted with all its
    // children first. The pumping lets messages that are still queued arrive before anything is
    // looked at.
    void Settle()
    {
        SetForegroundWindow(host_->Get());
        RedrawWindow(host_->Get(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
        UpdateWindow(host_->Get());
        ctltest::PumpFor(150);
    }

    static screen::CHostWindow* host_;
    ctltest::CRecordingHost recorder_;
};

screen::CHostWindow* MenuListScreen::host_ = nullptr;

TEST_F(MenuListScreen, CheckBoxesShowTheLinesAndClicksGoToTheController)
{
    CListFixture fixture;
    CMenuListLine& checked = fixture.AddLine(kPanelCustomInstall, 1);
    fixture.AddText(checked, "Printer driver");
    CMenuListLine& unchecked = fixture.AddLine(kPanelCustomInstall, 0);
    fixture.AddText(unchecked, "Scanner utility");
    CMenuListLine& hidden = fixture.AddLine(kPanelCustomInstall, 1);
    // Visible and CheckBoxVisible differ: the first leaves the whole line without windows, the
    // second keeps the line and its check-box window but hides the box.
    hidden.Visible = 0;
    fixture.AddText(hidden, "Hidden");
    CMenuListLine& noBox = fixture.AddLine(kPanelCustomInstall, 1);
    noBox.CheckBoxVisible = 0;
    fixture.AddText(noBox, "Always installed");

    CMenuListCtl list;
    Place(list, 20, 20, 500, 200);
    list.Fill(&fixture.list, 77);
    Settle();

    ASSERT_EQ(3u, list.Lines().size()) << "the hidden line gets no window";
    // A line's id is 1000 plus ten times its index in the description, and its check box adds 1:
    // index 3 gives 1030 and 1031, though it is the third window.
    EXPECT_EQ(1000, GetDlgCtrlID(list.Lines()[0]->GetSafeHwnd()));
    EXPECT_EQ(1010, GetDlgCtrlID(list.Lines()[1]->GetSafeHwnd()));
    EXPECT_EQ(1030, GetDlgCtrlID(list.Lines()[2]->GetSafeHwnd())) << "ids count hidden lines";
    EXPECT_EQ(1031, GetDlgCtrlID(list.Lines()[2]->CheckBox()->GetSafeHwnd()));
    EXPECT_FALSE(IsWindowVisible(list.Lines()[2]->CheckBox()->GetSafeHwnd()));
    EXPECT_EQ(4u, list.Records().size()) << "a record for every cell, hidden lines included";

    HWND box0 = list.Lines()[0]->CheckBox()->GetSafeHwnd();
    HWND box1 = list.Lines()[1]->CheckBox()->GetSafeHwnd();
    RECT r0 = ctltest::ScreenRect(box0);
    RECT r1 = ctltest::ScreenRect(box1);
    EXPECT_EQ(16, r0.right - r0.left);
    screen::CShot shot;
    ASSERT_TRUE(shot.Take("menulist-checks"));
    EXPECT_GT(ctltest::Count(shot, r0, kTick), 6) << "checked box shows its tick";
    EXPECT_EQ(0, ctltest::Count(shot, r1, kTick)) << "unchecked box shows none";
    EXPECT_GT(ctltest::Count(shot, r1, kBoxFace), 60) << "unchecked box drawn";
    RECT text0 = ctltest::ScreenRect(list.Lines()[0]->Cells()[0]->GetSafeHwnd());
    EXPECT_GT(ctltest::Count(shot, text0, kText), 10) << "line text drawn in its colour";
    EXPECT_GE(text0.left - r0.left, 16 + 10) << "text starts after the box";
    // The strip lies 2 to 8 pixels right of the box, inside the space of at least 10 before the
    // text, so neither of them can disturb the count.
    EXPECT_EQ(0, ctltest::Count(shot, RECT{r1.right + 2, r1.top, r1.right + 8, r1.bottom}, kBoxFace))
        << "the background shows between box and text";
    EXPECT_GT(ctltest::Count(shot, RECT{r1.right + 2, r1.top, r1.right + 8, r1.bottom}, kBackground), 20);

    // A click posts the line, by panel serial and index; the box waits for
    // the controller's answer.
    POINT c1 = ctltest::Centre(box1);
    // The click is real pointer input and returns 0 when it could be sent. The report is posted,
    // so the test has to pump until it arrives.
    ASSERT_EQ(0, ctltest::Click(c1.x, c1.y));
    ASSERT_TRUE(ctltest::PumpUntil([&] { return !recorder_.checks.empty(); }));
    EXPECT_EQ(77ul, recorder_.checks[0].first);
    EXPECT_EQ(1u, recorder_.checks[0].second);
    EXPECT_FALSE(list.Lines()[1]->CheckBox()->IsChecked()) << "the box does not toggle itself";

    // The controller's group rule answers: line 1 on, line 0 off.
    unchecked.Checked = 1;
    checked.Checked = 0;
    SendMessageA(list.GetSafeHwnd(), WM_SETUP_CHECKCHANGED, 0, 0);
    ctltest::PumpFor(150);
    ASSERT_TRUE(shot.Take("menulist-checks-toggled"));
    EXPECT_EQ(0, ctltest::Count(shot, r0, kTick)) << "line 0 cleared by the controller";
    EXPECT_GT(ctltest::Count(shot, r1, kTick), 6) << "line 1 ticked by the controller";

    // While the check lock is held a click only beeps.
    recorder_.checkLocked = true;
    ASSERT_EQ(0, ctltest::Click(c1.x, c1.y));
    ctltest::PumpFor(150);
    // Still the one report from the first click. The pumping before gives a wrongly posted second
    // one the time to turn up.
    EXPECT_EQ(1u, recorder_.checks.size());
    recorder_.checkLocked = false;
}

TEST_F(MenuListScreen, EasyInstallBoxesAreDisabledAndUncheckedTextsGrey)
{
    CListFixture fixture;
    CMenuListLine& on = fixture.AddLine(kPanelEasyInstall, 1);
    fixture.AddText(on, "Recommended");
    CMenuListLine& off = fixture.AddLine(kPanelEasyInstall, 0);
    // Both boxes are disabled, but the text colour follows the check: the checked line keeps the
    // font's own colour, the unchecked one gets the system's grey.
    fixture.AddText(off, "Optional");
    CMenuListCtl list;
    Place(list, 20, 20, 500, 120);
    list.Fill(&fixture.list, 3);
    Settle();
    ASSERT_EQ(2u, list.Lines().size());
    HWND box = list.Lines()[0]->CheckBox()->GetSafeHwnd();
    EXPECT_FALSE(IsWindowEnabled(box));
    screen::CShot shot;
    ASSERT_TRUE(shot.Take("menulist-easyinstall"));
    RECT boxRect = ctltest::ScreenRect(box);
    EXPECT_GT(ctltest::Count(shot, boxRect, kDisabledFace), 60) << "the disabled picture";
    RECT onText = ctltest::ScreenRect(list.Lines()[0]->Cells()[0]->GetSafeHwnd());
    RECT offText = ctltest::ScreenRect(list.Lines()[1]->Cells()[0]->GetSafeHwnd());
    EXPECT_GT(ctltest::Count(shot, onText, kText), 10);
    EXPECT_EQ(0, ctltest::Count(shot, offText, kText)) << "an unchecked easy-install line is grey";
    EXPECT_GT(ctltest::Count(shot, offText, GetSysColor(COLOR_GRAYTEXT)), 10);
    POINT c = ctltest::Centre(box);
    ASSERT_EQ(0, ctltest::Click(c.x, c.y));
    ctltest::PumpFor(150);
    EXPECT_TRUE(recorder_.checks.empty()) << "a disabled box takes no click";
}

TEST_F(MenuListScreen, ClickableTextHoversAndClicks)
{
    CListFixture fixture;
    CMenuListLine& line = fixture.AddLine(kPanelOrdinary, 1);
    fixture.AddClickable(line, "Read the manual", 0x00012001);
    CMenuListLine& other = fixture.AddLine(kPanelOrdinary, 1);
    fixture.AddText(other, "Plain text");
    CMenuListCtl list;
    Place(list, 20, 20, 500, 120);
    list.Fill(&fixture.list, 5);
    // The pointer waits in the screen's corner, outside the host at 40, 40. Left over the text by
    // an earlier step, it would bring the hover colour into the first shot.
    ctltest::MoveTo(5, 5);
    Settle();
    HWND cell = list.Lines()[0]->Cells()[0]->GetSafeHwnd();
    RECT cellRect = ctltest::ScreenRect(cell);
    screen::CShot shot;
    ASSERT_TRUE(shot.Take("menulist-clickable"));
    EXPECT_GT(ctltest::Count(shot, cellRect, kText), 10) << "normal colour";
    EXPECT_EQ(0, ctltest::Count(shot, cellRect, kHover));

    POINT c = ctltest::Centre(cell);
    ASSERT_EQ(0, ctltest::MoveTo(c.x, c.y));
    // Cells are held by their common base, and IsHover belongs to the text cell. The cast holds
    // because this cell was added as clickable text.
    CMenuListCellCtl* text = static_cast<CMenuListCellCtl*>(list.Lines()[0]->Cells()[0].get());
    ASSERT_TRUE(ctltest::PumpUntil([&] { return text->IsHover(); }));
    // The hover flag can be set before the text is drawn again, so the shot waits a little longer.
    ctltest::PumpFor(100);
    ASSERT_TRUE(shot.Take("menulist-clickable-hover"));
    EXPECT_GT(ctltest::Count(shot, cellRect, kHover), 10) << "hover colour";
    EXPECT_EQ(0, ctltest::Count(shot, cellRect, kText));

    ASSERT_EQ(0, ctltest::Xdotool("click 1"));
    ASSERT_TRUE(ctltest::PumpUntil([&] { return !recorder_.actions.empty(); }));
    EXPECT_EQ(0x00012001u, recorder_.actions[0]);

    // Pressed, moved out, released outside: no action.
    recorder_.actions.clear();
    // Press, move and release go out in one command, so the release comes when the pointer has
    // already left the cell.
    ASSERT_EQ(0, ctltest::Xdotool("mousedown 1 mousemove 5 5 mouseup 1"));
    ctltest::PumpFor(200);
    EXPECT_TRUE(recorder_.actions.empty());
    EXPECT_FALSE(text->IsHover()) << "leaving clears the hover";

    // While an action runs a click does nothing.
    recorder_.dlgLocked = true;
    // The click brings the pointer back onto the text, so the lock is the one thing that can hold
    // the action back.
    ASSERT_EQ(0, ctltest::Click(c.x, c.y));
    ctltest::PumpFor(200);
    recorder_.dlgLocked = false;
    EXPECT_TRUE(recorder_.actions.empty());
    ctltest::MoveTo(5, 5);
}

TEST_F(MenuListScreen, ButtonCellsAndKeyBindings)
{
    CListFixture fixture;
    CMenuListLine& line = fixture.AddLine(kPanelOrdinary, 1);
    CButtonInfo* button = new CButtonInfo();
    button->Caption = "Install";
    button->Action = 0x00010005;
    // A button goes into the line like a text cell, and its Action reaches the recorder unchanged.
    line.Cells.emplace_back(button);
    CMenuListLine& hidden = fixture.AddLine(kPanelOrdinary, 1);
    hidden.Visible = 0;
    CClickableTextInfo& bound = fixture.AddClickable(hidden, "Hidden, bound to Return", 0x00010007);
    bound.DefaultKey = kDefaultKeyReturn;
    CMenuListCtl list;
    Place(list, 20, 20, 500, 120);
    list.Fill(&fixture.list, 9);
    Settle();
    ASSERT_EQ(1u, list.Lines().size());
    HWND buttonWindow = list.Lines()[0]->Cells()[0]->GetSafeHwnd();
    EXPECT_TRUE(IsWindowVisible(buttonWindow));
    POINT c = ctltest::Centre(buttonWindow);
    ASSERT_EQ(0, ctltest::Click(c.x, c.y));
    ASSERT_TRUE(ctltest::PumpUntil([&] { return !recorder_.actions.empty(); }));
    EXPECT_EQ(0x00010005u, recorder_.actions[0]);
    ctltest::MoveTo(5, 5);

    // The hidden line has no window, yet its Return binding runs on key-up.
    recorder_.actions.clear();
    // The messages go straight to TranslateKey without a real key press. The upper two bits in the
    // key-up's LPARAM mark a key that was down and is now released; the 1 is the repeat count.
    MSG down = {host_->Get(), WM_KEYDOWN, VK_RETURN, 1, 0, {0, 0}};
    MSG up = {host_->Get(), WM_KEYUP, VK_RETURN, static_cast<LPARAM>(0xC0000001), 0, {0, 0}};
    // True means that the list took the key. Key-down marks the bound record as pressed, key-up
    // runs its action and clears the mark, so a held key cannot run the action repeatedly.
    EXPECT_TRUE(list.TranslateKey(down));
    EXPECT_TRUE(recorder_.actions.empty()) << "nothing runs on key-down";
    EXPECT_TRUE(list.TranslateKey(up));
    ASSERT_EQ(1u, recorder_.actions.size());
    EXPECT_EQ(0x00010007u, recorder_.actions[0]);
    EXPECT_FALSE(list.TranslateKey(up)) << "a second key-up finds no pressed record";
    // No cell is bound to Escape, so the key is left to others.
    MSG escape = {host_->Get(), WM_KEYDOWN, VK_ESCAPE, 1, 0, {0, 0}};
    EXPECT_FALSE(list.TranslateKey(escape));
}

TEST_F(MenuListScreen, CrowdedLinesShrinkAndScroll)
{
    // Twelve check-box lines in 200 pixels: the texts shrink to the row
    // budget, but a box needs its 16 pixels, so the list scrolls.
    CListFixture fixture;
    fixture.font.Size = 28;
    for (int i = 0; i < 12; ++i)
        fixture.AddText(fixture.AddLine(kPanelCustomInstall, i % 2), "Software " + std::to_string(i));
    CMenuListCtl list;
    Place(list, 20, 20, 400, 200);
    list.Fill(&fixture.list, 1);
    Settle();
    ASSERT_EQ(12u, list.Lines().size());
    HWND hwnd = list.GetSafeHwnd();
    EXPECT_TRUE(GetWindowLongA(hwnd, GWL_STYLE) & WS_VSCROLL);
    EXPECT_GT(list.ContentHeight(), 200);
    for (size_t i = 0; i < list.Lines().size(); ++i) {
        RECT line = ctltest::ScreenRect(list.Lines()[i]->GetSafeHwnd());
        RECT cell = ctltest::ScreenRect(list.Lines()[i]->Cells()[0]->GetSafeHwnd());
        EXPECT_LE(cell.bottom - cell.top, line.bottom - line.top) << "line " << i;
        if (i > 0) {
            RECT previous = ctltest::ScreenRect(list.Lines()[i - 1]->GetSafeHwnd());
            // Equal is allowed: a rectangle's bottom is the first row below it, so touching lines
            // share no pixel.
            EXPECT_LE(previous.bottom, line.top) << "line " << i << " does not overlap";
        }
    }
    CMenuListCellCtl* first = static_cast<CMenuListCellCtl*>(list.Lines()[0]->Cells()[0].get());
    // The font was asked for at 28 points; its pixel height is turned back into points for the
    // comparison.
    EXPECT_LT(PixelsToPoints(first->Font().lfHeight), 28) << "the text shrank";

    RECT client;
    GetClientRect(hwnd, &client);
    RECT listRect = ctltest::ScreenRect(hwnd);
    RECT last = ctltest::ScreenRect(list.Lines().back()->GetSafeHwnd());
    EXPECT_GT(last.bottom, listRect.top + client.bottom) << "the last line starts out of sight";
    screen::CShot shot;
    EXPECT_TRUE(shot.Take("menulist-crowded"));
    // The scroll bar's requests, one line and then to the end.
    SendMessageA(hwnd, WM_VSCROLL, SB_LINEDOWN, 0);
    // The messages are sent, not posted, so the position can be read as soon as the call returns.
    const int step = list.ScrollPosition();
    EXPECT_GT(step, 0);
    SendMessageA(hwnd, WM_VSCROLL, SB_BOTTOM, 0);
    ctltest::PumpFor(150);
    EXPECT_LE(ctltest::ScreenRect(list.Lines().back()->GetSafeHwnd()).bottom, listRect.top + client.bottom)
        << "scrolled to the end, the last line is in sight";
    // The furthest position puts the content's end on the client's lower edge, so it is content
    // height less client height.
    EXPECT_EQ(list.ContentHeight() - client.bottom, list.ScrollPosition());
    EXPECT_TRUE(shot.Take("menulist-crowded-scrolled"));
    ctltest::MoveTo(5, 5);

    // A list whose lines fit has no scroll bar.
    CListFixture few;
    few.AddText(few.AddLine(kPanelCustomInstall, 1), "One");
    // The same control is filled again while scrolled to its end: the new content must take away
    // the scroll bar and bring the position back to 0.
    list.Fill(&few.list, 2);
    EXPECT_FALSE(GetWindowLongA(hwnd, GWL_STYLE) & WS_VSCROLL);
    EXPECT_EQ(0, list.ScrollPosition());
}

}  // namespace
