#include "system/dynload_win32.h"

#include <string>

namespace sys {

HMODULE LoadSystemLibrary(const char* name)
{
    char dir[MAX_PATH + 1];
    UINT n = GetSystemDirectoryA(dir, MAX_PATH);
    if (n == 0 || n >= MAX_PATH)
        return nullptr;
    std::string path(dir, n);
    if (path[path.size() - 1] != '\\')
        path += '\\';
    path += name;
    if (path.size() >= MAX_PATH)
        return nullptr;
    return LoadLibraryA(path.c_str());
}

FARPROC GetSystemProc(const char* module, const char* function)
{
    HMODULE handle = GetModuleHandleA(module);
    if (handle == nullptr)
        handle = LoadSystemLibrary(module);
    return handle == nullptr ? nullptr : GetProcAddress(handle, function);
}

void HardenDllSearch()
{
    typedef BOOL(WINAPI * SetDllDirectoryFn)(LPCSTR);
    SetDllDirectoryFn setDllDirectory =
        GetSystemFunction<SetDllDirectoryFn>("kernel32.dll", "SetDllDirectoryA");
    if (setDllDirectory != nullptr)
        setDllDirectory("");
}

}  // namespace sys
