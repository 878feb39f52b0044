// Throws exceptions on many threads at once while the system answers
// CreateSemaphoreW as Windows 95, 98 and Me do: a stub that fails with
// ERROR_CALL_NOT_IMPLEMENTED. Wine has the real function, so before the C
// runtime starts (a TLS callback runs before the entry point, and before
// libgcc makes its first mutex) the probe overwrites the start of the
// system's CreateSemaphoreW with a jump to the stub. Built twice, on msvcrt
// and on CRTDLL. Exit codes:
//   0 every exception was caught where it was thrown
//   2 the fake could not be put in place
//   3 a named CreateSemaphoreW worked: the fake is not in effect
//   4 libgcc made a mutex without a semaphore
//   5 a thread could not be started
//   6 exceptions went missing
// A crash ends the probe with the exception code.
#include <windows.h>

#include <process.h>

#include <ext/concurrence.h>
#include <stdexcept>
#include <string>

namespace {

const int kThreads = 24;
const int kThrowsPerThread = 20;

volatile LONG faked = 0;
volatile LONG ready = 0;
volatile LONG start = 0;
volatile LONG caught = 0;

HANDLE WINAPI Windows95CreateSemaphoreW(LPSECURITY_ATTRIBUTES, LONG, LONG, LPCWSTR)
{
    SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    return nullptr;
}

void NTAPI FakeWindows95(PVOID, DWORD reason, PVOID)
{
    if (reason != DLL_PROCESS_ATTACH)
        return;
    HMODULE kernel = GetModuleHandleA("kernel32.dll");
    BYTE* code = kernel == nullptr
                     ? nullptr
                     : reinterpret_cast<BYTE*>(GetProcAddress(kernel, "CreateSemaphoreW"));
    DWORD protection = 0;
    if (code == nullptr || !VirtualProtect(code, 5, PAGE_EXECUTE_READWRITE, &protection))
        return;
    // jmp rel32 to the stub.
    BYTE* target = reinterpret_cast<BYTE*>(&Windows95CreateSemaphoreW);
    INT32 offset = static_cast<INT32>(target - (code + 5));
    code[0] = 0xE9;
    CopyMemory(code + 1, &offset, sizeof offset);
    VirtualProtect(code, 5, protection, &protection);
    FlushInstructionCache(GetCurrentProcess(), code, 5);
    faked = 1;
}

unsigned __stdcall ThrowMany(void* argument)
{
    int thread = static_cast<int>(reinterpret_cast<INT_PTR>(argument));
    // All threads throw their first exception at the same moment: the
    // unwinder sorts its tables on the first search, under its mutex.
    InterlockedIncrement(&ready);
    while (start == 0)
        YieldProcessor();
    for (int i = 0; i < kThrowsPerThread; ++i) {
        try {
            throw std::runtime_error("thread " + std::to_string(thread) + " throw " +
                                     std::to_string(i));
        } catch (const std::runtime_error& e) {
            if (e.what()[0] == 't')
                InterlockedIncrement(&caught);
        }
    }
    return 0;
}

LONG WINAPI EndOnCrash(EXCEPTION_POINTERS* info)
{
    ExitProcess(info->ExceptionRecord->ExceptionCode);
}

}  // namespace

extern "C" __attribute__((section(".CRT$XLB"), used))
const PIMAGE_TLS_CALLBACK win95SemaphoreProbeCallback = FakeWindows95;

int main()
{
    SetErrorMode(SEM_NOGPFAULTERRORBOX | SEM_FAILCRITICALERRORS);
    SetUnhandledExceptionFilter(EndOnCrash);
    if (!faked)
        return 2;

    typedef HANDLE(WINAPI * CreateSemaphoreWFn)(LPSECURITY_ATTRIBUTES, LONG, LONG, LPCWSTR);
    CreateSemaphoreWFn system = reinterpret_cast<CreateSemaphoreWFn>(reinterpret_cast<void (*)()>(
        GetProcAddress(GetModuleHandleA("kernel32.dll"), "CreateSemaphoreW")));
    SetLastError(0);
    HANDLE named = system(nullptr, 0, 1, L"Win95SemaphoreProbe");
    if (named != nullptr || GetLastError() != ERROR_CALL_NOT_IMPLEMENTED)
        return 3;
    // libgcc's own mutex set-up, as the unwinder runs it. (A direct call of
    // CreateSemaphoreW from here would link kernel32's import before the
    // replacement is seen.)
    __gthread_mutex_t mutex;
    __gthread_mutex_init_function(&mutex);
    if (mutex.sema == nullptr)
        return 4;
    __gthread_mutex_destroy(&mutex);

    HANDLE threads[kThreads];
    for (int i = 0; i < kThreads; ++i) {
        unsigned id = 0;
        threads[i] = reinterpret_cast<HANDLE>(_beginthreadex(
            nullptr, 0, ThrowMany, reinterpret_cast<void*>(static_cast<INT_PTR>(i)), 0, &id));
        if (threads[i] == nullptr || id == 0) {
            start = 1;
            return 5;
        }
    }
    while (ready < kThreads)
        Sleep(1);
    start = 1;
    WaitForMultipleObjects(kThreads, threads, TRUE, INFINITE);
    for (HANDLE thread : threads)
        CloseHandle(thread);
    return caught == kThreads * kThrowsPerThread ? 0 : 6;
}
