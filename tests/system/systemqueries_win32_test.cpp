// The system queries as Wine answers them, and their 9x-only and
// Wine-missing paths through stand-in functions: the administrator test on
// Windows 98 and with a deny-only group, the 16-bit resource query, the
// export lookup by ordinal, the size format with the program's unit texts.
#include "system/systemqueries_win32.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "support/testsupport.h"
#include "system/reboot_win32.h"
#include "system/sizeformat.h"

namespace {

TEST(SystemQueries, WineUserIsAdministrator) { EXPECT_TRUE(CSystemUtil::IsAdministrator()); }

// ---- token stand-ins ------------------------------------------------------

DWORD groupAttributes = SE_GROUP_ENABLED;
bool threadTokenMissing = true;
int tokenCalls = 0;

// With threadTokenMissing set, it fails with ERROR_NO_TOKEN, as Windows does for a thread that
// impersonates nobody, and the caller has to turn to the process token. Otherwise it hands out a
// real process token. That is enough, because FakeGroups ignores which token it is given.
BOOL WINAPI FakeOpenThreadToken(HANDLE, DWORD, BOOL, PHANDLE token)
{
    ++tokenCalls;
    if (threadTokenMissing) {
        SetLastError(ERROR_NO_TOKEN);
        return FALSE;
    }
    return OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token);
}

// Counts the call and passes it on, so the caller gets a real handle that it can close.
BOOL WINAPI FakeOpenProcessToken(HANDLE process, DWORD access, PHANDLE token)
{
    ++tokenCalls;
    return OpenProcessToken(process, access, token);
}

// Two groups: Everyone, then Administrators with the attributes under test.
BOOL WINAPI FakeGroups(HANDLE, TOKEN_INFORMATION_CLASS kind, LPVOID buffer, DWORD size,
                       PDWORD needed)
{
    static SID_IDENTIFIER_AUTHORITY world = {SECURITY_WORLD_SID_AUTHORITY};
    static SID_IDENTIFIER_AUTHORITY nt = {SECURITY_NT_AUTHORITY};
    static PSID everyone = nullptr, admins = nullptr;
    // The SIDs are made once and kept until the process ends, because the filled buffer holds only
    // pointers to them.
    if (everyone == nullptr) {
        AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &everyone);
        AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0,
                                 0, 0, 0, 0, &admins);
    }
    if (kind != TokenGroups)
        return FALSE;
    // TOKEN_GROUPS already contains room for one entry, so two groups need just one more.
    DWORD want = sizeof(TOKEN_GROUPS) + sizeof(SID_AND_ATTRIBUTES);
    *needed = want;
    // Follows the usual two-call pattern: a null or short buffer yields the needed size and
    // ERROR_INSUFFICIENT_BUFFER, and the second call gets the data.
    if (buffer == nullptr || size < want) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    TOKEN_GROUPS* groups = static_cast<TOKEN_GROUPS*>(buffer);
    groups->GroupCount = 2;
    groups->Groups[0].Sid = everyone;
    groups->Groups[0].Attributes = SE_GROUP_ENABLED | SE_GROUP_MANDATORY;
    // Administrators comes second, so a search that stops at the first group would miss it.
    groups->Groups[1].Sid = admins;
    groups->Groups[1].Attributes = groupAttributes;
    return TRUE;
}

TEST(SystemQueries, IsAdministratorThroughStandIns)
{
    CSystemUtil::TokenApi real;
    CSystemUtil::LoadTokenApi(real);
    // removeFunction takes EqualSid away, and asksToken tells whether a token may be opened at
    // all. The Windows 98 row removes the function and still expects TRUE, so the platform must be
    // checked before the pointers. The last row expects FALSE with no token opened, so the
    // pointers must be checked before the token calls.
    struct Case {
        const char* name;
        DWORD platform;
        DWORD attributes;
        bool threadToken;
        bool removeFunction;
        BOOL admin;
        bool asksToken;
    } cases[] = {
        {"Windows 98: no token is looked at", VER_PLATFORM_WIN32_WINDOWS, 0, false, true, TRUE,
         false},
        {"enabled group", VER_PLATFORM_WIN32_NT, SE_GROUP_ENABLED | SE_GROUP_ENABLED_BY_DEFAULT,
         false, false, TRUE, true},
        {"deny-only group grants nothing", VER_PLATFORM_WIN32_NT, SE_GROUP_USE_FOR_DENY_ONLY, false,
         false, FALSE, true},
        {"deny-only even if marked enabled", VER_PLATFORM_WIN32_NT,
         SE_GROUP_ENABLED | SE_GROUP_USE_FOR_DENY_ONLY, false, false, FALSE, true},
        {"thread token", VER_PLATFORM_WIN32_NT, SE_GROUP_ENABLED, true, false, TRUE, true},
        {"a function missing", VER_PLATFORM_WIN32_NT, SE_GROUP_ENABLED, false, true, FALSE, false},
    };
    for (const Case& c : cases) {
        // A fresh copy for each row keeps a removed EqualSid from reaching the next one. The
        // functions not replaced here stay the system's own.
        CSystemUtil::TokenApi api = real;
        api.PlatformId = c.platform;
        api.OpenThreadToken = FakeOpenThreadToken;
        api.OpenProcessToken = FakeOpenProcessToken;
        api.GetTokenInformation = FakeGroups;
        if (c.removeFunction)
            api.EqualSid = nullptr;
        groupAttributes = c.attributes;
        threadTokenMissing = !c.threadToken;
        tokenCalls = 0;
        EXPECT_EQ(c.admin, CSystemUtil::IsAdministratorWith(api)) << c.name;
        EXPECT_EQ(c.asksToken, tokenCalls > 0) << c.name;
    }
}

// ---- 16-bit resource stand-ins ---------------------------------------------

int thunkCalls = 0;
// Starts at a value that no row uses as its kind.
WORD thunkArgument = 0xFFFF;
bool userHasFunction = true;
int userLoads = 0, userFrees = 0;

// Only USER.EXE gets the module value that FakeProc16 accepts, so asking for another module never
// leads to the function.
DWORD WINAPI FakeLoad16(LPCSTR name)
{
    ++userLoads;
    return std::strcmp(name, "USER.EXE") == 0 ? 0x1234 : 2;
}
void WINAPI FakeFree16(DWORD) { ++userFrees; }
DWORD WINAPI FakeProc16(DWORD module, LPCSTR name)
{
    return module == 0x1234 && userHasFunction && std::strcmp(name, "GetFreeSystemResources") == 0
               ? 0x01170042
               : 0;
}
// The answer carries the argument: kind 1 gives 71 and kind 2 gives 72. A lost or fixed argument
// would show up in the result, and a wrong function address gives 0.
WORD FakeThunk(FARPROC, DWORD function16, WORD argument)
{
    ++thunkCalls;
    thunkArgument = argument;
    return function16 == 0x01170042 ? static_cast<WORD>(70 + argument) : 0;
}

TEST(SystemQueries, FreeSystemResources)
{
    // The NT family (Wine's default) has none to measure.
    for (WORD kind = 0; kind < 3; ++kind)
        EXPECT_EQ(100, CSystemUtil::GetFreeSystemResources(kind)) << "kind " << kind;

    CSystemUtil::ResourceApi real;
    CSystemUtil::LoadResourceApi(real);
    EXPECT_NE(nullptr, real.QtThunk) << "Wine exports the thunk";
    // Two failures have different answers. Without QT_Thunk, or on NT, the result is 100, as if
    // nothing were used. If the thunk is there but USER.EXE lacks the function, the result is 0.
    struct Case {
        const char* name;
        DWORD platform;
        bool thunk;
        bool function;
        WORD kind;
        WORD answer;
        bool called;
    } cases[] = {
        {"9x: the 16-bit answer", VER_PLATFORM_WIN32_WINDOWS, true, true, 1, 71, true},
        {"9x: USER kind", VER_PLATFORM_WIN32_WINDOWS, true, true, 2, 72, true},
        {"9x without the function", VER_PLATFORM_WIN32_WINDOWS, true, false, 0, 0, false},
        {"9x without QT_Thunk", VER_PLATFORM_WIN32_WINDOWS, false, true, 0, 100, false},
        // Wine has the thunk under every version, but its answer never comes
        // back: only the 9x kernel is asked.
        {"NT with a thunk present", VER_PLATFORM_WIN32_NT, true, true, 0, 100, false},
    };
    for (const Case& c : cases) {
        CSystemUtil::ResourceApi api;
        api.PlatformId = c.platform;
        // FakeThunk ignores this pointer, so here it matters only whether it is null.
        api.QtThunk =
            c.thunk ? reinterpret_cast<FARPROC>(reinterpret_cast<void*>(FakeThunk)) : nullptr;
        api.LoadLibrary16 = FakeLoad16;
        api.FreeLibrary16 = FakeFree16;
        api.GetProcAddress16 = FakeProc16;
        api.CallThunk16 = FakeThunk;
        userHasFunction = c.function;
        thunkCalls = userLoads = userFrees = 0;
        EXPECT_EQ(c.answer, CSystemUtil::GetFreeSystemResourcesWith(api, c.kind)) << c.name;
        EXPECT_EQ(c.called, thunkCalls == 1) << c.name;
        if (c.called) {
            EXPECT_EQ(c.kind, thunkArgument) << c.name;
        }
        // Also holds for rows that never load the module, where both counts are 0. In the row
        // without the function, a loaded module must still be freed.
        EXPECT_EQ(userLoads, userFrees) << c.name << ": USER.EXE is given back";
    }
}

TEST(SystemQueries, ExportByOrdinalMatchesTheLoader)
{
    HMODULE kernel = GetModuleHandleA("kernel32.dll");
    ASSERT_NE(nullptr, kernel);
    int compared = 0;
    for (WORD ordinal = 1; ordinal < 200; ++ordinal) {
        // MAKEINTRESOURCEA puts the number where a name pointer would go, which makes
        // GetProcAddress look up by ordinal.
        FARPROC byLoader = GetProcAddress(kernel, MAKEINTRESOURCEA(ordinal));
        FARPROC byTable = CSystemUtil::GetExportByOrdinal(kernel, ordinal);
        // Forwarded exports are resolved by the loader but not by the table.
        if (byTable != nullptr) {
            EXPECT_EQ(byLoader, byTable) << "ordinal " << ordinal;
            ++compared;
        }
    }
    // Null results are skipped in the loop, so without this minimum a lookup that never finds
    // anything would pass.
    EXPECT_GT(compared, 10);
    // Ordinals without an export and a null module must give null.
    EXPECT_EQ(nullptr, CSystemUtil::GetExportByOrdinal(kernel, 0));
    EXPECT_EQ(nullptr, CSystemUtil::GetExportByOrdinal(kernel, 65535));
    EXPECT_EQ(nullptr, CSystemUtil::GetExportByOrdinal(nullptr, 35));
}

TEST(SystemQueries, NativeArchitectureBit)
{
    typedef BOOL(WINAPI * IsWow64Fn)(HANDLE, PBOOL);
    // Looked up at run time because old Windows versions do not export it. If it is missing, wow64
    // stays FALSE and the expected bit is 1.
    IsWow64Fn isWow64 = reinterpret_cast<IsWow64Fn>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleA("kernel32.dll"), "IsWow64Process")));
    BOOL wow64 = FALSE;
    if (isWow64 != nullptr)
        isWow64(GetCurrentProcess(), &wow64);
    EXPECT_EQ(wow64 ? 0x200ul : 1ul, CSystemUtil::GetNativeArchitectureBit());
}

TEST(SystemQueries, SizeUnitsAreTheProgramsTexts)
{
    // Mapped as a data file, SETUP.EXE does not run any code, yet its string table can be read.
    HMODULE setup = LoadLibraryExA(testsupport::BinPath("SETUP.EXE").c_str(), nullptr,
                                   LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(nullptr, setup);
    const char* units[] = {"KB", "MB", "GB", "TB"};
    // The four texts must have consecutive ids starting at kUnitKB, in the order of the array. The
    // buffer starts empty, so a missing string fails the comparison.
    for (unsigned i = 0; i < 4; ++i) {
        char text[16] = "";
        LoadStringA(setup, sizeformat::kUnitKB + i, text, sizeof text);
        EXPECT_STREQ(units[i], text) << "string " << sizeformat::kUnitKB + i;
    }
    unsigned unit = 0;
    // Counting from KB, three divisions by 1024 lead through MB and GB to 1024 TB. A fourth would
    // fit the number, but no unit follows TB, so the number stays at 1024.
    EXPECT_EQ("1024", sizeformat::FormatSize(1024.0 * 1024 * 1024 * 1024, unit));
    EXPECT_EQ(sizeformat::kUnitTB, unit) << "never the text after TB";
    FreeLibrary(setup);
}

TEST(Reboot, PrivilegesThroughStandIns)
{
    EXPECT_TRUE(CProcessUtil::AdjustPrivileges(SE_SHUTDOWN_NAME, SE_PRIVILEGE_ENABLED));
    // Attributes of 0 switch the privilege off again, so the test process does not keep the right
    // to shut down.
    EXPECT_TRUE(CProcessUtil::AdjustPrivileges(SE_SHUTDOWN_NAME, 0));
    CProcessUtil::PrivilegeApi api;
    CProcessUtil::LoadPrivilegeApi(api);
    EXPECT_FALSE(
        CProcessUtil::AdjustPrivilegesWith(api, "SeNoSuchPrivilege", SE_PRIVILEGE_ENABLED));
    // With one pointer missing the call must return FALSE instead of jumping through null.
    api.AdjustTokenPrivileges = nullptr;
    EXPECT_FALSE(CProcessUtil::AdjustPrivilegesWith(api, SE_SHUTDOWN_NAME, SE_PRIVILEGE_ENABLED))
        << "Windows 95 has none of them";
    EXPECT_TRUE(CProcessUtil::SetShutdownPriority(0x3FF, 0));
}

}  // namespace
