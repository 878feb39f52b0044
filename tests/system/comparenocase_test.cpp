// The case-insensitive comparison of keyword values and names. The same
// tables run against lstrcmpiA under Wine and against the native
// implementation, so the native build folds case as Windows does.
#include "system/platform.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

#include "support/testsupport.h"

namespace {

struct Case {
    const char* name;
    const char* a;
    const char* b;
    bool equal;
};

// Compares each pair in both orders, since folding applied to one argument alone would pass in one
// of them. Just equality is checked, not which string sorts first.
void Check(const Case* cases, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(sys::CompareNoCase(c.a, c.b) == 0, c.equal) << c.name;
        EXPECT_EQ(sys::CompareNoCase(c.b, c.a) == 0, c.equal) << c.name << " (swapped)";
    }
}

// Natively there is no code page number to ask for, so the lead-byte table decides: 0x81 starts a
// two-byte character in 932 but not in 1252.
bool SingleByteCodePage()
{
#ifdef _WIN32
    return GetACP() == 1252;
#else
    return !sys::IsLeadByte(0x81);
#endif
}

TEST(CompareNoCase, CodePage1252FoldsAccentedLetters)
{
    if (!SingleByteCodePage())
        GTEST_SKIP() << "code page 1252 only";
    // Adding 0x20 is not enough here: s caron pairs at a distance of 0x10 and y diaeresis at 0x60,
    // while the division and multiplication signs lie 0x20 apart and are no pair.
    const Case cases[] = {
        {"ASCII", "Setup.Oif", "SETUP.OIF", true},
        {"e acute", "Caf\xE9", "CAF\xC9", true},
        {"a grave", "\xE0", "\xC0", true},
        {"ae ligature", "\xE6", "\xC6", true},
        {"thorn", "\xFE", "\xDE", true},
        {"y acute", "\xFD", "\xDD", true},
        {"s caron", "\x9A", "\x8A", true},
        {"oe ligature", "\x9C", "\x8C", true},
        {"z caron", "\x9E", "\x8E", true},
        {"y diaeresis", "\xFF", "\x9F", true},
        {"division and multiplication signs", "\xF7", "\xD7", false},
        {"micro sign is no I grave", "\xB5", "\xCC", false},
        {"feminine ordinal is no a", "\xAA", "a", false},
        {"accent is not ignored", "\xE9", "e", false},
        {"different length", "abc", "ab", false},
        {"hyphen counts", "a-b", "ab", false},
    };
    Check(cases, sizeof cases / sizeof cases[0]);
}

TEST(CompareNoCase, CodePage932FoldsFullWidthLetters)
{
    testsupport::CodePage932 codePage;
    if (!codePage.active)
        GTEST_SKIP() << "code page 932 is not active";
    // Distances differ by script: 0x21 for full-width Latin, 0x20 for Greek, and for Cyrillic 0x30
    // up to trail byte 0x7E but 0x31 from 0x80, because 0x7F is skipped. In 0x83 0x61 the trail
    // byte equals ASCII a, so folding byte by byte would wrongly match 0x83 0x41.
    const Case cases[] = {
        {"ASCII", "abc", "ABC", true},
        {"full-width Latin", "\x82\x81\x82\x9A", "\x82\x60\x82\x79", true},
        {"Greek", "\x83\xBF\x83\xD6", "\x83\x9F\x83\xB6", true},
        {"Cyrillic before the gap", "\x84\x70\x84\x7E", "\x84\x40\x84\x4E", true},
        {"Cyrillic after the gap", "\x84\x80\x84\x91", "\x84\x4F\x84\x60", true},
        {"trail byte a is no letter", "\x83\x61", "\x83\x41", false},
        {"full-width and ASCII differ", "\x82\x60", "A", false},
        {"half-width katakana have no case", "\xB1", "\xB2", false},
    };
    Check(cases, sizeof cases / sizeof cases[0]);
}

}  // namespace
