// The platform seam's directory question on the real disk: files, folders,
// missing names, roots, trailing backslashes and wildcards, as the script's
// folder checks and the program search ask it.
#include <gtest/gtest.h>

#include <string>

#include "support/testsupport.h"
#include "system/platform.h"

namespace {

// The backslash cases run natively too, so the seam has to take a backslash as a separator even
// where the system does not.
TEST(PlatformFiles, IsDirectory)
{
    testsupport::TempDir dir;
    ASSERT_TRUE(dir.Made());
    ASSERT_TRUE(testsupport::WriteFile(dir.File("file.txt"), "x"));
    std::string folder = dir.Path();
    // Paths are std::string because most are built from the temporary folder's name at run time.
    struct Case {
        const char* name;
        std::string path;
        bool directory;
    } cases[] = {
        {"folder", folder, true},
        {"trailing backslash", folder + "\\", true},
        {"two trailing backslashes", folder + "\\\\", true},
        {"file", dir.File("file.txt"), false},
        {"file with a trailing backslash", dir.File("file.txt") + "\\", false},
        {"missing", dir.File("none"), false},
        {"missing with a trailing backslash", dir.File("none") + "\\", false},
        {"inside a file", dir.File("file.txt") + "\\sub", false},
        {"wildcard matching the folder", folder.substr(0, folder.size() - 1) + "*", false},
        {"question mark matching the folder", folder.substr(0, folder.size() - 1) + "?", false},
        {"empty", "", false},
#ifdef _WIN32
        {"drive root", "C:\\", true},
        {"drive alone", "C:", true},
        {"drive root, two backslashes", "C:\\\\", true},
        {"root of the current drive", "\\", true},
#else
        {"root", "/", true},
#endif
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.directory, sys::IsDirectory(c.path.c_str())) << c.name << ": " << c.path;
    // Kept out of the table because a std::string cannot be built from a null pointer.
    EXPECT_FALSE(sys::IsDirectory(nullptr));
}

}  // namespace
