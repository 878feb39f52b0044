// What one software entry of an installation costs beside the plain way of
// starting a child and waiting for it, under Wine:
//  (a) CreateProcess + WaitForSingleObject of a child that exits at once;
//  (b) the same child as a software entry through the program executor,
//      without the settle pause, and through the whole installation runner
//      (install list, rules, status reports) with it;
// then the overhead per entry, which is to be set beside the 2,000 ms
// settle pause every entry takes by design. Prints figures; asserts nothing.
//   installbench CHILD-EXE [ENTRIES]
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/installrunner.h"
#include "engine/programexec.h"

namespace {

// Set once by main before the first start and handed over without quotes; StartAndWaitPlain adds
// its own.
std::string child;

// Gives seconds as a fraction, of use only as the difference of two calls. The cast comes before
// the division to keep the fraction: 25,000,000 ticks at 10,000,000 a second give 2.5, where whole
// numbers would give 2.
double Now()
{
    LARGE_INTEGER frequency, counter;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&counter);
    return static_cast<double>(counter.QuadPart) / frequency.QuadPart;
}

void StartAndWaitPlain()
{
    // With no application name passed, the first word of the line names the program, so the quotes
    // hold a path with spaces together. The parameter is not const, which is why a local string is
    // built and passed as &line[0].
    std::string line = "\"" + child + "\" exit";
    STARTUPINFOA startup;
    ZeroMemory(&startup, sizeof startup);
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process;
    if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process))
        return;
    WaitForSingleObject(process.hProcess, INFINITE);
    // CreateProcess hands over two handles, and both must be closed or each round of the timing
    // loop would leave some behind.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
}

// The controller's side, doing nothing but running the entries.
class BenchHost : public IInstallHost, public IProgramHost {
public:
    // The runner in main is given this same executor, so the zero settle time holds for both
    // measurements; the 2,000 ms are added only when the figures are printed.
    BenchHost(int entries) : executor_(*this), entries_(entries) { executor_.SetSettleTime(0); }
    // A pointer set afterwards, because the runner's constructor needs the host first. It must be
    // set before anything is executed: three of the callbacks below use it without a test.
    CInstallRunner* Runner = nullptr;
    CProgramExecutor& Executor() { return executor_; }
    // The single program behind both measurements: main executes it directly and PlanSoftware
    // copies it into every entry.
    CProgramRun Run;

    void PrepareRun() override {}
    BOOL TakeDeviceopSkip() override { return FALSE; }
    int CurrentPanelType() override { return kInstallPanelCustom; }
    BOOL Option(InstallOption) override { return FALSE; }
    BOOL SilentInstallRunning() override { return FALSE; }
    BOOL HasMainWindow() override { return FALSE; }
    void ShowMainWindow(BOOL) override {}
    void EnableClose(BOOL) override {}
    BOOL OpenProgressPanel(const std::string&) override { return TRUE; }
    std::vector<CInstallLine> CallerLines() override
    {
        // Each line gets its own action number and is ticked; 40 entries give 2001 to 2040.
        std::vector<CInstallLine> lines(entries_);
        for (int i = 0; i < entries_; ++i) {
            lines[i].Action = 2001 + i;
            lines[i].Checked = TRUE;
        }
        return lines;
    }
    BOOL SoftwareOrder(const CInstallLine&, long&) override { return FALSE; }
    void BuildStatusList(const std::vector<CInstallLine>&) override {}
    void UpdateStatusWindow(const CInstallLine&) override {}
    void AnnouncePanelChange() override {}
    void ReleaseDialogLock() override {}
    BOOL PlanSoftware(const CInstallLine& line, BOOL, CSoftwareInfo& info) override
    {
        info.Number = line.Action;
        info.Programs = Run;
        return TRUE;
    }
    BOOL ConfirmSoftware(const CSoftwareInfo&) override { return TRUE; }
    void ShowConfigurationError() override {}
    void ClearAllActionMessage() override {}
    void PostAction(ActionID, long) override {}
    BOOL RemovePostedAction(ActionID) override { return FALSE; }
    BOOL ClosePanelsAboveInstallPanel() override { return FALSE; }
    int WaitTimeoutAnswer(ActionID, ActionID&) override { return 3; }
    void BringToFront() override {}
    void SetRebootRequested() override {}
    BOOL OpenFinishPanel(const std::string&) override { return TRUE; }

    BOOL ShowInfoBeforeStart() override { return FALSE; }
    BOOL NoAppsCheck() override { return FALSE; }
    BOOL ConfirmProgram(const std::string&) override { return TRUE; }
    void ShowSystemAction(unsigned long, const std::string&) override {}
    void ShowOpenWith(const std::string&) override {}
    void RunAction(ActionID, BOOL) override {}
    void SetRunningProgram(const CProgramRun*) override {}
    // Statuses go back into the runner, as do the two callbacks below it, so that its bookkeeping
    // is part of the measured time.
    void SetInstallStatus(int status) override { Runner->SetCurrentInstallResult(status); }
    void SetLastProgramStarted() override { Runner->SetLastProgramStarted(); }
    ActionID CarryOverAction() override { return Runner->CarryOverAction(); }
    void SetRestartResult() override {}
    void SetBusy(BOOL) override {}
    BOOL StopRequested() override { return FALSE; }

private:
    CProgramExecutor executor_;
    int entries_;
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: installbench CHILD-EXE [ENTRIES]\n");
        return 2;
    }
    child = argv[1];
    int entries = argc > 2 ? std::atoi(argv[2]) : 40;

    StartAndWaitPlain();  // the first start pays for loading
    double start = Now();
    for (int i = 0; i < entries; ++i)
        StartAndWaitPlain();
    double plain = (Now() - start) / entries;

    // The host must come first, since the runner takes both it and its executor. As locals go in
    // reverse order, the runner is also destroyed before the host.
    BenchHost host(entries);
    CInstallRunner runner(host, host.Executor());
    host.Runner = &runner;
    host.Run.Kind = exitcodes::kKindSoftware;
    host.Run.ControlFlag = 0x20;
    // The same child and argument as in StartAndWaitPlain, so the difference between the figures
    // is overhead and not the child's own work.
    host.Run.Exec = {{child, "exit"}};
    start = Now();
    for (int i = 0; i < entries; ++i)
        host.Executor().Execute(host.Run);
    double executor = (Now() - start) / entries;

    start = Now();
    // One call covers all the lines from CallerLines, so the division below also spreads the
    // runner's fixed costs over the entries.
    runner.Install(0, FALSE);
    double run = (Now() - start) / entries;

    std::printf("software entry, %d children each (settle pause left out)\n", entries);
    // The averages are in seconds, hence the factor 1000: 0.012 plain and 0.015 for the executor
    // print as 12.00 ms, 15.00 ms and an overhead of +3.00 ms.
    std::printf("  plain CreateProcess + WaitForSingleObject  %8.2f ms\n", plain * 1000);
    std::printf("  program executor (one SOFTWARE program)    %8.2f ms  overhead %+.2f ms\n",
                executor * 1000, (executor - plain) * 1000);
    std::printf("  installation runner, per entry             %8.2f ms  overhead %+.2f ms\n",
                run * 1000, (run - plain) * 1000);
    // A constant, not a measurement. With 12 ms plain and 16 ms for the runner, the last line
    // shows 2012.00 and 2016.00.
    std::printf("  prescribed settle pause per entry          %8.2f ms\n", 2000.0);
    std::printf(
        "  entry budget (plain + settle)              %8.2f ms; runner with settle %8.2f ms\n",
        plain * 1000 + 2000, run * 1000 + 2000);
    return 0;
}
