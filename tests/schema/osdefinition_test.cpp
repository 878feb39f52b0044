/*
 * Checks how an operating system entry is matched against a machine: keyword to machine number,
 * version comparison, platform, architecture mask, and the separate OS mask filter. Most tests
 * build both sides by hand, so their results do not depend on the computer they run on. The
 * command line can replace the machine that was detected, and that path is run through the real
 * option parser before the result is compared or matched. Only the last test asks the running
 * system about itself.
 */
#include "schema/systemsections.h"

#include <gtest/gtest.h>

#include "schema/osdefinitiontest.h"

namespace {

using osdefinitiontest::Entry;
using osdefinitiontest::V;

// Used as a part of a maximum version it leaves that part open: 4.10.kMax admits each 4.10 build,
// even those with a 9x high word.
const unsigned long kMax = 0xFFFFFFFFul;

// Marks the version as known, unlike the default-constructed COSMachine that stands for a failed
// query. The default architecture bit 1 is native 32-bit.
COSMachine System(unsigned long platform, CDottedVersion version, bool pc98 = false,
                  unsigned long arch = 1)
{
    COSMachine machine;
    machine.Pc98 = pc98;
    machine.VersionKnown = true;
    machine.PlatformId = platform;
    machine.Version = version;
    machine.ArchitectureBit = arch;
    return machine;
}

// What GetVersionEx reports (dwBuildNumber as is; on the 9x kernel its high
// word repeats major and minor).
const CDottedVersion kWin95 = V(4, 0, 0x040003B6);
// High word 0x040A is 4 and 10, low word 0x08AE is 2222; the whole number is 67766446, the build
// that the option strings below spell out in decimal.
const CDottedVersion kWin98 = V(4, 10, 0x040A08AE);
const CDottedVersion kNt40 = V(4, 0, 1381);
const CDottedVersion kWin2000 = V(5, 0, 2195);
const CDottedVersion kWinXp = V(5, 1, 2600);

// Case is ignored, but the keyword must match as a whole: a trailing space already makes it
// unknown. No keyword gives 1, any machine, while an unknown one gives 0, and the two behave
// differently on a PC-98.
TEST(OSDefinition, MachineKeywords)
{
    struct Case {
        const char* keyword;
        int machine;
    } cases[] = {
        {"", 1},      {"PCAT", 2},  {"pcat", 2},  {"PC98", 3},  {"Pc98", 3},
        {"PC68K", 4}, {"PCPPC", 5}, {"PC-98", 0}, {"PCAT ", 0}, {"X", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MachineFromKeyword(c.keyword), c.machine) << '"' << c.keyword << '"';
}

// The defaults span the full version range, so an entry with no version fields is limited by its
// platform alone. A missing architecture mask is kept apart from a mask of 0, which matches
// nothing.
TEST(OSDefinition, EmptyFieldsAdmitEveryVersion)
{
    COSDefine entry;
    EXPECT_EQ(entry.Machine, kMachineAny);
    EXPECT_EQ(CompareVersions(entry.MinVersion, V(0, 0, 0)), 0);
    EXPECT_EQ(CompareVersions(entry.MaxVersion, V(kMax, kMax, kMax)), 0);
    EXPECT_FALSE(entry.ArchMask.has_value());
    entry.Platform = 2;
    EXPECT_TRUE(OSDefineMatches(entry, System(2, kWinXp)));
    EXPECT_FALSE(OSDefineMatches(entry, System(1, kWin98))) << "other platform";
}

// The whole high byte must be 0x0D and the low byte is free: 0x1D00 fails although its low four
// bits of that byte agree, and 0x0D fails because it sits in the low byte.
TEST(OSDefinition, Pc98KeyboardSubtype)
{
    EXPECT_TRUE(IsPc98KeyboardSubtype(0x0D00));
    EXPECT_TRUE(IsPc98KeyboardSubtype(0x0D05));
    EXPECT_FALSE(IsPc98KeyboardSubtype(0));  // what a PC/AT (and Wine) reports
    EXPECT_FALSE(IsPc98KeyboardSubtype(0x0D));
    EXPECT_FALSE(IsPc98KeyboardSubtype(0x1D00));
}

// The first part that differs decides, so 4.10.9999 sorts below 5.0.0 despite its larger minor and
// build. Compared as signed, kMax would be -1 and fall below 1.
TEST(OSDefinition, CompareVersionsPartByPart)
{
    EXPECT_LT(CompareVersions(V(4, 10, 9999), V(5, 0, 0)), 0);
    EXPECT_GT(CompareVersions(V(5, 1, 0), V(5, 0, kMax)), 0);
    EXPECT_EQ(CompareVersions(V(5, 0, 2195), V(5, 0, 2195)), 0);
    EXPECT_GT(CompareVersions(V(kMax, 0, 0), V(1, 0, 0)), 0) << "unsigned";
}

// Platform, version range, machine and architecture must all agree. On a PC/AT only machine 3 is
// refused, so unknown and PC68K entries pass; on a PC-98 the unknown entry is refused like PCAT.
// The 9x rows fail because the build compares as 67766446 against 2222. For the architecture one
// shared bit is enough: 0x241 contains 0x40.
TEST(OSDefinition, Matches)
{
    const CDottedVersion any = V(0, 0, 0), top = V(kMax, kMax, kMax);
    struct Case {
        const char* name;
        COSDefine entry;
        COSMachine system;
        bool matches;
    } cases[] = {
        {"4=,2,5.0,5.0.9999 on Windows 2000", Entry(1, 2, V(5, 0, 0), V(5, 0, 9999)),
         System(2, kWin2000), true},
        {"4=,2,5.0,5.0.9999 on Windows XP", Entry(1, 2, V(5, 0, 0), V(5, 0, 9999)),
         System(2, kWinXp), false},
        {"4=,2,5.0,5.0.9999 on NT 4", Entry(1, 2, V(5, 0, 0), V(5, 0, 9999)), System(2, kNt40),
         false},
        {"min is inclusive", Entry(1, 2, V(5, 0, 2195), top), System(2, kWin2000), true},
        {"max is inclusive", Entry(1, 2, any, V(5, 0, 2195)), System(2, kWin2000), true},
        {"build below min", Entry(1, 2, V(5, 0, 2196), top), System(2, kWin2000), false},
        {"9x: max 4.10 admits Windows 98", Entry(1, 1, V(4, 10, 0), V(4, 10, kMax)),
         System(1, kWin98), true},
        {"9x: max 4.10.2222 never admits Windows 98 (build 0x040A08AE)",
         Entry(1, 1, V(4, 10, 0), V(4, 10, 2222)), System(1, kWin98), false},
        {"9x: max 4.0.9999 never admits Windows 95 (build 0x040003B6)",
         Entry(1, 1, V(4, 0, 0), V(4, 0, 9999)), System(1, kWin95), false},
        {"9x: 4.0 admits Windows 95", Entry(1, 1, V(4, 0, 0), V(4, 0, kMax)), System(1, kWin95),
         true},
        {"platform 0 never matches a real system", Entry(1, 0, any, top), System(2, kWinXp), false},
        {"failed version query", Entry(1, 2, any, top), COSMachine(), false},
        {"PC98 entry on a PC/AT", Entry(3, 2, any, top), System(2, kWinXp), false},
        {"PCAT entry on a PC/AT", Entry(2, 2, any, top), System(2, kWinXp), true},
        {"PC68K entry on a PC/AT", Entry(4, 2, any, top), System(2, kWinXp), true},
        {"unknown machine on a PC/AT", Entry(0, 2, any, top), System(2, kWinXp), true},
        {"any machine on a PC-98", Entry(1, 2, any, top), System(2, kWinXp, true), true},
        {"PC98 entry on a PC-98", Entry(3, 2, any, top), System(2, kWinXp, true), true},
        {"PCAT entry on a PC-98", Entry(2, 2, any, top), System(2, kWinXp, true), false},
        {"unknown machine on a PC-98", Entry(0, 2, any, top), System(2, kWinXp, true), false},
        {"arch mask 1, native 32-bit", Entry(1, 2, any, top, 1), System(2, kWinXp), true},
        {"arch mask 0x200, native 32-bit", Entry(1, 2, any, top, 0x200), System(2, kWinXp), false},
        {"arch mask 0x200 under WOW64 on x64", Entry(1, 2, any, top, 0x200),
         System(2, kWinXp, false, 0x200), true},
        {"arch mask 0x241 under WOW64 on IA-64", Entry(1, 2, any, top, 0x241),
         System(2, kWinXp, false, 0x40), true},
        {"arch mask 0", Entry(1, 2, any, top, 0), System(2, kWinXp), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OSDefineMatches(c.entry, c.system), c.matches) << c.name;
}

// The parser fills the options record through the pointer, so it has to run before SelectOSMachine
// reads that record.
COSMachine WithOptions(const COSMachine& detected, const char* commandLine)
{
    CCommandOptionInfo options;
    CCommandOptionParser(&options).Parse(commandLine);
    return SelectOSMachine(detected, options);
}

TEST(OSDefinition, OptionsReplaceTheDetectedSystemOnlyWhenAllThreeAreGiven)
{
    // The architecture bit differs from the default of System, so a replacement that dropped the
    // detected value would show up in the loop.
    const COSMachine detected = System(2, kWinXp, false, 0x200);
    struct Case {
        const char* options;
        bool replaced;
    } cases[] = {
        {"/PLATFORM:1 /MACHINE:PC98 /OS:4.10.67766446", true},
        {"/platform:1 /machine:pc98 /os:\"4.10.67766446\"", true},
        {"/PLATFORM:1 /MACHINE:PC98", false},
        {"/PLATFORM:1 /OS:4.10.67766446", false},
        {"/MACHINE:PC98 /OS:4.10.67766446", false},
        {"", false},
    };
    // The detected machine is no PC-98 and has platform 2, so each field tells which source won.
    // With one of the three options missing, none of the others may leak into the result.
    for (const Case& c : cases) {
        COSMachine seen = WithOptions(detected, c.options);
        EXPECT_EQ(seen.Pc98, c.replaced) << c.options;
        EXPECT_EQ(seen.PlatformId, c.replaced ? 1ul : 2ul) << c.options;
        EXPECT_EQ(CompareVersions(seen.Version, c.replaced ? kWin98 : kWinXp), 0) << c.options;
        EXPECT_TRUE(seen.VersionKnown) << c.options;
        EXPECT_EQ(seen.ArchitectureBit, 0x200ul)
            << c.options << ": the architecture is never given";
    }

    // MACHINE:PCAT and MACHINE: with no keyword are no PC-98.
    EXPECT_FALSE(WithOptions(detected, "/PLATFORM:2 /MACHINE:PCAT /OS:5.0.2195").Pc98);
    EXPECT_FALSE(WithOptions(detected, "/PLATFORM:2 /MACHINE: /OS:5.0.2195").Pc98);
    // A given OS: is taken as written (missing parts 0), without the 9x
    // build word.
    COSDefine win98 = Entry(1, 1, V(4, 10, 0), V(4, 10, 2222));
    // 4.10 is read as 4.10.0, which lies within 4.10.0 to 4.10.2222. A detected Windows 98 fails
    // the same entry because of its build word.
    EXPECT_TRUE(
        OSDefineMatches(win98, WithOptions(detected, "/PLATFORM:1 /MACHINE:PCAT /OS:4.10")));
    // Same version, but the given platform 2 does not equal the entry's 1.
    EXPECT_FALSE(
        OSDefineMatches(win98, WithOptions(detected, "/PLATFORM:2 /MACHINE:PCAT /OS:4.10")));
    // The options also stand in for a failed version query.
    EXPECT_TRUE(WithOptions(COSMachine(), "/PLATFORM:2 /MACHINE:PCAT /OS:5.0").VersionKnown);
}

// No mask admits everything, even definition 0, whereas a mask that is present refuses 0. Sharing
// a bit is not enough here: mask 4 refuses 6 because bit 2 is not covered, while mask 6 admits
// both 4 and 6.
TEST(OSDefinition, OSMaskFilter)
{
    struct Case {
        std::optional<unsigned long> mask;
        unsigned long osDefinition;
        bool admitted;
    } cases[] = {
        {{}, 0, true},
        {{}, 4, true},
        {2ul, 2, true},
        {2ul, 4, false},
        {2ul, 0, false},
        {6ul, 4, true},
        {6ul, 6, true},
        {4ul, 6, false},
        {0ul, 0, false},
        {0ul, 1, false},
        {0xFFFFFFFFul, 0x80000000ul, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OSMaskAdmits(c.mask, c.osDefinition), c.admitted)
            << "mask " << (c.mask ? std::to_string(*c.mask) : "none") << ", OS " << c.osDefinition;
}

// Reads the computer that runs the test, so it can only check for plausible values, and it expects
// that computer not to be a PC-98. The version check is an ASSERT because the platform says
// nothing after a failed query.
TEST(OSDefinition, DetectedSystemIsSelfConsistent)
{
    COSMachine machine = DetectedOSMachine();
    ASSERT_TRUE(machine.VersionKnown);
    EXPECT_TRUE(machine.PlatformId == 1 || machine.PlatformId == 2) << machine.PlatformId;
    EXPECT_TRUE(machine.ArchitectureBit == 1 || machine.ArchitectureBit == 0x40 ||
                machine.ArchitectureBit == 0x200)
        << machine.ArchitectureBit;
    EXPECT_FALSE(machine.Pc98);
}

}  // namespace
