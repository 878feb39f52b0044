/*
 * Pins down how a script file is normalised and how CInfWalk then searches and reads it. Normalise
 * turns raw bytes into NUL-ended lines closed by an end marker, and the tests view that text
 * through Visible. The later tests load a text, place the walker on a line with FindKey or
 * NextLine, and read fields from that current line. Position is therefore shared state: a field
 * read means nothing until a lookup has succeeded, and nested lookups need SavePosition around
 * them.
 */
#include "script/infwalk.h"

#include <gtest/gtest.h>

#include "support/testsupport.h"

namespace {

using testsupport::TempDir;

// Shows NULs and the end marker of a normalised text.
std::string Visible(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\0')
            out += "|";
        else if (c == '\x1A')
            out += "<EOF>";
        else
            out += c;
    }
    return out;
}

// The result is shown with "|" for a NUL, so the expected texts below can be plain literals.
std::string Normalised(const std::string& bytes, bool keepBlanks = false)
{
    std::string out;
    CInfWalk::Normalise(bytes, keepBlanks, out);
    return Visible(out);
}

struct NormaliseCase {
    const char* name;
    const char* input;
    const char* expected;
};

TEST(InfWalkNormalise, LexicalRules)
{
    // Each line ends in one NUL, and one more NUL and the marker close the text. A head that is
    // not at the very start gets an empty line before it, so "[A]\n[B]\n" becomes
    // "[A]||[B]||<EOF>". A leading comment still leaves its line end behind, which is why
    // ";c\n[A]" starts with two NULs. Blanks vanish except inside quotes and brackets, and an
    // unclosed quote lasts only to the end of its line, so the blank in B = z is removed again.
    const NormaliseCase cases[] = {
        {"example", "[Main]\r\n; note\r\nKey = a , b\r\n\r\n[Strings]\r\nName=\"My Printer\"\r\n",
         "[Main]|Key=a,b||[Strings]|Name=\"My Printer\"||<EOF>"},
        {"last line without end", "[A]\nKey=abc", "[A]|Key=abc||<EOF>"},
        {"blanks removed inside lines", "Key = a b", "Key=ab||<EOF>"},
        {"quoted blanks kept", "Key=\" a b \"", "Key=\" a b \"||<EOF>"},
        {"comment after value", "Key=a;b", "Key=a||<EOF>"},
        {"quoted semicolon", "Key=\"a;b\"", "Key=\"a;b\"||<EOF>"},
        {"bracketed semicolon and blank", "Key=[a;b c]", "Key=[a;b c]||<EOF>"},
        {"quote inside brackets is plain", "Key=[\"a] ;c", "Key=[\"a]||<EOF>"},
        {"unclosed quote ends at line end", "A=\"x y\nB = z", "A=\"x y|B=z||<EOF>"},
        {"blank head name kept", "[ Main ]\nK=1", "[ Main ]|K=1||<EOF>"},
        {"leading blanks and empty lines", "  \t\n\n   K=1\n   \n  L=2\n", "|K=1|L=2||<EOF>"},
        {"comment line before head", ";c\n[A]\nK=1", "||[A]|K=1||<EOF>"},
        {"CR anywhere dropped", "K=\r1\r\r\n", "K=1||<EOF>"},
        {"head directly after head", "[A]\n[B]\n", "[A]||[B]||<EOF>"},
        {"only a comment", ";nothing", "||<EOF>"},
        {"CR before the first head", "\r[A]\nk", "[A]|k||<EOF>"},
    };
    for (const NormaliseCase& c : cases)
        EXPECT_EQ(Normalised(c.input), c.expected) << c.name;

    // A NUL byte in the file: the rest of that line becomes a line of its own.
    EXPECT_EQ(Normalised(std::string("K=a\0b\n", 6)), "K=a|b||<EOF>");
    // With blanks kept, those around the equals sign stay as well.
    EXPECT_EQ(Normalised("K = a b", true), "K = a b||<EOF>");
}

TEST(InfWalkNormalise, OutputMayOutgrowTheInput)
{
    // "LF [" becomes "NUL NUL [": the normalised text is half as long again.
    std::string bytes = "[";
    for (int i = 0; i < 10000; ++i)
        bytes += "\n[";
    std::string out;
    CInfWalk::Normalise(bytes, false, out);
    // The first "[" is 1 byte, each of the 10000 repeats gives 3, and the end adds two NULs and
    // the marker: 30004 bytes from an input of 20001. A buffer sized from the input would be too
    // short.
    EXPECT_EQ(out.size(), 1 + 10000 * 3 + 3u);
}

class InfWalkTest : public ::testing::Test {
protected:
    // ASSERT_TRUE returns from this helper only, so after a failed load the test itself carries
    // on.
    void Load(const std::string& text) { ASSERT_TRUE(walk.OpenFromMemory(text, FALSE)); }
    // Drops the success flag, so a missing field and an empty one both read as "". Tests that care
    // about the difference call GetField directly.
    std::string Field(int index)
    {
        std::string out;
        walk.GetField(index, out);
        return out;
    }
    CInfWalk walk;
};

TEST_F(InfWalkTest, OpenFailsForMissingAndEmptyFiles)
{
    TempDir dir;
    EXPECT_FALSE(walk.Open(dir.File("missing.oif").c_str(), FALSE));
    ASSERT_TRUE(testsupport::WriteFile(dir.File("empty.oif"), ""));
    // An empty file exists but is refused just like a missing one.
    EXPECT_FALSE(walk.Open(dir.File("empty.oif").c_str(), FALSE));
    EXPECT_FALSE(walk.IsOpen());
    // A walker that is not open answers lookups with failure and counts with 0, so callers need no
    // check of their own first.
    EXPECT_FALSE(walk.FindKey("Main", ""));
    EXPECT_EQ(walk.GetFieldCount(), 0u);

    ASSERT_TRUE(testsupport::WriteFile(dir.File("real.oif"), "[Main]\r\nKey=abc"));
    ASSERT_TRUE(walk.Open(dir.File("real.oif").c_str(), FALSE));
    ASSERT_TRUE(walk.FindKey("Main", "Key"));
    EXPECT_EQ(Field(1), "abc");
    walk.Close();
    EXPECT_FALSE(walk.FindKey("Main", "Key"));
}

TEST_F(InfWalkTest, FieldExtraction)
{
    // Field 0 is the text before the equals sign, and values start at 1. A line such as a,b has no
    // key, so field 0 fails and a is field 1. Quotes are removed and keep a comma from separating,
    // trailing blanks are cut even inside quotes while leading ones stay, and a second equals sign
    // separates like a comma, so Eq=a=b has two values.
    Load(
        "[S]\n"
        "Key = a b\n"
        "Q=\" a b \"\n"
        "Sep=\"a, b\",c\n"
        "Mid=a\"b\"c\n"
        "Empty=,x\n"
        "EmptyQ=\"\"\n"
        "Eq=a=b\n"
        "\"Quoted\"=1\n"
        "a,b\n"
        "Trail=a,b,\n"
        "None=\n");
    struct Case {
        const char* key;
        int index;
        bool ok;
        const char* value;
    } cases[] = {
        {"Key", 1, true, "ab"},   {"Key", 0, true, "Key"},       {"Q", 1, true, " a b"},
        {"Sep", 1, true, "a, b"}, {"Sep", 2, true, "c"},         {"Sep", 3, false, ""},
        {"Mid", 1, true, "abc"},  {"Empty", 1, false, ""},       {"Empty", 2, true, "x"},
        {"EmptyQ", 1, false, ""}, {"Eq", 1, true, "a"},          {"Eq", 2, true, "b"},
        {"Quoted", 1, true, "1"}, {"Quoted", 0, true, "Quoted"}, {"a", 0, false, ""},
        {"a", 1, true, "a"},      {"a", 2, true, "b"},           {"a", 3, false, ""},
        {"Trail", 3, false, ""},  {"None", 1, false, ""},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(walk.FindKey("S", c.key)) << c.key;
        // The old text must be gone after a failed read too; a failure leaves the string empty,
        // not stale.
        std::string out = "stale";
        EXPECT_EQ(walk.GetField(c.index, out) != FALSE, c.ok) << c.key << " field " << c.index;
        EXPECT_EQ(out, c.value) << c.key << " field " << c.index;
    }
}

TEST_F(InfWalkTest, FieldCounts)
{
    // An empty field counts when something follows it, so C=,b has 2, but a trailing comma adds
    // none, so A=a,b, also has 2. Without a key the first word is a value: x,y,z has 3 and D has
    // 1.
    Load("[S]\nA=a,b,\nB=\nC=,b\nx,y,z\nD\nE=\"x,y\",z\n");
    struct Case {
        const char* key;
        unsigned count;
    } cases[] = {{"A", 2}, {"B", 0}, {"C", 2}, {"x", 3}, {"D", 1}, {"E", 2}};
    for (const Case& c : cases) {
        ASSERT_TRUE(walk.FindKey("S", c.key)) << c.key;
        EXPECT_EQ(walk.GetFieldCount(), c.count) << c.key;
    }
    EXPECT_EQ(walk.CountLineFields(""), 0u);
}

TEST_F(InfWalkTest, SectionAndKeySearch)
{
    // Two [Strings] sections stand apart on purpose, to show that they are searched as one.
    Load(
        "[Main]\nInclude=inc.oif\n\n"
        "[Strings]\nOther=1\nDup=first\nDup=second\n\n"
        "[Empty]\n"
        "[Strings]\nName=\"My Printer\"\n\n"
        "[Keys]\nKey=1\nKey,2\n");
    EXPECT_TRUE(walk.FindKey("main", "INCLUDE"));
    EXPECT_EQ(Field(1), "inc.oif");
    EXPECT_TRUE(walk.FindKey("Strings", "Name"));  // only in the second section
    EXPECT_EQ(Field(1), "My Printer");
    // With the same key twice, the first line in file order wins.
    EXPECT_TRUE(walk.FindKey("Strings", "dup"));
    EXPECT_EQ(Field(1), "first");
    // An empty key asks for the first entry, so a section without entries fails just like one that
    // does not exist.
    EXPECT_FALSE(walk.FindKey("Empty", ""));
    EXPECT_FALSE(walk.FindKey("Missing", ""));
    EXPECT_FALSE(walk.FindKey("Strings", "Nowhere"));
    // Keys must match in full: neither the shorter Ke nor the longer Keys may find Key.
    EXPECT_FALSE(walk.FindKey("Keys", "Ke"));
    EXPECT_FALSE(walk.FindKey("Keys", "Keys"));
    EXPECT_TRUE(walk.FindKey("Keys", "Key"));
    EXPECT_EQ(Field(1), "1");
}

TEST_F(InfWalkTest, LargeSectionsFindTheSameLinesAsSmallOnes)
{
    // Big sections are searched through an index; its answers must match
    // the linear rules, duplicates and quoted keys included.
    std::string text = "[Big]\n";
    for (int i = 0; i < 100; ++i)
        text += "K" + std::to_string(i) + "=v" + std::to_string(i) + "\n";
    // K5 is repeated after the first hundred keys, so an index that let later lines replace
    // earlier ones would answer "late" instead of "v5".
    text += "K5=late\n\"Q\"=quoted\nList,a\nK,=comma\n\n[Big]\nOnlyHere=2\n";
    Load(text);
    EXPECT_TRUE(walk.FindKey("BIG", "k5"));
    EXPECT_EQ(Field(1), "v5");
    EXPECT_TRUE(walk.FindKey("Big", "Q"));
    EXPECT_EQ(Field(1), "quoted");
    EXPECT_TRUE(walk.FindKey("Big", "\"Q\""));
    // A line without an equals sign is found by its first word, which is then field 1.
    EXPECT_TRUE(walk.FindKey("Big", "List"));
    EXPECT_EQ(Field(1), "List");
    EXPECT_TRUE(walk.FindKey("Big", "K,"));  // a key holding a separator
    // The comma comes before the equals sign, so this line has no key field and its first value is
    // K.
    EXPECT_EQ(Field(1), "K");
    // The key is only in the second [Big], so the search must go on past the first one.
    EXPECT_TRUE(walk.FindKey("Big", "OnlyHere"));
    EXPECT_EQ(Field(1), "2");
    EXPECT_FALSE(walk.FindKey("Big", "K100"));

    // A head as the very first line, after bytes that leave nothing behind.
    Load("\r\r[First]\nk=1\n");
    EXPECT_TRUE(walk.FindKey("First", "k"));
    // The CR ends the comment here; if it ran on to the line feed, the head would be swallowed
    // with it.
    Load(";c\r[First]\nk=1\n");
    EXPECT_TRUE(walk.FindKey("First", "k"));
}

TEST_F(InfWalkTest, NextLineVisitsExactlyTheEntries)
{
    Load("[A]\nx=1\n;c\ny=2\n\n[B]\nz=3\n");
    // The empty key places the walker on the first entry, which has to be read before the first
    // NextLine or it would be missed.
    ASSERT_TRUE(walk.FindKey("A", ""));
    std::string keys = Field(0);
    while (walk.NextLine())
        keys += Field(0);
    // The comment between x and y gives no entry, and z belongs to the next section.
    EXPECT_EQ(keys, "xy");
    EXPECT_FALSE(walk.NextLine());  // stays at the end of the section
    EXPECT_EQ(walk.GetFieldCount(), 0u);
}

TEST_F(InfWalkTest, SavePositionNestsLookups)
{
    Load("[A]\nx=1\ny=2\n\n[B]\nz=3\n");
    ASSERT_TRUE(walk.FindKey("A", ""));
    // TRUE pushes the current position and FALSE goes back to it, so calls must be paired around a
    // nested lookup.
    EXPECT_TRUE(walk.SavePosition(TRUE));
    ASSERT_TRUE(walk.FindKey("B", "z"));
    EXPECT_TRUE(walk.SavePosition(FALSE));
    EXPECT_EQ(Field(0), "x");
    // Popping the last entry is refused; the current line stays.
    EXPECT_TRUE(walk.SavePosition(FALSE));
    EXPECT_EQ(Field(0), "x");
    // Stepping goes on from the restored line, so an outer loop over [A] is not disturbed by the
    // lookup in [B].
    EXPECT_TRUE(walk.NextLine());
    EXPECT_EQ(Field(0), "y");
}

TEST_F(InfWalkTest, ExpandStrings)
{
    // Self holds its own name between percent signs, so expanding values again would never come to
    // an end.
    Load("[Strings]\nName=\"Printer\"\nEmpty=\nSelf=%Self%\n");
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"100%", "100"},
        {"%%", "%"},
        {"%Missing%", "%Missing%"},
        {"%Name%x", "Printerx"},
        {"a%Empty%b", "ab"},
        {"%Name", "Printer"},
        {"%Miss", "%Miss"},
        {"%Self%", "%Self%"},  // a value is not scanned again
        {"", ""},
    };
    for (const Case& c : cases) {
        std::string text = c.in;
        walk.ExpandStrings(text, "Strings");
        EXPECT_EQ(text, c.out) << c.in;
    }
}

TEST_F(InfWalkTest, DoubleByteTrailBytesAreNeverSyntax)
{
    testsupport::CodePage932 codePage;
    // The lead bytes below count as such only under this code page, so without it the expected
    // results would not hold.
    if (!codePage.active)
        GTEST_SKIP() << "code page 932 not active";
    // 0x95 0x5C is a Shift-JIS character whose trail byte is a backslash;
    // 0x81 0x25, 0x81 0x3B, 0x81 0x22 and 0x81 0x5D end in "%", ";", '"' and "]".
    const std::string kBackslashChar = "\x95\x5C";
    Load(
        "[S]\n"
        "Semi=a\x81;b\n"
        "Quote=\x81\"x,y\n"
        "Name=v\x81%\n"
        "Path=C:\\" +
        kBackslashChar +
        "\\x\n"
        "[T\x81]]\nK=1\n");
    ASSERT_TRUE(walk.FindKey("S", "Semi"));
    EXPECT_EQ(Field(1), "a\x81;b");
    ASSERT_TRUE(walk.FindKey("S", "Quote"));
    // If the trail byte 0x22 opened a quote, the comma would fall inside it and there would be one
    // field, not two.
    EXPECT_EQ(walk.GetFieldCount(), 2u);
    EXPECT_EQ(Field(1), "\x81\"x");
    ASSERT_TRUE(walk.FindKey("S", "Path"));
    EXPECT_EQ(Field(1), "C:\\" + kBackslashChar + "\\x");

    // Section names compare byte by byte: the trail byte "]" ends the name.
    EXPECT_TRUE(walk.FindKey("T\x81", "K"));
    EXPECT_TRUE(walk.FindKey("T\x81]", "K"));

    std::string text = "%Name%-\x81%";
    walk.ExpandStrings(text, "S");
    // The value ends in a trail byte "%" and so does the text after it; neither may start another
    // name.
    EXPECT_EQ(text, "v\x81%-\x81%");
    // A name holding a trail byte "%" ends at the next real "%".
    text = "%Na\x81%me%";
    walk.ExpandStrings(text, "S");
    // The whole name up to the real "%" is not defined in [S], so the text stays as it was.
    EXPECT_EQ(text, "%Na\x81%me%");

    // A NUL copied as a trail byte still ends its line, so a head may follow.
    static const char kNulTrail[] = "[A]\nK=1\x81\0[S]\nX=2\n";
    // The length is given because the text holds a NUL; minus one leaves out the literal's own
    // closing NUL.
    Load(std::string(kNulTrail, sizeof kNulTrail - 1));
    EXPECT_TRUE(walk.FindKey("S", "X"));
    // The same line is found both as the head of section S and as an entry of [A].
    EXPECT_TRUE(walk.FindKey("A", "[S]"));
}

}  // namespace
