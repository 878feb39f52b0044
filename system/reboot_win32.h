// Restarting Windows, with the shutdown privilege where the NT family asks
// for it, and this process's place in the shutdown order.
#pragma once

#include <windows.h>

namespace CProcessUtil {

// The token and privilege functions, looked up at run time (Windows 95/98
// have none of them). A test can stand in for any of them.
struct PrivilegeApi {
    BOOL(WINAPI* OpenProcessToken)(HANDLE, DWORD, PHANDLE) = nullptr;
    BOOL(WINAPI* LookupPrivilegeValueA)(LPCSTR, LPCSTR, PLUID) = nullptr;
    BOOL(WINAPI* AdjustTokenPrivileges)
    (HANDLE, BOOL, PTOKEN_PRIVILEGES, DWORD, PTOKEN_PRIVILEGES, PDWORD) = nullptr;
};
void LoadPrivilegeApi(PrivilegeApi& api);

// Enables or disables one privilege of this process's token. TRUE when the
// token was adjusted (also when the privilege was not held, which is
// traced).
BOOL AdjustPrivileges(const char* privilege, DWORD attributes);
BOOL AdjustPrivilegesWith(const PrivilegeApi& api, const char* privilege, DWORD attributes);

// Asks Windows to restart: every program is asked to end (the end-session
// query), this one included. TRUE when the restart was accepted.
BOOL Reboot();

// SetProcessShutdownParameters on the NT family; FALSE elsewhere.
BOOL SetShutdownPriority(DWORD level, DWORD flags);

}  // namespace CProcessUtil
