// Imports IsWow64Process statically on purpose: the import-table check
// must reject this program.
#include <windows.h>

int main()
{
    BOOL wow = FALSE;
    IsWow64Process(GetCurrentProcess(), &wow);
    return wow ? 1 : 0;
}
