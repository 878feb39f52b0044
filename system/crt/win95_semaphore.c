/* libgcc's win32 thread model creates its mutexes (the unwinder's lock
   among them) with CreateSemaphoreW, which on Windows 95, 98 and Me is a
   stub that fails with ERROR_CALL_NOT_IMPLEMENTED. With no semaphore the
   lock does not exclude anything, and exceptions thrown on two threads at
   once corrupt the unwinder's tables. Every Windows program of the build
   links this library after libgcc, so that libgcc's calls come here. */
#include <windows.h>

typedef HANDLE(WINAPI* CreateSemaphoreWFn)(LPSECURITY_ATTRIBUTES, LONG, LONG, LPCWSTR);

/* An unnamed semaphore has no text to convert: the ANSI function, present
   on every Windows, makes the same object. A named one goes to the
   system's own function, looked up here because the import pointer below
   replaces the static import; on 9x it fails as it always did. */
static HANDLE WINAPI CreateSemaphoreAnyWindows(LPSECURITY_ATTRIBUTES security, LONG initial,
                                               LONG maximum, LPCWSTR name)
{
    HMODULE kernel;
    CreateSemaphoreWFn system = NULL;

    if (name == NULL)
        return CreateSemaphoreA(security, initial, maximum, NULL);
    kernel = GetModuleHandleA("kernel32.dll");
    if (kernel != NULL)
        system = (CreateSemaphoreWFn)(void (*)(void))GetProcAddress(kernel, "CreateSemaphoreW");
    if (system == NULL) {
        SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
        return NULL;
    }
    return system(security, initial, maximum, name);
}

/* libgcc calls through the import pointer (the function is declared
   dllimport); this definition is found before kernel32's. Our own code
   must not call CreateSemaphoreW: its reference would take kernel32's
   import, seen earlier on the link line, for libgcc too (the import-table
   check rejects that program). */
const CreateSemaphoreWFn importCreateSemaphoreW __asm__("__imp__CreateSemaphoreW@16") =
    CreateSemaphoreAnyWindows;
