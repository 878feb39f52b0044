/*
 * Checks how sys::FormatText fills a buffer of a given size: where it cuts, how it terminates and
 * what it returns. One test runs a single format at shrinking sizes, the other a few number
 * formats and a size of zero.
 */
#include "system/textformat.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(TextFormat, FormatsCutsAndAlwaysTerminates)
{
    struct Case {
        const char* name;
        size_t size;
        const char* expected;
        int result;
    } cases[] = {
        {"room to spare", 32, "CDINSTALLER7 0x00000BC2", 23},
        {"exactly the text and its terminator", 24, "CDINSTALLER7 0x00000BC2", 23},
        {"one byte short", 23, "CDINSTALLER7 0x00000BC", -1},
        {"room for the terminator only", 1, "", -1},
    };
    for (const Case& c : cases) {
        char out[32];
        // The fill makes a stray write visible: out[size] must still be 'x' after the call.
        std::memset(out, 'x', sizeof out);
        // 3010 is 0xBC2, so the text is "CDINSTALLER7 0x00000BC2", 23 characters. Size 24 just
        // holds it; 23 loses the last digit and gives -1.
        int n = sys::FormatText(out, c.size, "CDINSTALLER%lu 0x%08lX", 7ul, 3010ul);
        EXPECT_EQ(c.result, n) << c.name;
        EXPECT_EQ(std::string(c.expected), out) << c.name;
        EXPECT_EQ('x', c.size < sizeof out ? out[c.size] : 'x') << c.name << ": wrote past size";
    }
}

TEST(TextFormat, NumberFormsOfTheProgram)
{
    struct Case {
        const char* format;
        double value;
        const char* expected;
    } cases[] = {
        {"%.0f", 1535.0, "1535"},
        {"%0.0f", 2.0, "2"},
        {"%g", 1.5, "1.5"},
    };
    for (const Case& c : cases) {
        char out[64];
        EXPECT_LT(0, sys::FormatText(out, sizeof out, c.format, c.value)) << c.format;
        EXPECT_STREQ(c.expected, out) << c.format;
    }
    char out[16];
    EXPECT_EQ(-1, sys::FormatText(out, 0, "%d", 1)) << "no room at all";
    EXPECT_EQ(5, sys::FormatText(out, sizeof out, "%ld", -3010l));
    EXPECT_STREQ("-3010", out);
}

}  // namespace
