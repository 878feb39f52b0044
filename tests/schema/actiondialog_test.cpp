/*
 * Checks how a dialog section of a setup script becomes a CActionDialog, or no dialog at all. The
 * fixture writes one script holding sections of four accepted types and two that must be refused,
 * then opens it. Each test goes through a helper that runs a new parser on a section and takes
 * ownership of the result. The tests compare the dialog's fields with the specs and action map of
 * the same open script, so the script has to stay open throughout. The last one checks that
 * parsing leaves the script's read position alone.
 */
#include "schema/actiondialog.h"

#include <gtest/gtest.h>

#include "schema/specs.h"
#include "schematest.h"

namespace {

class ActionDialogTest : public schematest::SchemaFileSetTest {
protected:
    // The file must be on disk before OpenMain reads it. The assertion lets the tests use script
    // without a null check of their own.
    void SetUp() override
    {
        // Section P is there for PositionStays, and the Unknown key in Quit.Dialog must not stop
        // the keys after it from being read.
        Write("SETUP.OIF",
              "[Main]\nDefPanelSection=P\nCurrentDirImage=IMG\n\n[P]\nA=1\n\n"
              "[Strings]\nProduct=Widget\nLicence=LICENCE.TXT\n\n"
              "[FontSpec]\nSmall=,8\n\n[DialogSpec]\nGreen=\"0,96,0\"\n\n"
              "[ButtonSpec]\nStd=Small\n\n"
              "[Quit.Dialog]\n"
              "Type=ask\n"
              "Message=\"Quit %Product%?\\nReally\",Small,\"10,20\"\n"
              "ButtonOK=\"Yes\",Std,DoQuit,,,,RETURN\n"
              "ButtonCancel=No,Std,,\"5,6\",,,ESC\n"
              "IconType=\"1\"\n"
              "Style=\"Green\"\n"
              "DialogSelected=\"%Product%Quit\"\n"
              "Unknown=x\n"
              "\n"
              "[About.Dialog]\n"
              "Type=ABOUT\n"
              "AboutString=\"%Product%\",\"Version 1\\n2\",Small\n"
              "\n"
              "[Licence.Dialog]\n"
              "Type=LA\n"
              "LASpec=\"%Licence%\",Small\n"
              "IconType=6,LOGO.BMP\n"
              "IconType=,\n"
              "\n"
              "[Info.Dialog]\nType=info\nAboutString=Only\n\n"
              "[Warn.Dialog]\nType=WARN\n\n"
              "[NoType.Dialog]\nIconType=1\n");
        script = OpenMain("SETUP.OIF", "");
        ASSERT_NE(script, nullptr);
    }
    // Returns null when the section gives no dialog. The parser gets the address of options, so a
    // test can change an option between two calls and the next call sees it.
    std::unique_ptr<CActionDialog> Parse(const char* section)
    {
        CActionDialogSectionParser parser(&options);
        if (!parser.Parse(*script, section))
            return nullptr;
        return std::unique_ptr<CActionDialog>(parser.Release());
    }
    std::unique_ptr<CInfWalkInfo> script;
};

TEST_F(ActionDialogTest, TypeDecides)
{
    // Type 0 stands for no dialog: Warn has a type that is not accepted, NoType lacks the key and
    // Missing is not in the script. The accepted names are in mixed case on purpose.
    const struct {
        const char* section;
        int type;
    } cases[] = {
        {"Quit.Dialog", kDialogTypeAsk},
        {"About.Dialog", kDialogTypeAbout},
        {"Licence.Dialog", kDialogTypeLicence},
        {"Info.Dialog", kDialogTypeInfo},
        {"Warn.Dialog", 0},
        {"NoType.Dialog", 0},
        {"Missing.Dialog", 0},
    };
    for (const auto& c : cases) {
        std::unique_ptr<CActionDialog> dialog = Parse(c.section);
        EXPECT_EQ(dialog ? dialog->DialogType : 0, c.type) << c.section;
    }
}

TEST_F(ActionDialogTest, Parts)
{
    std::unique_ptr<CActionDialog> quit = Parse("Quit.Dialog");
    ASSERT_NE(quit, nullptr);
    EXPECT_EQ(quit->Type, kUIActionDialog);
    // %Product% is replaced from Strings, and the two characters \n in the script become a real
    // line break.
    EXPECT_EQ(quit->Message.Text, "Quit Widget?\nReally");
    // Addresses are compared here and for the button and dialog specs: the dialog must refer to
    // the object the script itself returns.
    EXPECT_EQ(quit->Message.Font, script->GetFontSpec("Small"));
    // The quotes keep "10,20" together as one field, which is then split into X and Y.
    ASSERT_TRUE(quit->Message.Position.has_value());
    EXPECT_EQ(quit->Message.Position->X, 10);
    EXPECT_EQ(quit->Message.Position->Y, 20);
    ASSERT_NE(quit->ButtonOK, nullptr);
    EXPECT_EQ(quit->ButtonOK->Caption, "Yes");
    EXPECT_EQ(quit->ButtonOK->ButtonSpec, script->GetButtonSpec("Std"));
    // The low 16 bits of an action ID are the number in the file's action map. The key DoQuit is
    // stored there in capitals.
    EXPECT_EQ(script->ActionMap().GetKeyTriple(quit->ButtonOK->Action & 0xFFFF),
              (CActionSectionKey{"DOQUIT", "", ""}));
    EXPECT_EQ(quit->ButtonOK->DefaultKey, kDefaultKeyReturn);
    ASSERT_NE(quit->ButtonCancel, nullptr);
    EXPECT_EQ(quit->ButtonCancel->Caption, "No");
    EXPECT_EQ(quit->ButtonCancel->Action & 0xFFFF, 0u);  // no action: it only closes
    EXPECT_EQ(quit->ButtonCancel->DefaultKey, kDefaultKeyEscape);
    ASSERT_TRUE(quit->ButtonCancel->Position.has_value());
    EXPECT_EQ(quit->ButtonCancel->Position->X, 5);
    EXPECT_EQ(quit->IconType.Icon, 1);
    EXPECT_EQ(quit->Style, script->GetDialogSpec("Green"));
    ASSERT_NE(quit->Style, nullptr);
    EXPECT_EQ(quit->DialogSelected, "WidgetQuit");
    EXPECT_FALSE(quit->AlwaysShow);
    EXPECT_EQ(quit->DefaultButton, 0);
    EXPECT_EQ(quit->LASpec, nullptr);

    std::unique_ptr<CActionDialog> about = Parse("About.Dialog");
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->IconType.Icon, 5);  // the program's icon
    EXPECT_EQ(about->AboutString.Text1, "Widget");
    EXPECT_EQ(about->AboutString.Text2, "Version 1\n2");
    EXPECT_EQ(about->AboutString.Font, script->GetFontSpec("Small"));
    EXPECT_EQ(about->Style, nullptr);
    EXPECT_EQ(about->ButtonOK, nullptr);
    EXPECT_EQ(about->Message.Text, "");

    // A licence file is completed whether or not it exists; the second
    // IconType keeps the first one's values (its fields are empty).
    std::unique_ptr<CActionDialog> licence = Parse("Licence.Dialog");
    ASSERT_NE(licence, nullptr);
    ASSERT_NE(licence->LASpec, nullptr);
    EXPECT_EQ(licence->LASpec->File, InBase("LICENCE.TXT"));
    EXPECT_EQ(licence->LASpec->Font, script->GetFontSpec("Small"));
    EXPECT_EQ(licence->IconType.Icon, 6);
    EXPECT_EQ(licence->IconType.IconFile, InBase("IMG\\LOGO.BMP"));

    // No FontSpec named: no font of its own.
    std::unique_ptr<CActionDialog> info = Parse("Info.Dialog");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->AboutString.Text1, "Only");
    EXPECT_EQ(info->AboutString.Font, nullptr);
    // Without an IconType line the icon stays 0 here, whereas the About dialog above gets 5.
    EXPECT_EQ(info->IconType.Icon, 0);

    // Only the licence dialog is parsed again, and its default button now follows the option.
    options.DefaultLicenceButton = 2;
    EXPECT_EQ(Parse("Licence.Dialog")->DefaultButton, 2);
    // The parser has to cope with null options, at least for a section it refuses.
    EXPECT_EQ(CActionDialogSectionParser(nullptr).Parse(*script, "Warn.Dialog"), FALSE);
}

TEST_F(ActionDialogTest, PositionStays)
{
    // Puts the script on A=1. One successful and one refused parse follow, and field 1 must still
    // be read from that line afterwards.
    ASSERT_TRUE(script->FindKey("P", "A"));
    EXPECT_NE(Parse("Licence.Dialog"), nullptr);
    EXPECT_EQ(Parse("Warn.Dialog"), nullptr);
    std::string field;
    script->GetField(1, field);
    EXPECT_EQ(field, "1");
}

}  // namespace
