/*
 * Checks how a startup entry is named, built and written to the registry. The first two tests give
 * plain values to the helper functions, while the last one works on the real key of the current
 * user. That one clears CDINSTALLER0 to CDINSTALLER3 before each half and at the end, so its
 * halves do not affect each other.
 */
#include "engine/startupentry.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script/programpath.h"

namespace {

using startupentry::ExistingValue;

TEST(StartupEntry, ValueNameChoice)
{
    const std::string command = "\"D:\\SETUP.EXE\" /S";
    struct Case {
        const char* name;
        // The flag in each value tells whether it holds text. One without text cannot match the
        // command, but it still occupies its name.
        std::vector<ExistingValue> values;
        const char* chosen;
        bool exists;
    } cases[] = {
        {"empty key", {}, "CDINSTALLER0", false},
        {"same command stored: its own name",
         {{"CDINSTALLER3", true, "\"d:\\setup.exe\" /s"}},
         "CDINSTALLER3",
         true},
        {"another command under 0: 1",
         {{"CDINSTALLER0", true, "\"C:\\other.exe\""}},
         "CDINSTALLER1",
         false},
        {"names compared without case",
         {{"cdinstaller0", true, "x"}, {"CDInstaller1", false, ""}},
         "CDINSTALLER2",
         false},
        {"a number value never matches", {{"CDINSTALLER0", false, ""}}, "CDINSTALLER1", false},
        {"gap is filled", {{"CDINSTALLER1", true, "x"}}, "CDINSTALLER0", false},
    };
    for (const Case& c : cases) {
        bool exists = false;
        // A stored match keeps its name; otherwise the lowest free number wins. With cdinstaller0
        // and CDInstaller1 taken, the result is CDINSTALLER2.
        EXPECT_EQ(startupentry::ChooseValueName(c.values, command, exists), c.chosen) << c.name;
        EXPECT_EQ(exists, c.exists) << c.name;
    }
}

TEST(StartupEntry, ArgumentsAndCommand)
{
    EXPECT_EQ(startupentry::ArgumentsOf("\"C:\\a b\\SETUP.EXE\" /S /F:x"), "/S /F:x");
    EXPECT_EQ(startupentry::ArgumentsOf("SETUP.EXE  /S"), "/S");
    EXPECT_EQ(startupentry::ArgumentsOf("SETUP.EXE"), "");
    EXPECT_EQ(startupentry::ArgumentsOf("\"unclosed"), "");
    // Far longer than usual path buffers, to show that the command is not cut.
    std::string longArguments(40000, 'a');
    EXPECT_EQ(startupentry::StartupCommand("C:\\S.EXE", longArguments),
              "\"C:\\S.EXE\" " + longArguments);
}

std::string ReadValue(const char* name)
{
    HKEY key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, startupentry::kRunOnceKey, 0, KEY_READ, &key) != 0)
        return "<no key>";
    char data[4096];
    DWORD size = sizeof data;
    DWORD type = 0;
    LONG error = RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(data), &size);
    RegCloseKey(key);
    // The markers in angle brackets cannot be mistaken for a stored command.
    return error == 0 ? std::string(data) : "<none>";
}

void ClearValues()
{
    HKEY key;
    // Creates the key if it is absent, so the later open succeeds. Deleting a value that does not
    // exist fails harmlessly.
    if (RegCreateKeyExA(HKEY_CURRENT_USER, startupentry::kRunOnceKey, 0, nullptr, 0, KEY_ALL_ACCESS,
                        nullptr, &key, nullptr) != 0)
        return;
    for (int n = 0; n < 4; ++n)
        RegDeleteValueA(key, ("CDINSTALLER" + std::to_string(n)).c_str());
    RegCloseKey(key);
}

TEST(StartupEntry, WrittenOnceForTheSameCommandAndBesideAnother)
{
    ClearValues();
    std::string command = startupentry::StartupCommand(
        GetProgramPath().FullName, startupentry::ArgumentsOf(GetCommandLineA()));
    ASSERT_TRUE(startupentry::WriteStartupEntry());
    // The second call must find the first entry and reuse its name, leaving CDINSTALLER1 unused.
    ASSERT_TRUE(startupentry::WriteStartupEntry());
    EXPECT_EQ(ReadValue("CDINSTALLER0"), command);
    EXPECT_EQ(ReadValue("CDINSTALLER1"), "<none>");

    // Another program's entry under 0 stays; ours goes under 1.
    ClearValues();
    HKEY key;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, startupentry::kRunOnceKey, 0, KEY_SET_VALUE, &key),
              0);
    const char other[] = "\"C:\\other\\setup.exe\"";
    // sizeof includes the closing null, which REG_SZ data must contain.
    RegSetValueExA(key, "CDINSTALLER0", 0, REG_SZ, reinterpret_cast<const BYTE*>(other),
                   sizeof other);
    RegCloseKey(key);
    ASSERT_TRUE(startupentry::WriteStartupEntry());
    EXPECT_EQ(ReadValue("CDINSTALLER0"), other);
    EXPECT_EQ(ReadValue("CDINSTALLER1"), command);
    ClearValues();
}

}  // namespace
