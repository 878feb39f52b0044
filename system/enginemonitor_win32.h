// After an installer returns, the installer engines it left running (the
// Windows Installer engine "msiexec.exe", the InstallShield engine
// "ikernel.exe") are waited out: Start notes how many run before the
// program starts, and the wait lasts until no more run than that.
#pragma once

#include <windows.h>

#include <vector>

class CControlFlagMonitor {
public:
    // Control-flag bits that ask for the waits.
    static const DWORD kWaitWindowsInstaller = 0x04;
    static const DWORD kWaitInstallShield = 0x08;

    explicit CControlFlagMonitor(DWORD controlFlag);

    // Notes the engines that run now.
    void Start();
    // Waits (serving the thread's messages) until no more engines run than
    // Start noted: first the Windows Installer engines, then InstallShield's.
    // A quit request ends the wait.
    void WaitForControlFlagProcessInfoList();

    // The pause before the first look and between two looks (3,000 ms).
    void SetPassInterval(DWORD milliseconds) { passInterval_ = milliseconds; }

    // The running processes of an engine's image name, counted once each.
    static size_t CountEngineProcesses(const char* engine);

private:
    // Waits until the engine's count is back; FALSE when a quit came.
    bool WaitForEngine(const char* engine, const char* label, size_t before, bool installer);

    std::vector<DWORD> windowsInstaller_;
    std::vector<DWORD> installShield_;
    DWORD controlFlag_;
    DWORD passInterval_ = 3000;
};
