/*
 * Checks how single script values are turned into action numbers, file paths, texts and specs,
 * using a script opened from a temporary folder. The fixture writes the files, points the walker's
 * base path at them and then opens the script, in that order. Each test passes raw fields to the
 * parsers, which expand %names% from [Strings] and resolve references through the open script.
 */
#include "schema/valueforms.h"

#include <gtest/gtest.h>

#include "script/fakeschema.h"
#include "script/infwalkinfo.h"
#include "script/scripttest.h"

namespace {

using scripttest::SpecText;
using testsupport::TempDir;
using testsupport::WriteFile;

class ScriptValuesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WriteFile(dir.File("SETUP.OIF"),
                  "[Main]\nDefPanelSection=P\nCurrentDirImage=IMG\n\n[P]\nA=1\n\n"
                  "[Strings]\nExtra=EXTRA.OIF\nProg=TOOL.EXE\nPic=LOGO\n"
                  "Lines=\"one\\ntwo\"\n\n"
                  "[FontSpec]\nTitle=x\n");
        WriteFile(dir.File("TOOL.EXE"), "MZ");
        CInfWalkInfo::SetBasePathProvider([this](std::string& value) {
            value = dir.Path();
            return TRUE;
        });
        {
            // Lives only while the script is opened, so each test starts without a schema;
            // SpecReferences depends on that.
            scripttest::FakeSchema opening;
            ASSERT_TRUE(script.OpenInfFile("SETUP.OIF", "", ""));
        }
        // The file number forms the upper half of the action numbers expected below, as in
        // 0x103E9.
        ASSERT_EQ(script.FileID(), 1);
    }
    // The provider belongs to the class, not to script, and captures this fixture, so it must not
    // outlive it.
    void TearDown() override { CInfWalkInfo::SetBasePathProvider(nullptr); }
    std::string InBase(const std::string& name) const { return dir.Path() + "\\" + name; }

    TempDir dir;
    CInfWalkInfo script;
};

TEST_F(ScriptValuesTest, ActionReferences)
{
    // The order matters: new keys are numbered from 0x3E9 upwards, and a repeated key, in whatever
    // case, gets its earlier number back.
    const struct {
        const char* field;
        ActionID id;
        CActionSectionKey key;
    } cases[] = {
        {"Panel2", 0x103E9, {"PANEL2", "", ""}},
        {"Panel2,%Extra%", 0x103EA, {"PANEL2", "", "EXTRA.OIF"}},
        {"Panel2,Extra.oif,ignored", 0x103EA, {"PANEL2", "", "EXTRA.OIF"}},
        {"panel2", 0x103E9, {"PANEL2", "", ""}},
        {"Panel3", 0x103EB, {"PANEL3", "", ""}},
        {"", 0x10000, {}},  // no action: number 0 in the lower half
        {",Extra.oif", 0x10000, {}},
    };
    for (const auto& c : cases) {
        ActionID id = ParseActionReference(script, c.field);
        EXPECT_EQ(id, c.id) << c.field;
        EXPECT_EQ(script.ActionMap().GetKeyTriple(id & 0xFFFF), c.key) << c.field;
    }
}

TEST_F(ScriptValuesTest, FilesAndTexts)
{
    // %Pic% gives LOGO, and CurrentDirImage puts IMG in front. No such file exists, yet the path
    // is built.
    std::string image = "%Pic%.BMP";
    ParseImageFile(script, image);
    EXPECT_EQ(image, InBase("IMG\\LOGO.BMP"));

    std::string program = "\"%Prog%\"";
    EXPECT_TRUE(ParseProgramFile(script, program));
    EXPECT_EQ(program, InBase("TOOL.EXE"));
    // The path is filled in even when the result is false.
    program = "NOTHERE.EXE";
    EXPECT_FALSE(ParseProgramFile(script, program));
    EXPECT_EQ(program, InBase("NOTHERE.EXE"));

    // In these literals \\n is a backslash and an n, which become a line break only with
    // kTextDecodeLineBreaks.
    const struct {
        const char* text;
        unsigned options;
        const char* expected;
    } texts[] = {
        {"\"%Pic%\"", 0, "\"LOGO\""},
        {"\"\"%Pic%\"", kTextStripQuotes, "LOGO"},
        {"a\\nb", 0, "a\\nb"},
        {"a\\nb", kTextDecodeLineBreaks, "a\nb"},
        {"%Lines%", kTextDecodeLineBreaks | kTextStripQuotes, "one\ntwo"},
    };
    for (const auto& c : texts) {
        std::string text = c.text;
        ParseText(script, text, c.options);
        EXPECT_EQ(text, c.expected) << c.text << " options " << c.options;
    }
}

TEST_F(ScriptValuesTest, SpecReferences)
{
    EXPECT_EQ(ParseFontSpecReference(script, "Title"), nullptr);  // no schema installed yet
    // From here on unknown names get a default, except for dialogs.
    scripttest::FakeSchema schema;
    EXPECT_EQ(SpecText(ParseFontSpecReference(script, "title")), "SETUP.OIF:TITLE");
    EXPECT_EQ(SpecText(ParseFontSpecReference(script, "Other")), "default font");
    EXPECT_EQ(SpecText(ParseButtonSpecReference(script, "Other")), "default button");
    EXPECT_EQ(SpecText(ParseScrollBoxAreaSpecReference(script, "")), "default scroll box");
    EXPECT_EQ(ParseDialogSpecReference(script, "Other"), nullptr);
}

}  // namespace
