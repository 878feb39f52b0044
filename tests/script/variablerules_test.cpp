/*
 * Runs SplitValueBlock, Expand and MakeKey against small tables of inputs and expected results.
 * The table tests pass their arrays to CheckBlocks or CheckExpansions, which call the function and
 * compare its result in a printable form. Double-byte cases run while a CodePage932 object is
 * alive, single-byte ones after UseSingleByteCodePage, and a test that depends on either is
 * skipped when the process cannot have that code page.
 */
#include "script/variablerules.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "support/testsupport.h"
#include "system/platform.h"

namespace {

// Makes a single-byte code page's rules apply: natively by switching the
// lead-byte table back, under Wine only when the process runs with one.
bool UseSingleByteCodePage()
{
#ifndef _WIN32
    // Nothing here puts the setting back: 1252 stays in force after the test that asked for it.
    sys::SetNativeCodePage(1252);
#endif
    // 0x81 is a lead byte in code page 932 and a plain one in 1252, so it tells the two apart.
    return !sys::IsLeadByte(0x81);
}

using variables::EntryMap;
using variables::NameValueList;

// Shows zero bytes and bytes above 0x7F of a test text.
std::string Visible(const std::string& text)
{
    // The loop variable is unsigned so that high bytes compare as 0x80 and up; 0x83 gives digits 8
    // and 3, shown as \x83.
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (c == 0)
            out += "\\0";
        else if (c >= 0x80)
            out += std::string("\\x") + kHex[c >> 4] + kHex[c & 15];
        else
            out += static_cast<char>(c);
    }
    return out;
}

// Flattens the list in its order, so one string comparison checks the count, the order and each
// split: A=1 followed by B= gives [A|1][B|].
std::string Joined(const NameValueList& strings)
{
    std::string out;
    for (const auto& s : strings)
        out += "[" + Visible(s.first) + "|" + Visible(s.second) + "]";
    return out;
}

// The block is a std::string because it holds zero bytes; the expected text can be a plain C
// string because Visible writes a zero as two printable characters.
struct BlockCase {
    const char* name;
    std::string block;  // exactly the bytes of the region
    bool complete;
    const char* strings;
};

// Each block sits in a heap buffer of exactly its size, so a read past the
// region is caught (by the sanitizers natively).
void CheckBlocks(const BlockCase* cases, size_t count)
{
    for (size_t n = 0; n < count; ++n) {
        const BlockCase& c = cases[n];
        std::unique_ptr<char[]> region(new char[c.block.size()]);
        // Copied out because a std::string keeps a zero behind its last byte, where a read one
        // past the region would go unnoticed.
        std::memcpy(region.get(), c.block.data(), c.block.size());
        NameValueList strings;
        bool complete = variables::SplitValueBlock(region.get(), c.block.size(), strings);
        EXPECT_EQ(complete, c.complete) << c.name;
        EXPECT_EQ(Joined(strings), c.strings) << c.name;
    }
}

// The length is passed because a bare char pointer would end at the first zero. sizeof also counts
// the literal's closing zero, hence the 1 taken off: "\0\0" has size 3 and gives 2 bytes. Works on
// literals, not on pointers.
#define BYTES(literal) std::string(literal, sizeof(literal) - 1)

TEST(VariableBlock, SplitsNameValueStrings)
{
    // One zero ends a string and a second one ends the block. Without the second the result is
    // false, yet strings that did get their zero are still delivered: A=1\0B=2 yields only A, as B
    // was cut off.
    const BlockCase cases[] = {
        {"values, empty value, no separator", BYTES("A=1\0B=\0C\0\0"), true, "[A|1][B|][C|]"},
        {"leading single zero is skipped", BYTES("\0A=1\0\0"), true, "[A|1]"},
        {"empty block", BYTES("\0\0"), true, ""},
        {"first separator splits", BYTES("A=b=c\0\0"), true, "[A|b=c]"},
        {"empty name kept for the caller", BYTES("=x\0\0"), true, "[|x]"},
        {"nothing after the end marker", BYTES("A=1\0\0B=2\0\0"), true, "[A|1]"},
        {"no end marker: complete strings count", BYTES("A=1\0B=2\0"), false, "[A|1][B|2]"},
        {"string cut by the region's end", BYTES("A=1\0B=2"), false, "[A|1]"},
        {"region ends after the first zero", BYTES("A=1\0"), false, "[A|1]"},
        {"no zero at all", BYTES("XXXXXXXX"), false, ""},
        {"empty region", std::string(), false, ""},
    };
    CheckBlocks(cases, sizeof cases / sizeof cases[0]);
}

TEST(VariableBlock, DoubleByteStrings)
{
    // Has to live until the cases have run, since its destructor restores the code page.
    testsupport::CodePage932 codePage;
    if (!codePage.active)
        GTEST_SKIP() << "needs code page 932";
    // A lead byte takes the next byte with it, even a zero. In N=\x81\0\0X=1 the first zero
    // belongs to the character, the second ends the string, and X=1 is read as the next one.
    const BlockCase cases[] = {
        {"zero after a lead byte belongs to it", BYTES("N=\x81\0\0X=1\0\0"), true,
         "[N|\\x81\\0][X|1]"},
        {"trail byte 0x3D is no separator", BYTES("\x83\x3D=v\0\0"), true, "[\\x83=|v]"},
        {"trail byte 0x5C", BYTES("\x83\x5C=\x83\x5C\0\0"), true, "[\\x83\\|\\x83\\]"},
        {"lead byte last in the region", BYTES("A=1\0B=\x81"), false, "[A|1]"},
        {"lead byte and zero last in the region", BYTES("A=\x81\0"), false, ""},
    };
    CheckBlocks(cases, sizeof cases / sizeof cases[0]);
}

TEST(VariableBlock, LeadByteMeansNothingInASingleByteCodePage)
{
    if (!UseSingleByteCodePage())
        GTEST_SKIP() << "single-byte code page only";
    // The same bytes as in the double-byte test, read differently: the zero after 0x81 now ends
    // the string, the next one ends the block, and X=1 is not reached.
    const BlockCase cases[] = {
        {"0x81 is a plain byte", BYTES("N=\x81\0\0X=1\0\0"), true, "[N|\\x81]"},
        {"high bytes pass through", BYTES("N=\xE9t\xE9\0\0"), true, "[N|\\xE9t\\xE9]"},
    };
    CheckBlocks(cases, sizeof cases / sizeof cases[0]);
}

struct ExpandCase {
    const char* name;
    EntryMap entries;
    const char* text;
    const char* expected;
};

void CheckExpansions(const ExpandCase* cases, size_t count)
{
    for (size_t n = 0; n < count; ++n) {
        const ExpandCase& c = cases[n];
        // Expand rewrites its argument in place, so each case works on its own copy.
        std::string text = c.text;
        variables::Expand(c.entries, text);
        EXPECT_EQ(Visible(text), Visible(c.expected)) << c.name;
    }
}

TEST(VariableExpansion, ReplacesKeysInKeyOrder)
{
    // Entries are applied one after another in key order. With %A% giving %B% and %B% giving x,
    // the later pass for %B% turns the inserted text into x; the other way round the pass for %A%
    // is already over and its key stays. Case is ignored in the original text but not in inserted
    // values, so a %b% from a value is kept.
    const ExpandCase cases[] = {
        {"name in any case", {{"%APP_VER%", "1.2.3.4"}}, "Version %app_ver%", "Version 1.2.3.4"},
        {"unknown name kept", {{"%A%", "x"}}, "a %NOPE% b", "a %NOPE% b"},
        {"surrounding case kept", {{"%A%", "v"}}, "abc %a% DEF", "abc v DEF"},
        {"every occurrence", {{"%A%", "v"}}, "%A%%a%-%A%", "vv-v"},
        {"empty value", {{"%A%", ""}}, "x%A%y", "xy"},
        {"stray percent before a key", {{"%A%", "v"}}, "%%A%", "%v"},
        {"value brings in a later key", {{"%A%", "%B%"}, {"%B%", "x"}}, "%A%", "x"},
        {"a lower-case key in a value stays", {{"%A%", "%b%"}, {"%B%", "x"}}, "%A%", "%b%"},
        {"an earlier key in a value stays", {{"%A%", "x"}, {"%B%", "%A%"}}, "%B%", "%A%"},
        {"value holding its own key ends", {{"%A%", "<%A%>"}}, "%A%%a%", "<%A%><%A%>"},
        {"two keys", {{"%A%", "1"}, {"%B%", "2"}}, "%b%+%a%", "2+1"},
        {"no entries", {}, "%A%", "%A%"},
        {"no percent sign", {{"%A%", "v"}}, "plain", "plain"},
        {"empty text", {{"%A%", "v"}}, "", ""},
    };
    CheckExpansions(cases, sizeof cases / sizeof cases[0]);
}

TEST(VariableExpansion, DoubleByteText)
{
    testsupport::CodePage932 codePage;
    if (!codePage.active)
        GTEST_SKIP() << "needs code page 932";
    // Upper-casing the trail byte 0x61 would make it 0x41 and match the key, though it is a
    // different character. The literals are split after \x83 because a following A or a would be
    // read as another hex digit.
    const ExpandCase cases[] = {
        // 0x81 0x25: the percent sign is a trail byte, so no key starts there.
        {"trail percent is no key start", {{"%A%", "v"}}, "\x81%A%", "\x81%A%"},
        {"trail letter not upper-cased",
         {{"%\x83"
           "A%",
           "v"}},
         "%\x83"
         "a%",
         "%\x83"
         "a%"},
        {"double-byte name", {{"%\x83\x5C%", "v"}}, "[%\x83\x5C%]", "[v]"},
        {"value with trail backslash", {{"%P%", "\x83\x5C"}}, "%p%\\x", "\x83\x5C\\x"},
    };
    CheckExpansions(cases, sizeof cases / sizeof cases[0]);
}

TEST(VariableExpansion, LongTextInOnePass)
{
    // Many keys in a long text: each entry is one pass over the text.
    std::string text;
    // The value holds its own key twice, so an expansion that searched inserted text again would
    // never end.
    for (int i = 0; i < 200000; ++i)
        text += "%a%.";
    variables::Expand({{"%A%", "%A%%A%"}}, text);
    // Each unit of 4 characters becomes 7: two keys of 3 and the dot. The first 14 characters are
    // therefore two whole units.
    EXPECT_EQ(text.size(), 200000u * 7);
    EXPECT_EQ(text.substr(0, 14), "%A%%A%.%A%%A%.");
}

TEST(VariableKey, UpperCasedAndWrapped)
{
    EXPECT_EQ(variables::MakeKey("app_ver"), "%APP_VER%");
    EXPECT_EQ(variables::MakeKey("Diag_Result"), "%DIAG_RESULT%");
    // An empty name gives an empty key, not a pair of percent signs.
    EXPECT_EQ(variables::MakeKey(""), "");
    // 0x83 0x61 is one Shift-JIS character: its trail byte is no letter.
    if (UseSingleByteCodePage()) {
        EXPECT_EQ(Visible(variables::MakeKey("\x83"
                                             "a")),
                  Visible("%\x83"
                          "A%"));
    }
    // Made only after the single-byte check, because its constructor switches the code page
    // natively and both expectations use the same input bytes.
    testsupport::CodePage932 codePage;
    if (codePage.active) {
        EXPECT_EQ(Visible(variables::MakeKey("\x83"
                                             "a")),
                  Visible("%\x83"
                          "a%"));
    }
}

}  // namespace
