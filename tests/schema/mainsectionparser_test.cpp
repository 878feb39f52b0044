#include "schema/systemsections.h"

#include <gtest/gtest.h>

#include "schematest.h"

namespace {

class MainSectionTest : public schematest::SchemaFileSetTest {};

TEST_F(MainSectionTest, EveryKey)
{
    Write("SETUP.OIF",
          "[Main]\n"
          "DirImage=%Pics%\n"
          "CurrentDirImage=HERE\n"
          "InstallationFlag=%Flag%\n"
          "FirstEasyOnly=yes\n"
          "DefPanelSection=%NotSubstituted%\n"
          "DefPanelSection=Welcome\n"
          "WindowCaption=\"%Product% Setup\"\n"
          "Menubar=\"About %Product%...\",\"About,%Extra%\"\n"
          "ExecuteFirst=Start\n"
          "Include=INC.OIF\n"
          "Unknown=ignored\n"
          "WindowCaption=\n"
          "\n"
          "[Welcome]\nA=1\n\n"
          "[Strings]\nPics=IMAGES\nFlag=MYFLAG\nProduct=Main\nExtra=EXTRA.OIF\n");
    Write("SETUPRES.OIF", "[Strings]\nProduct=Widget\n");
    std::unique_ptr<CInfWalkInfo> script = OpenMain();
    ASSERT_NE(script, nullptr);
    const CMain& main = script->Main();
    EXPECT_EQ(main.DirImage, InBase("IMAGES"));
    EXPECT_EQ(main.CurrentDirImage, InBase("HERE"));
    EXPECT_EQ(main.InstallationFlag, "MYFLAG");
    EXPECT_TRUE(main.FirstEasyOnly);
    EXPECT_EQ(main.DefPanelSection, "Welcome");  // the later one wins
    // The resource script's Strings win; an empty later value is not given.
    EXPECT_EQ(main.WindowCaption, "Widget Setup");
    ASSERT_NE(main.Menubar, nullptr);
    EXPECT_EQ(main.Menubar->Caption, "About Widget...");
    EXPECT_EQ(main.Menubar->Action, 0x103E9u);  // the first file action of FileID 1
    EXPECT_EQ(script->ActionMap().GetKeyTriple(main.Menubar->Action & 0xFFFF),
              (CActionSectionKey{"ABOUT", "", "EXTRA.OIF"}));
    EXPECT_EQ(main.ExecuteFirst, 0x103EAu);
    EXPECT_EQ(script->ActionMap().GetKeyTriple(main.ExecuteFirst & 0xFFFF),
              (CActionSectionKey{"START", "", ""}));
}

TEST_F(MainSectionTest, DefaultsAndParserAlone)
{
    Write("SETUP.OIF",
          "[Main]\nDefPanelSection=P\nFirstEasyOnly=maybe\nMenubar=\nExecuteFirst=\",,\"\n\n"
          "[P]\nA=1\n\n[Other]\nKey=value\n\n[Empty]\n");
    std::unique_ptr<CInfWalkInfo> script = OpenMain("SETUP.OIF", "");
    ASSERT_NE(script, nullptr);
    const CMain& main = script->Main();
    EXPECT_FALSE(main.FirstEasyOnly);
    EXPECT_EQ(main.Menubar, nullptr);  // no value, no menu bar
    EXPECT_EQ(main.ExecuteFirst & 0xFFFF, 0u);
    EXPECT_EQ(main.DirImage, "");
    EXPECT_EQ(main.WindowCaption, "");

    // The walker's position is the same afterwards; no [Main], no record.
    ASSERT_TRUE(script->FindKey("Other", "Key"));
    CMainSectionParser parser;
    EXPECT_TRUE(parser.Parse(*script));
    std::unique_ptr<CMain> made(parser.Release());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->DefPanelSection, "P");
    std::string field;
    script->GetField(1, field);
    EXPECT_EQ(field, "value");

    Write("NOMAIN.OIF", "[P]\nA=1\n");
    std::unique_ptr<CInfWalkInfo> noMain = OpenMain("NOMAIN.OIF", "");
    EXPECT_EQ(noMain, nullptr);  // a main script needs [Main]

    // A Menubar line with only an action still makes a menu bar.
    ASSERT_TRUE(script->FindKey("Other", "Key"));
    CMenubarParser menubar;
    EXPECT_TRUE(menubar.Parse(*script));
    std::unique_ptr<CMenubar> bar(menubar.Release());
    EXPECT_EQ(bar->Caption, "value");
    EXPECT_EQ(bar->Action & 0xFFFF, 0u);
}

// A caption whose trail bytes are a backslash and "|" stays as written.
TEST_F(MainSectionTest, DoubleByteCaptions)
{
    scripttest::CodePage932 cp;
    if (!cp.active)
        GTEST_SKIP() << "code page 932 not active";
    const std::string hyoji = "\x95\x5C\x8E\xA6";  // two characters, the first ends in 0x5C
    Write("SETUP.OIF", "[Main]\nDefPanelSection=P\nWindowCaption=" + hyoji + "%Name%\n" +
                           "Menubar=\"" + hyoji + "\\n\",About\n\n[P]\nA=1\n\n[Strings]\nName=\x83\x7C\n");
    std::unique_ptr<CInfWalkInfo> script = OpenMain("SETUP.OIF", "");
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(script->Main().WindowCaption, hyoji + "\x83\x7C");
    ASSERT_NE(script->Main().Menubar, nullptr);
    EXPECT_EQ(script->Main().Menubar->Caption, hyoji + "\\n");  // no line breaks here
}

}  // namespace
