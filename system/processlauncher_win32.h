// Finding, starting and waiting for programs. The only way the system
// starts a program: a program file directly (CreateProcess with the
// program as the application name), anything else through the shell; in
// both the program and its arguments are handed over apart, so an argument
// or a blank in a path can never start another program. A wait serves the
// calling thread's messages meanwhile (see system/messagewait_win32.h), so
// the application stays responsive.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "system/programlists.h"

namespace CProcessUtil {

// Starts program (opens a document through its association) with
// arguments, in the program's folder (a drive root for a program there).
// A program text holding a double quote inside is refused (123). With wait, returns when the
// process has ended, or when a quit request arrived meanwhile. result (may be NULL) receives the
// exit code (259 while it still runs) or, when the start failed, the system error: 2 not found,
// 1155 no program associated with the document. TRUE when the shell started it.
BOOL Execute(const char* program, const char* arguments, BOOL wait, DWORD* result);

// Starts every program of the list in order (waiting for each when wait is
// set); the result of the last start, FALSE for an empty list.
BOOL StartExecList(const std::vector<CExecEntry>& programs, BOOL wait);

// TRUE when program is found: as given (relative to directory when that is
// not empty), on the system's search path, or through its App Paths entry.
// The current folder is never changed.
BOOL FindProgramFile(const char* program, const char* directory, BOOL useAppPaths);

// Makes file a full path by a search in directory (taken relative to the
// folder of basePath when both are given) and then on the system's search
// path. Left unchanged when it is not found.
void GetFullPathName(std::string& file, const char* directory, const char* basePath);

// Waits, serving messages, while a window of one of the classes, a window
// with one of the titles, or a process of one of the modules exists; each
// pass waits the interval of the list that matched. TRUE when it waited.
BOOL WaitWhileMonitored(const CMonitorList& classes, const CMonitorList& titles,
                        const CMonitorList& modules);

// TRUE when a running process matches one of the names: a name with a
// drive or folder against the full image path, a bare one against the
// image's file name.
BOOL IsModuleRunning(const std::vector<std::string>& names);

// Waits, serving messages, while a process of program's file name runs,
// looking every interval milliseconds. TRUE when it had to wait.
BOOL MonitorModuleNameForControlFlag(const char* program, DWORD interval = 2000);

// The system's open-with dialog for a document without an association.
// The dialog runs its own modal loop: it is shown from a thread of its own
// while the caller's messages are served (sys::CallOnOwnThread), so none
// posted to the caller meanwhile is lost.
void ShowOpenWithDialog(HWND owner, const char* document);
// The same with the dialog function given (shell32's OpenAs_RunDLL, or a
// test's stand-in); nothing is shown for NULL.
typedef void(WINAPI* OpenAsFunction)(HWND owner, HINSTANCE, LPCSTR document, int show);
void ShowOpenWithDialogWith(OpenAsFunction openAs, HWND owner, const char* document);

}  // namespace CProcessUtil
