#include "schema/parser.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "schema/valueforms.h"

namespace {

// A key parser: field 1 of the current line as a colour.
class CColorKeyParser : public CKeyParser<CScriptColor> {
public:
    using CKeyParser::CKeyParser;
    BOOL Parse(CInfWalk* walker)
    {
        std::string field;
        if (walker != nullptr && walker->GetField(1, field))
            MakeTarget() = ParseColor(field);
        return HasTarget();
    }
};

// A section parser: the keys of a section, created only when the section
// has entries.
class CKeyListParser : public CSectionParser<std::vector<std::string>> {
public:
    using CSectionParser::CSectionParser;
    BOOL Parse(CInfWalk* walker, const char* section)
    {
        CSavedPosition saved(walker);
        if (walker != nullptr && walker->FindKey(section, "")) {
            std::vector<std::string>& keys = MakeTarget();
            do {
                std::string key;
                walker->GetField(0, key);
                keys.push_back(key);
            } while (walker->NextLine());
        }
        return HasTarget();
    }
};

class ParserTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(walk.OpenFromMemory(
            "[Colors]\nBack=\"1,2,3\"\nBack=\"4,5,6\"\nBad=1,2,3\n\n[Keys]\nA=1\nB=2\n\n[None]\n",
            FALSE));
    }
    CInfWalk walk;
};

TEST_F(ParserTest, KeyParserFillsOrCreatesItsTarget)
{
    ASSERT_TRUE(walk.FindKey("Colors", "Back"));
    CScriptColor existing;
    {
        CColorKeyParser parser(&existing);
        EXPECT_TRUE(parser.Parse(&walk));
        EXPECT_EQ(parser.Target(), &existing);
    }
    EXPECT_EQ(existing.Blue, 3);  // the caller's object, not freed by the parser

    std::unique_ptr<CScriptColor> created;
    {
        CColorKeyParser parser;
        EXPECT_TRUE(parser.Parse(&walk));
        created.reset(parser.Release());
    }
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->Green, 2);

    // Not given: no target, FALSE. Without a walker nothing is read.
    ASSERT_TRUE(walk.FindKey("Colors", "Bad"));
    CColorKeyParser parser;
    EXPECT_TRUE(parser.Parse(&walk));  // "1" alone is not a colour: all zero
    EXPECT_EQ(parser.Target()->Red, 0);
    CColorKeyParser none;
    EXPECT_FALSE(none.Parse(nullptr));
    EXPECT_EQ(none.Target(), nullptr);
    CScriptColor kept;
    kept.Red = 9;
    CColorKeyParser passed(&kept);
    EXPECT_TRUE(passed.Parse(nullptr));  // a passed target exists: TRUE
    EXPECT_EQ(kept.Red, 9);
}

TEST_F(ParserTest, SectionParserKeepsTheOuterPosition)
{
    // An outer iteration over [Colors] runs a section parser on every line.
    ASSERT_TRUE(walk.FindKey("Colors", ""));
    std::vector<std::string> visited;
    CScriptColor last;
    do {
        std::string key;
        walk.GetField(0, key);
        visited.push_back(key);
        CKeyListParser inner;
        EXPECT_TRUE(inner.Parse(&walk, "Keys"));
        EXPECT_EQ(*inner.Target(), (std::vector<std::string>{"A", "B"}));
        if (key == "Back")
            CColorKeyParser(&last).Parse(&walk);  // a later single value replaces an earlier one
    } while (walk.NextLine());
    EXPECT_EQ(visited, (std::vector<std::string>{"Back", "Back", "Bad"}));
    EXPECT_EQ(last.Red, 4);

    CKeyListParser missing;
    EXPECT_FALSE(missing.Parse(&walk, "None"));
    EXPECT_EQ(missing.Release(), nullptr);
}

}  // namespace
