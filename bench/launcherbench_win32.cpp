// The launcher's cost under Wine, side by side with the plain way of
// starting and waiting for a child:
//  (a) the CPU time this process uses while it waits 10 s for a child,
//      through the launcher, a plain WaitForSingleObject, and the 1-ms
//      polling loop the launcher does not use;
//  (b) the time to start one more child and wait for it, through the
//      launcher and through CreateProcess + WaitForSingleObject.
// Prints figures; asserts nothing.
//   launcherbench CHILD-EXE [WAIT-MS] [CHILDREN]
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "system/processlauncher_win32.h"

namespace {

std::string child;

double CpuSeconds()
{
    FILETIME created, exited, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    ULARGE_INTEGER k, u;
    k.LowPart = kernel.dwLowDateTime;
    k.HighPart = kernel.dwHighDateTime;
    u.LowPart = user.dwLowDateTime;
    u.HighPart = user.dwHighDateTime;
    return (k.QuadPart + u.QuadPart) / 1e7;
}

double Now()
{
    LARGE_INTEGER frequency, counter;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&counter);
    return static_cast<double>(counter.QuadPart) / frequency.QuadPart;
}

bool StartPlain(const std::string& arguments, PROCESS_INFORMATION& process)
{
    std::string line = "\"" + child + "\" " + arguments;
    STARTUPINFOA startup;
    ZeroMemory(&startup, sizeof startup);
    startup.cb = sizeof startup;
    return CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                          &process) != FALSE;
}

enum WaitKind { kLauncher, kPlainWait, kPollEveryMs };

void WaitOnce(WaitKind kind, const std::string& arguments)
{
    if (kind == kLauncher) {
        DWORD result = 0;
        CProcessUtil::Execute(child.c_str(), arguments.c_str(), TRUE, &result);
        return;
    }
    PROCESS_INFORMATION process;
    if (!StartPlain(arguments, process))
        return;
    if (kind == kPlainWait) {
        WaitForSingleObject(process.hProcess, INFINITE);
    } else {
        // The loop this launcher replaces: dispatch, then wait 1 ms.
        for (;;) {
            MSG msg;
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageA(&msg);
            if (WaitForSingleObject(process.hProcess, 1) != WAIT_TIMEOUT)
                break;
        }
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
}

void MeasureIdleWait(DWORD waitMs)
{
    std::printf("(a) CPU time of this process while it waits %lu ms for a child\n", waitMs);
    const struct {
        WaitKind kind;
        const char* name;
    } kinds[] = {
        {kLauncher, "launcher (CProcessUtil::Execute)"},
        {kPlainWait, "plain WaitForSingleObject"},
        {kPollEveryMs, "1-ms polling loop (not used)"},
    };
    std::string arguments = "wait " + std::to_string(waitMs);
    for (const auto& k : kinds) {
        double cpu = CpuSeconds(), wall = Now();
        WaitOnce(k.kind, arguments);
        cpu = std::max(0.0, CpuSeconds() - cpu);
        wall = Now() - wall;
        std::printf("    %-36s wall %7.3f s  cpu %7.4f s  = %6.3f %% of wall\n", k.name, wall, cpu,
                    100.0 * cpu / wall);
        std::fflush(stdout);
    }
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void MeasureStartCost(int children)
{
    std::printf(
        "(b) start one child that exits at once and wait for it (%d children per round, "
        "median of 5 rounds)\n",
        children);
    // A warm-up, so neither side pays for the first load of the shell.
    WaitOnce(kLauncher, "exit");
    WaitOnce(kPlainWait, "exit");
    std::vector<double> launcher, plain;
    for (int round = 0; round < 5; ++round) {
        for (WaitKind kind : {kPlainWait, kLauncher}) {
            double start = Now();
            for (int i = 0; i < children; ++i)
                WaitOnce(kind, "exit");
            double perChild = (Now() - start) / children * 1000;
            (kind == kLauncher ? launcher : plain).push_back(perChild);
        }
    }
    double l = Median(launcher), p = Median(plain);
    std::printf("    plain CreateProcess + WaitForSingleObject  %7.2f ms per child\n", p);
    std::printf("    launcher (CProcessUtil::Execute)           %7.2f ms per child\n", l);
    std::printf("    launcher / plain                           %7.3fx\n", l / p);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: launcherbench CHILD-EXE [WAIT-MS] [CHILDREN]\n");
        return 2;
    }
    child = argv[1];
    DWORD waitMs = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 10000;
    int children = argc > 3 ? std::atoi(argv[3]) : 40;
    MeasureIdleWait(waitMs);
    MeasureStartCost(children);
    return 0;
}
