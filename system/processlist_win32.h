// Every running process and every module loaded in each, on both kernel
// families, handed one by one to a visitor until it says stop. All the
// functions used are looked up at run time: the NT family gets the native
// process query, the module lists read from each process's loader data,
// the performance data for processes that cannot be read, and the 16-bit
// tasks of NTVDM; Windows 95/98/Me get the tool-help snapshots.
#pragma once

#include <windows.h>
#include <tlhelp32.h>

#include <string>

namespace sys {

enum ProcessRecordKind {
    kRecordTask16 = 0,         // a 16-bit task inside an NTVDM process (NT)
    kRecordModule = 1,         // a module of a process (NT)
    kRecordProcess9x = 2,      // a process (9x tool help)
    kRecordModule9x = 3,       // a module of a process (9x tool help)
    kRecordProcessByName = 4,  // a process that cannot be read (NT): name only
};

struct ProcessRecord {
    ProcessRecordKind Kind = kRecordModule;
    DWORD ProcessId = 0;       // every kind but 0
    DWORD ThreadId = 0;        // kind 0
    HMODULE Module = nullptr;  // kind 1: the module's base address
    WORD Module16 = 0;         // kind 0
    WORD Task16 = 0;           // kind 0
    std::string ModuleName;    // kind 0: the 16-bit module name
    // The name a match is made against: kind 0 the task's file path, 1 the
    // module path, 2 the executable file field, 3 the module's path, 4 the
    // process name with ".exe" (no folder).
    std::string Name;
    const PROCESSENTRY32* Process = nullptr;     // kind 2
    const MODULEENTRY32* ModuleEntry = nullptr;  // kinds 3
};

// Returns non-zero to stop the enumeration.
typedef int (*ProcessVisitor)(const ProcessRecord& record, void* context);

// The system functions the enumeration uses. LoadProcessListApi fills it
// from the running system; a test can replace any of them (or the
// platform) to reach a path this system does not take.
struct ProcessListApi {
    DWORD PlatformId = 0;  // GetVersionEx; 0 when the query failed

    // ntdll
    LONG(WINAPI* NtQuerySystemInformation)(ULONG, PVOID, ULONG, PULONG) = nullptr;
    LONG(WINAPI* NtQueryInformationProcess)(HANDLE, ULONG, PVOID, ULONG, PULONG) = nullptr;
    ULONG(WINAPI* RtlNtStatusToDosError)(LONG) = nullptr;
    // kernel32
    HANDLE(WINAPI* OpenProcess)(DWORD, BOOL, DWORD) = nullptr;
    BOOL(WINAPI* ReadProcessMemory)(HANDLE, LPCVOID, LPVOID, SIZE_T, SIZE_T*) = nullptr;
    HANDLE(WINAPI* CreateToolhelp32Snapshot)(DWORD, DWORD) = nullptr;
    BOOL(WINAPI* Process32First)(HANDLE, LPPROCESSENTRY32) = nullptr;
    BOOL(WINAPI* Process32Next)(HANDLE, LPPROCESSENTRY32) = nullptr;
    BOOL(WINAPI* Module32First)(HANDLE, LPMODULEENTRY32) = nullptr;
    BOOL(WINAPI* Module32Next)(HANDLE, LPMODULEENTRY32) = nullptr;
    // vdmdbg
    typedef BOOL(WINAPI* ProcessEnumProc)(DWORD processId, DWORD attributes, LPARAM context);
    typedef BOOL(WINAPI* TaskEnumProcEx)(DWORD threadId, WORD module16, WORD task16, PSZ moduleName,
                                         PSZ fileName, LPARAM context);
    INT(WINAPI* VDMEnumProcessWOW)(ProcessEnumProc, LPARAM) = nullptr;
    INT(WINAPI* VDMEnumTaskWOWEx)(DWORD, TaskEnumProcEx, LPARAM) = nullptr;
    // The performance data: the "Counters" value of the English perflib key
    // (number and name strings), and HKEY_PERFORMANCE_DATA's value of an
    // object index. Both answer registry error codes.
    LONG (*ReadPerfCounterNames)(std::string& multiSz) = nullptr;
    LONG (*QueryPerfData)(const char* objectIndex, BYTE* data, DWORD* size) = nullptr;
};

// The functions of the running system (DLLs from the system folder).
void LoadProcessListApi(ProcessListApi& api);

// Visits every process and module; returns the last value the visitor
// returned (0 when it never stopped, or when nothing could be enumerated).
int EnumProcesses(ProcessVisitor visitor, void* context);
int EnumProcessesWith(const ProcessListApi& api, ProcessVisitor visitor, void* context);

// The performance-data rules, exposed for tests with buffer fixtures.
// From the "Counters" strings: the index of the "process" object and of
// its "id process" counter. FALSE when either is missing.
bool FindPerfProcessIndexes(const std::string& multiSz, DWORD& processObject,
                            DWORD& processIdCounter);
// In a performance-data block: the ANSI name of the instance of the first
// object whose process-id counter equals processId, with ".exe". FALSE
// when the block is malformed or has no such instance.
bool FindPerfProcessName(const BYTE* data, size_t size, DWORD processIdCounter, DWORD processId,
                         std::string& name);

}  // namespace sys
