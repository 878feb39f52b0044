// The text rules of the launcher and the engine monitor, and the pure
// comparisons and size format of the file and query services.
#include "system/launchrules.h"

#include <gtest/gtest.h>

#include <string>

#include "support/testsupport.h"
#include "system/filecompare.h"
#include "system/sizeformat.h"

namespace {

// The rows fix what happens to the separator before the file name: a backslash is dropped, so
// "D:\DIR\SETUP.EXE" gives "D:\DIR", while a colon or a forward slash stays, so "D:SETUP.EXE"
// gives "D:" and "dir/sub/x.exe" gives "dir/sub/". A text with no separator gives an empty folder,
// however long it is.
TEST(LaunchRules, WorkingDirectoryOf)
{
    struct Case {
        std::string program, folder;
    } cases[] = {
        {"D:\\SETUP.EXE", "D:"},
        {"D:\\DIR\\SETUP.EXE", "D:\\DIR"},
        {"D:\\DIR\\SUB\\SETUP.EXE", "D:\\DIR\\SUB"},
        {"SETUP.EXE", ""},
        {"D:SETUP.EXE", "D:"},
        {"\\\\server\\share\\setup.exe", "\\\\server\\share"},
        {"dir/sub/x.exe", "dir/sub/"},
        {"", ""},
        // Any length: a 300-byte folder is kept whole, never cut into a
        // fixed buffer.
        {"C:\\" + std::string(300, 'a') + "\\x.exe", "C:\\" + std::string(300, 'a')},
        {std::string(600, 'b') + ".exe", ""},
    };
    // The failure message prints at most 40 characters of the program, since two rows hold several
    // hundred.
    for (const Case& c : cases)
        EXPECT_EQ(c.folder, launchrules::WorkingDirectoryOf(c.program)) << c.program.substr(0, 40);
}

// Splitting at separators has to step by characters, not bytes, because a trail byte can have the
// value of a backslash or a quote. The checks mean something only while code page 932 is active,
// hence the skip.
TEST(LaunchRules, DoubleByteNamesUnder932)
{
    testsupport::CodePage932 codePage;
    if (!codePage.active)
        GTEST_SKIP() << "code page 932 not available";
    // 0x95 0x5C is one character whose trail byte is a backslash.
    std::string folder = "C:\\\x95\x5C";
    // The real separator follows the two-byte character. Trimming one more "backslash" from the
    // result would leave a lone 0x95 at the end.
    EXPECT_EQ(folder, launchrules::WorkingDirectoryOf(folder + "\\x.exe"));
    // A search by bytes would split inside the character and return ".exe".
    EXPECT_EQ("\x95\x5C.exe", launchrules::FileNameOf("C:\\dir\\\x95\x5C.exe"));
    // Here the last 0x5C is no separator, so the folder is "C:"; a search by bytes would return
    // "C:\" followed by a lone 0x95.
    EXPECT_EQ("C:", launchrules::WorkingDirectoryOf("C:\\\x95\x5C"));
    // The closing quote is a trail byte: the value keeps its quotes.
    std::string trailQuote = "\"C:\\a\x81\"";
    // Stripping the last byte as a quote would leave 0x81 without its trail byte, so the text has
    // to come back unchanged.
    EXPECT_EQ(trailQuote, launchrules::UnquoteAppPath(trailQuote));
    std::string file;
    // A quote inside the program text is a reason for refusal, as the ProgramFileOf test shows,
    // but the one after 0x81 is part of a character.
    EXPECT_TRUE(launchrules::ProgramFileOf("C:\\\x81\"x.exe", file)) << "a trail quote is no quote";
}

// A drive alone counts as a folder part, so "C:A.EXE" is true with the name "A.EXE". A path that
// ends in a separator has a folder and an empty name.
TEST(LaunchRules, FileNameAndFolder)
{
    struct Case {
        std::string path, name;
        bool folder;
    } cases[] = {
        {"C:\\X\\A.EXE", "A.EXE", true}, {"A.EXE", "A.EXE", false}, {"C:A.EXE", "A.EXE", true},
        {"dir/a.exe", "a.exe", true},    {"C:\\X\\", "", true},     {"", "", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.name, launchrules::FileNameOf(c.path)) << c.path;
        EXPECT_EQ(c.folder, launchrules::HasDriveOrDirectory(c.path)) << c.path;
    }
}

// Quotes come off only as a pair. A single quote character is both first and last in its text, so
// the length has to be looked at too: "\"" stays, while two quotes give an empty path.
TEST(LaunchRules, UnquoteAppPath)
{
    struct Case {
        std::string value, path;
    } cases[] = {
        {"\"C:\\Program Files\\A\\a.exe\"", "C:\\Program Files\\A\\a.exe"},
        {"C:\\A\\a.exe", "C:\\A\\a.exe"},
        {"\"C:\\A\\a.exe", "\"C:\\A\\a.exe"},
        {"\"\"", ""},
        {"\"", "\""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.path, launchrules::UnquoteAppPath(c.value)) << c.value;
}

// One pair of outer quotes is removed; a quote anywhere else, or nothing left after the removal,
// refuses the program. Blanks need no quotes, because the whole text is one file name and not a
// command line.
TEST(LaunchRules, ProgramFileOf)
{
    struct Case {
        std::string program;
        bool ok;
        std::string file;
    } cases[] = {
        {"C:\\dir with blank\\x.exe", true, "C:\\dir with blank\\x.exe"},
        {"\"C:\\dir with blank\\x.exe\"", true, "C:\\dir with blank\\x.exe"},
        {"notepad.exe", true, "notepad.exe"},
        {"C:\\dir\" \"C:\\evil.exe", false, ""},
        {"\"C:\\a.exe\" \"b\"", false, ""},
        {"\"\"", false, ""},
        {"", false, ""},
    };
    for (const Case& c : cases) {
        std::string file;
        EXPECT_EQ(c.ok, launchrules::ProgramFileOf(c.program, file)) << c.program;
        // After a refusal the content of file is left unchecked, so callers should go by the
        // return value.
        if (c.ok) {
            EXPECT_EQ(c.file, file) << c.program;
        }
    }
}

// A listed name with a folder is compared with the whole image path, a bare name with the image's
// file name, both without regard to case. No extension is added, so "A" does not match "A.EXE",
// and an empty name matches nothing.
TEST(LaunchRules, ModuleNameMatches)
{
    struct Case {
        const char* listed;
        const char* image;
        bool match;
    } cases[] = {
        {"C:\\X\\A.EXE", "D:\\A.EXE", false},
        {"A.EXE", "D:\\A.EXE", true},
        {"a.exe", "D:\\dir\\A.EXE", true},
        {"C:\\X\\A.EXE", "c:\\x\\a.exe", true},
        {"A.EXE", "D:\\B.EXE", false},
        {"A", "D:\\A.EXE", false},
        {"", "D:\\A.EXE", false},
        {"msiexec.exe", "msiexec.exe", true},  // a process known by name only
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.match, launchrules::ModuleNameMatches(c.listed, c.image))
            << c.listed << " vs " << c.image;
}

// The rows fit one limit on the number of running engines. For the installer on NT one process may
// remain, so with none before, 1 ends the wait and 2 does not. On 9x and for InstallShield the
// count has to be back at its earlier value. An unknown version keeps the installer wait going
// even at 0.
TEST(LaunchRules, EngineWaitIsOver)
{
    struct Case {
        const char* name;
        bool known, nt, installer;
        size_t before, now;
        bool over;
    } cases[] = {
        {"NT, none before, service left", true, true, true, 0, 1, true},
        {"NT, none before, two running", true, true, true, 0, 2, false},
        {"NT, one before, two running", true, true, true, 1, 2, false},
        {"NT, one before, back to one", true, true, true, 1, 1, true},
        {"NT, one before, none", true, true, true, 1, 0, true},
        {"9x, none before, one running", true, false, true, 0, 1, false},
        {"9x, none before, none", true, false, true, 0, 0, true},
        {"version unknown keeps waiting", false, true, true, 0, 0, false},
        {"InstallShield, one before, one", true, true, false, 1, 1, true},
        {"InstallShield, none before, one", true, true, false, 0, 1, false},
        {"InstallShield ignores the version", false, false, false, 0, 0, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.over,
                  launchrules::IsEngineWaitOver(c.known, c.nt, c.installer, c.before, c.now))
            << c.name;
}

TEST(FileCompare, Versions)
{
    struct Case {
        filecompare::FileVersion source, destination;
        bool newer;
    } cases[] = {
        {{1, 2, 0, 5}, {1, 10, 0, 0}, false},   {{2, 0, 0, 0}, {1, 99, 99, 99}, true},
        {{1, 2, 3, 4}, {1, 2, 3, 4}, false},    {{1, 2, 3, 5}, {1, 2, 3, 4}, true},
        {{1, 2, 4, 0}, {1, 2, 3, 9}, true},     {{0, 0, 0, 0}, {0, 0, 0, 1}, false},
        {{65535, 0, 0, 0}, {1, 0, 0, 0}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.newer, filecompare::IsNewerVersion(c.source, c.destination))
            << c.source.Major << "." << c.source.Minor << "." << c.source.Build << "."
            << c.source.Revision << " vs " << c.destination.Major << "." << c.destination.Minor
            << "." << c.destination.Build << "." << c.destination.Revision;
}

TEST(FileCompare, Times)
{
    filecompare::FileTimeStamp base;
    base.Year = 2026;
    base.Month = 12;
    base.Day = 20;
    base.Hour = 14;
    base.Minute = 3;
    base.Second = 27;
    base.Milliseconds = 15;
    struct Case {
        const char* name;
        // A pointer to member lets one table shift any field of the time stamp.
        int filecompare::FileTimeStamp::*field;
        int delta;
        bool later;
    } cases[] = {
        {"milliseconds later", &filecompare::FileTimeStamp::Milliseconds, 1, true},
        {"milliseconds earlier", &filecompare::FileTimeStamp::Milliseconds, -1, false},
        {"a year earlier wins over everything", &filecompare::FileTimeStamp::Year, -1, false},
        {"second later", &filecompare::FileTimeStamp::Second, 1, true},
        {"month later", &filecompare::FileTimeStamp::Month, -11, false},
        {"equal", &filecompare::FileTimeStamp::Day, 0, false},
    };
    for (const Case& c : cases) {
        filecompare::FileTimeStamp source = base;
        // Only the chosen field moves, and nothing is carried over: -11 turns month 12 into 1, and
        // a delta of 0 leaves both stamps equal, which is not later.
        source.*c.field += c.delta;
        EXPECT_EQ(c.later, filecompare::IsLaterTime(source, base)) << c.name;
    }
    // 14:03:28.000 against 14:03:27.015: the milliseconds alone would say earlier.
    filecompare::FileTimeStamp later = base;
    later.Milliseconds = 0;
    later.Second += 1;
    EXPECT_TRUE(filecompare::IsLaterTime(later, base))
        << "the second decides before the milliseconds";
}

// A size moves to the next unit once it is above 1,023 and is then rounded up: 1536 KB is 1.5 MB
// and shows as 2. Units 6 to 9 stand for KB, MB, GB and TB, and a negative size counts as 0.
TEST(SizeFormat, UnitsAndCeiling)
{
    // Sizes are given in kilobytes, so 1 TB is 1024 to the third power of them.
    const double kTB = 1024.0 * 1024 * 1024;
    struct Case {
        double kilobytes;
        const char* text;
        unsigned unit;
    } cases[] = {
        {1023, "1023", 6},
        {1024, "1", 7},
        {1536, "2", 7},
        {0, "0", 6},
        {0.2, "1", 6},
        {1024 * 1023.5, "1", 8},  // 1023.5 MB is above 1,023: 0.9995 GB, shown as 1 GB
        {1024.0 * 1024, "1", 8},
        {kTB, "1", 9},
        {kTB * 1023, "1023", 9},
        // 1,024 TB and more stay in TB: the string table has no larger unit.
        {kTB * 1024, "1024", 9},
        {kTB * 5000, "5000", 9},
        {-5, "0", 6},
    };
    for (const Case& c : cases) {
        // Starts at 0, which no row expects, so a call that leaves the unit unset is noticed.
        unsigned unit = 0;
        EXPECT_EQ(c.text, sizeformat::FormatSize(c.kilobytes, unit)) << c.kilobytes;
        EXPECT_EQ(c.unit, unit) << c.kilobytes;
    }
    unsigned unit = 0;
    // About 9.3e290 TB, a number of 291 digits, which no integer type holds. Only the unit and a
    // non-empty text are asked for.
    std::string huge = sizeformat::FormatSize(1e300, unit);
    EXPECT_EQ(9u, unit);
    EXPECT_FALSE(huge.empty());
}

}  // namespace
