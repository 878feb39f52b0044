/*
 * Checks the rules for joining, shortening and classifying paths as plain strings, without
 * touching the disk. Paths are changed in place, and a result of more than 259 bytes is refused by
 * returning false and emptying the string. The functions build on each other: a script's folder or
 * the setup base is worked out first, and a relative name is then joined to it. The last test
 * repeats the rules with double-byte names, where a byte that looks like a separator may be half
 * of a character.
 */
#include "script/pathrules.h"

#include <gtest/gtest.h>

#include "scripttest.h"

namespace {

using scripttest::CodePage932;

struct CombineCase {
    const char* name;
    const char* base;
    const char* relative;
    const char* expected;
};

// Joins into a copy, because CombinePath overwrites its first argument. A true result is required
// for each row, so refused paths do not belong in these tables.
void CheckCombine(const CombineCase* cases, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        const CombineCase& c = cases[i];
        std::string base = c.base;
        EXPECT_TRUE(CombinePath(base, c.relative)) << c.name;
        EXPECT_EQ(base, c.expected) << c.name << ": '" << c.base << "' + '" << c.relative << "'";
    }
}

TEST(PathRules, CombinePath)
{
    // One leading separator merges with the joining one, but two are kept, which gives three
    // backslashes in a row. Parent parts stop at the root: "..\\..\\X" on D:\\A goes to D:\\,
    // stays there, and ends as D:\\X.
    const CombineCase cases[] = {
        {"plain", "D:\\DIR", "X.BMP", "D:\\DIR\\X.BMP"},
        {"drive of the relative part dropped", "D:\\DIR", "C:\\X.BMP", "D:\\DIR\\X.BMP"},
        {"drive without folder dropped", "D:\\DIR", "C:X.BMP", "D:\\DIR\\X.BMP"},
        {"base ends with backslash", "D:\\DIR\\", "X.BMP", "D:\\DIR\\X.BMP"},
        {"base ends with slash", "D:/DIR/", "X.BMP", "D:/DIR/X.BMP"},
        {"base ends with colon", "D:", "X.BMP", "D:X.BMP"},
        {"empty base", "", "IMG\\X.BMP", "IMG\\X.BMP"},
        {"single leading separator", "D:\\DIR", "\\X.BMP", "D:\\DIR\\X.BMP"},
        {"two leading separators", "D:\\DIR", "\\\\X.BMP", "D:\\DIR\\\\\\X.BMP"},
        {"dot part skipped", "D:\\DIR", ".\\X.BMP", "D:\\DIR\\X.BMP"},
        {"parent", "D:\\SETUP", "..\\A.BMP", "D:\\A.BMP"},
        {"parent twice", "D:\\A\\B\\C", "..\\..\\X", "D:\\A\\X"},
        {"parent past the root", "D:\\A", "..\\..\\X", "D:\\X"},
        {"parent with slash", "D:\\A\\B", "../X", "D:\\A\\X"},
        {"only a dot", "D:\\DIR", ".", "D:\\DIR"},
        {"nothing left", "D:\\DIR\\SUB", "..\\", "D:\\DIR"},
        {"empty relative", "D:\\DIR", "", "D:\\DIR"},
        {"dots without separator kept", "D:\\DIR", "..X", "D:\\DIR\\..X"},
        {"UNC base", "\\\\server\\share", "SETUP.OIF", "\\\\server\\share\\SETUP.OIF"},
    };
    CheckCombine(cases, sizeof cases / sizeof cases[0]);
}

TEST(PathRules, CombinePathRefusesResultsTooLongToExist)
{
    // 259 bytes fit; one more is refused and nothing is cut.
    std::string folder = "C:\\" + std::string(250, 'd');
    std::string base = folder;
    EXPECT_TRUE(CombinePath(base, "12345"));
    EXPECT_EQ(base.size(), 259u);
    base = folder;
    EXPECT_FALSE(CombinePath(base, "123456"));
    EXPECT_EQ(base, "");
    base = std::string(300, 'b');
    // The "." adds nothing, so the limit applies to the result and not just to what is joined on.
    EXPECT_FALSE(CombinePath(base, "."));
    EXPECT_EQ(base, "");
}

TEST(PathRules, RemoveLastPathComponent)
{
    // A separator at the root stays, while a trailing one elsewhere goes together with the last
    // name. A path with no separator or drive is left alone, and the server name of a network path
    // gets no special treatment.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"C:\\A\\B", "C:\\A"},
        {"C:\\A", "C:\\"},
        {"C:A", "C:"},
        {"C:\\A\\B\\", "C:\\A"},
        {"C:\\", "C:\\"},
        {"\\A", "\\"},
        {"A", "A"},
        {"", ""},
        {"A/B", "A"},
        {"/x", "/"},
        {"\\\\srv\\s", "\\\\srv"},
    };
    for (const auto& c : cases) {
        std::string path = c.in;
        RemoveLastPathComponent(path);
        EXPECT_EQ(path, c.out) << c.in;
    }
}

TEST(PathRules, AbsoluteAndFolders)
{
    EXPECT_TRUE(IsAbsolutePath("\\\\server\\share"));
    EXPECT_TRUE(IsAbsolutePath("C:\\X"));
    // A drive without a backslash is enough to count as absolute, while a leading backslash
    // without a drive is not.
    EXPECT_TRUE(IsAbsolutePath("C:X"));
    EXPECT_FALSE(IsAbsolutePath("\\X"));
    EXPECT_FALSE(IsAbsolutePath("IMG\\X"));
    EXPECT_FALSE(IsAbsolutePath("C"));
    EXPECT_FALSE(IsAbsolutePath(""));

    // DriveAndDirectory keeps the closing separator. ScriptFolder removes it only when it is a
    // backslash that is not the root's, so "D:/CD/" stays as it is.
    const struct {
        const char* path;
        const char* driveAndDirectory;
        const char* scriptFolder;
    } cases[] = {
        {"D:\\SETUP\\SETUP.OIF", "D:\\SETUP\\", "D:\\SETUP"},
        {"D:\\SETUP.OIF", "D:\\", "D:\\"},  // a root keeps its backslash
        {"D:SETUP.OIF", "D:", "D:"},
        {"SETUP.OIF", "", ""},
        {"\\\\srv\\share\\SETUP.OIF", "\\\\srv\\share\\", "\\\\srv\\share"},
        {"D:/CD/SETUP.OIF", "D:/CD/", "D:/CD/"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DriveAndDirectory(c.path), c.driveAndDirectory) << c.path;
        EXPECT_EQ(ScriptFolder(c.path), c.scriptFolder) << c.path;
    }

    // Base-1 paths of a script at D:\SETUP\SETUP.OIF.
    std::string folder = ScriptFolder("D:\\SETUP\\SETUP.OIF");
    std::string path = folder;
    ASSERT_TRUE(CombinePath(path, "IMG\\A.BMP"));
    EXPECT_EQ(path, "D:\\SETUP\\IMG\\A.BMP");
    path = folder;
    ASSERT_TRUE(CombinePath(path, "..\\A.BMP"));
    EXPECT_EQ(path, "D:\\A.BMP");
    // A script in a drive's root: its images are in that root, not in the
    // current folder of the drive.
    path = ScriptFolder("D:\\SETUP.OIF");
    ASSERT_TRUE(CombinePath(path, "IMG\\A.BMP"));
    EXPECT_EQ(path, "D:\\IMG\\A.BMP");
}

TEST(PathRules, SetupBaseFolder)
{
    // The program folder is passed with its trailing backslash and comes back unchanged when no
    // base path is given. "..\\UP" goes up from D:\\CD and gives D:\\UP.
    const struct {
        const char* name;
        const char* basePath;
        const char* folder;
    } cases[] = {
        {"no BASEPATH:", "", "D:\\CD\\"},
        {"absolute BASEPATH:", "E:\\OTHER", "E:\\OTHER"},
        {"relative BASEPATH:", "SUB", "D:\\CD\\SUB"},
        {"relative BASEPATH: with parent", "..\\UP", "D:\\UP"},
        {"UNC BASEPATH:", "\\\\srv\\cd", "\\\\srv\\cd"},
    };
    for (const auto& c : cases) {
        std::string folder;
        EXPECT_TRUE(SetupBaseFolder("D:\\CD\\", c.basePath, folder)) << c.name;
        EXPECT_EQ(folder, c.folder) << c.name;
    }
    // Starts filled to prove that a refusal empties the output and does not leave the old folder
    // in it.
    std::string folder = "x";
    EXPECT_FALSE(SetupBaseFolder("D:\\CD\\", std::string(300, 'x'), folder));
    EXPECT_EQ(folder, "");
}

TEST(PathRules, TrailBytesAreNeverSeparators)
{
    CodePage932 cp;
    if (!cp.active)
        GTEST_SKIP() << "code page 932 not active";
    // 0x95 0x5C is one Shift-JIS character whose trail byte is a backslash.
    const std::string hyo = "\x95\x5C";
    std::string base = "C:\\" + hyo;
    ASSERT_TRUE(CombinePath(base, "A.BMP"));
    EXPECT_EQ(base, "C:\\" + hyo + "\\A.BMP");

    std::string path = "C:\\A\\" + hyo;
    RemoveLastPathComponent(path);
    EXPECT_EQ(path, "C:\\A");
    path = "C:\\" + hyo + "\\B";
    RemoveLastPathComponent(path);
    EXPECT_EQ(path, "C:\\" + hyo);

    EXPECT_EQ(DriveAndDirectory("C:\\" + hyo), "C:\\");
    EXPECT_EQ(ScriptFolder("C:\\" + hyo + "\\S.OIF"), "C:\\" + hyo);
    // The file name here is "D" and the double-byte character, so the last real separator is the
    // one after the drive. Reading the trail byte as a separator would give a folder that does not
    // exist in the path.
    EXPECT_EQ(ScriptFolder("C:\\D" + hyo), "C:\\");
    // A lead byte followed by ":" is one character, not a drive.
    EXPECT_FALSE(IsAbsolutePath("\x81:x"));
}

}  // namespace
