#include "system/systemqueries_win32.h"

#include <vector>

#include "system/dynload_win32.h"
#include "system/handles_win32.h"
#include "system/systemsettings.h"

namespace CSystemUtil {

namespace {

// F is deduced from the table's field, so the looked-up address gets exactly the signature the
// field declares.
template <typename F>
void Look(F& target, const char* module, const char* function)
{
    target = sys::GetSystemFunction<F>(module, function);
}

// QT_Thunk runs the 16-bit function whose address is in EDX with the words
// pushed before the call, and uses the caller's frame below EBP as its
// scratch area: the function keeps a frame pointer and room for it.
__attribute__((noinline, optimize("no-omit-frame-pointer"))) WORD CallThroughQtThunk(
    FARPROC qtThunk, DWORD function16, WORD argument)
{
    // The volatile accesses keep the compiler from dropping the array, so 64 bytes stay reserved
    // below EBP.
    volatile char scratch[0x40];
    scratch[0] = 0;
    (void)scratch[0];
    DWORD eax = reinterpret_cast<DWORD>(qtThunk);
    // EAX carries the thunk's address in and the result out. The argument is pushed as a 16-bit
    // word, the width the 16-bit function reads. EBX, ESI and EDI are named as clobbered so that
    // no live value is kept in them across the call.
    asm volatile(
        "pushw %%cx\n\t"
        "call *%%eax\n\t"
        : "+a"(eax)
        : "d"(function16), "c"(argument)
        : "ebx", "esi", "edi", "memory", "cc");
    // A 16-bit function returns a WORD in AX, so the upper half of EAX is dropped.
    return static_cast<WORD>(eax);
}

}  // namespace

void LoadTokenApi(TokenApi& api)
{
    api = TokenApi();
    api.PlatformId = sys::OSPlatformId();
    Look(api.OpenThreadToken, "advapi32.dll", "OpenThreadToken");
    Look(api.OpenProcessToken, "advapi32.dll", "OpenProcessToken");
    Look(api.GetTokenInformation, "advapi32.dll", "GetTokenInformation");
    Look(api.AllocateAndInitializeSid, "advapi32.dll", "AllocateAndInitializeSid");
    Look(api.EqualSid, "advapi32.dll", "EqualSid");
    Look(api.FreeSid, "advapi32.dll", "FreeSid");
}

BOOL IsAdministrator()
{
    TokenApi api;
    LoadTokenApi(api);
    return IsAdministratorWith(api);
}

BOOL IsAdministratorWith(const TokenApi& api)
{
    // Win32s is 0 and Windows 9x is 1, both below NT's 2. This test has to come before the null
    // checks: on 9x the pointers may be null, which would turn the answer into FALSE.
    if (api.PlatformId < VER_PLATFORM_WIN32_NT)
        return TRUE;
    if (api.OpenThreadToken == nullptr || api.OpenProcessToken == nullptr ||
        api.GetTokenInformation == nullptr || api.AllocateAndInitializeSid == nullptr ||
        api.EqualSid == nullptr || api.FreeSid == nullptr)
        return FALSE;
    HANDLE opened = nullptr;
    // A thread that impersonates a user has its own token, and that one decides. ERROR_NO_TOKEN
    // means there is no impersonation, so the process token is used; another error gives FALSE
    // instead of an answer about the wrong user.
    if (!api.OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, FALSE, &opened)) {
        if (GetLastError() != ERROR_NO_TOKEN ||
            !api.OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &opened))
            return FALSE;
    }
    sys::KernelHandle token(opened);
    DWORD size = 0;
    // This call is meant to fail: with no buffer it reports the needed size through
    // ERROR_INSUFFICIENT_BUFFER. Success or another error leaves no usable size.
    if (api.GetTokenInformation(token.Get(), TokenGroups, nullptr, 0, &size) ||
        GetLastError() != ERROR_INSUFFICIENT_BUFFER || size < sizeof(TOKEN_GROUPS))
        return FALSE;
    // DWORD elements give the alignment TOKEN_GROUPS needs. The count rounds up: 45 bytes take (45
    // + 3) / 4 = 12 elements, or 48 bytes.
    std::vector<DWORD> buffer((size + 3) / 4);
    if (!api.GetTokenInformation(token.Get(), TokenGroups, buffer.data(), size, &size))
        return FALSE;
    const TOKEN_GROUPS* groups = reinterpret_cast<const TOKEN_GROUPS*>(buffer.data());
    SID_IDENTIFIER_AUTHORITY ntAuthority = {SECURITY_NT_AUTHORITY};
    PSID administrators = nullptr;
    // Builds S-1-5-32-544, the well-known SID of the Administrators group. The 2 counts the
    // subauthorities in use; the six zeros after them are ignored.
    if (!api.AllocateAndInitializeSid(&ntAuthority, 2, SECURITY_BUILTIN_DOMAIN_RID,
                                      DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0, 0, 0, &administrators))
        return FALSE;
    BOOL member = FALSE;
    for (DWORD i = 0; i < groups->GroupCount && !member; ++i) {
        // A filtered token keeps the group for deny-only checks: it grants
        // no rights, so it does not make the user an administrator.
        DWORD attributes = groups->Groups[i].Attributes;
        if ((attributes & SE_GROUP_ENABLED) == 0 || (attributes & SE_GROUP_USE_FOR_DENY_ONLY) != 0)
            continue;
        member = api.EqualSid(groups->Groups[i].Sid, administrators);
    }
    // No return stands between the allocation and this line, so the SID is released whether or not
    // a group matched.
    api.FreeSid(administrators);
    return member;
}

FARPROC GetExportByOrdinal(HMODULE module, WORD ordinal)
{
    if (module == nullptr)
        return nullptr;
    // The export table stores offsets from the load address, so each one is added to base to get a
    // pointer.
    const BYTE* base = reinterpret_cast<const BYTE*>(module);
    const IMAGE_DOS_HEADER* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    if (dos->e_magic != IMAGE_DOS_SIGNATURE)
        return nullptr;
    const IMAGE_NT_HEADERS32* nt =
        reinterpret_cast<const IMAGE_NT_HEADERS32*>(base + dos->e_lfanew);
    // The export directory is entry 0, so a header that declares no directory entries is refused
    // before the array is read.
    if (nt->Signature != IMAGE_NT_SIGNATURE ||
        nt->OptionalHeader.NumberOfRvaAndSizes <= IMAGE_DIRECTORY_ENTRY_EXPORT)
        return nullptr;
    const IMAGE_DATA_DIRECTORY& directory =
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    if (directory.VirtualAddress == 0)
        return nullptr;
    const IMAGE_EXPORT_DIRECTORY* exports =
        reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + directory.VirtualAddress);
    // The first test keeps the unsigned subtraction from wrapping. With Base 1, ordinal 35 is
    // index 34 and needs at least 35 functions in the table.
    if (ordinal < exports->Base || ordinal - exports->Base >= exports->NumberOfFunctions)
        return nullptr;
    const DWORD* functions = reinterpret_cast<const DWORD*>(base + exports->AddressOfFunctions);
    DWORD rva = functions[ordinal - exports->Base];
    // An address inside the export directory names another DLL's export.
    if (rva == 0 ||
        (rva >= directory.VirtualAddress && rva < directory.VirtualAddress + directory.Size))
        return nullptr;
    return reinterpret_cast<FARPROC>(const_cast<BYTE*>(base + rva));
}

void LoadResourceApi(ResourceApi& api)
{
    api = ResourceApi();
    api.PlatformId = sys::OSPlatformId();
    HMODULE kernel = GetModuleHandleA("kernel32.dll");
    if (kernel == nullptr)
        return;
    api.QtThunk = GetProcAddress(kernel, "QT_Thunk");
    api.LoadLibrary16 = reinterpret_cast<decltype(api.LoadLibrary16)>(
        reinterpret_cast<void*>(GetExportByOrdinal(kernel, 35)));
    api.FreeLibrary16 = reinterpret_cast<decltype(api.FreeLibrary16)>(
        reinterpret_cast<void*>(GetExportByOrdinal(kernel, 36)));
    api.GetProcAddress16 = reinterpret_cast<decltype(api.GetProcAddress16)>(
        reinterpret_cast<void*>(GetExportByOrdinal(kernel, 37)));
    api.CallThunk16 = CallThroughQtThunk;
}

WORD GetFreeSystemResources(WORD kind)
{
    ResourceApi api;
    LoadResourceApi(api);
    return GetFreeSystemResourcesWith(api, kind);
}

WORD GetFreeSystemResourcesWith(const ResourceApi& api, WORD kind)
{
    // The NT family has no 16-bit USER heaps to measure. Wine exports the
    // thunk under every version setting, but the value never comes back
    // through it: only the 9x kernel is asked.
    if (api.PlatformId != VER_PLATFORM_WIN32_WINDOWS || api.QtThunk == nullptr ||
        api.LoadLibrary16 == nullptr || api.FreeLibrary16 == nullptr ||
        api.GetProcAddress16 == nullptr || api.CallThunk16 == nullptr)
        return 100;
    DWORD user = api.LoadLibrary16("USER.EXE");
    // The 16-bit loader returns error codes below 32 instead of a handle, so there is nothing to
    // free here.
    if (user < 32)
        return 0;
    // Called before USER.EXE is given back, while the address is sure to hold.
    DWORD function = api.GetProcAddress16(user, "GetFreeSystemResources");
    WORD answer = function != 0 ? api.CallThunk16(api.QtThunk, function, kind) : 0;
    api.FreeLibrary16(user);
    return answer;
}

unsigned long GetNativeArchitectureBit() { return sys::NativeArchitectureBit(); }

}  // namespace CSystemUtil
