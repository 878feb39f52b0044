/* What libstdc++, libgcc and our own code expect of the C runtime but
   CRTDLL.DLL does not export. CRTDLL is the runtime every Windows 95 and
   NT 4 has (msvcrt.dll came later with OSR 2.5 and browser updates), so
   SETUP.EXE and the sample installer link against it; this library comes
   right before it on the link line. Only functions of CRTDLL's own export
   list may be called from here. */
#include <windows.h>

#include <errno.h>
#include <stdint.h>

int __cdecl _close(int fd);
int __cdecl _read(int fd, void* buffer, unsigned int count);

/* POSIX names that libstdc++'s std::random_device uses for a device file;
   CRTDLL has only the underscored ones. */
int __cdecl close(int fd) { return _close(fd); }

int __cdecl read(int fd, void* buffer, unsigned int count) { return _read(fd, buffer, count); }

typedef BOOLEAN(WINAPI* RtlGenRandomFn)(PVOID, ULONG);

/* std::random_device's default source. RtlGenRandom (advapi32's
   SystemFunction036, Windows XP on) answers when the program has advapi32
   loaded; otherwise the answer is an error, which random_device reports as
   an exception. Nothing in the programs asks for random numbers today. */
errno_t __cdecl rand_s(unsigned int* value)
{
    HMODULE advapi;
    RtlGenRandomFn generate = NULL;

    if (value == NULL)
        return EINVAL;
    *value = 0;
    advapi = GetModuleHandleA("advapi32.dll");
    if (advapi != NULL)
        generate = (RtlGenRandomFn)(void (*)(void))GetProcAddress(advapi, "SystemFunction036");
    if (generate == NULL || !generate(value, sizeof(*value)))
        return EINVAL;
    return 0;
}

/* CRTDLL has only _beginthread, whose thread closes its own handle, so a
   caller could never wait for it. A C runtime in a DLL keeps its per-thread
   data itself (made on first use, freed when the DLL is told the thread
   ended), so CreateThread is a complete replacement here. Windows 95 fails
   CreateThread when the thread-id pointer is null: always pass one. The
   start routine has CreateThread's calling convention and the same size of
   argument and result. */
uintptr_t __cdecl _beginthreadex(void* security, unsigned stackSize,
                                 unsigned(__stdcall* start)(void*), void* argument, unsigned flags,
                                 unsigned* threadId)
{
    DWORD id = 0;
    HANDLE thread;

    if (start == NULL) {
        errno = EINVAL;
        return 0;
    }
    thread = CreateThread((LPSECURITY_ATTRIBUTES)security, stackSize,
                          (LPTHREAD_START_ROUTINE)(void (*)(void))start, argument, flags, &id);
    if (thread == NULL) {
        errno = EAGAIN;
        return 0;
    }
    if (threadId != NULL)
        *threadId = id;
    return (uintptr_t)thread;
}

void __cdecl _endthreadex(unsigned exitCode) { ExitThread(exitCode); }

/* The headers declare these functions dllimport, so callers reach them
   through an import pointer: give them ours. */
uintptr_t(__cdecl* const importBeginThreadEx)(
    void*, unsigned, unsigned(__stdcall*)(void*), void*, unsigned,
    unsigned*) __asm__("__imp___beginthreadex") = _beginthreadex;
void(__cdecl* const importEndThreadEx)(unsigned) __asm__("__imp___endthreadex") = _endthreadex;
errno_t(__cdecl* const importRandS)(unsigned int*) __asm__("__imp__rand_s") = rand_s;
