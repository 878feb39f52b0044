#include "schema/panellayout.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <string>

#include "resources/resource.h"

namespace {

// Buttons with fixed answers: preferred sizes, and a fitted size that is
// the wanted size clamped to the maximum offered (recorded).
class CFakeButtons : public ILayoutButtons {
public:
    // Read with operator[], so a button without an entry yields a value-initialised size instead
    // of an error. The same goes for wanted.
    std::map<int, CLayoutSize> preferred;
    std::map<int, CLayoutSize> wanted;
    // Gets an entry only for a button that went through FitToSize, so the layout test can walk the
    // map and compare the width each of them was offered.
    std::map<int, CLayoutSize> offered;
    CLayoutSize PreferredSize(int index) override { return preferred[index]; }
    CLayoutSize FitToSize(int index, CLayoutSize max) override
    {
        offered[index] = max;
        // Works on a copy: 400 wanted against a maximum of 235 returns 235, and the map still
        // holds 400.
        CLayoutSize size = wanted[index];
        if (size.Width > max.Width)
            size.Width = max.Width;
        if (size.Height > max.Height)
            size.Height = max.Height;
        return size;
    }
};

// Takes a zero-based index, so Button1 is 0. The panel owns the button; the returned pointer
// serves for setting more fields while the panel lives, and a second call for the same index
// deletes the first button.
CButtonInfo* AddButton(CDialogInfo& panel, int index, int type = kUIButton)
{
    panel.Buttons[index] = std::make_unique<CButtonInfo>();
    panel.Buttons[index]->Type = type;
    return panel.Buttons[index].get();
}

// One string for the whole rectangle, so a failed comparison prints all four numbers of both
// sides.
std::string Describe(const CLayoutRect& r)
{
    return std::to_string(r.Left) + "," + std::to_string(r.Top) + " " + std::to_string(r.Width) +
           "x" + std::to_string(r.Height);
}

// The first button on the line ends at 610 and the next ones follow to its left with gaps of 10;
// their bottoms stand at 460. The button line is 20 above the tallest of them, or 460 when none
// stands there. The expected maximum width is 590, less the sized buttons' widths, less 10 for
// each text button on the line, divided by the number of those text buttons: (590 - 30) / 3 = 186
// and (590 - 100 - 20) / 2 = 235. With no button on the line it is 640.
TEST(PanelLayout, ButtonsStandRightToLeftFrom610)
{
    struct Row {
        const char* name;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*build)(CDialogInfo&, CFakeButtons&);
        int buttonLine;
        int maxTextWidth;
        std::vector<std::string> places;  // Button1.., "-" for missing
    };
    const Row rows[] = {
        {"no buttons", [](CDialogInfo&, CFakeButtons&) {}, 460, 640, {"-", "-", "-", "-", "-"}},
        {"three text buttons of different widths get the widest size",
         [](CDialogInfo& p, CFakeButtons& b) {
             AddButton(p, 0);
             AddButton(p, 1);
             AddButton(p, 2);
             b.wanted[0] = {90, 24};
             b.wanted[1] = {120, 21};
             b.wanted[2] = {88, 30};
         },
         410,
         186,
         {"490,430 120x30", "360,430 120x30", "230,430 120x30", "-", "-"}},
        {"two text buttons and a type-3 button of width 100",
         [](CDialogInfo& p, CFakeButtons& b) {
             AddButton(p, 0);
             AddButton(p, 1);
             AddButton(p, 2, kUISizedButton);
             // Clamped to 235. Text buttons share the widest size, so Button2 becomes 235 wide too
             // although it wants 100.
             b.wanted[0] = {400, 30};
             b.wanted[1] = {100, 30};
             // A sized button keeps its preferred size and takes no part in the shared one. Its 40
             // make it the tallest, so the button line is 460 - 40 - 20 = 400.
             b.preferred[2] = {100, 40};
         },
         400,
         235,
         {"375,430 235x30", "130,430 235x30", "20,420 100x40", "-", "-"}},
        {"an explicit button: its y is its bottom edge",
         [](CDialogInfo& p, CFakeButtons& b) {
             CButtonInfo* one = AddButton(p, 0);
             one->Position = CScriptPoint{100, 400};
             b.wanted[0] = {88, 24};
         },
         460,
         640,
         {"100,376 88x24", "-", "-", "-", "-"}},
        {"an explicit text button shares the size but not the line",
         [](CDialogInfo& p, CFakeButtons& b) {
             AddButton(p, 0);
             CButtonInfo* two = AddButton(p, 1);
             // The size is still shared both ways, giving 150x40, but this button uses no room on
             // the line: the one left there is offered 590 - 10 = 580.
             two->Position = CScriptPoint{20, 300};
             b.wanted[0] = {88, 21};
             b.wanted[1] = {150, 40};
         },
         400,
         580,
         {"460,420 150x40", "20,260 150x40", "-", "-", "-"}},
        {"a gap in the buttons",
         [](CDialogInfo& p, CFakeButtons& b) {
             AddButton(p, 0);
             // Missing buttons leave no hole: Button4 stands right beside Button1, at 522 - 10 -
             // 88 = 424.
             AddButton(p, 3);
             b.wanted[0] = {88, 21};
             b.wanted[3] = {88, 21};
         },
         419,
         285,
         {"522,439 88x21", "-", "-", "424,439 88x21", "-"}},
    };
    for (const Row& row : rows) {
        CDialogInfo panel;
        CFakeButtons buttons;
        row.build(panel, buttons);
        CButtonLayout layout = LayoutPanelButtons(panel, buttons);
        EXPECT_EQ(row.buttonLine, layout.ButtonLine) << row.name;
        EXPECT_EQ(row.maxTextWidth, layout.MaxTextButton.Width) << row.name;
        for (int i = 0; i < kPanelButtonCount; ++i) {
            std::string got = layout.Places[i] ? Describe(*layout.Places[i]) : "-";
            EXPECT_EQ(row.places[i], got) << row.name << ", Button" << i + 1;
        }
        for (const auto& [index, max] : buttons.offered)
            EXPECT_EQ(row.maxTextWidth, max.Width)
                << row.name << ", offered to Button" << index + 1;
    }
}

// A default title starts at 20,20 and may reach down to the button line: 400 - 20 = 380. A default
// message starts 10 below the title's measured height but not above 100: 20 + 100 + 10 = 130,
// while 20 + 40 + 10 = 70 becomes 100. A text with its own position is limited by 640 by 480
// instead, so a title at 40,30 gets 600 by 450.
TEST(PanelLayout, TitleAndMessagePlaces)
{
    struct Row {
        const char* name;
        bool title, titleAt, message, messageAt;
        int buttonLine, titleHeight;
        CTextPlace wantTitle, wantMessage;
    };
    // Describes a text that is shown. For one the panel lacks, the rows expect a default
    // CTextPlace, and its fields are compared as well.
    auto place = [](int x, int y, int w, int h, bool exp) {
        CTextPlace p;
        p.Shown = true;
        p.Explicit = exp;
        p.X = x;
        p.Y = y;
        p.Max = {w, h};
        return p;
    };
    const Row rows[] = {
        {"no buttons: a default title may be 440 high", true, false, false, false, 460, 30,
         place(20, 20, 600, 440, false), CTextPlace()},
        {"a title 40 high ends at 60: the message starts at 100", true, false, true, false, 400, 40,
         place(20, 20, 600, 380, false), place(20, 100, 600, 300, false)},
        {"a title 100 high pushes the message to 130", true, false, true, false, 400, 100,
         place(20, 20, 600, 380, false), place(20, 130, 600, 270, false)},
        {"an explicit title does not move the message", true, true, true, false, 400, 200,
         place(40, 30, 600, 450, true), place(20, 100, 600, 300, false)},
        {"explicit message", false, false, true, true, 400, 0, CTextPlace(),
         place(40, 90, 600, 390, true)},
    };
    for (const Row& row : rows) {
        CDialogInfo panel;
        if (row.title) {
            panel.Title = std::make_unique<CTextInfo>();
            if (row.titleAt)
                panel.Title->Position = CScriptPoint{40, 30};
        }
        if (row.message) {
            panel.Message = std::make_unique<CTextInfo>();
            if (row.messageAt)
                panel.Message->Position = CScriptPoint{40, 90};
        }
        // The title has to be placed first, because MessagePlace takes its place together with the
        // measured height.
        CTextPlace title = TitlePlace(panel, row.buttonLine);
        CTextPlace message = MessagePlace(panel, row.buttonLine, title, row.titleHeight);
        // Both tuples must have the same type, or the braces form no initializer_list.
        for (auto [got, want, what] : {std::make_tuple(title, row.wantTitle, "title"),
                                       std::make_tuple(message, row.wantMessage, "message")}) {
            EXPECT_EQ(want.Shown, got.Shown) << row.name << ", " << what;
            EXPECT_EQ(want.Explicit, got.Explicit) << row.name << ", " << what;
            EXPECT_EQ(want.X, got.X) << row.name << ", " << what;
            EXPECT_EQ(want.Y, got.Y) << row.name << ", " << what;
            EXPECT_EQ(want.Max.Width, got.Max.Width) << row.name << ", " << what;
            EXPECT_EQ(want.Max.Height, got.Max.Height) << row.name << ", " << what;
        }
    }
}

TEST(PanelLayout, DiskSpaceAndMenuListPlaces)
{
    CDialogInfo panel;
    panel.Title = std::make_unique<CTextInfo>();
    panel.Message = std::make_unique<CTextInfo>();
    panel.DiskSpace = std::make_unique<CTextInfo>();
    CTextPlace title = TitlePlace(panel, 460);
    CTextPlace message = MessagePlace(panel, 460, title, 30);
    CTextPlace disk = DiskSpacePlace(panel, 20);
    EXPECT_EQ(600, disk.Max.Width);
    EXPECT_EQ(20, disk.Max.Height);

    // Right-aligned at 620, its bottom at the button line but never below 430.
    CLayoutRect diskRect = DiskSpaceRect(disk, {80, 16}, 460);
    // 620 - 80 = 540 across. A button line of 460 is cut to 430, so the top is 430 - 16 = 414; a
    // line of 400 is used as it is and gives 384.
    EXPECT_EQ("540,414 80x16", Describe(diskRect));
    EXPECT_EQ("540,384 80x16", Describe(DiskSpaceRect(disk, {80, 16}, 400)));

    CLayoutRect titleRect{20, 20, 300, 30};
    CLayoutRect messageRect{20, 100, 500, 60};
    // Top 100 + 60 + 10 = 170, bottom 414 - 10 = 404, hence a height of 234.
    CLayoutRect list =
        MenuListRect(panel, 460, title, titleRect, message, messageRect, disk, diskRect);
    EXPECT_EQ("20,170 600x234", Describe(list));  // message bottom + 10 to disk top - 10

    // Without a message: below the title, at least 100; without a disk
    // space text down to the button line.
    CTextPlace none;
    // The title would allow 20 + 30 + 10 = 60, so the minimum of 100 applies, and 460 - 100 leaves
    // 360.
    CLayoutRect list2 =
        MenuListRect(panel, 460, title, titleRect, none, CLayoutRect(), none, CLayoutRect());
    EXPECT_EQ("20,100 600x360", Describe(list2));
    // A button line of 0 gives no negative height: the list then ends at 419, 319 below its top.
    CLayoutRect list3 =
        MenuListRect(panel, 0, none, CLayoutRect(), none, CLayoutRect(), none, CLayoutRect());
    EXPECT_EQ("20,100 600x319", Describe(list3));

    // The script's rectangle wins.
    panel.MenuList.Frame = CScriptRect{40, 150, 600, 350};
    // The frame holds edges, not a size: 600 - 40 = 560 wide and 350 - 150 = 200 high.
    EXPECT_EQ("40,150 560x200", Describe(MenuListRect(panel, 460, title, titleRect, message,
                                                      messageRect, disk, diskRect)));

    // An explicit disk-space text stands where the script says.
    panel.DiskSpace->Position = CScriptPoint{30, 200};
    // The y of this point is the top of the text, unlike a button's, and neither the right edge at
    // 620 nor the limit of 430 applies.
    CTextPlace placed = DiskSpacePlace(panel, 18);
    EXPECT_EQ("30,200 80x16", Describe(DiskSpaceRect(placed, {80, 16}, 460)));
}

// Positions anywhere in an int: the layout keeps them in the range a window
// position holds, and nothing it computes wraps (the sanitizers stop at a
// wrap) or gives a negative size.
TEST(PanelLayout, PositionsAtTheEndsOfAnIntStayInRange)
{
    struct Row {
        const char* name;
        CScriptPoint at;
        const char* place;  // x,y max width x max height
    };
    const Row texts[] = {
        {"far left and above", {INT_MIN, INT_MIN}, "-32768,-32768 33408x33248"},
        {"far right and below", {INT_MAX, INT_MAX}, "32767,32767 0x0"},
        {"just off the panel", {641, 481}, "641,481 0x0"},
        {"inside", {40, 90}, "40,90 600x390"},
    };
    for (const Row& row : texts) {
        CDialogInfo panel;
        panel.Title = std::make_unique<CTextInfo>();
        panel.Title->Position = row.at;
        panel.InstallingTitlePosition = row.at;
        for (const CTextPlace& got :
             {TitlePlace(panel, 460), InstallingTitlePlace(panel, 16, true, 120, 30)}) {
            std::string place = std::to_string(got.X) + "," + std::to_string(got.Y) + " " +
                                std::to_string(got.Max.Width) + "x" +
                                std::to_string(got.Max.Height);
            EXPECT_EQ(row.place, place) << row.name;
        }
    }

    const struct {
        const char* name;
        CScriptRect frame;
        const char* rect;
    } lists[] = {
        {"a right edge that wraps", {INT_MAX, 0, 1, 0}, "32767,0 0x0"},
        {"edges at both ends", {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, "-32768,-32768 65535x65535"},
        {"edges in the wrong order", {300, 300, 100, 100}, "300,300 0x0"},
    };
    for (const auto& row : lists) {
        CDialogInfo panel;
        panel.MenuList.Frame = row.frame;
        CTextPlace none;
        EXPECT_EQ(row.rect, Describe(MenuListRect(panel, 460, none, CLayoutRect(), none,
                                                  CLayoutRect(), none, CLayoutRect())))
            << row.name;
    }

    // Button1 a text button, Button2 of type 3, both at the same place.
    const struct {
        const char* name;
        CScriptPoint at;
        CLayoutSize size;
        const char* text;
        const char* sized;
    } buttons[] = {
        {"a bottom below an int's start",
         {0, INT_MIN},
         {88, 24},
         "0,-32792 88x24",
         "0,-32792 88x24"},
        {"a left edge past an int's end",
         {INT_MAX, 400},
         {88, 24},
         "32767,376 88x24",
         "32767,376 88x24"},
        {"controls that report a huge size",
         {0, 0},
         {INT_MAX, INT_MAX},
         "0,-480 640x480",
         "0,-32767 32767x32767"},
    };
    for (const auto& row : buttons) {
        CDialogInfo panel;
        AddButton(panel, 0)->Position = row.at;
        AddButton(panel, 1, kUISizedButton)->Position = row.at;
        CFakeButtons sizes;
        sizes.wanted[0] = row.size;
        sizes.preferred[1] = row.size;
        CButtonLayout layout = LayoutPanelButtons(panel, sizes);
        EXPECT_EQ(row.text, Describe(*layout.Places[0])) << row.name;
        EXPECT_EQ(row.sized, Describe(*layout.Places[1])) << row.name;
    }
}

TEST(PanelLayout, InstallingTitlePlace)
{
    CDialogInfo panel;
    CTextPlace place = InstallingTitlePlace(panel, 16, true, 400, 30);
    EXPECT_EQ(50, place.X);
    EXPECT_EQ(150, place.Y);
    EXPECT_EQ(570, place.Max.Width);
    EXPECT_EQ(16, place.Max.Height);
    // A status list starting at 120 leaves the title 10 above it.
    EXPECT_EQ(80, InstallingTitlePlace(panel, 16, true, 120, 30).Y);
    EXPECT_EQ(150, InstallingTitlePlace(panel, 16, false, 120, 30).Y);
    // A status list at 20 leaves no room above it: the title starts at 0.
    EXPECT_EQ(0, InstallingTitlePlace(panel, 16, true, 20, 30).Y);
    panel.InstallingTitlePosition = CScriptPoint{40, 110};
    CTextPlace at = InstallingTitlePlace(panel, 16, true, 120, 30);
    EXPECT_EQ(110, at.Y);
    EXPECT_EQ(600, at.Max.Width);
    EXPECT_EQ(370, at.Max.Height);
}

TEST(PanelLayout, DiskSpaceFigure)
{
    struct Row {
        // A double, since 5000 TB is about 5.4e12 KB and fits no 32-bit int.
        double kilobytes;
        const char* number;
        int unit;
    };
    const Row rows[] = {
        {0, "0", IDS_UNIT_KB},
        {1, "1", IDS_UNIT_KB},
        {1023, "1023", IDS_UNIT_KB},
        {1024, "1", IDS_UNIT_MB},
        {1536, "2", IDS_UNIT_MB},  // 1.5 goes up
        {1400, "1", IDS_UNIT_MB},
        {2.5 * 1024 * 1024, "3", IDS_UNIT_GB},
        {1024.0 * 1024 * 1024, "1", IDS_UNIT_TB},
        {1023.0 * 1024 * 1024 * 1024, "1023", IDS_UNIT_TB},
        // Beyond the last unit the figure grows; no fifth unit is used.
        {1024.0 * 1024 * 1024 * 1024, "1024", IDS_UNIT_TB},
        {5000.0 * 1024 * 1024 * 1024, "5000", IDS_UNIT_TB},
    };
    for (const Row& row : rows) {
        CDiskSpaceText text = FormatDiskSpace(row.kilobytes, IDS_UNIT_KB);
        EXPECT_EQ(row.number, text.Number) << row.kilobytes << " KB";
        EXPECT_EQ(row.unit, text.UnitId) << row.kilobytes << " KB";
    }
    // Each %1 is replaced; a percent sign without the 1 is plain text.
    EXPECT_EQ("Required: 2MB (2MB)", DiskSpaceText("Required: %1 (%1)", "2MB"));
    EXPECT_EQ("100%", DiskSpaceText("100%", "2MB"));
}

TEST(PanelLayout, DiskSpaceCountsCheckedLines)
{
    struct Line {
        int checked, visible, size;
    };
    struct Row {
        const char* name;
        std::vector<Line> lines;
        double kilobytes;
    };
    // Visibility matters for the menu as a whole: one visible checked line is enough for the
    // hidden 300 to count, giving 1500. The last row adds up to 4000000000, above the int limit of
    // 2147483647, so the sum has to be formed in double.
    const Row rows[] = {
        {"checked lines", {{1, 1, 1200}, {1, 1, 800}, {0, 1, 300}}, 2000},
        {"a hidden checked line counts once one is shown", {{1, 1, 1200}, {1, 0, 300}}, 1500},
        {"checked lines all hidden give 0", {{1, 0, 1200}, {1, 0, 300}}, 0},
        {"nothing checked", {{0, 1, 1200}}, 0},
        {"sizes that overflow an int", {{1, 1, 2000000000}, {1, 1, 2000000000}}, 4000000000.0},
    };
    for (const Row& row : rows) {
        CMenuList menu;
        for (const Line& l : row.lines) {
            auto line = std::make_unique<CMenuListLine>(kPanelEasyInstall);
            line->Checked = l.checked;
            line->Visible = l.visible;
            line->Size = l.size;
            menu.Lines.push_back(std::move(line));
        }
        // Exact comparison of doubles works here because whole numbers of this size are
        // represented exactly.
        EXPECT_EQ(row.kilobytes, DiskSpaceKilobytes(menu)) << row.name;
    }
}

}  // namespace
