// The shell functions the program uses, reached through the shell's DLL
// loaded on the first call. Importing them would load that DLL (and those
// it pulls in) and run their start-up code before the first panel shows,
// although only starting a document and copying files need them.
#pragma once

#include <windows.h>

#include <shellapi.h>

namespace sys {

// ShellExecuteExA; FALSE with ERROR_PROC_NOT_FOUND when the shell cannot
// be reached.
BOOL ShellExecuteEx(SHELLEXECUTEINFOA& info);

// SHFileOperationA; ERROR_PROC_NOT_FOUND when the shell cannot be reached.
int ShellFileOperation(SHFILEOPSTRUCTA& operation);

}  // namespace sys
