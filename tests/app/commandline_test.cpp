// The real command line of a started program reaches the option parser:
// a probe program, started as a child with options, reports what the
// controller parsed from its GetCommandLine.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>

#include "support/childprocess_win32.h"
#include "support/testsupport.h"

namespace {

// Each case starts a copy of the probe with a literal command line, waits for exit code 0 and
// compares the report file with the expected text, byte for byte.
TEST(CommandLine, ReachesTheParserFromARealProcess)
{
    testsupport::TempDir dir;
    // The blank forces quotes around the program name, so the parser must find the end of a quoted
    // name before it reaches the options.
    std::string blankName = dir.File("set up.exe");
    std::string plainName = dir.File("probe.exe");
    std::string probe = testsupport::BinPath("tests/optionsprobe.exe");
    // The copies sit in the temporary directory because the expected Base0 lines name that
    // directory.
    ASSERT_TRUE(CopyFileA(probe.c_str(), blankName.c_str(), FALSE));
    ASSERT_TRUE(CopyFileA(probe.c_str(), plainName.c_str(), FALSE));
    std::string out = dir.File("options.txt");
    // Children inherit the environment, so this must be set before the first one starts.
    ASSERT_TRUE(SetEnvironmentVariableA("OPTIONSPROBE_OUT", out.c_str()));

    // The first case also shows the conversions: /W:0x10 is reported as 16, and /M:1,2 as two
    // Number lines.
    struct Case {
        const char* name;
        std::string commandLine;
        std::string report;
    } cases[] = {
        {"quoted program with a blank",
         "\"" + blankName + "\" /s /F:\"sub dir\\x.oif\" /M:1,2 /W:0x10 /S:Start Panel",
         "ScriptFile=SUB DIR\\X.OIF\nStartSection=START PANEL\nNumber=1\nNumber=2\n"
         "CallerWindow=16\nSilent\nSilentMode=1\nBase0=" +
             dir.File("X.OIF") + "\n"},
        {"bare program name", plainName + " /X /E:no such tool.exe",
         "QuitProgram=NO SUCH TOOL.EXE\nExclusiveOptions\nSilentMode=0\nBase0=" +
             dir.File("X.OIF") + "\n"},
        {"no options", "\"" + plainName + "\"", "SilentMode=0\nBase0=" + dir.File("X.OIF") + "\n"},
        {"setup base from BASEPATH:", "\"" + plainName + "\" /BASEPATH:C:\\Media",
         "SilentMode=0\nBase0=C:\\MEDIA\\X.OIF\n"},
    };
    for (const Case& c : cases) {
        // Without this, a probe that wrote nothing could pass on the report of the case before.
        testsupport::RemoveFile(out);
        ASSERT_EQ(testsupport::RunAndWait(c.commandLine), 0u) << c.name;
        std::string report;
        ASSERT_TRUE(testsupport::ReadFile(out, report)) << c.name;
        EXPECT_EQ(report, c.report) << c.name << ": " << c.commandLine;
    }
    SetEnvironmentVariableA("OPTIONSPROBE_OUT", nullptr);
}

}  // namespace
