#include "engine/installeractions.h"

#include <vector>

#include "system/filecopy_win32.h"
#include "system/handles_win32.h"
#include "system/tracelog.h"

namespace installeractions {

BOOL BroadcastMessage(const char* messageName, long value)
{
    UINT message = RegisterWindowMessageA(messageName);
    if (message == 0)
        return FALSE;
    // The result of the post goes only to the trace; the return value tells whether the name could
    // be registered.
    BOOL posted = PostMessageA(HWND_BROADCAST, message, 0, static_cast<LPARAM>(value));
    TraceLV3("%s Return = %ld hWnd = %lu MessageID = %u WPARAM = %lu MessageValue = %ld",
             "CSetupDoc::RunActionMessage()", static_cast<long>(posted), 65535UL, message, 0UL,
             value);
    return TRUE;
}

BOOL NeedsCopying(const FileCopy& file)
{
    return file.Always ||
           CProcessUtil::CheckFileTime(file.Source.c_str(), file.Destination.c_str());
}

BOOL AnyNeedsCopying(const std::vector<FileCopyList>& lists)
{
    for (const FileCopyList& list : lists) {
        for (const FileCopy& file : list) {
            if (NeedsCopying(file))
                return TRUE;
        }
    }
    return FALSE;
}

BOOL CopyFileCopyList(const std::vector<FileCopyList>& lists, const std::function<void()>& onError)
{
    // Stands when no file was due, so empty lists give TRUE.
    BOOL result = TRUE;
    for (const FileCopyList& list : lists) {
        for (const FileCopy& file : list) {
            if (!NeedsCopying(file))
                continue;
            result = CProcessUtil::CopyFile(file.Source.c_str(), file.Destination.c_str());
            if (result) {
                TraceLV3("%s FileCopied [%s] -> [%s]", "CSetupDoc::CopyFileCopyList()",
                         file.Source.c_str(), file.Destination.c_str());
            } else {
                // The error code is read before onError, whose own calls could replace it.
                TraceLV1("%s GetLastError = %lu", "CSetupDoc::CopyFileCopyList()",
                         static_cast<unsigned long>(GetLastError()));
                if (onError)
                    onError();
            }
        }
    }
    return result;
}

}  // namespace installeractions

namespace diaglibrary {

namespace {

const char kRunDiag[] = "CSetupDoc::RunActionDiagOptional()";

typedef int(__stdcall* DiagExport)(HWND, HINSTANCE, LPSTR, int);

// C++ handlers do not see a fault raised in foreign code under this
// compiler, so the call runs under an unhandled-exception filter that
// jumps back to the guard. Only the guarded thread is taken over; a fault
// on any other thread goes to the filter that was there before.
struct Guard {
    DWORD Thread = 0;
    // The compiler's own jump buffer: the program links on a C runtime
    // (that of Windows 95 and NT 4) that has no setjmp of the system's kind.
    void* Jump[5];
    LPTOP_LEVEL_EXCEPTION_FILTER Previous = nullptr;
    DWORD Code = 0;
};
Guard* volatile activeGuard = nullptr;

LONG WINAPI GuardFilter(EXCEPTION_POINTERS* info)
{
    Guard* guard = activeGuard;
    if (guard != nullptr && guard->Thread == GetCurrentThreadId()) {
        guard->Code = info->ExceptionRecord->ExceptionCode;
        __builtin_longjmp(guard->Jump, 1);
    }
    if (guard != nullptr && guard->Previous != nullptr)
        return guard->Previous(info);
    return EXCEPTION_CONTINUE_SEARCH;
}

void* CurrentExceptionFrame()
{
    void* frame;
    __asm__ volatile("movl %%fs:0, %0" : "=r"(frame));
    return frame;
}

void SetExceptionFrame(void* frame) { __asm__ volatile("movl %0, %%fs:0" : : "r"(frame)); }

// No object with a destructor lives in this frame: the jump skips them.
bool GuardedCall(Guard& guard, DiagExport function, HWND window, HINSTANCE instance, char* command,
                 int show, long& result)
{
    void* volatile frame = CurrentExceptionFrame();
    guard.Thread = GetCurrentThreadId();
    activeGuard = &guard;
    guard.Previous = SetUnhandledExceptionFilter(GuardFilter);
    if (__builtin_setjmp(guard.Jump) != 0) {
        // Back from the filter: the exception frames of the dispatch that
        // ran on the abandoned stack are no longer valid.
        SetExceptionFrame(frame);
        SetUnhandledExceptionFilter(guard.Previous);
        activeGuard = nullptr;
        return false;
    }
    result = function(window, instance, command, show);
    SetUnhandledExceptionFilter(guard.Previous);
    activeGuard = nullptr;
    return true;
}

}  // namespace

CallResult CallExport(const std::string& library, const std::string& exportName,
                      const std::string& argument, HWND window, long& result)
{
    if (library.empty())
        return kNotCalled;
    sys::ModuleHandle module(LoadLibraryA(library.c_str()));
    if (!module)
        return kNotCalled;
    DiagExport function = reinterpret_cast<DiagExport>(
        reinterpret_cast<void*>(GetProcAddress(module.Get(), exportName.c_str())));
    if (function == nullptr)
        return kNotCalled;

    HINSTANCE instance = nullptr;
    int show = 0;
    if (window != nullptr) {
        instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(window, GWLP_HINSTANCE));
        WINDOWPLACEMENT placement;
        placement.length = sizeof placement;
        if (GetWindowPlacement(window, &placement))
            show = static_cast<int>(placement.showCmd);
    }
    // The library may write into its command string.
    std::vector<char> command(argument.begin(), argument.end());
    command.push_back('\0');
    TraceLV3("%s hWnd = 0x%08lX, Instance = 0x%08lX, %s, CmdShow=%d", kRunDiag,
             static_cast<unsigned long>(reinterpret_cast<UINT_PTR>(window)),
             static_cast<unsigned long>(reinterpret_cast<UINT_PTR>(instance)), command.data(),
             show);
    Guard guard;
    long value = 0;
    if (!GuardedCall(guard, function, window, instance, command.data(), show, value)) {
        TraceLV1("%s caught an exception. type=[unknown]", kRunDiag);
        TraceLV1("%s exception code 0x%08lX", kRunDiag, static_cast<unsigned long>(guard.Code));
        return kFaulted;
    }
    result = value;
    return kReturned;
}

}  // namespace diaglibrary
