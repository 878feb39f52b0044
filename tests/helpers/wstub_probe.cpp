// Linked against CRTDLL like SETUP.EXE, with one fault: a static import of
// GetModuleFileNameW, a stub that fails on Windows 95. The import-table
// check must reject it unless its allow-list names the function.
#include <windows.h>

int main()
{
    WCHAR path[MAX_PATH];
    return GetModuleFileNameW(nullptr, path, MAX_PATH) == 0 ? 1 : 0;
}
