#include "system/dynload_win32.h"

#include <gtest/gtest.h>

#include <string>

#include "support/testsupport.h"

namespace {

TEST(DynLoad, SystemLibraryPath)
{
    struct Case {
        const char* name;
        const char* dir;
        const char* path;
    } cases[] = {
        {"separator added", "C:\\WINDOWS\\SYSTEM", "C:\\WINDOWS\\SYSTEM\\imm32.dll"},
        {"root keeps its one backslash", "C:\\", "C:\\imm32.dll"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sys::SystemLibraryPath(c.dir, "imm32.dll"), c.path) << c.name;
    EXPECT_EQ(sys::SystemLibraryPath(std::string(MAX_PATH, 'x'), "imm32.dll"), "")
        << "too long for MAX_PATH";
}

TEST(DynLoad, SystemFolderEndingInATrailByte)
{
    testsupport::CodePage932 codePage;
    if (!codePage.active)
        GTEST_SKIP() << "code page 932 is not active";
    // 0x95 0x5C is one Shift-JIS character; its trail byte is no separator.
    EXPECT_EQ(sys::SystemLibraryPath("C:\\\x95\x5C", "imm32.dll"), "C:\\\x95\x5C\\imm32.dll");
}

// The lookups of one DLL share one reference, held for the process; a DLL
// that nothing else in this program loads shows the count.
TEST(DynLoad, RepeatedLookupsHoldOneReference)
{
    const char* const kDll = "msimg32.dll";
    ASSERT_EQ(GetModuleHandleA(kDll), nullptr) << "the test needs a DLL nobody loaded yet";
    for (int i = 0; i < 5; ++i)
        ASSERT_NE(sys::GetSystemProc(kDll, "AlphaBlend"), nullptr) << i;
    EXPECT_EQ(sys::GetSystemProc(kDll, "NoSuchFunction"), nullptr);
    HMODULE module = GetModuleHandleA(kDll);
    ASSERT_NE(module, nullptr);
    int references = 0;
    while (GetModuleHandleA(kDll) != nullptr && references < 20) {
        FreeLibrary(module);
        ++references;
    }
    EXPECT_EQ(references, 1);
    // The cache still names the freed module now: nothing after this test
    // may look msimg32.dll up.
}

TEST(DynLoad, MissingDllAndFunctionAreOrdinaryAnswers)
{
    EXPECT_EQ(sys::GetSystemProc("nosuchdll_setuptest.dll", "Anything"), nullptr);
    EXPECT_EQ(sys::GetSystemProc("nosuchdll_setuptest.dll", "Anything"), nullptr);
    EXPECT_NE(sys::GetSystemProc("kernel32.dll", "GetVersionExA"), nullptr);
    EXPECT_EQ(sys::GetSystemProc("kernel32.dll", "NoSuchFunctionAtAll"), nullptr);
}

}  // namespace
