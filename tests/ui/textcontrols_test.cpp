#include "ui/textcontrols.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "controlscreen.h"
#include "dialogthread.h"
#include "schema/specs.h"
#include "schema/uiinfo.h"
#include "ui/fonts.h"
#include "ui/progressbar.h"
#include "ui/scrollbox.h"

namespace {

using ctltest::ColorText;

// No text or picture here uses this colour, so finding it inside a control means that the host
// shows through.
const COLORREF kBackground = RGB(30, 30, 60);

TEST(InstallStatusRoom, AnchorsAndRoom)
{
    struct Row {
        const char* name;
        bool point;
        int x, y, upper;
        int anchorX, anchorY, top, bottom;
    };
    // With upper 0 the list stands on its anchor, which is then the bottom of the room; with 1 it
    // hangs from the anchor, which is the top. The default room lies between 100 and 410, while a
    // given point may use 20 to 460.
    const Row rows[] = {
        {"default, standing on 410", false, 0, 0, 0, 50, 410, 100, 410},
        {"default, hanging from 200", false, 0, 0, 1, 50, 200, 200, 410},
        {"a point, standing on it", true, 100, 300, 0, 100, 300, 20, 300},
        {"a point, hanging from it", true, 100, 300, 1, 100, 300, 300, 460},
    };
    for (const Row& row : rows) {
        CStatusPosition position;
        // Without a point the position stays unset, which is what selects the default anchor.
        if (row.point)
            position.Position = CScriptPoint{row.x, row.y};
        position.Upper = row.upper;
        CStatusRoom room = StatusRoomFor(position);
        EXPECT_EQ(row.anchorX, room.Anchor.x) << row.name;
        EXPECT_EQ(row.anchorY, room.Anchor.y) << row.name;
        EXPECT_EQ(row.top, room.Top) << row.name;
        EXPECT_EQ(row.bottom, room.Bottom) << row.name;
        // The right edge is 620 in each case: anchor 50 leaves a width of 570, anchor 100 leaves
        // 520.
        EXPECT_EQ(620 - row.anchorX, room.Width) << row.name;
    }
}

// The two texts of an entry differ, so a test can tell which one a control chose. In the states, 2
// is done, 1 installing and 0 waiting.
std::vector<CStatusWindowSoftware> Entries(const std::vector<int>& states)
{
    std::vector<CStatusWindowSoftware> entries(states.size());
    for (size_t i = 0; i < states.size(); ++i) {
        entries[i].State = states[i];
        entries[i].Text1 = "Installing item " + std::to_string(i);
        entries[i].Text2 = "Item " + std::to_string(i);
    }
    return entries;
}

// The result points into the caller's vector: that vector must outlive it and must not grow
// meanwhile, or the pointers dangle.
CStatusEntries View(const std::vector<CStatusWindowSoftware>& entries)
{
    CStatusEntries view;
    for (const CStatusWindowSoftware& entry : entries)
        view.push_back(&entry);
    return view;
}

TEST(ProgressSpan, DonePartAndCurrentSegment)
{
    struct Row {
        const char* name;
        std::vector<int> states;
        std::vector<int> hidden;
        int done, end;
    };
    // The width of 400 is shared equally by the visible entries; the done part covers the finished
    // ones and the segment is the next share. With one of four hidden, three remain, one of them
    // done: 400 / 3 = 133 and 2 * 400 / 3 = 266, rounded down. An empty list gives 0 and 0, with
    // no division by its count.
    const Row rows[] = {
        {"second of four installing", {2, 1, 0, 0}, {}, 100, 200},
        {"none installing: first quarter", {0, 0, 0, 0}, {}, 0, 100},
        {"last installing", {2, 2, 2, 1}, {}, 300, 400},
        {"hidden entries do not count", {2, 2, 1, 0}, {0}, 133, 266},
        {"no entries", {}, {}, 0, 0},
    };
    for (const Row& row : rows) {
        std::vector<CStatusWindowSoftware> entries = Entries(row.states);
        for (int i : row.hidden)
            entries[i].Visible = 0;
        CProgressSpan span = ProgressSpanFor(View(entries), 400);
        EXPECT_EQ(row.done, span.Done) << row.name;
        EXPECT_EQ(row.end, span.SegmentEnd) << row.name;
    }
}

TEST(ScrollBoxText, LineEnds)
{
    EXPECT_EQ("one\r\ntwo\r\nthree", EditLineEnds("one\ntwo\nthree"));
    // A line end that is already complete must not get a second carriage return.
    EXPECT_EQ("kept\r\nas is", EditLineEnds("kept\r\nas is"));
    EXPECT_EQ("\r\n", EditLineEnds("\n"));
    EXPECT_EQ("", EditLineEnds(""));
}

class TextControlsScreen : public ::testing::Test {
protected:
    // Placed at (0, 0) without a border, so a control's position in the host is also its position
    // on the screen.
    static void SetUpTestSuite() { host_ = new screen::CHostWindow(0, 0, 640, 480, kBackground); }
    static void TearDownTestSuite()
    {
        delete host_;
        host_ = nullptr;
    }
    void Settle()
    {
        // This only marks the host and its children as needing paint. UpdateWindow then paints the
        // host at once, and the children get their paint messages while pumping.
        RedrawWindow(host_->Get(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
        UpdateWindow(host_->Get());
        ctltest::PumpFor(150);
    }
    static screen::CHostWindow* host_;
};

screen::CHostWindow* TextControlsScreen::host_ = nullptr;

TEST_F(TextControlsScreen, TitleShrinksUntilItFits)
{
    CFontSpec font;
    font.Face = "Liberation Sans";
    font.Size = 36;
    font.Style = kFontStyleBold;
    font.TextColor = {255, 255, 255};
    CTextInfo title;
    title.Text = "Welcome to the installation of the printer software";
    title.Font = &font;

    // The 10 x 10 size is a placeholder: CreateCtlByTextInfo resizes the window to suit the text
    // and the room it is given.
    CTextCtl single;
    ASSERT_TRUE(
        single.Create("STATIC", "", WS_CHILD | WS_VISIBLE, 20, 20, 10, 10, host_->Get(), 1502));
    // Must come before the text is fitted, since the format decides whether it is measured as one
    // line or wrapped, as the second control's is.
    single.SetDrawFormat(DT_SINGLELINE);
    single.CreateCtlByTextInfo(&title, 300, 40, nullptr, TRUE);
    RECT r;
    GetWindowRect(single.GetSafeHwnd(), &r);
    EXPECT_LE(r.right - r.left, 300) << "single line fits the width";
    EXPECT_LE(r.bottom - r.top, 40);
    // At 36 points the text is far wider than 300 pixels, so only a smaller font can meet the
    // limits above.
    EXPECT_LT(PixelsToPoints(single.Font().lfHeight), 36) << "the font shrank";

    CTextCtl wrapped;
    ASSERT_TRUE(
        wrapped.Create("STATIC", "", WS_CHILD | WS_VISIBLE, 20, 100, 10, 10, host_->Get(), 1500));
    wrapped.CreateCtlByTextInfo(&title, 300, 90, nullptr, TRUE);
    GetWindowRect(wrapped.GetSafeHwnd(), &r);
    EXPECT_EQ(300, r.right - r.left) << "a wrapped text takes the whole width";
    EXPECT_LE(r.bottom - r.top, 90);
    EXPECT_GT(r.bottom - r.top, 40) << "wrapped onto more than one line";

    CTextInfo disk;
    // The fourth argument below takes the place of the whole text, marker included.
    disk.Text = "Space required: %1";
    disk.Font = &font;
    const std::string replaced = "Space required: 2MB";
    CTextCtl diskSpace;
    ASSERT_TRUE(
        diskSpace.Create("STATIC", "", WS_CHILD | WS_VISIBLE, 20, 220, 10, 10, host_->Get(), 1503));
    diskSpace.SetDrawFormat(DT_SINGLELINE);
    diskSpace.CreateCtlByTextInfo(&disk, 600, 40, &replaced, TRUE);
    EXPECT_EQ(replaced, diskSpace.Text());
    Settle();
    screen::CShot shot;
    ASSERT_TRUE(shot.Take("text-title"));
    // Count wants the exact colour, so blended pixels at the edges of letters are left out and the
    // threshold is kept low.
    EXPECT_GT(ctltest::Count(shot, ctltest::ScreenRect(single.GetSafeHwnd()), RGB(255, 255, 255)),
              50);
    EXPECT_GT(ctltest::Count(shot, ctltest::ScreenRect(wrapped.GetSafeHwnd()), RGB(255, 255, 255)),
              100);
    RECT left = ctltest::ScreenRect(single.GetSafeHwnd());
    // The lower left corner is free of letters, so a control that filled its own background would
    // be noticed here.
    EXPECT_EQ(ColorText(kBackground), ColorText(shot.At(left.left, left.bottom - 1)))
        << "the text is see-through";

    diskSpace.CreateCtlByTextInfo(nullptr, 600, 40, nullptr, TRUE);
    EXPECT_FALSE(IsWindowVisible(diskSpace.GetSafeHwnd())) << "no description hides it";
}

TEST_F(TextControlsScreen, StatusListShowsEachState)
{
    CFontSpec waiting, installing, done;
    // The fonts are alike except for colour, so the colour on screen tells which font a line was
    // drawn with.
    for (CFontSpec* f : {&waiting, &installing, &done}) {
        f->Face = "Liberation Sans";
        f->Size = 14;
        f->Style = kFontStyleBold;
    }
    waiting.TextColor = {160, 160, 160};
    installing.TextColor = {255, 255, 0};
    done.TextColor = {0, 255, 0};
    std::vector<CStatusWindowSoftware> entries = Entries({2, 1, 0});
    for (CStatusWindowSoftware& e : entries) {
        e.Font1 = &waiting;
        e.Font2 = &installing;
        e.Font3 = &done;
    }
    CInstallStatusCtl status;
    ASSERT_TRUE(status.Create("STATIC", "", WS_CHILD, 0, 0, 10, 10, host_->Get(), 1504));
    CStatusPosition position;
    // Refresh works out the lines and returns the rectangle they need, but the window is placed
    // and shown by the caller further down.
    RECT needed = status.Refresh(View(entries), position);
    EXPECT_EQ(410, needed.bottom) << "the list stands on y = 410";
    EXPECT_EQ(50, needed.left);
    EXPECT_EQ(620, needed.right);
    ASSERT_EQ(3u, status.Lines().size());
    EXPECT_EQ("Item 0", status.Lines()[0].Text) << "done: second text";
    EXPECT_EQ("Installing item 1", status.Lines()[1].Text) << "installing: first text";
    EXPECT_EQ("Item 2", status.Lines()[2].Text) << "waiting: second text";
    int total = 0;
    for (const CInstallStatusLine& line : status.Lines()) {
        // The default room is 410 - 100 = 310 high. Three lines share it, each less a gap of 5:
        // 103 - 5 = 98 pixels at most.
        EXPECT_LE(line.Height, 310 / 3 - 5);
        total += line.Height;
    }
    // Three lines have two gaps of 5 between them, and none after the last.
    EXPECT_EQ(total + 2 * 5, needed.bottom - needed.top);
    SetWindowPos(status.GetSafeHwnd(), nullptr, needed.left, needed.top, needed.right - needed.left,
                 needed.bottom - needed.top, SWP_NOZORDER | SWP_SHOWWINDOW);
    Settle();
    screen::CShot shot;
    ASSERT_TRUE(shot.Take("status-list"));
    const COLORREF colors[] = {RGB(0, 255, 0), RGB(255, 255, 0), RGB(160, 160, 160)};
    int y = needed.top;
    for (size_t i = 0; i < 3; ++i) {
        const int h = status.Lines()[i].Height;
        RECT band = {needed.left, y, needed.left + 250, y + h};
        EXPECT_GT(ctltest::Count(shot, band, colors[i]), 20)
            << "line " << i << " in its state's colour";
        // Steps over the line and its gap, in the same way as the total above was made up.
        y += h + 5;
    }

    // One more step of the installation: the lines follow.
    entries[1].State = kSoftwareDone;
    // The entries change in place, and the lines keep their old texts until Refresh reads the
    // states again.
    entries[2].State = kSoftwareInstalling;
    status.Refresh(View(entries), position);
    EXPECT_EQ("Item 1", status.Lines()[1].Text);
    EXPECT_EQ("Installing item 2", status.Lines()[2].Text);
}

TEST_F(TextControlsScreen, ProgressBarFillsAndMoves)
{
    std::string back = testsupport::BinPath("bar-back.bmp");
    std::string segment = testsupport::BinPath("bar-segment.bmp");
    std::string done = testsupport::BinPath("bar-done.bmp");
    // The three pictures have different plain colours, so each part of the bar can be counted by
    // itself.
    ASSERT_TRUE(testsupport::WriteFile(back, ctltest::SolidBmp(8, 8, RGB(80, 80, 80))));
    ASSERT_TRUE(testsupport::WriteFile(segment, ctltest::SolidBmp(8, 8, RGB(0, 0, 255))));
    ASSERT_TRUE(testsupport::WriteFile(done, ctltest::SolidBmp(8, 8, RGB(0, 200, 0))));
    CProgressBarInfo info;
    info.BackImage = back;
    info.SegmentImage = segment;
    info.DoneImage = done;
    info.Period = 20;
    std::vector<CStatusWindowSoftware> entries = Entries({2, 1, 0, 0});
    CProgressBarCtl bar;
    ASSERT_TRUE(
        bar.Create("STATIC", "", WS_CHILD | WS_VISIBLE, 100, 300, 400, 16, host_->Get(), 1300));
    bar.SetUp(info, View(entries));
    // One of four entries is done, so the current share of the 400 pixels is 100 to 200, measured
    // from the bar's own left edge.
    EXPECT_EQ(100, bar.Segment().left);
    EXPECT_EQ(200, bar.Segment().right);
    bar.StartTimer();
    ASSERT_TRUE(ctltest::PumpUntil([&] { return bar.Offset() >= 3; }))
        << "the timer moves the segment";
    Settle();
    screen::CShot shot;
    ASSERT_TRUE(shot.Take("progress-bar"));
    // The pictures' clear borders are drawn as they are: sample inside a tile.
    EXPECT_GT(ctltest::Count(shot, RECT{100, 300, 200, 316}, RGB(0, 200, 0)), 300) << "done part";
    // The bar starts at x = 100 on the screen, which puts its segment at 200 to 300. That area has
    // 100 x 16 = 1600 pixels, so asking for 300 leaves room for the borders and for the segment's
    // movement.
    EXPECT_GT(ctltest::Count(shot, RECT{200, 300, 300, 316}, RGB(0, 0, 255)), 300)
        << "current segment";
    EXPECT_GT(ctltest::Count(shot, RECT{300, 300, 500, 316}, RGB(80, 80, 80)), 600) << "background";
    // However far the segment has moved, it must not be drawn beyond its own share.
    EXPECT_EQ(0, ctltest::Count(shot, RECT{300, 300, 500, 316}, RGB(0, 0, 255)));
    bar.StopTimer();

    // The bar of a panel whose list shows no entry has no current segment:
    // the one of the run before is not moved over the new bar.
    std::vector<CStatusWindowSoftware> hidden = Entries({1});
    hidden[0].Visible = 0;
    bar.SetUp(info, View(hidden));
    RECT left = bar.Segment();
    EXPECT_TRUE(IsRectEmpty(&left)) << "a segment left from before at set-up";
    // Gives the bar a segment again, so that the redraw with hidden entries has one to clear.
    bar.SetUp(info, View(entries));
    bar.Redraw(View(hidden));
    left = bar.Segment();
    EXPECT_TRUE(IsRectEmpty(&left)) << "a segment left from before at a redraw";

    // Pictures that are missing or empty leave the buffer as it was, and a
    // zero period still makes a timer that waits.
    CProgressBarInfo broken;
    broken.BackImage = testsupport::BinPath("no-such-bar.bmp");
    broken.SegmentImage = testsupport::BinPath("no-such-segment.bmp");
    broken.Period = 0;
    bar.SetUp(broken, View(entries));
    EXPECT_EQ(static_cast<UINT>(kDefaultProgressPeriod), bar.Period());
    bar.StartTimer();
    ctltest::PumpFor(100);
    // The offset had reached at least 3 earlier in this test, so 0 also shows that it was reset.
    EXPECT_EQ(0, bar.Offset()) << "no segment picture: nothing moves";
    bar.StopTimer();
    DeleteFileA(back.c_str());
    DeleteFileA(segment.c_str());
    DeleteFileA(done.c_str());
}

// A bar nobody can see (its panel hidden, as in silent mode, or
// minimised) does not move: it would use the processor for nothing. Shown
// again, it moves.
TEST_F(TextControlsScreen, ProgressBarRestsWhileNobodySeesIt)
{
    std::string segment = testsupport::BinPath("bar-segment-hidden.bmp");
    ASSERT_TRUE(testsupport::WriteFile(segment, ctltest::SolidBmp(8, 8, RGB(0, 0, 255))));
    CProgressBarInfo info;
    info.SegmentImage = segment;
    info.Period = 10;
    std::vector<CStatusWindowSoftware> entries = Entries({2, 1, 0, 0});
    HWND panel =
        CreateWindowExA(0, "STATIC", "hidden panel", WS_POPUP | WS_CAPTION | WS_MINIMIZEBOX, 0, 0,
                        640, 480, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(nullptr, panel);
    {
        CProgressBarCtl bar;
        ASSERT_TRUE(
            bar.Create("STATIC", "", WS_CHILD | WS_VISIBLE, 100, 300, 400, 16, panel, 1301));
        bar.SetUp(info, View(entries));
        bar.StartTimer();
        ctltest::PumpFor(200);
        EXPECT_EQ(0, bar.Offset()) << "moved in a hidden window";
        EXPECT_FALSE(bar.IsAnimating());

        ShowWindow(panel, SW_SHOWNOACTIVATE);
        bar.Wake();
        EXPECT_TRUE(ctltest::PumpUntil([&] { return bar.Offset() >= 3; })) << "shown, it moves";

        ShowWindow(panel, SW_SHOWMINNOACTIVE);
        EXPECT_TRUE(ctltest::PumpUntil([&] { return !bar.IsAnimating(); }))
            << "minimised, it rests";
        int offset = bar.Offset();
        ctltest::PumpFor(100);
        EXPECT_EQ(offset, bar.Offset());
        bar.StopTimer();
    }
    DestroyWindow(panel);
    DeleteFileA(segment.c_str());
}

TEST_F(TextControlsScreen, ScrollBoxShowsItsLines)
{
    CFontSpec font;
    font.Face = "Liberation Sans";
    font.Size = 10;
    font.TextColor = {0, 0, 128};
    CScrollBoxAreaSpec spec;
    spec.Font = &font;
    spec.BackColor = {255, 255, 200};
    CScrollBoxAreaInfo info;
    // The text has bare line feeds, and the count of three below shows that each of them ended a
    // line; the lines are too short to wrap in 300 pixels.
    info.Text = "First line\nSecond line\nThird line";
    info.Spec = &spec;
    CScrollBoxAreaCtl box;
    ASSERT_TRUE(box.Create("EDIT", "",
                           WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_READONLY, 20, 20,
                           300, 100, host_->Get(), 1100));
    box.Fill(info);
    EXPECT_EQ(3, SendMessageA(box.GetSafeHwnd(), EM_GETLINECOUNT, 0, 0));
    HDC dc = GetDC(box.GetSafeHwnd());
    // Called directly with a device context, in place of the parent's colour message, so the
    // colours it sets can be read back.
    HBRUSH brush = box.OnCtlColor(dc);
    EXPECT_NE(nullptr, brush);
    EXPECT_EQ(ColorText(RGB(0, 0, 128)), ColorText(GetTextColor(dc)));
    EXPECT_EQ(ColorText(RGB(255, 255, 200)), ColorText(GetBkColor(dc)));
    // Released only after the colours are read, because a window's common device context does not
    // keep them.
    ReleaseDC(box.GetSafeHwnd(), dc);
}

}  // namespace
