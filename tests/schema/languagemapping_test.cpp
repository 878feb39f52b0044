/*
 * Checks how a system's language is turned into the code of a script's language, and which source
 * supplies the current language. Tables are built in memory from entries, each a key with a list
 * of items that are either language ids or the default mark, so no script has to be opened.
 */
#include "schema/systemsections.h"

#include <gtest/gtest.h>

namespace {

CLanguageMappingItem Lcid(unsigned long language)
{
    CLanguageMappingItem item;
    item.Language = language;
    return item;
}

CLanguageMappingItem Default()
{
    CLanguageMappingItem item;
    item.Default = true;
    return item;
}

TEST(LanguageMapping, DefaultWord)
{
    EXPECT_TRUE(IsDefaultLanguageWord("default"));
    EXPECT_TRUE(IsDefaultLanguageWord("DEFAULT"));
    EXPECT_TRUE(IsDefaultLanguageWord("Default"));
    EXPECT_FALSE(IsDefaultLanguageWord("defaults"));
    EXPECT_FALSE(IsDefaultLanguageWord(""));
}

// Entries are walked in order. A key equal to the language ends the search at once; a listed id
// only records its key, so a later listing replaces it: keys 1 and 2 both listing 1031 give 2. The
// last default is used if nothing else matched, and without one the result is 0.
TEST(LanguageMapping, Map)
{
    typedef std::vector<CLanguageMappingEntry> Table;
    // 1041=1041 and 1033=default
    const Table japaneseOrEnglish = {{1041, {Lcid(1041)}}, {1033, {Default()}}};
    struct Case {
        const char* name;
        Table table;
        unsigned long current;
        unsigned long code;
    } cases[] = {
        {"Japanese system", japaneseOrEnglish, 1041, 1041},
        {"German system takes the default", japaneseOrEnglish, 1031, 1033},
        {"English system: the key itself", japaneseOrEnglish, 1033, 1033},
        {"no entries", {}, 1041, 0},
        {"no match, no default", {{1041, {Lcid(1041)}}}, 1031, 0},
        {"a listed id maps to the key", {{1033, {Lcid(2057), Lcid(3081)}}}, 3081, 1033},
        {"a later listing changes the result",
         {{1, {Lcid(1031)}}, {2, {Lcid(1031)}}}, 1031, 2},
        {"a later key equal to the language ends the search",
         {{1, {Lcid(1031)}}, {1031, {}}, {3, {Lcid(1031)}}}, 1031, 1031},
        {"an earlier key match ends before later listings",
         {{1031, {}}, {2, {Lcid(1031)}}}, 1031, 1031},
        {"the last default is the fallback", {{1, {Default()}}, {2, {Default()}}}, 1041, 2},
        {"a default among other ids",
         {{7, {Default(), Lcid(1041)}}, {9, {}}}, 1031, 7},
        {"hexadecimal and decimal ids are the same numbers", {{0x411, {Lcid(0x411)}}}, 1041,
         1041},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MapLanguage(c.table, c.current), c.code) << c.name;
}

// A script code of 0 counts as none, while the option is an optional and so is passed over only
// when absent.
TEST(LanguageMapping, CurrentLanguage)
{
    EXPECT_EQ(SelectCurrentLanguage(1041, 1031ul, 1033), 1041ul) << "an open script's code first";
    EXPECT_EQ(SelectCurrentLanguage(0, 1031ul, 1033), 1031ul) << "then N:";
    EXPECT_EQ(SelectCurrentLanguage(0, {}, 1033), 1033ul) << "then the user's default";
}

}  // namespace
