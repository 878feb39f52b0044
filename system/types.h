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
