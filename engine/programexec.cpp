#include "engine/programexec.h"

#include <cstdio>
#include <vector>

#include "engine/installrules.h"
#include "engine/runsummary.h"
#include "resources/resource.h"
#include "script/programpath.h"
#include "system/enginemonitor_win32.h"
#include "system/handles_win32.h"
#include "system/launchrules.h"
#include "system/messagewait_win32.h"
#include "system/platform.h"
#include "system/processlauncher_win32.h"
#include "system/textformat.h"
#include "system/tracelog.h"

namespace {

const char kExecute[] = "CSetupDoc::Execute()";
const DWORD kCodeAnotherInstallation = 1618;  // ERROR_INSTALL_ALREADY_RUNNING
const char kShowInfoFallback[] = "Module:%s\nOption:%s\nControlFlag:0x%08X";

// The Windows Installer holds this mutex while a package installs; a
// second package started meanwhile fails with 1618. (Wine 8's msiexec
// creates none: under Wine only an installer holding one itself is waited
// for.)
const char kInstallerMutex[] = "_MSIExecute";
const char kInstallerMutexGlobal[] = "Global\\_MSIExecute";

std::string ShowInfoFormat()
{
    char text[256];
    int length = LoadStringA(GetModuleHandleA(nullptr), IDS_SHOWINFO, text, sizeof text);
    return length > 0 ? std::string(text, length) : std::string(kShowInfoFallback);
}

// The async setting matters only for the exec, hide and item kinds. The quit kind is not waited
// for, and the kinds not listed are waited for even when async is set.
bool WaitsForEachProgram(exitcodes::ProgramKind kind, BOOL async)
{
    switch (kind) {
    case exitcodes::kKindExec:
    case exitcodes::kKindHide:
    case exitcodes::kKindItem: return !async;
    case exitcodes::kKindQuit: return false;
    default: return true;
    }
}

// The text goes in as an argument of "%s", so percent signs in it are not read as format codes.
void TraceOutcome(const exitcodes::ExitOutcome& outcome)
{
    for (const exitcodes::TraceLine& line : outcome.Trace) {
        switch (line.Level) {
        case 1: TraceLV1("%s", line.Text.c_str()); break;
        case 2: TraceLV2("%s", line.Text.c_str()); break;
        case 3: TraceLV3("%s", line.Text.c_str()); break;
        default: TraceLV4("%s", line.Text.c_str()); break;
        }
    }
}

}  // namespace

namespace programexec {

std::string InfoText(const std::string& format, const CProgramEntry& entry, unsigned long flag)
{
    // Room for both texts whole, however long a script made them.
    std::vector<char> text(format.size() + entry.Program.size() + entry.Arguments.size() + 32);
    sys::FormatText(text.data(), text.size(), format.c_str(), entry.Program.c_str(),
                    entry.Arguments.c_str(), static_cast<unsigned>(flag));
    return text.data();
}

bool IsWindowsInstallerRun(const CProgramEntry& entry)
{
    std::string file;
    if (!launchrules::ProgramFileOf(entry.Program, file))
        return false;
    std::string name = launchrules::FileNameOf(file);
    if (sys::CompareNoCase(name.c_str(), "msiexec.exe") == 0 ||
        sys::CompareNoCase(name.c_str(), "msiexec") == 0)
        return true;
    // At least one character must precede the extension: "a.msi" counts, ".msi" alone does not.
    return name.size() > 4 && sys::CompareNoCase(name.c_str() + name.size() - 4, ".msi") == 0;
}

BOOL WaitForOtherInstallation(DWORD limit, BOOL* stillRunning)
{
    if (stillRunning != nullptr)
        *stillRunning = FALSE;
    // Terminal-services systems keep the mutex in the global name space;
    // older ones know only the plain name.
    sys::KernelHandle mutex(OpenMutexA(SYNCHRONIZE, FALSE, kInstallerMutexGlobal));
    if (!mutex)
        mutex.Reset(OpenMutexA(SYNCHRONIZE, FALSE, kInstallerMutex));
    if (!mutex)
        return FALSE;
    // Taking the mutex for a moment says whether anybody holds it.
    DWORD free = WaitForSingleObject(mutex.Get(), 0);
    if (free == WAIT_OBJECT_0 || free == WAIT_ABANDONED) {
        ReleaseMutex(mutex.Get());
        return FALSE;
    }
    TraceLV2("%s another installation is running [%s]: waiting for it to end", kExecute,
             kInstallerMutex);
    DWORD start = GetTickCount();
    sys::WaitResult result = sys::WaitDispatching(mutex.Get(), limit);
    if (result == sys::kWaitSignalled) {
        ReleaseMutex(mutex.Get());
    } else if (result == sys::kWaitTimedOut) {
        TraceLV1("%s another installation is still running after %lu ms [%s]", kExecute,
                 static_cast<unsigned long>(limit), kInstallerMutex);
        if (stillRunning != nullptr)
            *stillRunning = TRUE;
    }
    TraceLV2("%s the other installation has ended after %lu ms (wait result %d)", kExecute,
             static_cast<unsigned long>(GetTickCount() - start), static_cast<int>(result));
    return TRUE;
}

}  // namespace programexec

namespace {

CMonitorList MonitorList(const CProgramMonitor& monitor)
{
    CMonitorList list;
    list.Names = monitor.Names;
    list.Interval = monitor.Interval;
    return list;
}

}  // namespace

BOOL CProgramExecutor::WaitForMonitoredPrograms(const CProgramRun& run)
{
    BOOL waited = CProcessUtil::WaitWhileMonitored(MonitorList(run.MonitorClass),
                                                   MonitorList(run.MonitorWindow),
                                                   MonitorList(run.MonitorModule));
    if (waited && !run.CloseMessage.empty())
        host_.ShowSystemAction(8, run.CloseMessage);
    return waited;
}

BOOL CProgramExecutor::Launch(const CProgramRun& run, const CProgramEntry& entry, BOOL wait,
                              DWORD& exitCode)
{
    if (programexec::IsWindowsInstallerRun(entry)) {
        BOOL stillRunning = FALSE;
        programexec::WaitForOtherInstallation(otherInstallationWait_, &stillRunning);
        if (stillRunning) {
            // The package would only fail with the same code.
            exitCode = kCodeAnotherInstallation;
            host_.AnotherInstallationRunning(entry.Program);
            return FALSE;
        }
    }
    host_.SetRunningProgram(&run);
    BOOL started = FALSE;
    for (int attempt = 1;; ++attempt) {
        exitCode = 0;
        started =
            CProcessUtil::Execute(entry.Program.c_str(), entry.Arguments.c_str(), wait, &exitCode);
        if (started || host_.NoAppsCheck() || run.Kind != exitcodes::kKindSoftware ||
            exitCode != ERROR_FILE_NOT_FOUND ||
            !CProcessUtil::FindProgramFile(entry.Program.c_str(), "", TRUE))
            break;
        // The file is there but the start failed: a medium still spinning
        // up. Tried a bounded number of times, then reported.
        if (attempt >= kLaunchTries || host_.StopRequested() || sys::QuitPending()) {
            TraceLV1("%s %s could not be started after %d tries", kExecute, entry.Program.c_str(),
                     attempt);
            break;
        }
        TraceLV2("%s ShellExecute Error = ERROR_FILE_NOT_FOUND but exist the file.", kExecute);
        if (sys::WaitDispatching(nullptr, retryPause_) == sys::kWaitQuit)
            break;
    }
    host_.SetRunningProgram(nullptr);
    return started;
}

BOOL CProgramExecutor::CheckMedium(const CProgramRun& run, const CProgramEntry& entry)
{
    if (run.DiskChange == 0)
        return TRUE;
    // Bounded, and a pause apart: a medium that never comes back (or a
    // panel that answers itself) must not keep the program busy for ever.
    const BOOL unattended = host_.Unattended();
    const int limit = unattended ? kMediumLooksUnattended : kMediumAsks;
    for (int look = 1;; ++look) {
        if (CProcessUtil::FindProgramFile(GetProgramPath().FullName.c_str(), "", TRUE) &&
            CProcessUtil::FindProgramFile(entry.Program.c_str(), "", TRUE))
            return TRUE;
        // The medium-change panel may end in QUIT or REBOOT, which only
        // set their request: the check must not ask again then.
        if (host_.StopRequested() || sys::QuitPending()) {
            TraceLV3("%s medium check ended: quit or restart requested", kExecute);
            return TRUE;
        }
        if (look > limit) {
            TraceLV1("%s medium missing [%s]: not back after %d looks, the installation stops",
                     kExecute, entry.Program.c_str(), limit);
            host_.MediumMissing(entry.Program);
            return FALSE;
        }
        TraceLV3("%s medium missing [%s]: asking for it", kExecute, entry.Program.c_str());
        if (!unattended)
            host_.RunAction(run.DiskChange, TRUE);
        if (sys::WaitDispatching(nullptr, mediumPause_) == sys::kWaitQuit)
            return TRUE;
    }
}

void CProgramExecutor::Execute(const CProgramRun& run)
{
    using namespace installrules;
    bool software = run.Kind == exitcodes::kKindSoftware;
    BOOL wait = WaitsForEachProgram(run.Kind, run.Async) ? TRUE : FALSE;
    for (size_t i = 0; i < run.Exec.size(); ++i) {
        const CProgramEntry& entry = run.Exec[i];
        if (!software)
            WaitForMonitoredPrograms(run);
        CControlFlagMonitor engines(run.ControlFlag);
        engines.SetPassInterval(enginePass_);
        engines.Start();

        if (software && i + 1 == run.Exec.size()) {
            if (run.IsLastSoftware) {
                TraceLV3("%s Rebooting free. [%s]", kExecute, entry.Program.c_str());
                host_.SetRebootRequested();
            }
            host_.SetLastProgramStarted();
        }

        exitcodes::ExitInput input;
        input.Kind = run.Kind;
        input.ControlFlag = run.ControlFlag;
        DWORD exitCode = 0;
        if (software && summary_ != nullptr)
            summary_->ProgramStarted(entry.Program, entry.Arguments);
        if (host_.ShowInfoBeforeStart() && !host_.ConfirmProgram(programexec::InfoText(
                                               ShowInfoFormat(), entry, run.ControlFlag))) {
            input.Cancelled = true;
            input.Started = false;
            exitCode = ERROR_FILE_NOT_FOUND;
        } else {
            input.Started = Launch(run, entry, wait, exitCode) != FALSE;
        }
        input.ExitCode = exitCode;
        input.HasCarryOver = host_.CarryOverAction() != 0;
        exitcodes::ExitOutcome outcome = exitcodes::InterpretExitCode(input);
        if (software && summary_ != nullptr)
            summary_->ProgramEnded(input);
        if (software && input.Started)
            host_.ProgramStarted();
        if (software && !input.Started && !input.Cancelled)
            TraceLV1("%s %s could not be started (error %lu): the entry failed", kExecute,
                     entry.Program.c_str(), static_cast<unsigned long>(exitCode));
        if (exitcodes::IsFailure(input))
            host_.ProgramFailed(input);

        if (outcome.ShowOpenWith)
            host_.ShowOpenWith(entry.Program);
        if (outcome.ShowConfigError)
            host_.ShowSystemAction(5, "");
        if (outcome.CheckMedium && !CheckMedium(run, entry))
            return;
        TraceOutcome(outcome);
        if (outcome.SetStatus)
            host_.SetInstallStatus(outcome.Status);
        if (outcome.ResultRestart)
            host_.SetRestartResult();
        if (outcome.RunCarryOver)
            host_.RunAction(host_.CarryOverAction(), FALSE);
        if (outcome.ClearBusy)
            host_.SetBusy(FALSE);

        if (software) {
            // Installers often leave a helper behind for a moment.
            sys::WaitDispatching(nullptr, settleTime_);
            WaitForMonitoredPrograms(run);
            if ((run.ControlFlag & kFlagWaitModule) != 0)
                CProcessUtil::MonitorModuleNameForControlFlag(entry.Program.c_str());
        } else if ((run.Kind == exitcodes::kKindExec || run.Kind == exitcodes::kKindHide) &&
                   (run.ControlFlag & kFlagWaitModule) != 0) {
            CProcessUtil::MonitorModuleNameForControlFlag(entry.Program.c_str());
        }
        engines.WaitForControlFlagProcessInfoList();
    }
}

bool StartWithoutWaiting(const char* caller, const std::string& program,
                         const std::string& arguments)
{
    DWORD result = 0;
    if (CProcessUtil::Execute(program.c_str(), arguments.c_str(), FALSE, &result))
        return true;
    TraceLV1("%s %s could not be started (error %lu)", caller, program.c_str(),
             static_cast<unsigned long>(result));
    return false;
}
