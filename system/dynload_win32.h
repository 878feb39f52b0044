// Loading system DLLs and functions that an older Windows may lack. A DLL
// is always loaded from the system folder by full path, never by bare name,
// so a file of the same name beside the program cannot stand in for it.
#pragma once

#include <windows.h>

#include <string>

namespace sys {

// LoadLibrary of <system folder>\name; NULL when it is missing. Each call
// takes a reference of its own, which the caller gives back.
HMODULE LoadSystemLibrary(const char* name);

// <dir>\name, with the separator added unless dir already ends with one;
// empty when the result would not fit MAX_PATH.
std::string SystemLibraryPath(const std::string& dir, const char* name);

// GetProcAddress on a DLL of the system folder; NULL when either is
// missing. The DLL is loaded on the first request for it and stays loaded
// for the life of the process (the pointers handed out point into it), so
// repeated lookups take no further references.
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
