/*
 * Checks the portable side of the system queries. The architecture rule is a pure function, so a
 * table gives its exact results; the other answers depend on the machine, so they are held only to
 * ranges and to consistency with each other.
 */
#include "system/systemsettings.h"

#include <gtest/gtest.h>

#include <algorithm>

TEST(SystemSettings, ArchitectureBit)
{
    struct Case {
        bool wow64;
        unsigned architecture;
        unsigned long bit;
    } cases[] = {
        {false, 0, 1},     {false, 9, 1},         // a native 32-bit process
        {true, 9, 0x200},  {true, 6, 0x40},       // x64, IA-64
        {true, 0, 1},      {true, 0x109, 0x200},  // only the low byte counts
        {true, 40, 0x100},                        // taken modulo 32
    };
    // Under WOW64 the expected bit is 1 shifted left by the low byte modulo 32: 0x109 keeps 9 and
    // gives 0x200, 40 becomes 8 and gives 0x100.
    for (const Case& c : cases)
        EXPECT_EQ(sys::ArchitectureBitFor(c.wow64, c.architecture), c.bit)
            << "wow64 " << c.wow64 << " architecture " << c.architecture;
}

TEST(SystemSettings, AnswersArePlausible)
{
    sys::GuiFontMetrics font = sys::DefaultGuiFont();
    EXPECT_FALSE(font.Face.empty());
    EXPECT_NE(font.Height, 0);
    EXPECT_GT(font.Weight, 0);

    const std::vector<std::string>& families = sys::InstalledFontFamilies();
    ASSERT_FALSE(families.empty());
    EXPECT_EQ(&families, &sys::InstalledFontFamilies()) << "enumerated once";
    // adjacent_find compares neighbours only, so a sorted copy is needed to bring duplicates
    // together.
    std::vector<std::string> sorted = families;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "listed twice";

    sys::OSVersionInfo version;
    ASSERT_TRUE(sys::GetOSVersionInfo(version));
    EXPECT_TRUE(version.PlatformId == 1 || version.PlatformId == 2) << version.PlatformId;
    EXPECT_GE(version.Major, 4ul);
    EXPECT_NE(sys::UserDefaultLocale(), 0ul);
    for (int i = sys::kSysColorWindowText; i <= sys::kSysColorGrayText; ++i)
        EXPECT_EQ(sys::SystemColor(static_cast<sys::SystemColorIndex>(i)) >> 24, 0ul) << i;
}
