/*
 * Forwards two shell operations to functions looked up in shell32.dll on use, and reports a failed
 * lookup in each function's own style of result.
 */
#include "system/shellcalls_win32.h"

#include "system/dynload_win32.h"

namespace sys {

BOOL ShellExecuteEx(SHELLEXECUTEINFOA& info)
{
    typedef BOOL(WINAPI * ShellExecuteExFn)(SHELLEXECUTEINFOA*);
    ShellExecuteExFn execute =
        GetSystemFunction<ShellExecuteExFn>("shell32.dll", "ShellExecuteExA");
    if (execute == nullptr) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return FALSE;
    }
    return execute(&info);
}

int ShellFileOperation(SHFILEOPSTRUCTA& operation)
{
    typedef int(WINAPI * FileOperationFn)(SHFILEOPSTRUCTA*);
    FileOperationFn run = GetSystemFunction<FileOperationFn>("shell32.dll", "SHFileOperationA");
    if (run == nullptr) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        // This function reports through its return value, where zero means success, so the error
        // code itself is returned.
        return ERROR_PROC_NOT_FOUND;
    }
    return run(&operation);
}

}  // namespace sys
