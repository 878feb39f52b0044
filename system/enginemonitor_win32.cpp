/*
 * Waits for installer engines that may still be working after a launched program returns, by
 * comparing how many of their processes run before and after. Start records the engines already
 * present, and WaitForControlFlagProcessInfoList later polls the current count until the rule in
 * launchrules ends the wait or a quit arrives. The control flag selects the engines in both steps.
 * Start has to run before the launch: without it the earlier count is zero, and an engine that was
 * already there looks new.
 */
#include "system/enginemonitor_win32.h"

#include <algorithm>

#include "system/launchrules.h"
#include "system/messagewait_win32.h"
#include "system/platform.h"
#include "system/processlist_win32.h"
#include "system/systemsettings.h"
#include "system/tracelog.h"

namespace {

const char* const kMsiEngine = "msiexec.exe";
const char* const kInstallShieldEngine = "ikernel.exe";

struct EngineSearch {
    const char* Engine;
    std::vector<DWORD>* Found;
};

// Only a process's own image carries the engine's name, but a process read
// through its modules can list it twice (a second mapping): each process
// counts once.
int CollectEngine(const sys::ProcessRecord& record, void* context)
{
    EngineSearch& search = *static_cast<EngineSearch*>(context);
    std::string name;
    // Module records are reduced by FileNameOf before the comparison, while a process-by-name
    // record is compared as it stands.
    switch (record.Kind) {
    case sys::kRecordModule:
    case sys::kRecordModule9x: name = launchrules::FileNameOf(record.Name); break;
    case sys::kRecordProcessByName: name = record.Name; break;
    default: return 0;
    }
    if (sys::CompareNoCase(name.c_str(), search.Engine) == 0 &&
        std::find(search.Found->begin(), search.Found->end(), record.ProcessId) ==
            search.Found->end())
        search.Found->push_back(record.ProcessId);
    return 0;
}

// Adds to found without clearing it, so a reused list would keep the ids of ended processes;
// CountEngineProcesses starts from an empty one each time.
void FindEngines(const char* engine, std::vector<DWORD>& found)
{
    EngineSearch search = {engine, &found};
    sys::EnumProcesses(CollectEngine, &search);
}

}  // namespace

CControlFlagMonitor::CControlFlagMonitor(DWORD controlFlag) : controlFlag_(controlFlag) {}

size_t CControlFlagMonitor::CountEngineProcesses(const char* engine)
{
    std::vector<DWORD> found;
    FindEngines(engine, found);
    return found.size();
}

void CControlFlagMonitor::Start()
{
    if (controlFlag_ & kWaitWindowsInstaller)
        FindEngines(kMsiEngine, windowsInstaller_);
    if (controlFlag_ & kWaitInstallShield)
        FindEngines(kInstallShieldEngine, installShield_);
}

// False means a quit cut the wait short. Counts are compared, not ids: if before is 1 and that
// engine ends while another starts, now is still 1.
bool CControlFlagMonitor::WaitForEngine(const char* engine, const char* label, size_t before,
                                        bool installer)
{
    for (;;) {
        size_t now = CountEngineProcesses(engine);
        TraceLV4("%s %s Size=%ld, CurrentSize=%ld",
                 "CControlFlagMonitor::WaitForControlFlagProcessInfoList()", label,
                 static_cast<long>(before), static_cast<long>(now));
        sys::OSVersionInfo version;
        bool known = sys::GetOSVersionInfo(version);
        if (launchrules::IsEngineWaitOver(known, version.PlatformId == VER_PLATFORM_WIN32_NT,
                                          installer, before, now))
            return true;
        if (sys::WaitDispatching(nullptr, passInterval_) == sys::kWaitQuit)
            return false;
    }
}

void CControlFlagMonitor::WaitForControlFlagProcessInfoList()
{
    if ((controlFlag_ & (kWaitWindowsInstaller | kWaitInstallShield)) == 0)
        return;
    // The engine may still be starting up when the program returns.
    if (sys::WaitDispatching(nullptr, passInterval_) == sys::kWaitQuit)
        return;
    // The engines are waited for in turn, and a quit during the first skips the second.
    if ((controlFlag_ & kWaitWindowsInstaller) &&
        !WaitForEngine(kMsiEngine, "WindowsInstaller", windowsInstaller_.size(), true))
        return;
    if (controlFlag_ & kWaitInstallShield)
        WaitForEngine(kInstallShieldEngine, "InstallShield", installShield_.size(), false);
}
