// The medium in memory that the native build's fuzz targets read instead
// of the disk.
#include <gtest/gtest.h>

#include <string>

#include "system/platform.h"

namespace {

#ifndef _WIN32
TEST(MemoryMedium, AnswersEveryFileQuestionAndHidesTheDisk)
{
    // Taken before the switch, since the medium replaces the module path too; it serves as a file
    // that surely exists on disk.
    const std::string disk = sys::ModuleFilePath();
    ASSERT_TRUE(sys::PathExists(disk.c_str()));
    sys::MemoryMedium medium{"M:\\SETUP.EXE",
                             {{"M:\\SETUP.OIF", "[Main]\n"}, {"M:\\IMAGES\\BACK.BMP", "BM"}}};
    sys::UseMemoryMedium(&medium);
    // Case, slash direction and doubled separators do not matter. A folder exists only through the
    // files below it, so IMAGES counts but its prefix IMAG does not, and a matching wildcard
    // exists without being a folder.
    const struct {
        const char* path;
        bool exists;
        bool folder;
    } cases[] = {
        {"m:/setup.oif", true, false},      {"M:\\\\SETUP.OIF", true, false},
        {"M:\\IMAGES", true, true},         {"M:\\IMAGES\\", true, true},
        {"M:\\IMAGES\\*.BMP", true, false}, {"M:\\*.TXT", false, false},
        {"M:\\IMAG", false, false},         {"M:\\SETUP.OIF\\X", false, false},
        {disk.c_str(), false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sys::PathExists(c.path), c.exists) << c.path;
        EXPECT_EQ(sys::IsDirectory(c.path), c.folder) << c.path;
    }
    std::string text;
    EXPECT_TRUE(sys::ReadWholeFile("M:\\Setup.oif", text));
    EXPECT_EQ(text, "[Main]\n");
    EXPECT_FALSE(sys::ReadWholeFile(disk.c_str(), text));
    EXPECT_EQ(sys::ModuleFilePath(), "M:\\SETUP.EXE");
    std::string found;
    unsigned long error = 0;
    EXPECT_TRUE(sys::SearchFile("SETUP.OIF", found, error));
    EXPECT_EQ(found, "M:\\SETUP.OIF");
    // A Unix search path normally holds sh, so finding it would mean the search still reaches the
    // disk.
    EXPECT_FALSE(sys::SearchFile("sh", found, error));

    // The switch is global to the program. The checks since it are EXPECTs, which do not leave the
    // test, so this reset is reached.
    sys::UseMemoryMedium(nullptr);
    EXPECT_TRUE(sys::PathExists(disk.c_str()));
    EXPECT_EQ(sys::ModuleFilePath(), disk);
}
#endif

}  // namespace
