#include "schema/paneltype.h"

#include <gtest/gtest.h>

#include "schema/textcompare.h"
#include "support/testsupport.h"

TEST(PanelType, FromSectionName)
{
    struct Case {
        const char* section;
        int type;
    } cases[] = {
        {"EasyInstall", 2},
        {"EasyInstall.NoItem", 2},
        {"easyinstall.noitem", 2},
        {"CustomInstall", 3},
        {"CustomInstall.NoItem", 3},
        {"Install", 4},
        {"INSTALL", 4},
        {"Finish", 5},
        {"Finish.Reboot", 5},
        {"Finish.reboot", 5},
        {"Finish.Immediate", 5},
        {"Finish.Immediate.InstMsi", 5},
        {"DriverInstall", 6},
        {"DriverInstall.NoItem", 6},
        {"Install.DriverInstall", 7},
        {"Finish.DriverInstall", 8},
        {"Finish.DriverInstall.Reboot", 8},
        {"Finish.DriverInstall.Immediate", 8},
        {"Finish.DriverInstall.Immediate.InstMsi", 8},
        {"Finish.Later", 1},
        {"Welcome", 1},
        {"", 1},
        {"Finish ", 1},
        {"Install.NoItem", 1},
        {"Finish.Reboot.Extra", 1},
        {"EasyInstall.Diag", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PanelTypeFromSectionName(c.section), c.type) << '"' << c.section << '"';
}

TEST(PanelType, NamesCompareWithoutCaseButByteExactInDoubleByteCharacters)
{
    struct Case {
        const char* a;
        const char* b;
        bool equal;
    } cases[] = {
        {"Finish", "FINISH", true},
        {"abc", "abd", false},
        {"abc", "ab", false},
        {"", "", true},
        {"[x]_1", "[X]_1", true},
        {"\xC4", "\xE4", false},  // only ASCII letters fold
    };
    for (const Case& c : cases)
        EXPECT_EQ(EqualsNoCase(c.a, c.b), c.equal) << '"' << c.a << "\" \"" << c.b << '"';

    // Under code page 932, 0x83 0x41 and 0x83 0x61 are two different
    // characters (katakana) whose trail bytes look like A and a; in a
    // single-byte code page they are two characters each, and A folds to a.
    bool dbcs = testsupport::UseCodePage932();
    EXPECT_EQ(EqualsNoCase("Panel\x83\x41", "PANEL\x83\x61"), !dbcs) << "code page 932: " << dbcs;
    if (dbcs) {
        EXPECT_EQ(PanelTypeFromSectionName("Finish\x83\x41"), 1);
    }
}
