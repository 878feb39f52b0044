// The registry service against real keys of the test prefix: text values
// of every length and form, values written by the system's own reg.exe,
// and the value objects of a whole key.
#include "system/registry_win32.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "system/processlauncher_win32.h"

namespace {

// Each test runs against a real key under HKEY_CURRENT_USER that SetUp creates and TearDown
// deletes. Tests plant raw values through Set, which calls the Windows API directly, then read
// them through CProcessUtil by path. A wrong write in the service therefore cannot hide a wrong
// read.
class Registry : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id in the name keeps two test processes running at once from sharing a key.
        key_ = "Software\\SetupTest\\registry_" + std::to_string(GetCurrentProcessId());
        HKEY created;
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, key_.c_str(), 0, nullptr, 0,
                                                 KEY_ALL_ACCESS, nullptr, &created, nullptr));
        // Set only after the assertion has passed. GoogleTest still runs TearDown after a fatal
        // failure in SetUp, and key is then still null.
        key = created;
    }
    void TearDown() override
    {
        // The key is deleted together with its values, but on the NT family RegDeleteKeyA refuses
        // a key that still has subkeys. A test that makes one must remove it first.
        RegCloseKey(key);
        RegDeleteKeyA(HKEY_CURRENT_USER, key_.c_str());
    }
    // The size goes to Windows as given, so a caller can leave out a text's NUL or give a number
    // too few bytes. A failed assertion here leaves only this helper, not the calling test.
    void Set(const char* name, DWORD type, const void* data, DWORD size)
    {
        ASSERT_EQ(ERROR_SUCCESS,
                  RegSetValueExA(key, name, 0, type, static_cast<const BYTE*>(data), size))
            << name;
    }
    const char* Key() const { return key_.c_str(); }

    HKEY key = nullptr;

private:
    std::string key_;
};

TEST_F(Registry, ReadRegistryString)
{
    std::string longText(5000, 'L');
    // The size counts the NUL: five letters and one zero byte make 6.
    Set("plain", REG_SZ, "value", 6);
    Set("no nul", REG_SZ, "abcdef", 6);  // stored without its NUL
    Set("long", REG_SZ, longText.c_str(), static_cast<DWORD>(longText.size() + 1));
    Set("exactly 1024", REG_SZ, std::string(1024, 'x').c_str(), 1024);
    // 12 characters of %SystemRoot%, a backslash, 8 of system32 and the NUL make 22 bytes.
    Set("expand", REG_EXPAND_SZ, "%SystemRoot%\\system32", 22);
    std::string longExpand = "%SystemRoot%\\" + std::string(400, 'p');
    Set("long expand", REG_EXPAND_SZ, longExpand.c_str(),
        static_cast<DWORD>(longExpand.size() + 1));
    char root[MAX_PATH];
    // The expected texts are built from this process's own environment, so the test does not
    // depend on where Windows is installed.
    GetEnvironmentVariableA("SystemRoot", root, MAX_PATH);

    // Each row names a value and gives the error, text and type its read must yield. The type is
    // compared only for successful reads, so REG_NONE in the missing row is a filler.
    struct Case {
        const char* name;
        LONG error;
        std::string text;
        DWORD type;
    } cases[] = {
        {"plain", ERROR_SUCCESS, "value", REG_SZ},
        {"no nul", ERROR_SUCCESS, "abcdef", REG_SZ},
        {"long", ERROR_SUCCESS, longText, REG_SZ},
        {"exactly 1024", ERROR_SUCCESS, std::string(1024, 'x'), REG_SZ},
        {"expand", ERROR_SUCCESS, std::string(root) + "\\system32", REG_EXPAND_SZ},
        // Beyond 260 bytes: expanded whole, never cut.
        {"long expand", ERROR_SUCCESS, std::string(root) + "\\" + std::string(400, 'p'),
         REG_EXPAND_SZ},
        {"missing", ERROR_FILE_NOT_FOUND, "the default", REG_NONE},
    };
    for (const Case& c : cases) {
        // Text and type start with values no row expects, so a call that leaves either one unset
        // fails. For the missing value, "junk" must be replaced by the default.
        std::string text = "junk";
        DWORD type = 0xDEAD;
        EXPECT_EQ(c.error, CProcessUtil::ReadRegistryString(HKEY_CURRENT_USER, Key(), c.name,
                                                            "the default", text, &type))
            << c.name;
        EXPECT_EQ(c.text, text) << c.name;
        if (c.error == ERROR_SUCCESS) {
            EXPECT_EQ(c.type, type) << c.name;
        }
    }
    // When the whole key is missing the default must still arrive, and a null type pointer must be
    // accepted. The exact error code is left open.
    std::string text;
    EXPECT_NE(ERROR_SUCCESS,
              CProcessUtil::ReadRegistryString(HKEY_CURRENT_USER, "Software\\NoSuch\\Key", "x",
                                               "dflt", text, nullptr));
    EXPECT_EQ("dflt", text);
}

TEST_F(Registry, WritesReadBackAndReachTheSystemsTools)
{
    // The fixture creates only the parent key, so the first write has to create RunOnce itself.
    std::string sub = std::string(Key()) + "\\RunOnce";
    ASSERT_EQ(ERROR_SUCCESS,
              CProcessUtil::WriteRegistryString(HKEY_CURRENT_USER, sub.c_str(), "CDINSTALLER1",
                                                "\"C:\\dir with blank\\SETUP.EXE\" /F:x"));
    DWORD type = 0, size = 0;
    BYTE data[128];
    // The size works both ways: it goes in as the room in the buffer, 128 bytes, and comes back as
    // the bytes stored, 35 for this text.
    size = sizeof data;
    ASSERT_EQ(ERROR_SUCCESS, CProcessUtil::ReadRegistryValue(HKEY_CURRENT_USER, sub.c_str(),
                                                             "CDINSTALLER1", data, &size, &type));
    EXPECT_EQ(static_cast<DWORD>(REG_SZ), type);
    EXPECT_EQ(35u, size) << "written with its NUL";
    DWORD number = 0x12345678;
    EXPECT_EQ(ERROR_SUCCESS,
              CProcessUtil::WriteRegistryValue(HKEY_CURRENT_USER, sub.c_str(), "n",
                                               reinterpret_cast<BYTE*>(&number), 4, REG_DWORD));
    // Two bytes of room for a four-byte number must give ERROR_MORE_DATA, not a cut value.
    size = 2;
    EXPECT_EQ(ERROR_MORE_DATA, CProcessUtil::ReadRegistryValue(HKEY_CURRENT_USER, sub.c_str(), "n",
                                                               data, &size, &type));
    EXPECT_EQ(ERROR_FILE_NOT_FOUND,
              CProcessUtil::ReadRegistryValue(HKEY_CURRENT_USER, "Software\\NoSuch\\Key", "n", data,
                                              &size, &type));

    // The system's reg.exe, started through the launcher, writes a value the
    // service reads, and reads one the service wrote.
    std::string args =
        "add \"HKCU\\" + sub + "\" /v fromreg /t REG_EXPAND_SZ /d \"%%SystemRoot%%\" /f";
    // Starts at 99 so that the zero checked below has to come from reg.exe.
    DWORD exitCode = 99;
    ASSERT_TRUE(CProcessUtil::Execute("reg.exe", args.c_str(), TRUE, &exitCode));
    EXPECT_EQ(0u, exitCode);
    std::string text;
    char root[MAX_PATH];
    GetEnvironmentVariableA("SystemRoot", root, MAX_PATH);
    EXPECT_EQ(ERROR_SUCCESS, CProcessUtil::ReadRegistryString(HKEY_CURRENT_USER, sub.c_str(),
                                                              "fromreg", "", text, nullptr));
    // Any of three spellings will do, since the doubled percent signs may be kept, reduced or
    // expanded on the way. What counts is that the value reg.exe wrote is found.
    EXPECT_TRUE(text == root || text == "%SystemRoot%" || text == "%%SystemRoot%%") << text;
    args = "query \"HKCU\\" + sub + "\" /v CDINSTALLER1";
    ASSERT_TRUE(CProcessUtil::Execute("reg.exe", args.c_str(), TRUE, &exitCode));
    EXPECT_EQ(0u, exitCode) << "reg.exe finds the value";
    // RunOnce has to go before TearDown, which could not delete the parent while it exists.
    RegDeleteKeyA(HKEY_CURRENT_USER, sub.c_str());
}

TEST_F(Registry, ReadRegistryKeyValues)
{
    DWORD dword = 7;
    WORD shortDword = 1;
    unsigned long long qword = 0x1122334455667788ull;
    BYTE binary[3] = {1, 2, 3};
    std::string longName(300, 'N');
    Set("text", REG_SZ, "hello", 6);
    Set("unterminated", REG_SZ, "abc", 3);
    // The literal holds a, NUL, b, NUL and its own closing NUL, 5 bytes in all. The last one ends
    // the list.
    Set("multi", REG_MULTI_SZ, "a\0b\0", 5);
    Set("dword", REG_DWORD, &dword, 4);
    // Two bytes cannot fill a REG_DWORD, and the four bytes of "short qword" cannot fill a
    // REG_QWORD. Both must be missing from the result.
    Set("short dword", REG_DWORD, &shortDword, 2);
    Set("qword", REG_QWORD, &qword, 8);
    Set("short qword", REG_QWORD, &qword, 4);
    Set("binary", REG_BINARY, binary, 3);
    // Zero bytes are a valid length for binary data, so this value must stay in the list.
    Set("empty binary", REG_BINARY, binary, 0);
    Set(longName.c_str(), REG_SZ, "long name", 10);

    std::unique_ptr<CRegKeyValues> list =
        CProcessUtil::ReadRegistryKeyValues(HKEY_CURRENT_USER, Key());
    ASSERT_TRUE(list != nullptr);
    EXPECT_EQ(HKEY_CURRENT_USER, list->Root);
    EXPECT_EQ(Key(), list->SubKey);
    std::vector<std::string> names;
    for (const auto& value : list->Values)
        names.push_back(value->GetName());
    // Ten values were written and eight are expected: the two short numbers are gone.
    std::vector<std::string> expected = {"text",  "unterminated", "multi",        "dword",
                                         "qword", "binary",       "empty binary", longName};
    // Wine enumerates in name order, Windows in the order written.
    std::sort(expected.begin(), expected.end());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(expected, names) << "sizes that do not fit their type are left out";

    // Returns a pointer the list still owns, valid only while the list lives, or null if the name
    // is absent. A dynamic_cast of null gives null too, so the assertions below catch both a
    // missing value and one of the wrong class.
    auto find = [&](const std::string& name) -> const CReg* {
        for (const auto& value : list->Values)
            if (value->GetName() == name)
                return value.get();
        return nullptr;
    };
    const auto* text = dynamic_cast<const CRegBaseAutoDelete<char*>*>(find("text"));
    ASSERT_TRUE(text != nullptr);
    EXPECT_STREQ("hello", text->GetValue());
    EXPECT_EQ(6u, text->GetSize());
    const auto* unterminated = dynamic_cast<const CRegBaseAutoDelete<char*>*>(find("unterminated"));
    ASSERT_TRUE(unterminated != nullptr);
    // Only three bytes were passed for this value, so comparing it as a C string relies on the
    // zero byte that follows them in memory.
    EXPECT_STREQ("abc", unterminated->GetValue()) << "one zero byte beyond the data";
    const auto* number = dynamic_cast<const CRegBase<unsigned long>*>(find("dword"));
    ASSERT_TRUE(number != nullptr);
    EXPECT_EQ(7u, number->GetValue());
    EXPECT_EQ(static_cast<DWORD>(REG_DWORD), number->GetType());
    const auto* big = dynamic_cast<const CRegBase<unsigned long long>*>(find("qword"));
    ASSERT_TRUE(big != nullptr);
    EXPECT_EQ(qword, big->GetValue());
    const auto* bytes = dynamic_cast<const CRegBaseAutoDelete<unsigned char*>*>(find("binary"));
    ASSERT_TRUE(bytes != nullptr);
    EXPECT_EQ(3u, bytes->GetSize());
    EXPECT_EQ(3, bytes->GetValue()[2]);
    // find hands out const pointers, but FreeValue changes the object. Afterwards both pointer and
    // size must be cleared, so nobody reads the old length from freed memory.
    auto* owned = const_cast<CRegBaseAutoDelete<char*>*>(text);
    ASSERT_TRUE(owned != nullptr);
    owned->FreeValue();
    EXPECT_EQ(nullptr, owned->GetValue());
    EXPECT_EQ(0u, owned->GetSize());

    // A missing key gives null, which callers can tell apart from a key without values.
    EXPECT_EQ(nullptr,
              CProcessUtil::ReadRegistryKeyValues(HKEY_CURRENT_USER, "Software\\NoSuch\\Key"));
}

}  // namespace
