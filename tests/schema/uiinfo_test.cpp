/*
 * Checks with one table that a panel's type number follows from its whole section name, ignoring
 * case, and that unlisted names give 1.
 */
#include "schema/uiinfo.h"

#include <gtest/gtest.h>

TEST(PanelType, FromSectionName)
{
    // No prefix matching: EasyInstall.NoItem gives 2 but Install.NoItem gives 1, and a trailing
    // space or extra part turns Finish's 5 into 1.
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
        {"Finish.Failed", 5},
        {"DriverInstall", 6},
        {"DriverInstall.NoItem", 6},
        {"Install.DriverInstall", 7},
        {"Finish.DriverInstall", 8},
        {"Finish.DriverInstall.Reboot", 8},
        {"Finish.DriverInstall.Immediate", 8},
        {"Finish.DriverInstall.Immediate.InstMsi", 8},
        {"Finish.DriverInstall.Failed", 8},
        {"Finish.Later", 1},
        {"Welcome", 1},
        {"", 1},
        {"Finish ", 1},
        {"Install.NoItem", 1},
        {"Finish.Reboot.Extra", 1},
        {"EasyInstall.Diag", 1},
    };
    // The quotes in the message make the empty name and the trailing space visible when a row
    // fails.
    for (const Case& c : cases)
        EXPECT_EQ(PanelTypeFromSectionName(c.section), c.type) << '"' << c.section << '"';
}
