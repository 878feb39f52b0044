/*
 * Checks how CStringTokenizer cuts a text: a trailing delimiter leaves an empty last piece, an
 * empty text gives no pieces, and an empty delimiter leaves the text whole.
 */
#include "schema/valueforms.h"

#include <gtest/gtest.h>

TEST(StringTokenizer, Pieces)
{
    struct Case {
        const char* text;
        const char* delimiter;
        std::vector<std::string> pieces;
    } cases[] = {
        {"", ",", {}},
        {"a", ",", {"a"}},
        {"a,,b", ",", {"a", "", "b"}},
        {"a,", ",", {"a", ""}},
        {",", ",", {"", ""}},
        {"x--y--", "--", {"x", "y", ""}},
        {"a,b", "", {"a,b"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CStringTokenizer(c.text, c.delimiter).Pieces(), c.pieces) << '"' << c.text << '"';
}
