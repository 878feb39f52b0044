/*
 * Checks the readers that turn the text of a script field into numbers, colours, points,
 * rectangles, versions, keywords and clean text, and into references to actions, files and specs.
 * The readers of plain text come first and need no script; malformed text gives them zeros or a
 * default instead of an error. The later ones run on the script that ScriptValuesTest opens,
 * because they replace %...% names from its [Strings], number actions in its map or ask the host's
 * schema.
 */
#include "schema/valueforms.h"

#include <gtest/gtest.h>

#include "script/fakeschema.h"
#include "script/infwalkinfo.h"
#include "script/scripttest.h"
#include "script/testhost.h"

namespace {

TEST(ValueForms, Numbers)
{
    // Works as strtoul does with 32 bits: a minus sign wraps, so "-2" is 4294967296 - 2, and a
    // number too large gives the highest value.
    const struct {
        const char* text;
        unsigned long value;
    } cases[] = {
        {"16", 16},
        {"0x10", 16},
        {"0X10", 16},
        {"0xff", 255},
        {"1x10", 1},  // "0x" selects base 16 only at the start
        {"abc", 0},
        {"", 0},
        {"0x", 0},
        {"0xg", 0},
        {"12abc", 12},  // as far as it goes
        {" 42", 42},
        {" 0x10", 0},  // a blank first: base 10, which stops at "x"
        {"+7", 7},
        {"-1", 4294967295ul},
        {"-2", 4294967294ul},
        {"-0", 0},
        {"4294967295", 4294967295ul},
        {"4294967296", 4294967295ul},  // clamped
        {"99999999999999999999999", 4294967295ul},
        {"-4294967296", 4294967295ul},  // clamped before the sign
        {"0xFFFFFFFF", 4294967295ul},
        {"0x100000000", 4294967295ul},
        {"-0x10", 0},  // base 10: "-0" then "x"
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseNumber(c.text), c.value) << '"' << c.text << '"';
    EXPECT_EQ(ParseSignedNumber("-1"), -1);
    // Read as unsigned first, then taken as signed: bit 31 becomes the sign and 2147483648 turns
    // into the lowest value.
    EXPECT_EQ(ParseSignedNumber("2147483648"), -2147483647L - 1);
    EXPECT_EQ(ParseSignedNumber("77"), 77);
}

TEST(ValueForms, ColoursPointsAndRectangles)
{
    // Exactly three pieces are needed, otherwise the colour is black; an empty or unreadable piece
    // is just 0. Channels are cut to 16 bits, so 65537 - 65536 = 1, and are not limited to 255.
    const struct {
        const char* text;
        unsigned short r, g, b;
    } colours[] = {
        {"1,2,3", 1, 2, 3},      {"255,255,255", 255, 255, 255},
        {"0x80,0,0", 128, 0, 0}, {"255,255", 0, 0, 0},
        {"1,2,3,4", 0, 0, 0},    {"", 0, 0, 0},
        {"a,b,c", 0, 0, 0},      {"1,,3", 1, 0, 3},
        {"65537,0,0", 1, 0, 0},
    };
    for (const auto& c : colours) {
        CScriptColor colour = ParseColor(c.text);
        EXPECT_EQ(colour.Red, c.r) << c.text;
        EXPECT_EQ(colour.Green, c.g) << c.text;
        EXPECT_EQ(colour.Blue, c.b) << c.text;
    }

    const struct {
        const char* text;
        int x, y;
    } points[] = {{"10,20", 10, 20}, {"-5,0x10", -5, 16}, {"1", 0, 0}, {"1,2,3", 0, 0}, {"", 0, 0}};
    for (const auto& c : points) {
        CScriptPoint point = ParsePoint(c.text);
        EXPECT_EQ(point.X, c.x) << c.text;
        EXPECT_EQ(point.Y, c.y) << c.text;
    }

    // The last two numbers are width and height, while the result holds edges: 10 + 100 = 110 and
    // 20 + 50 = 70. A negative height is added as it is, 5 - 5 = 0.
    const struct {
        const char* text;
        int left, top, right, bottom;
    } rects[] = {
        {"10,20,100,50", 10, 20, 110, 70}, {"0,0,640,480", 0, 0, 640, 480},
        {"-10,5,20,-5", -10, 5, 10, 0},    {"1,2,3", 0, 0, 0, 0},
        {"1,2,3,4,5", 0, 0, 0, 0},
    };
    for (const auto& c : rects) {
        CScriptRect rect = ParseRect(c.text);
        EXPECT_EQ(rect.Left, c.left) << c.text;
        EXPECT_EQ(rect.Top, c.top) << c.text;
        EXPECT_EQ(rect.Right, c.right) << c.text;
        EXPECT_EQ(rect.Bottom, c.bottom) << c.text;
    }
}

TEST(ValueForms, DottedVersions)
{
    const unsigned long kMax = 4294967295ul;
    // Parts missing at the end take defaultPart, but an empty part between dots is 0: "5..1" with
    // default 9 gives 5, 0, 1. A minimum is read with 0 and a maximum with the highest value, so
    // "5.1" can mean from 5.1.0 or up to any 5.1 build. A fourth part is dropped.
    const struct {
        const char* text;
        unsigned long defaultPart, major, minor, build;
    } cases[] = {
        {"5.0.2195", 0, 5, 0, 2195}, {"5.1", 0, 5, 1, 0}, {"5.1", kMax, 5, 1, kMax},
        {"4", kMax, 4, kMax, kMax},  {"", 7, 7, 7, 7},    {"1.2.3.4", 0, 1, 2, 3},
        {"5..1", 9, 5, 0, 1},
    };
    for (const auto& c : cases) {
        CDottedVersion v = ParseDottedVersion(c.text, c.defaultPart);
        EXPECT_EQ(v.Major, c.major) << c.text;
        EXPECT_EQ(v.Minor, c.minor) << c.text;
        EXPECT_EQ(v.Build, c.build) << c.text;
    }
}

TEST(ValueForms, KeywordsAndLists)
{
    EXPECT_TRUE(ParseYesFlag("Yes"));
    EXPECT_TRUE(ParseYesFlag("YES"));
    EXPECT_TRUE(ParseYesFlag("yes"));
    EXPECT_FALSE(ParseYesFlag("Y"));
    EXPECT_FALSE(ParseYesFlag("Yess"));
    EXPECT_FALSE(ParseYesFlag(""));
    EXPECT_EQ(ParseKeyCode("RETURN"), kKeyCodeReturn);
    EXPECT_EQ(ParseKeyCode("return"), kKeyCodeReturn);
    EXPECT_EQ(ParseKeyCode("Esc"), kKeyCodeEscape);
    // An unknown key name is no error; it gives the same code as an empty one.
    EXPECT_EQ(ParseKeyCode("ENTER"), kKeyCodeNone);
    EXPECT_EQ(ParseKeyCode(""), kKeyCodeNone);

    EXPECT_EQ(SplitCommaList("a,,b"), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(SplitCommaList("a,"), (std::vector<std::string>{"a", ""}));
    // Empty text has no pieces, not one empty piece, while a trailing comma does add one.
    EXPECT_TRUE(SplitCommaList("").empty());
}

TEST(ValueForms, QuotesAndLineBreaks)
{
    // Whole runs of quotes go from both ends, and a quote inside the text stays.
    const struct {
        const char* in;
        const char* out;
    } quotes[] = {{"\"abc\"", "abc"}, {"\"\"a\"b\"\"", "a\"b"}, {"\"\"", ""}, {"a", "a"}, {"", ""}};
    for (const auto& c : quotes) {
        std::string text = c.in;
        StripQuotes(text);
        EXPECT_EQ(text, c.out) << c.in;
    }
    // Only a backslash directly before "n" counts. In the last case, two backslashes and an "n",
    // the first backslash stays and the second makes the break.
    const struct {
        const char* in;
        const char* out;
    } breaks[] = {
        {"a\\nb", "a\nb"}, {"\\n\\n", "\n\n"}, {"a\\", "a\\"}, {"a\\x", "a\\x"}, {"\\\\n", "\\\n"}};
    for (const auto& c : breaks) {
        std::string text = c.in;
        DecodeLineBreaks(text);
        EXPECT_EQ(text, c.out) << c.in;
    }
}

TEST(ValueForms, TrailBackslashIsNoLineBreak)
{
    scripttest::CodePage932 cp;
    if (!cp.active)
        GTEST_SKIP() << "code page 932 not active";
    // 0x95 0x5C followed by "n": a Shift-JIS character, then the letter n.
    std::string text = "\x95\x5Cn\\n";
    DecodeLineBreaks(text);
    // Only the final backslash and "n" turn into a break. Read byte by byte, the first 0x5C would
    // have done so too and split the character.
    EXPECT_EQ(text, "\x95\x5Cn\n");
    // Keywords compare double-byte characters whole.
    EXPECT_FALSE(IsKeyword("\x82\xA0", "\x82\xA2"));
    EXPECT_TRUE(IsKeyword("\x95\x5C", "\x95\x5C"));
}

// The two quote rules differ only for a quote right after a lead byte: a
// field loses it, an option value keeps it as the character's trail byte.
TEST(ValueForms, OptionQuotesKeepATrailByteQuote)
{
    scripttest::CodePage932 cp;
    if (!cp.active)
        GTEST_SKIP() << "code page 932 not active";
    // In the first row 0x81 is a lead byte, so the option rule reads 0x81 and the last quote as
    // one character, while the field rule looks only at the quote.
    const struct {
        const char* in;
        const char* field;
        const char* option;
    } cases[] = {
        {"\"X\x81\"", "X\x81", "X\x81\""},
        {"\"\"a\"\"", "a", "a"},
        {"\"\x82\xA0\"", "\x82\xA0", "\x82\xA0"},
        {"\"\"", "", ""},
    };
    for (const auto& c : cases) {
        std::string field = c.in;
        StripQuotes(field);
        EXPECT_EQ(field, c.field) << "field " << c.in;
        std::string option = c.in;
        StripOptionQuotes(option);
        EXPECT_EQ(option, c.option) << "option " << c.in;
    }
}

// The checked point and rectangle readers leave the value alone exactly
// where the plain ones give zeros (the wrong number of pieces).
TEST(ValueForms, CheckedReaders)
{
    CScriptPoint point{5, 6};
    EXPECT_FALSE(TryParsePoint("1", point));
    EXPECT_FALSE(TryParsePoint("1,2,3", point));
    EXPECT_EQ(point.X, 5);
    // The number of pieces is checked, not the digits: "a" is accepted and reads as 0.
    EXPECT_TRUE(TryParsePoint("a,-2", point));
    EXPECT_EQ(point.X, 0);
    EXPECT_EQ(point.Y, -2);

    CScriptRect rect{1, 2, 3, 4};
    EXPECT_FALSE(TryParseRect("10,20,100", rect));
    EXPECT_EQ(rect.Right, 3);
    EXPECT_TRUE(TryParseRect("10,20,100,50", rect));
    EXPECT_EQ(rect.Right, 110);
    EXPECT_EQ(rect.Bottom, 70);
}

TEST(StringTokenizer, Pieces)
{
    struct Case {
        const char* text;
        const char* delimiter;
        std::vector<std::string> pieces;
    } cases[] = {
        {"", ",", {}},          {"a", ",", {"a"}},    {"a,,b", ",", {"a", "", "b"}},
        {"a,", ",", {"a", ""}}, {",", ",", {"", ""}}, {"x--y--", "--", {"x", "y", ""}},
        {"a,b", "", {"a,b"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CStringTokenizer(c.text, c.delimiter).Pieces(), c.pieces) << '"' << c.text << '"';
}

using scripttest::SpecText;
using testsupport::TempDir;
using testsupport::WriteFile;

// Opens a small script from a temporary directory for the readers that need one.
class ScriptValuesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WriteFile(dir.File("SETUP.OIF"),
                  "[Main]\nDefPanelSection=P\nCurrentDirImage=IMG\n\n[P]\nA=1\n\n"
                  "[Strings]\nExtra=EXTRA.OIF\nProg=TOOL.EXE\nPic=LOGO\n"
                  "Lines=\"one\\ntwo\"\n\n"
                  "[FontSpec]\nTitle=x\n");
        // The file has to exist, because the program reader reports whether it found one.
        WriteFile(dir.File("TOOL.EXE"), "MZ");
        host.basePath = dir.Path();
        {
            // This schema is there only while the script opens. The pointer is cleared before the
            // block ends, so the host does not keep the address of a destroyed object.
            scripttest::FakeSchema opening;
            host.schema = &opening;
            ASSERT_TRUE(script.OpenInfFile("SETUP.OIF", "", "", &host));
            host.schema = nullptr;
        }
        // The file id is the upper half of the action ids expected below, 0x1 in 0x103E9.
        ASSERT_EQ(script.FileID(), 1);
    }
    std::string InBase(const std::string& name) const { return dir.Path() + "\\" + name; }

    // Members are destroyed in reverse order: the script goes before the host whose address it was
    // given, and the directory goes last.
    TempDir dir;
    scripttest::TestHost host;
    CInfWalkInfo script;
};

TEST_F(ScriptValuesTest, ActionReferences)
{
    // The rows share one script, so their order matters: each new pair of section and file takes
    // the next number, and a known pair gets its old one back in any case. A new pair added in the
    // middle would shift the ids after it.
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
    // %Pic% becomes LOGO, and the image directory from [Main], IMG, goes in front of it under the
    // base directory.
    std::string image = "%Pic%.BMP";
    ParseImageFile(script, image);
    EXPECT_EQ(image, InBase("IMG\\LOGO.BMP"));

    std::string program = "\"%Prog%\"";
    EXPECT_TRUE(ParseProgramFile(script, program));
    EXPECT_EQ(program, InBase("TOOL.EXE"));
    program = "NOTHERE.EXE";
    // A program that is not found still comes back as a full path; only the result tells the
    // difference.
    EXPECT_FALSE(ParseProgramFile(script, program));
    EXPECT_EQ(program, InBase("NOTHERE.EXE"));

    // Names are replaced whatever the options are; quotes and breaks are handled only on request.
    // In the last row the quotes and the backslash come from [Strings], so both steps must follow
    // the replacement.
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
    EXPECT_EQ(ParseFontSpecReference(script, "Title"), nullptr);  // no schema handed over yet
    scripttest::FakeSchema schema;
    // The schema is asked for at the time of the call, so setting it after the script was opened
    // is enough.
    host.schema = &schema;
    EXPECT_EQ(SpecText(ParseFontSpecReference(script, "title")), "SETUP.OIF:TITLE");
    EXPECT_EQ(SpecText(ParseFontSpecReference(script, "Other")), "default font");
    EXPECT_EQ(SpecText(ParseButtonSpecReference(script, "Other")), "default button");
    EXPECT_EQ(SpecText(ParseScrollBoxAreaSpecReference(script, "")), "default scroll box");
    // Fonts, buttons and scroll boxes fall back to a default spec; a dialog has none, so its
    // caller must expect null.
    EXPECT_EQ(ParseDialogSpecReference(script, "Other"), nullptr);
}

}  // namespace
