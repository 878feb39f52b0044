// A diagnostic library for the tests: exports in the form a library runner
// calls (window, instance, command string, show state), stdcall and named
// without decoration.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#define DIAG_EXPORT extern "C" __declspec(dllexport) int __stdcall

DIAG_EXPORT DiagFive(HWND, HINSTANCE, LPSTR, int) { return 5; }
DIAG_EXPORT DiagZero(HWND, HINSTANCE, LPSTR, int) { return 0; }
DIAG_EXPORT DiagMinusOne(HWND, HINSTANCE, LPSTR, int) { return -1; }

// Returns the number the command string holds.
DIAG_EXPORT DiagNumber(HWND, HINSTANCE, LPSTR command, int) { return std::atoi(command); }

// Writes its four arguments into the file the command string names, and
// overwrites the string (it must be a writable copy).
DIAG_EXPORT DiagArgs(HWND window, HINSTANCE instance, LPSTR command, int show)
{
    FILE* f = std::fopen(command, "wb");
    if (f == nullptr)
        return -2;
    std::fprintf(f, "%p %p %s %d", static_cast<void*>(window), static_cast<void*>(instance),
                 command, show);
    std::fclose(f);
    command[0] = '#';
    return 1;
}

// An access violation inside the library.
DIAG_EXPORT DiagCrash(HWND, HINSTANCE, LPSTR, int)
{
    volatile int* nowhere = nullptr;
    *nowhere = 1;
    return 7;
}
