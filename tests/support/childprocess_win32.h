// A real child process for Windows tests: started from a command line,
// waited for (optionally serving this thread's windows meanwhile, as a
// desktop program does), and ended if it is still running when the object
// goes.
#pragma once

#include <windows.h>

#include <string>

namespace testsupport {

// Dispatches this thread's messages for ms milliseconds.
void PumpFor(DWORD ms);

class ChildProcess {
public:
    // commandLine holds the program, quoted where it has blanks.
    explicit ChildProcess(const std::string& commandLine);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Started() const { return started_; }
    DWORD Pid() const { return process_.dwProcessId; }
    HANDLE Process() const { return process_.hProcess; }
    // The exit code, or STILL_ACTIVE when it has not ended within ms. With
    // pump, this thread's messages are dispatched while waiting.
    DWORD WaitExit(DWORD ms = INFINITE, bool pump = false);

private:
    PROCESS_INFORMATION process_;
    bool started_ = false;
};

// Makes Wine pretend to be the given Windows version ("win95", "nt40",
// "winxp" ...) for programs of that file name in this prefix only.
bool SetWineVersion(const std::string& exeName, const char* version);

// Starts a child, waits for it and returns its exit code (0xFFFFFFFF when
// it could not be started).
DWORD RunAndWait(const std::string& commandLine);

}  // namespace testsupport
