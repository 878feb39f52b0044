// Links every system service, so the import-table check can prove that none
// of them imports a function that older Windows lack. Run with "run" it
// also calls the harmless ones and exits 0.
#include <windows.h>

#include <cstring>

#include "system/enginemonitor_win32.h"
#include "system/filecopy_win32.h"
#include "system/messagewait_win32.h"
#include "system/processlauncher_win32.h"
#include "system/processlist_win32.h"
#include "system/reboot_win32.h"
#include "system/registry_win32.h"
#include "system/systemqueries_win32.h"

namespace {

int CountOne(const sys::ProcessRecord&, void* context)
{
    ++*static_cast<int*>(context);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    // Only ever taken with "all", which nobody passes: the calls are here to
    // be linked.
    if (argc == 2 && std::strcmp(argv[1], "all") == 0) {
        CProcessUtil::Reboot();
        CProcessUtil::ShowOpenWithDialog(nullptr, "x");
        CProcessUtil::CopyFile("a", "b");
    }
    if (argc != 2 || std::strcmp(argv[1], "run") != 0)
        return 10;
    int count = 0;
    sys::EnumProcesses(CountOne, &count);
    CControlFlagMonitor monitor(0);
    monitor.Start();
    monitor.WaitForControlFlagProcessInfoList();
    std::string text;
    CProcessUtil::ReadRegistryString(HKEY_CURRENT_USER, "Software", "none", "", text, nullptr);
    CProcessUtil::ReadRegistryKeyValues(HKEY_CURRENT_USER, "Software");
    CProcessUtil::IsModuleRunning({"none.exe"});
    CProcessUtil::FindProgramFile("notepad.exe", "", TRUE);
    CProcessUtil::CheckFileVersion("a", "b");
    CProcessUtil::CheckFileTime("a", "b");
    CProcessUtil::AdjustPrivileges(SE_SHUTDOWN_NAME, 0);
    CProcessUtil::SetShutdownPriority(0x3FF, 0);
    CSystemUtil::IsAdministrator();
    CSystemUtil::GetFreeSystemResources(0);
    CSystemUtil::GetNativeArchitectureBit();
    sys::WaitDispatching(nullptr, 0);
    DWORD result = 0;
    CProcessUtil::Execute("missing-program.exe", "", TRUE, &result);
    return count > 0 ? 0 : 11;
}
