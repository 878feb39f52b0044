// Loading system DLLs and functions that an older Windows may lack. A DLL
// is always loaded from the system folder by full path, never by bare name,
// so a file of the same name beside the program cannot stand in for it.
#pragma once

#include <windows.h>

namespace sys {

// LoadLibrary of <system folder>\name; NULL when it is missing.
HMODULE LoadSystemLibrary(const char* name);

// GetProcAddress on a module that is already loaded (kernel32, user32) or
// loaded from the system folder; NULL when either is missing.
FARPROC GetSystemProc(const char* module, const char* function);

template <typename F>
F GetSystemFunction(const char* module, const char* function)
{
    return reinterpret_cast<F>(reinterpret_cast<void*>(GetSystemProc(module, function)));
}

// Removes the current folder from the DLL search order where the system
// offers that (SetDllDirectoryA, XP SP1 and later).
void HardenDllSearch();

}  // namespace sys
