#include "system/dynload_win32.h"

#include <vector>

#include "system/mbcs.h"
#include "system/platform.h"

namespace sys {

namespace {

struct LoadedModule {
    std::string name;
    HMODULE module;  // NULL: the DLL is missing, which does not change in a process
};

Lock g_modulesLock;
std::vector<LoadedModule> g_modules;

HMODULE SystemModule(const char* name)
{
    LockGuard hold(g_modulesLock);
    for (const LoadedModule& loaded : g_modules)
        if (lstrcmpiA(loaded.name.c_str(), name) == 0)
            return loaded.module;
    // Never freed: the reference is what keeps the handed-out pointers valid.
    HMODULE module = LoadSystemLibrary(name);
    g_modules.push_back({name, module});
    return module;
}

}  // namespace

std::string SystemLibraryPath(const std::string& dir, const char* name)
{
    std::string path = dir;
    // A double-byte folder name may end in a trail byte 0x5C, which is no separator.
    if (!path.empty() && !mbcs::EndsWithChar(path, '\\'))
        path += '\\';
    path += name;
    if (path.size() >= MAX_PATH)
        return std::string();
    return path;
}

HMODULE LoadSystemLibrary(const char* name)
{
    char dir[MAX_PATH + 1];
    UINT n = GetSystemDirectoryA(dir, MAX_PATH);
    if (n == 0 || n >= MAX_PATH)
        return nullptr;
    std::string path = SystemLibraryPath(std::string(dir, n), name);
    if (path.empty())
        return nullptr;
    return LoadLibraryA(path.c_str());
}

FARPROC GetSystemProc(const char* module, const char* function)
{
    HMODULE handle = SystemModule(module);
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
