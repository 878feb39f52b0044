// The installer-engine wait against fake engines: copies of the helper
// named "msiexec.exe" and "ikernel.exe" that sleep, started before and
// after the noting, with short passes so the waits are timed in
// fractions of a second.
#include "system/enginemonitor_win32.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/childprocess_win32.h"
#include "support/testsupport.h"
#include "system/tracelog.h"

namespace {

using testsupport::TempDir;

// Gives each test its own folder of fake engines and an empty trace log. The tests start engines
// around monitor.Start(), then judge the wait by which children have ended and by the lines in the
// log.
class EngineMonitor : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Engines are counted by program name, so a real one already running would shift the
        // numbers the tests expect.
        ASSERT_EQ(0u, CControlFlagMonitor::CountEngineProcesses("msiexec.exe"))
            << "the prefix runs an engine of its own";
        ASSERT_EQ(0u, CControlFlagMonitor::CountEngineProcesses("ikernel.exe"));
        for (const char* name : {"msiexec.exe", "ikernel.exe"})
            ASSERT_TRUE(CopyFileA(testsupport::BinPath("tests/childmodes.exe").c_str(),
                                  dir_.File(name).c_str(), FALSE));
        EnableTrace();
        // Removes lines of earlier tests, so that Log() shows just what the current one caused.
        DeleteFileA(testsupport::TraceLogPath().c_str());
    }
    void TearDown() override
    {
        // The children go before the files, because Windows does not delete a program file that is
        // still running.
        children_.clear();
        DeleteFileA(dir_.File("msiexec.exe").c_str());
        DeleteFileA(dir_.File("ikernel.exe").c_str());
    }
    // A fake engine that sleeps for ms.
    testsupport::ChildProcess& StartEngine(const char* name, DWORD ms)
    {
        // The path is quoted because the temporary folder may have spaces in its name.
        children_.emplace_back(new testsupport::ChildProcess("\"" + dir_.File(name) + "\" wait " +
                                                             std::to_string(ms) + " 0"));
        // ASSERT cannot be used in a function that returns a value, so a failed start is recorded
        // and the test goes on.
        EXPECT_TRUE(children_.back()->Started()) << name;
        return *children_.back();
    }
    std::string Log()
    {
        std::string text;
        testsupport::ReadFile(testsupport::TraceLogPath(), text);
        return text;
    }
    static bool Ended(testsupport::ChildProcess& child)
    {
        // A process handle is signalled once the process has ended; the timeout of 0 makes this a
        // poll that does not wait.
        return WaitForSingleObject(child.Process(), 0) == WAIT_OBJECT_0;
    }

private:
    TempDir dir_;
    // Held by pointer so that references returned by StartEngine stay valid when the vector grows.
    // Declared after dir_, so it is also destroyed before the folder.
    std::vector<std::unique_ptr<testsupport::ChildProcess>> children_;
};

const char* const kLine = "CControlFlagMonitor::WaitForControlFlagProcessInfoList() ";

TEST_F(EngineMonitor, NeitherBitWaitsForNothing)
{
    StartEngine("msiexec.exe", 3000);
    StartEngine("msiexec.exe", 3000);
    CControlFlagMonitor monitor(0x400 | 0x1);
    // A single pass of 2 seconds would already break the 1-second limit checked below.
    monitor.SetPassInterval(2000);
    DWORD start = GetTickCount();
    monitor.Start();
    monitor.WaitForControlFlagProcessInfoList();
    EXPECT_LT(GetTickCount() - start, 1000u) << "no delay";
    EXPECT_EQ(std::string::npos, Log().find("CControlFlagMonitor")) << "no line";
}

// One engine noted before the start; the installer's own engine runs on
// after the installer returned: the wait ends when the count is back.
TEST_F(EngineMonitor, WindowsInstallerWaitEndsWhenTheCountIsBack)
{
    testsupport::ChildProcess& before = StartEngine("msiexec.exe", 8000);
    // Gives the new process time to appear in the process list before Start() notes the count.
    Sleep(200);
    CControlFlagMonitor monitor(CControlFlagMonitor::kWaitWindowsInstaller);
    monitor.SetPassInterval(100);
    monitor.Start();
    // Raises the count from the noted 1 to 2. This engine ends after 1.2 seconds, while the first
    // one still has several seconds to sleep, so the two results below can be told apart.
    testsupport::ChildProcess& left = StartEngine("msiexec.exe", 1200);
    Sleep(200);
    monitor.WaitForControlFlagProcessInfoList();
    EXPECT_TRUE(Ended(left)) << "the wait lasted until the installer's engine ended";
    EXPECT_FALSE(Ended(before)) << "the engine that ran before is not waited for";
    std::string log = Log();
    // Size is the count noted at the start and CurrentSize the count of a pass: first 2, then 1
    // once the later engine has ended.
    EXPECT_NE(std::string::npos,
              log.find(std::string(kLine) + "WindowsInstaller Size=1, CurrentSize=2"))
        << log;
    EXPECT_NE(std::string::npos,
              log.find(std::string(kLine) + "WindowsInstaller Size=1, CurrentSize=1"))
        << log;
    TerminateProcess(before.Process(), 0);
}

// On the NT platform the Windows Installer service may stay: with none
// noted, one running engine ends the wait.
TEST_F(EngineMonitor, WindowsInstallerServiceMayStay)
{
    CControlFlagMonitor monitor(CControlFlagMonitor::kWaitWindowsInstaller);
    monitor.SetPassInterval(100);
    monitor.Start();
    testsupport::ChildProcess& service = StartEngine("msiexec.exe", 4000);
    Sleep(200);
    monitor.WaitForControlFlagProcessInfoList();
    // The engine sleeps for 4 seconds, so finding it alive shows that the wait ended without it.
    EXPECT_FALSE(Ended(service));
    EXPECT_NE(std::string::npos,
              Log().find(std::string(kLine) + "WindowsInstaller Size=0, CurrentSize=1"));
    TerminateProcess(service.Process(), 0);
}

TEST_F(EngineMonitor, InstallShieldWaitAndBothInOrder)
{
    CControlFlagMonitor monitor(CControlFlagMonitor::kWaitWindowsInstaller |
                                CControlFlagMonitor::kWaitInstallShield);
    monitor.SetPassInterval(100);
    monitor.Start();
    // Two engines are needed because a single one left over would end the Windows Installer wait
    // at once.
    testsupport::ChildProcess& msi1 = StartEngine("msiexec.exe", 900);
    testsupport::ChildProcess& msi2 = StartEngine("msiexec.exe", 900);
    // Outlasts the other two, so InstallShield still has an engine to wait for when its turn
    // comes. Here the count must fall to 0; no engine is tolerated.
    testsupport::ChildProcess& ikernel = StartEngine("ikernel.exe", 1500);
    Sleep(200);
    monitor.WaitForControlFlagProcessInfoList();
    EXPECT_TRUE(Ended(msi1));
    EXPECT_TRUE(Ended(msi2));
    EXPECT_TRUE(Ended(ikernel)) << "the InstallShield engine was waited out";
    std::string log = Log();
    size_t installer = log.find(std::string(kLine) + "WindowsInstaller Size=0, CurrentSize=2");
    size_t installerDone = log.find(std::string(kLine) + "WindowsInstaller Size=0, CurrentSize=");
    size_t shield = log.find(std::string(kLine) + "InstallShield Size=0, CurrentSize=1");
    size_t shieldDone = log.find(std::string(kLine) + "InstallShield Size=0, CurrentSize=0");
    EXPECT_NE(std::string::npos, installer) << log;
    EXPECT_NE(std::string::npos, shieldDone) << log;
    EXPECT_LT(installerDone, shield) << "Windows Installer first";
    // No Windows Installer line may follow the first InstallShield line, which shows that the two
    // waits do not alternate.
    EXPECT_EQ(std::string::npos, log.find("WindowsInstaller", shield)) << log;
}

// Escape during the wait for an engine that never ends: the wait gives way.
TEST_F(EngineMonitor, QuitEndsTheWait)
{
    CControlFlagMonitor monitor(CControlFlagMonitor::kWaitInstallShield);
    monitor.SetPassInterval(100);
    monitor.Start();
    testsupport::ChildProcess& stuck = StartEngine("ikernel.exe", 8000);
    Sleep(200);
    // Posted to this thread's own queue before the wait begins, so the wait meets it while the
    // engine still has seconds to run.
    PostQuitMessage(3);
    monitor.WaitForControlFlagProcessInfoList();
    EXPECT_FALSE(Ended(stuck));
    MSG msg;
    // The quit message must still reach the caller's message loop with its exit code of 3.
    // Removing it here also keeps it from later tests on this thread.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "posted again";
    EXPECT_EQ(3u, msg.wParam);
    TerminateProcess(stuck.Process(), 0);
}

}  // namespace
