/*
 * Exercises a key/value list: storing and reading entries, loading NUL-separated blocks, expanding
 * %NAME% marks and reading a program's file version. Keys() flattens a list in iteration order, so
 * one string comparison checks content and order together. The version test stamps a resource into
 * a copied program and runs it as a child, because the built-in entry comes from the running
 * program's own file. The last test shares one list between threads through globals.
 */
#include "engine/keyvaluelist.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <vector>

#include "script/valuesubstitution.h"
#include "support/childprocess_win32.h"
#include "support/testsupport.h"

namespace {

// Keeps embedded NULs: sizeof counts the whole literal and the minus 1 drops its terminator. It
// needs a literal, since sizeof on a pointer would give the pointer's size.
#define BYTES(literal) std::string(literal, sizeof(literal) - 1)

std::string Keys(const CKeyValueList& list)
{
    std::string out;
    for (const auto& entry : list.Entries())
        out += entry.first + "=" + entry.second + ";";
    return out;
}

TEST(KeyValueList, StartsWithTheProgramVersionOnly)
{
    // The test program has no version resource: the entry exists and is empty.
    CKeyValueList list;
    std::string value = "unchanged";
    EXPECT_TRUE(list.Get("%app_ver%", value));
    EXPECT_EQ(value, "");
    EXPECT_EQ(Keys(list), "%APP_VER%=;");
}

TEST(KeyValueList, SetAndGet)
{
    CKeyValueList list;
    list.Set("Dir", "C:\\Program Files");
    list.Set("app_ver", "9.9");  // any case replaces the built-in entry
    // An empty name adds no entry, as the final listing shows.
    list.Set("", "ignored");
    list.Set("dir", "D:\\");
    list.Set(CKeyValueList::kDiagResultName, "OK");

    std::string value = "unchanged";
    EXPECT_FALSE(list.Get("APP_VER", value)) << "Get adds no percent signs";
    EXPECT_FALSE(list.Get("%NOPE%", value));
    EXPECT_EQ(value, "unchanged");
    EXPECT_TRUE(list.Get("%Dir%", value));
    EXPECT_EQ(value, "D:\\");
    // Ordered by key bytes.
    EXPECT_EQ(Keys(list), "%APP_VER%=9.9;%DIAG_RESULT%=OK;%DIR%=D:\\;");
}

TEST(KeyValueList, KeysInByteOrder)
{
    CKeyValueList list;
    // The ASCII t is raised to T while 0xE9 stays. After the percent sign the order is A (0x41), Z
    // (0x5A), _ (0x5F), 0xE9, so bytes compare as unsigned; signed ones would put 0xE9 first.
    list.Set("\xE9t\xE9", "high");
    list.Set("_x", "underscore");
    list.Set("Z", "z");
    EXPECT_EQ(Keys(list), "%APP_VER%=;%Z%=z;%_X%=underscore;%\xE9T\xE9%=high;");
}

TEST(KeyValueList, LoadTakesEveryStringOfABlock)
{
    CKeyValueList list;
    // The leading NUL is an empty string and does not end the block. B= and the bare C both get
    // empty values, and the double NUL at the end makes Load return true.
    std::string block = BYTES("\0A=1\0B=\0C\0\0");
    EXPECT_TRUE(list.Load(block.data(), block.size()));
    EXPECT_EQ(Keys(list), "%A%=1;%APP_VER%=;%B%=;%C%=;");

    // No end marker within the size: complete strings count, the cut one not.
    std::string cut = BYTES("D=4\0E=5");
    // D=4 has its NUL and is stored; E=5 runs into the end of the 7 bytes without one.
    EXPECT_FALSE(list.Load(cut.data(), cut.size()));
    std::string value;
    EXPECT_TRUE(list.Get("%D%", value));
    EXPECT_FALSE(list.Get("%E%", value));
    EXPECT_FALSE(list.Load(nullptr, 0));
}

TEST(KeyValueList, ExpandsThroughTheScriptReadersSeam)
{
    CKeyValueList list;
    // %a% turns into %B% and then x, but %self% is replaced once: a value holding its own name
    // would otherwise expand without end.
    list.Set("A", "%B%");
    list.Set("B", "x");
    list.Set("Self", "[%SELF%]");
    IValueSubstitution& seam = list;
    std::string text = "Version %app_ver% %a% %self% %unknown%";
    seam.SubstituteValues(text);
    EXPECT_EQ(text, "Version  x [%SELF%] %unknown%");
}

// A version resource with only the fixed part, file version 1.2.3.4.
std::vector<unsigned char> VersionResource()
{
    VS_FIXEDFILEINFO fixed;
    std::memset(&fixed, 0, sizeof fixed);
    fixed.dwSignature = 0xFEEF04BD;
    fixed.dwStrucVersion = 0x00010000;
    // MAKELONG takes the low word first, so (2, 1) is 0x00010002, read as 1.2.
    fixed.dwFileVersionMS = MAKELONG(2, 1);
    fixed.dwFileVersionLS = MAKELONG(4, 3);
    fixed.dwProductVersionMS = fixed.dwFileVersionMS;
    fixed.dwProductVersionLS = fixed.dwFileVersionLS;
    fixed.dwFileOS = VOS_NT_WINDOWS32;
    fixed.dwFileType = VFT_APP;

    static const wchar_t kKey[] = L"VS_VERSION_INFO";
    // Three WORDs (6 bytes) and the 32-byte key make 38, padded to 40 because the value must start
    // on a 4-byte boundary; with the 52-byte fixed part the block is 92 bytes.
    std::vector<unsigned char> data(6 + sizeof kKey);
    while (data.size() % 4 != 0)
        data.push_back(0);
    std::memcpy(&data[6], kKey, sizeof kKey);
    size_t fixedAt = data.size();
    data.resize(fixedAt + sizeof fixed);
    std::memcpy(&data[fixedAt], &fixed, sizeof fixed);
    // Written last because the total length is known only now; the final 0 marks a binary value.
    WORD header[3] = {static_cast<WORD>(data.size()), static_cast<WORD>(sizeof fixed), 0};
    std::memcpy(&data[0], header, sizeof header);
    return data;
}

// A copy of the peer program that carries version 1.2.3.4.
bool MakeVersionedCopy(const std::string& path)
{
    if (!CopyFileA(testsupport::BinPath("tests/valuepeer.exe").c_str(), path.c_str(), FALSE))
        return false;
    HANDLE update = BeginUpdateResourceA(path.c_str(), FALSE);
    if (update == nullptr)
        return false;
    std::vector<unsigned char> resource = VersionResource();
    BOOL ok = UpdateResourceA(update, RT_VERSION, MAKEINTRESOURCEA(1),
                              MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL), resource.data(),
                              static_cast<DWORD>(resource.size()));
    // Called even after a failed update, as it also closes the handle; !ok then discards the
    // changes.
    return EndUpdateResourceA(update, !ok) && ok;
}

TEST(KeyValueList, ProgramVersionFromTheVersionResource)
{
    testsupport::TempDir dir;
    std::string versioned = dir.File("versioned.exe");
    ASSERT_TRUE(MakeVersionedCopy(versioned));
    EXPECT_EQ(CKeyValueList::ReadFileVersion(versioned), "1.2.3.4");
    EXPECT_EQ(CKeyValueList::ReadFileVersion(testsupport::BinPath("tests/valuepeer.exe")), "");
    EXPECT_EQ(CKeyValueList::ReadFileVersion(dir.File("missing.exe")), "");

    // The running program's own file gives APP_VER.
    struct Case {
        const char* name;
        std::string program;
        const char* expected;
    } cases[] = {
        {"with a version resource", versioned, "Version 1.2.3.4"},
        {"without one", testsupport::BinPath("tests/valuepeer.exe"), "Version "},
    };
    for (const Case& c : cases) {
        std::string out = dir.File("appver.txt");
        ASSERT_EQ(testsupport::RunAndWait("\"" + c.program + "\" appver \"" + out + "\""), 0u)
            << c.name;
        std::string text;
        ASSERT_TRUE(testsupport::ReadFile(out, text)) << c.name;
        EXPECT_EQ(text, c.expected) << c.name;
    }
}

// One thread loads blocks that set X and Y to the same number while others
// expand a text that shows both: under the list's lock an expansion sees a
// whole block or none of it.
CKeyValueList* g_shared = nullptr;
std::atomic<int> g_torn(0);
std::atomic<bool> g_loading(true);

void LoadOrExpand(int thread)
{
    if (thread == 0) {
        for (int i = 0; i < 3000; ++i) {
            std::string n = std::to_string(i);
            std::string block = "X=" + n + std::string(1, '\0') + "Y=" + n + std::string(2, '\0');
            g_shared->Load(block.data(), block.size());
        }
        g_loading = false;
        return;
    }
    // Testing at the end gives an expanding thread at least one pass, even if loading is already
    // over.
    do {
        std::string text = "%X%|%Y%";
        g_shared->SubstituteValues(text);
        size_t bar = text.find('|');
        if (bar == std::string::npos || text.substr(0, bar) != text.substr(bar + 1))
            ++g_torn;
    } while (g_loading);
}

TEST(KeyValueList, LoadAndExpansionFromSeveralThreads)
{
    CKeyValueList list;
    // Equal starting values keep an expansion before the first load from counting as torn.
    list.Set("X", "start");
    list.Set("Y", "start");
    g_shared = &list;
    testsupport::RunOnThreads(4, LoadOrExpand);
    g_shared = nullptr;
    EXPECT_EQ(g_torn.load(), 0);
    std::string x, y;
    EXPECT_TRUE(list.Get("%X%", x));
    EXPECT_TRUE(list.Get("%Y%", y));
    EXPECT_EQ(x, "2999");
    EXPECT_EQ(y, "2999");
}

}  // namespace
