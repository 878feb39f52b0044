// The test support itself: what it sets up for one test must not leak into
// the next, and a fixture it cannot make must fail the test, not hang it.
#include "support/testsupport.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

#include "system/platform.h"

namespace {

TEST(TestSupport, CodePage932EndsWithItsScope)
{
    bool before = sys::IsLeadByte(0x81);
    {
        testsupport::CodePage932 codePage;
        EXPECT_EQ(sys::IsLeadByte(0x81), codePage.active);
#ifndef _WIN32
        EXPECT_TRUE(codePage.active);
#endif
    }
    EXPECT_EQ(sys::IsLeadByte(0x81), before) << "the 932 rules outlived their test";
}

// Runs after the test above in the same program: it must see the rules
// the program started with.
TEST(TestSupport, LaterTestsSeeTheStartingCodePage)
{
#ifdef _WIN32
    EXPECT_EQ(sys::IsLeadByte(0x81), GetACP() == 932);
#else
    EXPECT_FALSE(sys::IsLeadByte(0x81));
#endif
}

// Points the temporary folder at one that does not exist for the life of
// the object.
class MissingTempFolder {
public:
    MissingTempFolder()
    {
#ifdef _WIN32
        char old[MAX_PATH] = "";
        had_ = GetEnvironmentVariableA(kName, old, MAX_PATH) != 0;
        old_ = old;
        SetEnvironmentVariableA(kName, "C:\\no such folder\\really not\\");
#else
        const char* old = std::getenv(kName);
        had_ = old != nullptr;
        old_ = had_ ? old : "";
        setenv(kName, "/nonexistent/setuptest", 1);
#endif
    }
    ~MissingTempFolder()
    {
#ifdef _WIN32
        SetEnvironmentVariableA(kName, had_ ? old_.c_str() : nullptr);
#else
        if (had_)
            setenv(kName, old_.c_str(), 1);
        else
            unsetenv(kName);
#endif
    }

private:
#ifdef _WIN32
    static constexpr const char* kName = "TMP";
#else
    static constexpr const char* kName = "TMPDIR";
#endif
    bool had_;
    std::string old_;
};

TEST(TestSupport, TempDirThatCannotBeMadeFailsTheTest)
{
    MissingTempFolder missing;
    EXPECT_NONFATAL_FAILURE(
        {
            testsupport::TempDir dir;
            EXPECT_FALSE(dir.Made());
            EXPECT_FALSE(testsupport::WriteFile(dir.File("x.txt"), "x"));
        },
        "TempDir: no folder could be made");
}

TEST(TestSupport, TempDirIsMadeAndRemoved)
{
    std::string path;
    {
        testsupport::TempDir dir;
        ASSERT_TRUE(dir.Made());
        path = dir.Path();
        EXPECT_TRUE(testsupport::WriteFile(dir.File("x.txt"), "x"));
        EXPECT_TRUE(sys::IsDirectory(path.c_str()));
    }
    EXPECT_FALSE(sys::IsDirectory(path.c_str()));
}

}  // namespace
