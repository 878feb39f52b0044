/*
 * Checks how a panel's section in a setup script becomes a CDialogInfo. The fixture joins the
 * string constants below into one script, opens it with a resource script beside it, and each test
 * parses a section that is complete, malformed, repeated or missing. A parser either fills a
 * target passed to it or makes its own, which is looked at through Target or taken over with
 * Release. Further tests cover the progress bar's period, the save-point words and double-byte
 * text.
 */
#include "schema/panelparsers.h"

#include <gtest/gtest.h>

#include "paneltest.h"
#include "script/scripttest.h"

namespace {

using paneltest::SpecText;

// Makes the names Title, Small, Std and Box known. A name that is not listed, such as NoSuchFont
// in [Bad], ends as the default font.
const char kSpecs[] =
    "[FontSpec]\nTitle=x\nSmall=x\n\n"
    "[ButtonSpec]\nStd=x\n\n"
    "[ScrollBoxAreaSpec]\nBox=x\n\n";

// Product is defined in kResource too, with another value, so the expected texts show which script
// wins. Pic is defined only here and still resolves, to BACK.
const char kMain[] =
    "[Main]\nDefPanelSection=Welcome\nCurrentDirImage=IMG\n\n"
    "[Strings]\nProduct=\"Main Product\"\nPic=BACK\n\n";

// Every panel key with a well-formed value.
const char kWelcome[] =
    "[Welcome]\n"
    "TitleString=\"%Product% Setup\\nline two\",Title,\"10,20\"\n"
    "Message=Hello,,\n"
    "ScreenImage=%Pic%.BMP\n"
    "AddImage=A.BMP,\"1,2\",B.BMP,,C.BMP\n"
    "ScreenColor=\"255,128,0\"\n"
    "Button1=&Next,Std,Next,\"500,440\",NEXT.BMP,3,RETURN\n"
    "Button2=Cancel,,,,,,esc\n"
    "MenuList=\"20,100,300,200\",LIST.BMP,1,24,4\n"
    "DiskSpace=Space,Small,\"30,400\"\n"
    "StatusPosition=\"40,50\",upper\n"
    "InstallingTitlePosition=\"60,70\"\n"
    "SavePoint=Step3\n"
    "ScrollBoxArea=\"Read\\nme\",Box,\"5,6,100,50\"\n"
    "MovieArea=ANIM.AVI,\"7,8\"\n"
    "ProgressBar=P1.BMP,P2.BMP,P3.BMP,\"10,10,200,20\",50\n"
    "TEXTAREA1=First,Small,\"0,0,100,20\",RIGHT,FREE\n"
    "TextArea2=Second,,\"0,30,100,20\",center\n"
    "TEXTAREA=ignored\n"
    "options=/NOSW\n"
    "Unknown=ignored\n\n"
    "[Welcome.MenuItem]\n"
    "Item1=,Cells\n\n"
    "[Welcome.Cells]\n"
    "Item1=0,%Product%\n\n";

// Every key with a value that cannot be read: the panel is still read; an
// empty field keeps its default, a malformed one reads as the value forms
// say (numbers without digits 0, points and rectangles with the wrong
// number of parts all zero, ScreenColor black once the key is there).
const char kMalformed[] =
    "[Bad]\n"
    "TitleString=,NoSuchFont,\"1\"\n"
    "Message=\n"
    "ScreenImage=\n"
    "AddImage=\n"
    "ScreenColor=255,255,255\n"
    "Button1=,,,\"x\",,abc,enter\n"
    "MenuList=\"1,2\",,yes,tall,wide\n"
    "DiskSpace=,,\"1,2,3\"\n"
    "StatusPosition=\"1,2,3\",LOWER\n"
    "InstallingTitlePosition=here\n"
    "SavePoint=\n"
    "ScrollBoxArea=,,\"1,2\"\n"
    "MovieArea=,\"1\"\n"
    "ProgressBar=,,,\"1,2,3\",fast\n"
    "TEXTAREA1=,,\"1\",LEFTISH,NOTFREE\n\n"
    "[Bad.MenuItem]\n"
    "Item1=\",yes,no,maybe\",\n\n";

// Keys given twice.
const char kTwice[] =
    "[Twice]\n"
    "TitleString=First\n"
    "TitleString=Second\n"
    "MenuList=\"1,2,3,4\",A.BMP,0,10,2\n"
    "MenuList=,,,30\n"
    "StatusPosition=\"1,2\",UPPER\n"
    "StatusPosition=,\n"
    "StatusPosition=\"5,6\"\n"
    "Button1=One,,GoOne,\"1,1\"\n"
    "Button1=Two\n"
    "TEXTAREA1=a\n"
    "TEXTAREA1=b\n"
    "SavePoint=Step\n"
    "SavePoint=yes\n"
    "ProgressBar=a.bmp,b.bmp,c.bmp,\"10,10,200,20\"\n"
    "ProgressBar=,,,,0\n\n";

const char kResource[] = "[Strings]\nProduct=\"Res Product\"\n";

// Opens the joined script anew for each test, so a test may move the walker or open another text
// without disturbing the next one.
class DialogInfoParserTest : public paneltest::PanelTest {
protected:
    // Overriding SetUp replaces the base version, so it has to be called here, before Open. The
    // constants are joined without a separator and rely on their own closing newlines to keep the
    // next section header at the start of a line.
    void SetUp() override
    {
        PanelTest::SetUp();
        Open(std::string(kMain) + kSpecs + kWelcome + kMalformed + kTwice, kResource);
    }
    // Pictures are expected in the folder that CurrentDirImage names in kMain.
    std::string Image(const std::string& name) const { return InBase("IMG\\" + name); }
};

// Parsing [Welcome] also reads its menu lines from [Welcome.MenuItem] and their cells from
// [Welcome.Cells]. Pointers and optionals are checked with ASSERT before use, because a failed
// EXPECT would carry on and dereference them.
TEST_F(DialogInfoParserTest, ReadsEveryPanelKey)
{
    CDialogInfo info;
    ASSERT_TRUE(CDialogInfoSectionParser(&info).Parse(&script, "Welcome"));
    EXPECT_EQ(info.Type, kUIDialog);
    EXPECT_EQ(info.PanelType, kPanelOrdinary);

    // The script text has a backslash followed by an n between Setup and line two; in a title this
    // pair becomes a line break.
    ASSERT_NE(info.Title, nullptr);
    // The resource script's Strings win over the main script's.
    EXPECT_EQ(info.Title->Text, "Res Product Setup\nline two");
    EXPECT_EQ(SpecText(info.Title->Font), "SETUP.OIF:TITLE");
    ASSERT_TRUE(info.Title->Position.has_value());
    EXPECT_EQ(info.Title->Position->X, 10);
    EXPECT_EQ(info.Title->Position->Y, 20);
    ASSERT_NE(info.Message, nullptr);
    EXPECT_EQ(info.Message->Text, "Hello");
    EXPECT_EQ(SpecText(info.Message->Font), "default font");
    EXPECT_FALSE(info.Message->Position.has_value());

    EXPECT_EQ(info.ScreenImage.value_or("(none)"), Image("BACK.BMP"));
    ASSERT_NE(info.AddImages, nullptr);
    // The fields go in pairs of file and position. The empty fourth field leaves B.BMP without a
    // position, and C.BMP counts although its pair is cut short by the end of the line.
    ASSERT_EQ(info.AddImages->Images.size(), 3u);
    EXPECT_EQ(info.AddImages->Images[0].File, Image("A.BMP"));
    ASSERT_TRUE(info.AddImages->Images[0].Position.has_value());
    EXPECT_EQ(info.AddImages->Images[0].Position->Y, 2);
    EXPECT_EQ(info.AddImages->Images[1].File, Image("B.BMP"));
    EXPECT_FALSE(info.AddImages->Images[1].Position.has_value());
    EXPECT_EQ(info.AddImages->Images[2].File, Image("C.BMP"));
    ASSERT_TRUE(info.ScreenColor.has_value());
    EXPECT_EQ(info.ScreenColor->Red, 255);
    EXPECT_EQ(info.ScreenColor->Green, 128);
    EXPECT_EQ(info.ScreenColor->Blue, 0);

    ASSERT_NE(info.Buttons[0], nullptr);
    const CButtonInfo& next = *info.Buttons[0];
    EXPECT_EQ(next.Caption, "&Next");
    EXPECT_EQ(SpecText(next.ButtonSpec), "SETUP.OIF:STD");
    // The reference is written as Next in the script and comes back in upper case, with the other
    // two parts of the key empty.
    EXPECT_EQ(ActionKey(next.Action), "NEXT//");
    ASSERT_TRUE(next.Position.has_value());
    EXPECT_EQ(next.Position->X, 500);
    EXPECT_EQ(next.ImageFile.value_or("(none)"), Image("NEXT.BMP"));
    EXPECT_EQ(next.Type, kUISizedButton);
    EXPECT_EQ(next.DefaultKey, kDefaultKeyReturn);
    ASSERT_NE(info.Buttons[1], nullptr);
    const CButtonInfo& cancel = *info.Buttons[1];
    EXPECT_EQ(SpecText(cancel.ButtonSpec), "default button");
    // The upper 16 bits of an action hold the ID of its file, so they are masked off before the
    // number is compared.
    EXPECT_EQ(cancel.Action & 0xFFFF, 0u);  // no reference: number 0
    EXPECT_EQ(cancel.Type, kUIButton);
    EXPECT_EQ(cancel.DefaultKey, kDefaultKeyEscape);
    EXPECT_FALSE(cancel.Position.has_value());
    EXPECT_FALSE(cancel.ImageFile.has_value());
    EXPECT_EQ(info.Buttons[2], nullptr);

    const CMenuList& list = info.MenuList;
    ASSERT_TRUE(list.Frame.has_value());
    // Rectangles are written as x, y, width and height but stored as edges: 20 + 300 = 320 and 100
    // + 200 = 300. The same holds for the scroll box, 5 + 100 = 105, and the progress bar, 10 + 20
    // = 30.
    EXPECT_EQ(list.Frame->Right, 320);
    EXPECT_EQ(list.Frame->Bottom, 300);
    EXPECT_EQ(list.BackgroundImage.value_or("(none)"), Image("LIST.BMP"));
    EXPECT_EQ(list.Visible, 1);
    EXPECT_EQ(list.LineHeight.value_or(-1), 24);
    EXPECT_EQ(list.LineGap.value_or(-1), 4);
    ASSERT_EQ(list.Lines.size(), 1u);
    ASSERT_EQ(list.Lines[0]->Cells.size(), 1u);
    // The cast is unchecked and valid because the cell's entry starts with 0, a text. Changing
    // that number in [Welcome.Cells] means changing the cast as well.
    EXPECT_EQ(static_cast<CTextInfo&>(*list.Lines[0]->Cells[0]).Text, "Res Product");
    // The line names no action of its own, so its key is made of the panel and the line's key, not
    // of the cells' section.
    EXPECT_EQ(ActionKey(list.Lines[0]->Action), "WELCOME/ITEM1/");

    ASSERT_NE(info.DiskSpace, nullptr);
    EXPECT_EQ(SpecText(info.DiskSpace->Font), "SETUP.OIF:SMALL");
    ASSERT_TRUE(info.StatusPosition.Position.has_value());
    EXPECT_EQ(info.StatusPosition.Position->X, 40);
    EXPECT_EQ(info.StatusPosition.Upper, 1);
    ASSERT_TRUE(info.InstallingTitlePosition.has_value());
    EXPECT_EQ(info.InstallingTitlePosition->Y, 70);
    EXPECT_EQ(info.SavePoint, kSavePointNamed);
    EXPECT_EQ(info.SavePointName, "Step3");

    ASSERT_NE(info.ScrollBoxArea, nullptr);
    EXPECT_EQ(info.ScrollBoxArea->Type, kUIScrollBoxArea);
    EXPECT_EQ(info.ScrollBoxArea->Text, "Read\nme");
    EXPECT_EQ(SpecText(info.ScrollBoxArea->Spec), "SETUP.OIF:BOX");
    EXPECT_EQ(info.ScrollBoxArea->Rect.Right, 105);
    ASSERT_NE(info.MovieArea, nullptr);
    EXPECT_EQ(info.MovieArea->Type, kUIScrollBoxArea);
    EXPECT_EQ(info.MovieArea->File,
              InBase("ANIM.AVI"));  // from the setup base, not the image folder
    EXPECT_EQ(info.MovieArea->Position.X, 7);
    ASSERT_NE(info.ProgressBar, nullptr);
    EXPECT_EQ(info.ProgressBar->Type, kUIProgressBar);
    EXPECT_EQ(info.ProgressBar->BackImage, Image("P1.BMP"));
    EXPECT_EQ(info.ProgressBar->SegmentImage, Image("P2.BMP"));
    EXPECT_EQ(info.ProgressBar->DoneImage, Image("P3.BMP"));
    EXPECT_EQ(info.ProgressBar->Rect.Bottom, 30);
    EXPECT_EQ(info.ProgressBar->Period, 50);

    // TEXTAREA1 and TextArea2 in the order written; the bare TEXTAREA adds nothing.
    ASSERT_EQ(info.TextAreas.size(), 2u);
    EXPECT_EQ(info.TextAreas[0]->Type, kUITextArea);
    EXPECT_EQ(info.TextAreas[0]->Text, "First");
    EXPECT_EQ(SpecText(info.TextAreas[0]->Font), "SETUP.OIF:SMALL");
    EXPECT_EQ(info.TextAreas[0]->Rect.Right, 100);
    EXPECT_EQ(info.TextAreas[0]->Align, kAlignRight);
    EXPECT_EQ(info.TextAreas[0]->Free, 1);
    EXPECT_EQ(info.TextAreas[1]->Text, "Second");
    EXPECT_EQ(info.TextAreas[1]->Align, kAlignCenter);
    EXPECT_EQ(info.TextAreas[1]->Free, 0);
}

// A position that was given but read as (0,0).
bool AtOrigin(const std::optional<CScriptPoint>& point)
{
    // An absent point fails here instead of being dereferenced, which keeps a malformed position
    // apart from one that was not given.
    return point.has_value() && point->X == 0 && point->Y == 0;
}

// Parse returns true although hardly a field is readable. What to watch is the difference between
// an empty field, which leaves an optional without a value, and an unreadable one, which sets it
// to zero.
TEST_F(DialogInfoParserTest, MalformedValuesNeverStopThePanel)
{
    CDialogInfo info;
    ASSERT_TRUE(CDialogInfoSectionParser(&info).Parse(&script, "Bad"));
    ASSERT_NE(info.Title, nullptr);
    EXPECT_EQ(info.Title->Text, "");
    EXPECT_EQ(SpecText(info.Title->Font), "default font");
    EXPECT_TRUE(AtOrigin(info.Title->Position));  // "1" is no point
    ASSERT_NE(info.Message, nullptr);
    EXPECT_EQ(info.Message->Text, "");
    EXPECT_FALSE(info.Message->Position.has_value());  // not given
    EXPECT_FALSE(info.ScreenImage.has_value());
    ASSERT_NE(info.AddImages, nullptr);
    EXPECT_TRUE(info.AddImages->Images.empty());
    // The value has no quotes, so its commas split it into separate fields and the first one holds
    // a single number instead of three.
    ASSERT_TRUE(info.ScreenColor.has_value());
    EXPECT_EQ(info.ScreenColor->Red, 0);  // "255" alone is no colour

    ASSERT_NE(info.Buttons[0], nullptr);
    // Compare Button2 of [Welcome], where the type field is empty: that one keeps kUIButton.
    EXPECT_EQ(info.Buttons[0]->Type, 0);  // "abc" reads as 0
    // The word enter is not among the key names; RETURN and esc in [Welcome] are.
    EXPECT_EQ(info.Buttons[0]->DefaultKey, kDefaultKeyNone);
    EXPECT_TRUE(AtOrigin(info.Buttons[0]->Position));
    EXPECT_FALSE(info.Buttons[0]->ImageFile.has_value());

    ASSERT_TRUE(info.MenuList.Frame.has_value());
    EXPECT_EQ(info.MenuList.Frame->Right, 0);
    EXPECT_FALSE(info.MenuList.BackgroundImage.has_value());
    // The word yes has no digits and therefore hides the list, whose initial value is 1.
    EXPECT_EQ(info.MenuList.Visible, 0);
    // An optional equals 0 only if it holds a value, so these two lines also show that the fields
    // were set and not left empty.
    EXPECT_EQ(info.MenuList.LineHeight, 0);
    EXPECT_EQ(info.MenuList.LineGap, 0);
    ASSERT_NE(info.DiskSpace, nullptr);
    EXPECT_TRUE(AtOrigin(info.DiskSpace->Position));
    EXPECT_TRUE(AtOrigin(info.StatusPosition.Position));
    EXPECT_EQ(info.StatusPosition.Upper, 0);
    EXPECT_TRUE(AtOrigin(info.InstallingTitlePosition));
    EXPECT_EQ(info.SavePoint, kSavePointNo);
    EXPECT_EQ(info.SavePointName, "");

    ASSERT_NE(info.ScrollBoxArea, nullptr);
    EXPECT_EQ(info.ScrollBoxArea->Rect.Right, 0);
    EXPECT_EQ(SpecText(info.ScrollBoxArea->Spec), "default scroll box");
    ASSERT_NE(info.MovieArea, nullptr);
    EXPECT_EQ(info.MovieArea->File, "");
    EXPECT_EQ(info.MovieArea->Position.X, 0);
    ASSERT_NE(info.ProgressBar, nullptr);
    EXPECT_EQ(info.ProgressBar->BackImage, "");
    EXPECT_EQ(info.ProgressBar->Rect.Right, 0);
    EXPECT_EQ(info.ProgressBar->Period, 0);  // "fast" reads as 0
    ASSERT_EQ(info.TextAreas.size(), 1u);
    EXPECT_EQ(info.TextAreas[0]->Rect.Right, 0);
    EXPECT_EQ(info.TextAreas[0]->Align, kAlignLeft);
    EXPECT_EQ(info.TextAreas[0]->Free, 0);

    // Flags that are no numbers read as 0: the line is kept, hidden.
    ASSERT_EQ(info.MenuList.Lines.size(), 1u);
    const CMenuListLine& line = *info.MenuList.Lines[0];
    // The quotes make the flags one field; yes, no and maybe stand for the three values checked
    // here.
    EXPECT_EQ(line.Checked, 0);
    EXPECT_EQ(line.Visible, 0);
    EXPECT_EQ(line.CheckBoxVisible, 0);
    EXPECT_TRUE(line.Cells.empty());
}

TEST_F(DialogInfoParserTest, KeyGivenTwice)
{
    CDialogInfo info;
    ASSERT_TRUE(CDialogInfoSectionParser(&info).Parse(&script, "Twice"));
    ASSERT_NE(info.Title, nullptr);
    EXPECT_EQ(info.Title->Text, "Second");
    // MenuList and StatusPosition change only what the later entry gives.
    ASSERT_TRUE(info.MenuList.Frame.has_value());
    // From the first entry, 1 + 3 = 4: the second one leaves the rectangle empty and so does not
    // touch it.
    EXPECT_EQ(info.MenuList.Frame->Right, 4);
    EXPECT_EQ(info.MenuList.BackgroundImage.value_or("(none)"), Image("A.BMP"));
    EXPECT_EQ(info.MenuList.Visible, 0);
    // The second entry gives just its fourth field, so 10 becomes 30 while the gap of 2 stays.
    EXPECT_EQ(info.MenuList.LineHeight.value_or(-1), 30);
    EXPECT_EQ(info.MenuList.LineGap.value_or(-1), 2);
    ASSERT_TRUE(info.StatusPosition.Position.has_value());
    // Three entries work together here: UPPER comes from the first, the lone comma of the second
    // changes nothing, and the third moves the position from 1,2 to 5,6.
    EXPECT_EQ(info.StatusPosition.Position->X, 5);
    EXPECT_EQ(info.StatusPosition.Upper, 1);
    // Other keys: the later entry is a new description.
    ASSERT_NE(info.Buttons[0], nullptr);
    EXPECT_EQ(info.Buttons[0]->Caption, "Two");
    // GoOne and the point 1,1 belonged to the first Button1 and are gone with it.
    EXPECT_EQ(info.Buttons[0]->Action & 0xFFFF, 0u);
    EXPECT_FALSE(info.Buttons[0]->Position.has_value());
    // Text areas are appended, not stored by their number, so TEXTAREA1 given twice makes two of
    // them.
    ASSERT_EQ(info.TextAreas.size(), 2u);
    EXPECT_EQ(info.TextAreas[0]->Text, "a");
    EXPECT_EQ(info.TextAreas[1]->Text, "b");
    EXPECT_EQ(info.SavePoint, kSavePointYes);
    // The earlier name Step must not survive the change to yes.
    EXPECT_EQ(info.SavePointName, "");
    // A zero period is kept as written: what it means is the control's.
    ASSERT_NE(info.ProgressBar, nullptr);
    EXPECT_EQ(info.ProgressBar->Period, 0);
    EXPECT_EQ(info.ProgressBar->BackImage, "");
}

TEST_F(DialogInfoParserTest, MissingSectionLeavesTheInitialState)
{
    CDialogInfo info(kPanelEasyInstall);
    // A missing section is reported by the return value alone; the target keeps what its
    // constructor set, including a visible menu list.
    EXPECT_FALSE(CDialogInfoSectionParser(&info).Parse(&script, "Nowhere"));
    EXPECT_EQ(info.PanelType, kPanelEasyInstall);
    EXPECT_EQ(info.Title, nullptr);
    EXPECT_EQ(info.MenuList.Visible, 1);
    EXPECT_TRUE(info.MenuList.Lines.empty());
    EXPECT_FALSE(CDialogInfoSectionParser(&info).Parse(nullptr, "Welcome"));

    // Without a target one is made only for a section with entries, typed
    // by its name.
    CDialogInfoSectionParser none;
    EXPECT_FALSE(none.Parse(&script, "Nowhere"));
    EXPECT_EQ(none.Target(), nullptr);
    CDialogInfoSectionParser made;
    ASSERT_TRUE(made.Parse(&script, "Twice"));
    // Release hands the panel to the caller, who has to delete it; the unique_ptr does so here.
    std::unique_ptr<CDialogInfo> taken(made.Release());
    EXPECT_EQ(taken->PanelType, kPanelOrdinary);
    EXPECT_EQ(taken->Title->Text, "Second");
}

// The script has one current key, and parsing a panel moves through several sections. Callers may
// be in the middle of reading a key, so the parser has to restore it: field 1 must still be the
// value of Pic, not something from [Welcome].
TEST_F(DialogInfoParserTest, WalkerPositionIsKept)
{
    ASSERT_TRUE(script.FindKey("Strings", "Pic"));
    CDialogInfo info;
    CDialogInfoSectionParser(&info).Parse(&script, "Welcome");
    std::string value;
    ASSERT_TRUE(script.GetField(1, value));
    EXPECT_EQ(value, "BACK");
}

TEST_F(DialogInfoParserTest, ProgressBarPeriod)
{
    const struct {
        const char* line;
        int period;
    } cases[] = {
        {"a.bmp,b.bmp,c.bmp,\"10,10,200,20\"", kDefaultProgressPeriod},
        {"a.bmp,b.bmp,c.bmp,\"10,10,200,20\",50", 50},
        {",,,,0x10", 16},
        {",,,,fast", 0},  // no digits: reads as 0
        {",,,,0", 0},     // written as 0: kept for the control to judge
    };
    std::string text = "[Bars]\n";
    // Gives the rows the keys Bar0, Bar1 and so on, so that FindKey can move to one of them and
    // the field parser reads the key it stands on.
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
        text += "Bar" + std::to_string(i) + "=" + cases[i].line + "\n";
    ASSERT_TRUE(script.OpenFromMemory(text, FALSE));
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
        ASSERT_TRUE(script.FindKey("Bars", ("Bar" + std::to_string(i)).c_str()));
        // A new parser for each row, so no period can be left over from the row before. A missing
        // fifth field gives the default, whereas a written 0 stays 0, and 0x10 is read as
        // hexadecimal.
        CProgressBarInfoParser parser;
        ASSERT_TRUE(parser.Parse(&script));
        EXPECT_EQ(parser.Target()->Period, cases[i].period) << cases[i].line;
    }
}

// The words no, yes and clear count in upper or lower case but only as the whole value: Yes2 is a
// name.
TEST(SavePoint, Modes)
{
    const struct {
        const char* value;
        int mode;
        const char* name;
    } cases[] = {
        {"", kSavePointNo, ""},
        {"No", kSavePointNo, ""},
        {"no", kSavePointNo, ""},
        {"yes", kSavePointYes, ""},
        {"CLEAR", kSavePointClear, ""},
        {"Step3", kSavePointNamed, "Step3"},
        {"Yes2", kSavePointNamed, "Yes2"},
    };
    for (const auto& c : cases) {
        // Starts with old text, so the rows that expect an empty name show that ParseSavePoint
        // clears it.
        std::string name = "stale";
        EXPECT_EQ(ParseSavePoint(c.value, name), c.mode) << '"' << c.value << '"';
        EXPECT_EQ(name, c.name) << '"' << c.value << '"';
    }
}

// Double-byte text under code page 932: 0x5C trail bytes are no
// backslashes, so "\x83\x5Cn" is a character and an "n", not a line break.
class DoubleBytePanelTest : public paneltest::PanelTest {
protected:
    // As a member it lasts as long as the fixture object of one test, so it covers the opening of
    // the script as well as the parsing.
    scripttest::CodePage932 codePage;
};

TEST_F(DoubleBytePanelTest, TitlesAndMenuLines)
{
    if (!codePage.active)
        GTEST_SKIP() << "code page 932 not available";
    const std::string soft =
        "\x83\x5C\x83\x74\x83\x67";        // three characters, the first with trail byte 0x5C
    const std::string table = "\x95\x5C";  // one character, trail byte 0x5C
    // The character ending in 0x5C is placed where reading byte by byte would see a backslash: at
    // the end of Button1's value, just before the equals sign of three keys, and in a string that
    // comes from the resource script.
    Open(
        "[Main]\nDefPanelSection=DB\n\n"
        "[DB]\n"
        "TitleString=\"" +
            soft +
            "n\\n%Name%\"\n"
            "Button1=" +
            table +
            "\n\n"
            "[DB.MenuItem]\n" +
            table +
            "=\",0\",Cell\n\n"
            "[DB.Cell]\n" +
            table + "=0,\"" + soft +
            "\\n\",,,,Next\n\n"
            "[DB.Next]\n" +
            table + "=2,%Name%\n",
        "[Strings]\nName=" + table + "\n");
    CDialogInfo info;
    ASSERT_TRUE(CDialogInfoSectionParser(&info).Parse(&script, "DB"));
    ASSERT_NE(info.Title, nullptr);
    EXPECT_EQ(info.Title->Text, soft + "n\n" + table);
    ASSERT_NE(info.Buttons[0], nullptr);
    EXPECT_EQ(info.Buttons[0]->Caption, table);
    ASSERT_EQ(info.MenuList.Lines.size(), 1u);
    const CMenuListLine& line = *info.MenuList.Lines[0];
    EXPECT_EQ(line.ItemKey, table);
    EXPECT_EQ(line.Checked, 0);
    // The first cell's entry ends with Next, which leads on to [DB.Next]; the second cell is read
    // there under the same key as the line.
    ASSERT_EQ(line.Cells.size(), 2u);
    EXPECT_EQ(static_cast<CTextInfo&>(*line.Cells[0]).Text,
              soft + "\\n");  // cells keep backslash-n
    // This cell's entry starts with 2, a button, which is what the unchecked cast relies on.
    EXPECT_EQ(static_cast<CButtonInfo&>(*line.Cells[1]).Caption, table);
    EXPECT_EQ(ActionKey(line.Action), "DB/" + table + "/");
}

}  // namespace
