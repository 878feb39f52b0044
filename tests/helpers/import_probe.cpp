// Linked against CRTDLL like SETUP.EXE, with one fault: a static import of
// IsWow64Process, which older systems lack. The import-table check must
// reject it.
#include <windows.h>

int main()
{
    BOOL wow = FALSE;
    IsWow64Process(GetCurrentProcess(), &wow);
    return wow ? 1 : 0;
}
