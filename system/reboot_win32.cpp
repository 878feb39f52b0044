#include "system/reboot_win32.h"

#include "system/dynload_win32.h"
#include "system/handles_win32.h"
#include "system/systemsettings.h"
#include "system/tracelog.h"

namespace CProcessUtil {

namespace {

bool IsNtPlatform() { return sys::OSPlatformId() == VER_PLATFORM_WIN32_NT; }

}  // namespace

void LoadPrivilegeApi(PrivilegeApi& api)
{
    typedef decltype(api.OpenProcessToken) OpenFn;
    typedef decltype(api.LookupPrivilegeValueA) LookupFn;
    typedef decltype(api.AdjustTokenPrivileges) AdjustFn;
    api.OpenProcessToken = sys::GetSystemFunction<OpenFn>("advapi32.dll", "OpenProcessToken");
    api.LookupPrivilegeValueA =
        sys::GetSystemFunction<LookupFn>("advapi32.dll", "LookupPrivilegeValueA");
    api.AdjustTokenPrivileges =
        sys::GetSystemFunction<AdjustFn>("advapi32.dll", "AdjustTokenPrivileges");
}

BOOL AdjustPrivileges(const char* privilege, DWORD attributes)
{
    PrivilegeApi api;
    LoadPrivilegeApi(api);
    return AdjustPrivilegesWith(api, privilege, attributes);
}

BOOL AdjustPrivilegesWith(const PrivilegeApi& api, const char* privilege, DWORD attributes)
{
    const char* kName = "CProcessUtil::AdjustPrivileges()";
    // One missing function is enough to give up here, before a token is opened.
    if (api.OpenProcessToken == nullptr || api.LookupPrivilegeValueA == nullptr ||
        api.AdjustTokenPrivileges == nullptr)
        return FALSE;
    HANDLE opened = nullptr;
    if (!api.OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY,
                              &opened)) {
        TraceApiError(GetLastError());
        return FALSE;
    }
    // From here on the wrapper owns the token handle, so the early returns below need no close of
    // their own.
    sys::KernelHandle token(opened);
    TOKEN_PRIVILEGES wanted;
    ZeroMemory(&wanted, sizeof wanted);
    if (!api.LookupPrivilegeValueA(nullptr, privilege, &wanted.Privileges[0].Luid)) {
        TraceApiError(GetLastError());
        return FALSE;
    }
    wanted.PrivilegeCount = 1;
    wanted.Privileges[0].Attributes = attributes;
    TOKEN_PRIVILEGES previous;
    DWORD previousSize = sizeof previous;
    // AdjustTokenPrivileges succeeds even when the token lacks the privilege; only the last error
    // tells. Clearing it first keeps an older code from being mistaken for that answer.
    SetLastError(ERROR_SUCCESS);
    if (!api.AdjustTokenPrivileges(token.Get(), FALSE, &wanted, sizeof previous, &previous,
                                   &previousSize)) {
        TraceApiError(GetLastError());
        return FALSE;
    }
    if (GetLastError() == ERROR_NOT_ALL_ASSIGNED)
        TraceLV1("APIERROR %s ERROR_NOT_ALL_ASSIGNED", kName);
    return TRUE;
}

BOOL Reboot()
{
    TraceLV3("%s", "CProcessUtil::Reboot()");
    // The result is ignored on purpose: ExitWindowsEx still runs, and its own answer decides what
    // the caller gets.
    if (IsNtPlatform())
        AdjustPrivileges(SE_SHUTDOWN_NAME, SE_PRIVILEGE_ENABLED);
    BOOL accepted = ExitWindowsEx(EWX_REBOOT, 0);
    if (!accepted)
        TraceApiError(GetLastError());
    return accepted;
}

BOOL SetShutdownPriority(DWORD level, DWORD flags)
{
    if (!IsNtPlatform())
        return FALSE;
    typedef BOOL(WINAPI * SetShutdownFn)(DWORD, DWORD);
    SetShutdownFn setShutdown =
        sys::GetSystemFunction<SetShutdownFn>("kernel32.dll", "SetProcessShutdownParameters");
    if (setShutdown == nullptr)
        return FALSE;
    BOOL set = setShutdown(level, flags);
    if (!set)
        TraceApiError(GetLastError());
    return set;
}

}  // namespace CProcessUtil
