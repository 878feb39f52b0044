// Questions about the machine asked before an installation: administrator
// rights, free system resources (Windows 95/98/Me), the native processor
// architecture. Every function they need is looked up at run time and its
// absence is an ordinary answer.
#pragma once

#include <windows.h>

namespace CSystemUtil {

// The token and SID functions of advapi32 (none on Windows 95/98/Me). A
// test can stand in for any of them, or for the platform.
struct TokenApi {
    DWORD PlatformId = 0;  // GetVersionEx; 0 when the query failed
    BOOL(WINAPI* OpenThreadToken)(HANDLE, DWORD, BOOL, PHANDLE) = nullptr;
    BOOL(WINAPI* OpenProcessToken)(HANDLE, DWORD, PHANDLE) = nullptr;
    BOOL(WINAPI* GetTokenInformation)
    (HANDLE, TOKEN_INFORMATION_CLASS, LPVOID, DWORD, PDWORD) = nullptr;
    BOOL(WINAPI* AllocateAndInitializeSid)
    (PSID_IDENTIFIER_AUTHORITY, BYTE, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD,
     PSID*) = nullptr;
    BOOL(WINAPI* EqualSid)(PSID, PSID) = nullptr;
    PVOID(WINAPI* FreeSid)(PSID) = nullptr;
};
void LoadTokenApi(TokenApi& api);

// TRUE when the user's token holds the built-in Administrators group as an
// enabled group (a deny-only entry grants nothing); always on Windows
// 95/98/Me.
BOOL IsAdministrator();
BOOL IsAdministratorWith(const TokenApi& api);

// The 16-bit GetFreeSystemResources of USER.EXE, reached through the
// kernel's 16-bit loader (kernel32 ordinals 35, 37, 36) and QT_Thunk; only
// the 9x kernel has it.
struct ResourceApi {
    DWORD PlatformId = 0;
    FARPROC QtThunk = nullptr;
    DWORD(WINAPI* LoadLibrary16)(LPCSTR) = nullptr;
    void(WINAPI* FreeLibrary16)(DWORD) = nullptr;
    DWORD(WINAPI* GetProcAddress16)(DWORD, LPCSTR) = nullptr;
    // Calls the 16-bit function with one word argument through the thunk.
    WORD (*CallThunk16)(FARPROC qtThunk, DWORD function16, WORD argument) = nullptr;
};
void LoadResourceApi(ResourceApi& api);

// Free percentage of the kind (0 system, 1 GDI, 2 USER): 100 where the
// question cannot be asked (the NT family), 0 when USER.EXE lacks the
// function.
WORD GetFreeSystemResources(WORD kind);
WORD GetFreeSystemResourcesWith(const ResourceApi& api, WORD kind);

// 1 for a native 32-bit process; under WOW64 1 shifted left by the native
// architecture (0x200 on x64).
unsigned long GetNativeArchitectureBit();

// An export of a loaded module by ordinal, read from its export table (the
// 9x kernel refuses GetProcAddress by ordinal on kernel32). NULL for a
// missing or forwarded ordinal.
FARPROC GetExportByOrdinal(HMODULE module, WORD ordinal);

}  // namespace CSystemUtil
