/*
 * Table-driven checks of the pure string steps that finish an option-spec argument string: single
 * quotes become double quotes, window markers get a handle, and a section name is built from a
 * suffix. Both text functions edit the caller's string in place, so each loop copies its row into
 * a fresh string first. The last test runs the two edits in sequence on double-byte text, where a
 * byte may look like a marker or a quote but belong to a character.
 */
#include "schema/commandoption.h"

#include <gtest/gtest.h>

#include "support/testsupport.h"

TEST(OptionSpecRules, SingleQuotesBecomeDoubleQuotes)
{
    struct Case {
        const char* text;
        const char* result;
    } cases[] = {
        {"/S '/D=C:\\Program Files'", "/S \"/D=C:\\Program Files\""},
        {"''", "\"\""},
        {"none", "none"},
        {"", ""},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        SingleQuotesToDouble(text);
        EXPECT_EQ(text, c.result) << c.text;
    }
}

// The handle goes in as a colon and an unsigned decimal directly behind the marker, whatever
// follows: /W32X with 9 gives /W32:9X. The row with 4294967295 would come out as -1 if the number
// were formatted as a signed 32-bit value.
TEST(OptionSpecRules, WindowHandleAfterEachMarker)
{
    struct Case {
        const char* text;
        unsigned long handle;
        const char* result;
    } cases[] = {
        {"-W32 /x", 1234, "-W32:1234 /x"},
        {"/W32", 0, "/W32:0"},
        {"/W16 -W16", 7, "/W16:7 -W16:7"},
        {"/W32 /W32", 5, "/W32:5 /W32:5"},
        {"/w32 /W3 W32", 5, "/w32 /W3 W32"},  // case and the whole marker matter
        {"/W32X", 9, "/W32:9X"},
        {"/S", 9, "/S"},
        {"", 9, ""},
        {"/W32", 4294967295ul, "/W32:4294967295"},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        InsertWindowHandle(text, c.handle);
        EXPECT_EQ(text, c.result) << c.text;
    }
}

TEST(OptionSpecRules, ExtendedSection)
{
    EXPECT_EQ(ExtendedOptionSpecSection("PnP"), "OptionSpec.PnP");
    EXPECT_EQ(ExtendedOptionSpecSection(""), "OptionSpec.");
}

TEST(OptionSpecRules, DoubleByteTextIsSteppedWhole)
{
    testsupport::CodePage932 codePage;
    if (!codePage.active)
        GTEST_SKIP() << "code page 932 is not active";
    // Double-byte characters next to markers and quotes keep their bytes.
    std::string text = "\x82\xA0/W32 '\x82\xA0'";
    InsertWindowHandle(text, 3);
    SingleQuotesToDouble(text);
    EXPECT_EQ(text, "\x82\xA0/W32:3 \"\x82\xA0\"");

    // Right after a lead byte the marker's first byte and the quote are the
    // trail byte of one character: a byte-wise scan would take them.
    struct Case {
        const char* name;
        const char* text;
        const char* result;
    } cases[] = {
        {"slash after a lead byte", "\x82/W32", "\x82/W32"},
        {"dash after a lead byte", "\x81-W16 /W16", "\x81-W16 /W16:3"},
        {"quote after a lead byte", "\x82'x'", "\x82'x\""},
        {"marker after a whole character", "\x82\xA0-W32", "\x82\xA0-W32:3"},
    };
    // In code page 932, 0x82 and 0x81 are lead bytes. In the third row 0x82 takes the opening
    // quote as its trail byte, so only the closing quote changes.
    for (const Case& c : cases) {
        std::string line = c.text;
        InsertWindowHandle(line, 3);
        SingleQuotesToDouble(line);
        EXPECT_EQ(line, c.result) << c.name;
    }
}
