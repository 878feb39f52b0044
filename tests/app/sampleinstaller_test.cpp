// The sample medium's installer, as SETUP.EXE starts it: on CRTDLL.DLL, it
// must load and answer with its exit codes.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "support/childprocess_win32.h"
#include "support/testsupport.h"

namespace {

TEST(SampleInstaller, StartsOnCrtdllAndAnswersItsExitCode)
{
    struct Case {
        const char* arguments;
        DWORD exitCode;
    };
    const Case cases[] = {{"", 0}, {" /REBOOT", 3010}};
    std::string program = "\"" + testsupport::BinPath("sampleinstaller.exe") + "\"";
    for (const Case& c : cases) {
        testsupport::ChildProcess child(program + c.arguments);
        ASSERT_TRUE(child.Started()) << "'" << c.arguments << "': " << GetLastError();
        EXPECT_EQ(child.WaitExit(30000), c.exitCode) << "'" << c.arguments << "'";
    }
}

}  // namespace
