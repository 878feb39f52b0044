// Win32-style result types for the portable layers, identical to <windows.h>'s.
#pragma once

typedef int BOOL;
#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// An action identifier: the action number in the low 16 bits, the FileID of
// the script file that defines it in the high 16 bits.
typedef unsigned long ActionID;

// The built-in system actions, by number (the FileID part is ignored).
const ActionID kSystemActionOK = 1;
const ActionID kSystemActionCancel = 2;
const ActionID kSystemActionQuit = 3;
const ActionID kSystemActionFileError = 4;    // the information-file error dialog
const ActionID kSystemActionConfigError = 5;  // a program cannot be executed
const ActionID kSystemActionConfirm = 6;      // OK and Cancel, the caller's text
const ActionID kSystemActionSilentInstall = 7;
const ActionID kSystemActionCloseMessage = 8;  // OK, the caller's text
const ActionID kSystemActionReboot = 10;
const ActionID kSystemActionNotSilentPanel = 11;
const ActionID kSystemActionFileCopyError = 12;
const ActionID kSystemActionLast = 1000;
