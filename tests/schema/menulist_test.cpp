/*
 * Checks how a panel's menu lines are read from a script: which lines are kept, what their fields
 * become, and which cells and actions belong to them. One large script holds a group of sections
 * for each test, and the fixture opens it anew before every test. A line can be dropped by its
 * system mask, by the action check or by a folder that does not exist, so most tests compare the
 * kept keys first and then look at single lines by index. The last part covers check items, which
 * have a fixture and scripts of their own.
 */
#include "schema/menulist.h"

#include <gtest/gtest.h>

#include "paneltest.h"
#include "schema/commandoption.h"
#include "schema/systemsections.h"
#include "schematest.h"
#include "script/scripttest.h"

namespace {

using paneltest::Keys;
using paneltest::SpecText;

// Sections are grouped by panel name, so a test can be changed without touching the others. The
// exceptions are [ExistDir] and [ClickableItem], which have no panel in front and serve panels
// that lack an entry of their own.
const char kScript[] =
    "[Main]\nDefPanelSection=Menu\nCurrentDirImage=IMG\n\n"
    "[Strings]\nScr=EXTRA.OIF\nDir=TOOLS\n\n"
    "[FontSpec]\nF=x\n\n[ButtonSpec]\nB=x\n\n"
    "[Menu]\nTitleString=Menu\n\n"
    // An ordinary panel: the action check applies only to clickable items.
    "[Menu.MenuItem]\n"
    "Plain=,Cells,\"1041,Japanese,%Scr%\"\n"
    "Clickable=,Cells\n"
    "NoAppClick=,Cells\n"
    "NoAppPlain=,\n"
    "NoKeyLine\n\n"
    "[Menu.ClickableItem]\nClickable=app.exe\nNoAppClick=missing.exe\n\n"
    "[Menu.Cells]\n"
    "Plain=0,Plain text,F,120,,Next\n"
    "Clickable=1,Click me,,,GoThere,,,RETURN\n\n"
    "[Menu.Next]\nPlain=2,Button,B,80,Press,,BTN.BMP,ESC\n\n"
    // System masks.
    "[Os.MenuItem]\n"
    "Two=\"2,1,1,1\",\n"
    "Six=\"6\"\n"
    "Four=\"4,1,1,1\"\n"
    "Every=,\n"
    "EmptyFlags=\"\",x\n"
    "CheckedZero=\",0\"\n"
    "Bad=\"abc\"\n"
    "Hex=\"0x6\"\n\n"
    // An install panel line with every field.
    "[EasyInstall.MenuItem]\n"
    "Item=\",1,1,1\",First,5,268435459,\"1,2\",A,B\n"
    "GroupOnly=,,,,7\n"
    "NoGroup=,,,,,A,B\n"
    "NoAppItem=,\n"
    "Flags=\",1,0\",,0,0xF0000000\n"
    "Junk=\",x,y,z\",,size,flags,\"a,b\"\n\n"
    "[EasyInstall.First]\nItem=0,Name\n\n"
    // Cell chains: a loop, and one longer than ten sections.
    "[Chain.MenuItem]\nLoop=,First\nLong=,C1\n\n"
    "[Chain.First]\nLoop=0,one,,,,Second\n\n"
    "[Chain.Second]\nLoop=0,two,,,,first\n\n"
    "[Chain.C1]\nLong=0,1,,,,C2\n\n[Chain.C2]\nLong=0,2,,,,C3\n\n[Chain.C3]\nLong=0,3,,,,C4\n\n"
    "[Chain.C4]\nLong=0,4,,,,C5\n\n[Chain.C5]\nLong=0,5,,,,C6\n\n[Chain.C6]\nLong=0,6,,,,C7\n\n"
    "[Chain.C7]\nLong=0,7,,,,C8\n\n[Chain.C8]\nLong=0,8,,,,C9\n\n[Chain.C9]\nLong=0,9,,,,C10\n\n"
    "[Chain.C10]\nLong=0,10,,,,C11\n\n[Chain.C11]\nLong=0,11,,,,C12\n\n[Chain.C12]\nLong=0,12\n\n"
    // Every kind of cell.
    "[Kinds.MenuItem]\nT=,C\nK=,C\nB=,C\nS=,C\nX=,C\nE=,C\n\n"
    "[Kinds.C]\n"
    "T=0,\"Text\\n\",F,\n"
    "K=1,Click,,50,Go,,,return\n"
    "B=2,Btn,B,60,Press,,PIC.BMP,esc\n"
    "S=3,Sized,,,,,,\n"
    "X=9,Nothing\n"
    "E=,Empty\n\n"
    // Folders an item needs.
    "[Dirs.MenuItem]\nHasDir=,\nNoDir=,\nIsFile=,\nSlash=,\nEmptyName=,\nSpecific=,\nNone=,\n\n"
    "[Dirs.ExistDir]\nSpecific=MISSING\n\n"
    "[ExistDir]\nHasDir=%Dir%\nNoDir=NOTHERE\nIsFile=SETUP.OIF\nSlash=TOOLS\\\nEmptyName=\nSpecific=TOOLS\n\n"
    // Every panel type with the same two items.
    "[ClickableItem]\nListed=x\n\n";

// None of these panels has a ClickableItem section of its own, so the shared one listing only
// "Listed" applies to them.
const char* const kPanelsOfEveryType[] = {
    "Other",  "EasyInstall.NoItem",    "CustomInstall",        "DriverInstall", "Install",
    "Finish", "Install.DriverInstall", "Finish.DriverInstall",
};

// Joins the fixed script text with the same two-line MenuItem section for each panel type, so that
// differences between those panels can come only from their type.
class MenuListParserTest : public paneltest::PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        std::string text = kScript;
        for (const char* panel : kPanelsOfEveryType)
            text += std::string("[") + panel + ".MenuItem]\nListed=,\nUnlisted=,\n\n";
        Open(text);
    }
    // Goes through a caller's list, so a panel without a MenuItem section shows up as an empty
    // result here. The parser's return value is not looked at; the test on whether a panel has
    // items calls the parser itself for that.
    CMenuListLines Lines(const std::string& panel, int type, BOOL full = TRUE,
                         const CCommandOptionInfo* options = nullptr)
    {
        CMenuListLines lines;
        CMenuListLineListParser(&lines, options).Parse(&script, panel, type, full);
        return lines;
    }
};

TEST_F(MenuListParserTest, OrdinaryPanelLines)
{
    CMenuListLines lines = Lines("Menu", kPanelOrdinary);
    // Only the clickable items were checked; a line without a key is left out.
    EXPECT_EQ(Keys(lines), "Plain Clickable NoAppPlain");
    // NoAppClick was checked and failed, and so is missing from the keys. NoAppPlain is not a
    // clickable item, so it was kept without a check.
    ASSERT_EQ(checks.size(), 2u);
    EXPECT_EQ(checks[0], "Menu/Clickable type 1");
    EXPECT_EQ(checks[1], "Menu/NoAppClick type 1");

    const CMenuListLine& plain = *lines[0];
    EXPECT_EQ(plain.Type, kUIMenuListLine);
    EXPECT_EQ(plain.ListLineType, kPanelOrdinary);
    EXPECT_EQ(plain.LineNumber, 1041);
    // The third field packs a number and an action, "1041,Japanese,%Scr%", and %Scr% is replaced
    // from [Strings] before the action is registered.
    EXPECT_EQ(ActionKey(plain.LineAction), "JAPANESE//EXTRA.OIF");
    // The item's action: (panel, item) in the top panel's own map, from 2001.
    EXPECT_EQ(plain.Action, (static_cast<ActionID>(script.FileID()) << 16) + 2001);
    EXPECT_EQ(ActionKey(plain.Action), "MENU/PLAIN/");
    EXPECT_EQ(ActionKey(lines[1]->Action), "MENU/CLICKABLE/");
    EXPECT_EQ(lines[1]->LineAction, 0u);
    // Check box groups belong to install panels; an ordinary panel's line has none.
    EXPECT_EQ(plain.CheckboxGroup, nullptr);

    // Its cell chain runs through Menu.Cells into Menu.Next.
    ASSERT_EQ(plain.Cells.size(), 2u);
    EXPECT_EQ(plain.Cells[0]->Type, kUIText);
    // An absent width would show as -1 and so cannot be mistaken for a width of 0.
    EXPECT_EQ(plain.Cells[0]->Width.value_or(-1), 120);
    EXPECT_EQ(plain.Cells[1]->Type, kUIButton);
    EXPECT_EQ(static_cast<CButtonInfo&>(*plain.Cells[1]).Caption, "Button");

    // The same lines without cells and item actions.
    checks.clear();
    // With FALSE the lines are filtered just the same, checks included, but no cells are read and
    // no item actions are registered.
    CMenuListLines brief = Lines("Menu", kPanelOrdinary, FALSE);
    EXPECT_EQ(Keys(brief), "Plain Clickable NoAppPlain");
    EXPECT_EQ(checks.size(), 2u);
    EXPECT_TRUE(brief[0]->Cells.empty());
    EXPECT_EQ(brief[0]->Action, 0u);
    EXPECT_EQ(brief[0]->LineNumber, 1041);
    // Reading the same line again gives the same ID, so an action already registered is found and
    // not added a second time.
    EXPECT_EQ(brief[0]->LineAction, plain.LineAction);
}

// A line is kept when all bits of the system number are in its mask. For number 6, Two fails
// because 2 & 6 is 2, while Hex passes because 0x6 & 6 is 6. By that test alone number 0 would let
// every line through, but lines with a mask are then dropped. Bad has a mask that reads as 0,
// which counts as given and so fits no system.
TEST_F(MenuListParserTest, SystemMasks)
{
    const struct {
        unsigned long osDefinition;
        const char* kept;
    } cases[] = {
        {2, "Two Six Every EmptyFlags CheckedZero Hex"},
        {4, "Six Four Every EmptyFlags CheckedZero Hex"},
        {6, "Six Every EmptyFlags CheckedZero Hex"},  // every bit of 6 must be in the mask
        {0, "Every EmptyFlags CheckedZero"},          // no number: only lines for every system
    };
    for (const auto& c : cases) {
        script.SetOSDefinition(c.osDefinition);
        CMenuListLines lines = Lines("Os", kPanelOrdinary);
        EXPECT_EQ(Keys(lines), c.kept) << "OS definition " << c.osDefinition;
    }
    script.SetOSDefinition(2);
    CMenuListLines lines = Lines("Os", kPanelOrdinary);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0]->Checked, 1);
    EXPECT_EQ(lines[4]->ItemKey, "CheckedZero");
    EXPECT_EQ(lines[4]->Checked, 0);
    // The flags ",0" give only the mask and the checked state; a number left out after them is 1.
    EXPECT_EQ(lines[4]->Visible, 1);
}

// On install panels the fields after the cell section are size, control flags, group numbers and
// the two group actions.
TEST_F(MenuListParserTest, InstallPanelLines)
{
    CMenuListLines lines = Lines("EasyInstall", kPanelEasyInstall);
    // NoAppItem is left out by the action check, which on this panel type covers all lines and not
    // just the clickable ones.
    EXPECT_EQ(Keys(lines), "Item GroupOnly NoGroup Flags Junk");
    const CMenuListLine& item = *lines[0];
    EXPECT_EQ(item.ListLineType, kPanelEasyInstall);
    EXPECT_EQ(item.Size, 5);
    // One number carries two values: 268435459 is 0x10000003, whose top four bits give EntryFlags
    // 1 and whose lower 28 bits give ControlFlag 3. For 0xF0000000 below, that makes 15 and 0.
    EXPECT_EQ(item.ControlFlag, 3u);
    EXPECT_EQ(item.EntryFlags, 1u);
    ASSERT_NE(item.CheckboxGroup, nullptr);
    EXPECT_EQ(item.CheckboxGroup->GroupMask, 1u);
    EXPECT_EQ(item.CheckboxGroup->GroupFlags, 2u);
    EXPECT_EQ(ActionKey(item.CheckboxGroup->CheckAction), "A//");
    EXPECT_EQ(ActionKey(item.CheckboxGroup->UncheckAction), "B//");
    ASSERT_EQ(item.Cells.size(), 1u);
    EXPECT_EQ(static_cast<CTextInfo&>(*item.Cells[0]).Text, "Name");
    EXPECT_EQ(ActionKey(item.Action), "EASYINSTALL/ITEM/");

    // The group field alone decides whether there is a group: 7 without a second number or any
    // actions gives mask 7, flags 0 and no actions.
    ASSERT_NE(lines[1]->CheckboxGroup, nullptr);
    EXPECT_EQ(lines[1]->CheckboxGroup->GroupMask, 7u);
    EXPECT_EQ(lines[1]->CheckboxGroup->GroupFlags, 0u);
    EXPECT_EQ(lines[1]->CheckboxGroup->CheckAction, 0u);
    EXPECT_EQ(lines[2]->CheckboxGroup, nullptr);  // actions without a group are not read
    EXPECT_EQ(lines[3]->ControlFlag, 0u);
    EXPECT_EQ(lines[3]->EntryFlags, 15u);
    EXPECT_EQ(lines[3]->Checked, 1);
    EXPECT_EQ(lines[3]->Visible, 0);
    // Nothing of the last line can be read: its numbers read as 0.
    const CMenuListLine& junk = *lines[4];
    EXPECT_EQ(junk.Checked + junk.Visible + junk.CheckBoxVisible, 0);
    EXPECT_EQ(junk.Size, 0);
    EXPECT_EQ(junk.ControlFlag, 0u);
    EXPECT_EQ(junk.EntryFlags, 0u);
    // The group field "a,b" is not empty, so the group is made even though neither of its numbers
    // can be read.
    ASSERT_NE(junk.CheckboxGroup, nullptr);
    EXPECT_EQ(junk.CheckboxGroup->GroupMask, 0u);
    EXPECT_EQ(junk.CheckboxGroup->GroupFlags, 0u);
    EXPECT_TRUE(junk.Cells.empty());
}

// Runs each panel type twice, with and without NOAPPSCHECK. The checked column counts calls of the
// check, so it tells a line kept without a check from one that was checked and passed. On progress
// and finish panels the lines are dropped without any call.
TEST_F(MenuListParserTest, ActionCheckByPanelType)
{
    CCommandOptionInfo noAppsCheck;
    noAppsCheck.NoAppsCheck = TRUE;
    const struct {
        const char* panel;
        const char* kept;
        size_t checked;
    } cases[] = {
        {"Other", "Listed Unlisted", 1},  // only the item in ClickableItem is checked
        {"EasyInstall.NoItem", "Listed Unlisted", 2},
        {"CustomInstall", "Listed Unlisted", 2},
        {"DriverInstall", "Listed Unlisted", 2},
        {"Install", "", 0},  // no items on progress and finish panels
        {"Finish", "", 0},
        {"Install.DriverInstall", "", 0},
        {"Finish.DriverInstall", "", 0},
    };
    for (const auto& c : cases) {
        // The record of checks grows with every parse, so it is emptied before each one to be
        // counted.
        checks.clear();
        int type = PanelTypeFromSectionName(c.panel);
        EXPECT_EQ(Keys(Lines(c.panel, type)), c.kept) << c.panel;
        EXPECT_EQ(checks.size(), c.checked) << c.panel;
        // NOAPPSCHECK offers every item, unchecked.
        checks.clear();
        EXPECT_EQ(Keys(Lines(c.panel, type, TRUE, &noAppsCheck)), "Listed Unlisted") << c.panel;
        EXPECT_TRUE(checks.empty()) << c.panel;
    }
    // An item without an action is left out; NOAPPSCHECK keeps it.
    EXPECT_EQ(Keys(Lines("Menu", kPanelOrdinary, TRUE, &noAppsCheck)),
              "Plain Clickable NoAppClick NoAppPlain");
}

// Each cell line names the next section in its sixth field, and the same item key is looked up
// there. The walk ends when no section is named, when one comes round again or when the limit is
// reached. First and first count as the same section, so the loop stops after two cells.
TEST_F(MenuListParserTest, CellChains)
{
    CMenuListLines lines = Lines("Chain", kPanelOrdinary);
    ASSERT_EQ(lines.size(), 2u);
    // First -> Second -> first (the same section): two cells.
    ASSERT_EQ(lines[0]->Cells.size(), 2u);
    EXPECT_EQ(static_cast<CTextInfo&>(*lines[0]->Cells[1]).Text, "two");
    // A chain of twelve sections ends after the tenth.
    ASSERT_EQ(lines[1]->Cells.size(), kMaxCellSections);
    // Index 9 is the tenth cell, read from C10; C11 is named there but no longer read.
    EXPECT_EQ(static_cast<CTextInfo&>(*lines[1]->Cells[9]).Text, "10");
}

TEST_F(MenuListParserTest, CellKinds)
{
    CMenuListLines lines = Lines("Kinds", kPanelOrdinary);
    // The table below is matched to the lines by position, so this has to hold before the loop
    // starts.
    ASSERT_EQ(Keys(lines), "T K B S X E");
    // An unknown type such as 9 gives no cell but does not drop the line, while an empty type
    // reads as 0, which is text. The words for the default key are accepted in lower case.
    const struct {
        int type;  // -1: no cell
        const char* text;
        int width;
        int defaultKey;
        const char* action;
    } cases[] = {
        {kUIText, "Text\\n", 0, kDefaultKeyNone,
         ""},  // an empty width is 0; no line-break decoding
        {kUIClickableText, "Click", 50, kDefaultKeyReturn, "GO//"},
        {kUIButton, "Btn", 60, kDefaultKeyEscape, "PRESS//"},
        {kUISizedButton, "Sized", 0, kDefaultKeyNone, ""},
        {-1, "", 0, 0, ""},
        {kUIText, "Empty", 0, kDefaultKeyNone, ""},
    };
    for (size_t i = 0; i < lines.size(); ++i) {
        const auto& c = cases[i];
        const CMenuListLine& line = *lines[i];
        if (c.type < 0) {
            EXPECT_TRUE(line.Cells.empty()) << line.ItemKey;
            continue;
        }
        ASSERT_EQ(line.Cells.size(), 1u) << line.ItemKey;
        const CUIInfo& cell = *line.Cells[0];
        EXPECT_EQ(cell.Type, c.type) << line.ItemKey;
        EXPECT_EQ(cell.Width.value_or(-1), c.width) << line.ItemKey;
        EXPECT_EQ(cell.DefaultKey, c.defaultKey) << line.ItemKey;
        // The type tells which class a cell really is, so it decides the cast; clickable text is
        // also a text, and both button kinds share one class.
        if (c.type == kUIText || c.type == kUIClickableText) {
            const CTextInfo& text = static_cast<const CTextInfo&>(cell);
            EXPECT_EQ(text.Text, c.text) << line.ItemKey;
            if (c.type == kUIClickableText) {
                EXPECT_EQ(ActionKey(static_cast<const CClickableTextInfo&>(cell).Action), c.action);
            }
        } else {
            const CButtonInfo& button = static_cast<const CButtonInfo&>(cell);
            EXPECT_EQ(button.Caption, c.text) << line.ItemKey;
            EXPECT_EQ(ActionKey(button.Action), c.action) << line.ItemKey;
        }
    }
    EXPECT_EQ(SpecText(static_cast<CTextInfo&>(*lines[0]->Cells[0]).Font), "SETUP.OIF:F");
    const CButtonInfo& button = static_cast<CButtonInfo&>(*lines[2]->Cells[0]);
    EXPECT_EQ(SpecText(button.ButtonSpec), "SETUP.OIF:B");
    // Image names are looked up in the folder given by CurrentDirImage in [Main], here IMG below
    // the base folder.
    EXPECT_EQ(button.ImageFile.value_or("(none)"), InBase("IMG\\PIC.BMP"));
    EXPECT_FALSE(button.Position.has_value());
    // An image field left empty stays absent and does not turn into a path to the image folder.
    EXPECT_FALSE(static_cast<CButtonInfo&>(*lines[3]->Cells[0]).ImageFile.has_value());
}

TEST_F(MenuListParserTest, FoldersItemsNeed)
{
    // The folder has to exist before the lines are read, because parsing looks for it on disk.
    scripttest::SubDir tools(dir.Path() + scripttest::SubDir::Sep() + "TOOLS");
    ASSERT_TRUE(tools.Made());
    // The panel's own ExistDir entry wins over the shared one.
    EXPECT_EQ(Keys(Lines("Dirs", kPanelOrdinary)), "HasDir Slash EmptyName None");

    CExistDirParser found;
    // The item key is found without regard to case, and %Dir% has already been replaced by TOOLS
    // in the folder returned.
    ASSERT_TRUE(found.Parse(&script, "Dirs", "hasdir"));
    EXPECT_EQ(found.Target()->Folder, InBase("TOOLS"));
    CExistDirParser none;
    // False means that no folder is demanded, whether the entry is missing or has an empty name.
    // This is why None and EmptyName were both kept above.
    EXPECT_FALSE(none.Parse(&script, "Dirs", "None"));
    EXPECT_FALSE(none.Parse(&script, "Dirs", "EmptyName"));
}

TEST_F(MenuListParserTest, WhetherAPanelHasItems)
{
    // Without a target the list exists only when the MenuItem section does.
    CMenuListLineListParser missing;
    EXPECT_FALSE(missing.Parse(&script, "Welcome", kPanelOrdinary, FALSE));
    CMenuListLineListParser noneLeft;
    // A section whose lines were all dropped still gives a list, an empty one, which differs from
    // the missing section above.
    ASSERT_TRUE(noneLeft.Parse(&script, "Install", kPanelInstall, FALSE));
    EXPECT_TRUE(noneLeft.Target()->empty());
    CMenuListLineListParser some;
    ASSERT_TRUE(some.Parse(&script, "Other", kPanelOrdinary, FALSE));
    EXPECT_EQ(some.Target()->size(), 2u);
    // A null script is refused with false and not followed.
    EXPECT_FALSE(CMenuListLineListParser().Parse(nullptr, "Other", kPanelOrdinary, TRUE));
}

TEST_F(MenuListParserTest, NoPanelOpenRegistersNoItemAction)
{
    // A plain script file without a top panel: menu-item references give 0.
    CInfWalkInfo plain;
    ASSERT_TRUE(plain.OpenInfFile("SETUP.OIF", "", "", &host));
    plain.Panels().Clear();
    CMenuListLines lines;
    CMenuListLineListParser(&lines).Parse(&plain, "Menu", kPanelOrdinary, TRUE);
    // The line itself is read as usual even in full mode; only its reference to a panel item has
    // nothing to be registered with.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0]->Action, 0u);
}

// A folder whose name ends in a double-byte character with trail byte 0x5C:
// that byte is no trailing backslash to remove.
class DoubleByteFolderTest : public paneltest::PanelTest {
protected:
    // As a member it lasts for the whole test, so writing the script, making the folder and
    // parsing all happen under the same code page.
    scripttest::CodePage932 codePage;
};

TEST_F(DoubleByteFolderTest, TrailByteIsNoTrailingBackslash)
{
    if (!codePage.active)
        GTEST_SKIP() << "code page 932 not available";
    const std::string table = "\x95\x5C";
    scripttest::SubDir folder(dir.Path() + scripttest::SubDir::Sep() + table);
    if (!folder.Made())
        GTEST_SKIP() << "no host name for a double-byte folder";
    // Slash ends in two 0x5C bytes: the last is a real backslash and is removed, the one before it
    // belongs to the character and stays. Gone adds an x, so it names a folder that was not made
    // and its line is dropped.
    Open(
        "[Main]\nDefPanelSection=P\n\n[P]\nA=1\n\n"
        "[P.MenuItem]\nKept=,\nSlash=,\nGone=,\n\n"
        "[ExistDir]\nKept=" +
        table + "\nSlash=" + table + "\\\nGone=" + table + "x\n");
    CMenuListLines lines;
    CMenuListLineListParser(&lines).Parse(&script, "P", kPanelOrdinary, TRUE);
    EXPECT_EQ(Keys(lines), "Kept Slash");
}

// Opens a script with an included one under a fixed system identity. The options have to be set
// before OpenMain, because the system number is worked out from them while the script is opened.
class CheckItemsTest : public schematest::SchemaFileSetTest {
protected:
    void SetUp() override
    {
        // Windows 2000 on a PC/AT: the included script's table gives 2.
        options.Platform = 2;
        options.Machine = kMachinePcAt;
        options.OSVersion = COSVersionOption{5, 0, 2195};
        Write(
            "SETUP.OIF",
            "[Main]\nDefPanelSection=P\nInclude=INC.OIF\n\n[P]\nA=1\n\n"
            "[os.definition]\n8=,2\n\n"
            "[Strings]\nSpace=\"disk space\"\n\n"
            "[Welcome.Diag.CheckItem]\n"
            "Admin=,0,CheckAdmin,NoAdmin,\"You need administrator rights.\"\n"
            "Space=\"3\",1,\"CheckSpace,CHECK.OIF\",NoSpace,\"Not enough %Space%.\\nFree some.\"\n"
            "NineX=1,1,CheckResources,NoSpace,x\n"
            "Bare=\n");
        Write("INC.OIF", "[os.definition]\n2=,2,5.0,5.0\n");
        script = OpenMain("SETUP.OIF", "");
        // ASSERT in SetUp keeps the test body from running, so the tests can use the script
        // without testing the pointer again.
        ASSERT_NE(script, nullptr);
        ASSERT_EQ(script->GetOSDefinition(), 2u);
    }
    std::unique_ptr<CInfWalkInfo> script;
};

TEST_F(CheckItemsTest, AdmittedEntriesInOrder)
{
    CCheckItemListParser parser;
    // The section read is Welcome.Diag.CheckItem; the parser adds the last part itself.
    ASSERT_TRUE(parser.Parse(*script, "Welcome.Diag"));
    std::unique_ptr<CCheckItemList> list(parser.Release());
    // A mask admits an entry if it contains the number's bit: 3 & 2 is 2, so Space stays, but 1 &
    // 2 is 0.
    ASSERT_EQ(list->size(), 3u);  // NineX wants bit 1, the number is 2

    const CCheckItem& admin = (*list)[0];
    EXPECT_EQ(admin.Name, "Admin");
    EXPECT_EQ(admin.Group, 0);
    EXPECT_EQ(admin.DiagAction, 0x103E9u);
    EXPECT_EQ(admin.FailAction, 0x103EAu);
    EXPECT_EQ(admin.ResultText, "You need administrator rights.");

    const CCheckItem& space = (*list)[1];
    EXPECT_EQ(space.Name, "Space");
    EXPECT_EQ(space.Group, 1);
    EXPECT_EQ(script->ActionMap().GetKeyTriple(space.DiagAction & 0xFFFF),
              (CActionSectionKey{"CHECKSPACE", "", "CHECK.OIF"}));
    // The text has %Space% replaced from [Strings] and its \n turned into a line break, unlike the
    // cell texts of menu lines, where \n stays as written.
    EXPECT_EQ(space.ResultText, "Not enough disk space.\nFree some.");

    // Every field empty: on every system, no group, no actions.
    const CCheckItem& bare = (*list)[2];
    EXPECT_EQ(bare.Name, "Bare");
    // Only the low word is compared, because it alone says whether an action was given.
    EXPECT_EQ(bare.DiagAction & 0xFFFF, 0u);
    EXPECT_EQ(bare.ResultText, "");
}

TEST_F(CheckItemsTest, OSNumberZeroAdmitsOnlyUnmaskedEntries)
{
    // Windows 98: no entry of either table matches.
    options.Platform = 1;
    options.OSVersion = COSVersionOption{4, 10, 2222};
    std::unique_ptr<CInfWalkInfo> nineX = OpenMain("SETUP.OIF", "");
    ASSERT_NE(nineX, nullptr);
    ASSERT_EQ(nineX->GetOSDefinition(), 0u);
    CCheckItemList list;
    // With a list passed in, the parser adds to that list and the caller keeps it, so a temporary
    // parser is enough.
    ASSERT_TRUE(CCheckItemListParser(&list).Parse(*nineX, "Welcome.Diag"));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].Name, "Admin");
    EXPECT_EQ(list[1].Name, "Bare");
}

TEST_F(CheckItemsTest, NoSectionNoListAndPositionStays)
{
    ASSERT_TRUE(script->FindKey("P", "A"));
    CCheckItemListParser parser;
    EXPECT_FALSE(parser.Parse(*script, "P.Diag"));
    // A missing section makes no list at all, so a caller must look at the return value before
    // using the target.
    EXPECT_EQ(parser.Target(), nullptr);
    CCheckItemListParser again;
    EXPECT_TRUE(again.Parse(*script, "welcome.diag"));
    std::string field;
    script->GetField(1, field);
    EXPECT_EQ(field, "1");
}

// A result text whose trail byte is a backslash before "n" keeps both.
TEST_F(CheckItemsTest, DoubleByteResultText)
{
    scripttest::CodePage932 cp;
    if (!cp.active)
        GTEST_SKIP() << "code page 932 not active";
    Write("DB.OIF",
          "[Main]\nDefPanelSection=P\n\n[P]\nA=1\n\n"
          "[P.Diag.CheckItem]\n\x8C\x9F\x8D\xB8=,,Check,,\"\x95\x5Cn\\n\x95\x5C\"\n");
    std::unique_ptr<CInfWalkInfo> db = OpenMain("DB.OIF", "");
    ASSERT_NE(db, nullptr);
    CCheckItemList list;
    ASSERT_TRUE(CCheckItemListParser(&list).Parse(*db, "P.Diag"));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].Name, "\x8C\x9F\x8D\xB8");
    // The first 0x5C is the second half of a character, so the n after it is a plain letter. The
    // backslash and n that follow stand alone and become the line break.
    EXPECT_EQ(list[0].ResultText, "\x95\x5Cn\n\x95\x5C");
}

}  // namespace
