// Running the programs of an action one after another: the waits before
// and after each, the confirmation that shows what will run, the launch
// with its bounded retry while a medium spins up, the reactions to a
// failed launch, the check for a swapped medium, the wait for another
// Windows Installer run, and the meaning of the exit code for the install
// status. The controller supplies the dialogs, the actions and the state
// of the software being installed through IProgramHost.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "engine/installrules.h"
#include "system/types.h"

namespace programexec {
// What the wait for another Windows Installer run is limited to: ten
// minutes, then the package is not started.
const DWORD kOtherInstallationWaitMs = 600000;
}  // namespace programexec

// One program of the list and its arguments.
struct CProgramEntry {
    std::string Program;
    std::string Arguments;
};

// Names of windows or processes to wait out, looked for every Interval ms.
struct CProgramMonitor {
    std::vector<std::string> Names;
    unsigned long Interval = 2000;
};

// What an action hands over for its programs to run.
struct CProgramRun {
    exitcodes::ProgramKind Kind = exitcodes::kKindExec;
    std::vector<CProgramEntry> Exec;
    BOOL Async = FALSE;
    unsigned long ControlFlag = 0;
    CProgramMonitor MonitorClass;
    CProgramMonitor MonitorWindow;
    CProgramMonitor MonitorModule;
    std::string CloseMessage;
    // A software entry: the last one of the run, and the medium check.
    BOOL IsLastSoftware = FALSE;
    ActionID DiskChange = 0;
};

// The controller's side of running programs; every call comes on the
// application thread.
class IProgramHost {
public:
    virtual ~IProgramHost() {}
    // Info mode or option SHOWINFO: each program is confirmed first.
    virtual BOOL ShowInfoBeforeStart() = 0;
    virtual BOOL NoAppsCheck() = 0;
    // System action 6 with the text; TRUE when answered with OK.
    virtual BOOL ConfirmProgram(const std::string& text) = 0;
    // A built-in error or notice dialog (5: the program cannot be
    // executed, 8: the close message).
    virtual void ShowSystemAction(unsigned long number, const std::string& text) = 0;
    virtual void ShowOpenWith(const std::string& document) = 0;
    // Runs an action chain (the medium-change panel with the no-medium
    // flag, a carried-over action).
    virtual void RunAction(ActionID action, BOOL noMedium) = 0;
    // The action whose program runs now (status reports may mark it);
    // NULL when none runs.
    virtual void SetRunningProgram(const CProgramRun* run) = 0;
    // The software being installed.
    virtual void SetInstallStatus(int status) = 0;
    virtual void SetLastProgramStarted() = 0;
    virtual ActionID CarryOverAction() = 0;
    // The action's Result becomes 2 (an installer asked for a restart).
    virtual void SetRestartResult() = 0;
    virtual void SetBusy(BOOL busy) = 0;
    virtual void SetRebootRequested() = 0;
    // Quit or restart has been asked for: nothing more is waited for.
    virtual BOOL StopRequested() = 0;
    // A program of a SOFTWARE action was started (counted when it started,
    // not before), and one that failed its entry (exitcodes::IsFailure).
    virtual void ProgramStarted() {}
    virtual void ProgramFailed(const exitcodes::ExitInput&) {}
    // The medium check gave up: the medium did not come back.
    virtual void MediumMissing(const std::string&) {}
    // Under option S nobody answers the medium-change panel.
    virtual BOOL Unattended() { return FALSE; }
    // Another installation kept running past the wait: the package did not
    // start.
    virtual void AnotherInstallationRunning(const std::string&) {}
};

class CRunSummary;

class CProgramExecutor {
public:
    explicit CProgramExecutor(IProgramHost& host) : host_(host) {}
    // The run summary that hears of each installer started; none by default.
    void SetSummary(CRunSummary* summary) { summary_ = summary; }

    // Runs the programs of the list in order.
    void Execute(const CProgramRun& run);
    // Waits while a monitored window or program exists, then shows the
    // close message; TRUE when anything was waited for.
    BOOL WaitForMonitoredPrograms(const CProgramRun& run);

    // The pause after every installer (2,000 ms) and between two launch
    // tries (2,000 ms); tests shorten them.
    void SetSettleTime(DWORD milliseconds) { settleTime_ = milliseconds; }
    void SetRetryPause(DWORD milliseconds) { retryPause_ = milliseconds; }
    // The engine monitor's pass interval.
    void SetEnginePassInterval(DWORD milliseconds) { enginePass_ = milliseconds; }
    // The pause between two looks for a missing medium (2,000 ms).
    void SetMediumPause(DWORD milliseconds) { mediumPause_ = milliseconds; }
    // The longest wait for another Windows Installer run to end.
    void SetOtherInstallationWait(DWORD milliseconds) { otherInstallationWait_ = milliseconds; }

    // Launch tries of a program reported missing while its file exists.
    static const int kLaunchTries = 15;
    // Times the medium-change panel is run for one missing medium (with a
    // window: a person answers each time); without a window the medium is
    // looked for this many times, a pause apart, without asking.
    static const int kMediumAsks = 30;
    static const int kMediumLooksUnattended = 15;

private:
    // Starts one program; TRUE when it ran. exitCode holds its exit code or
    // the system error.
    BOOL Launch(const CProgramRun& run, const CProgramEntry& entry, BOOL wait, DWORD& exitCode);
    // FALSE when the medium did not come back.
    BOOL CheckMedium(const CProgramRun& run, const CProgramEntry& entry);

    IProgramHost& host_;
    DWORD settleTime_ = 2000;
    DWORD retryPause_ = 2000;
    DWORD enginePass_ = 3000;
    DWORD mediumPause_ = 2000;
    DWORD otherInstallationWait_ = programexec::kOtherInstallationWaitMs;
    CRunSummary* summary_ = nullptr;
};

namespace programexec {

// The confirmation text: "Module:%s\nOption:%s\nControlFlag:0x%08X" with
// the program, its arguments and the control flag, of any length.
std::string InfoText(const std::string& format, const CProgramEntry& entry, unsigned long flag);

// TRUE when the program runs a Windows Installer package: msiexec itself,
// or a package opened through its association.
bool IsWindowsInstallerRun(const CProgramEntry& entry);

// Waits, serving messages, while another installation holds the Windows
// Installer's execution mutex, at most limit ms. TRUE when it had to wait;
// stillRunning (may be NULL) tells that the other installation had not
// ended when the limit passed.
BOOL WaitForOtherInstallation(DWORD limit = INFINITE, BOOL* stillRunning = nullptr);

}  // namespace programexec

// Starting a program and going on at once, as QUIT starts the programs
// named for the end: through the launcher, which keeps the program and its
// arguments apart.
// FALSE, with an LV1 line under the caller's name, when it did not start.
bool StartWithoutWaiting(const char* caller, const std::string& program,
                         const std::string& arguments);
