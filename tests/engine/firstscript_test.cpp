/*
 * Checks which pairs of script and resource file are tried first, and in which order, for a given
 * command line. Each row passes through ParseCommandLine and then FirstScriptCandidates, and the
 * result is compared as one string.
 */
#include "engine/firstscript.h"

#include <gtest/gtest.h>

#include "schema/commandoption.h"

namespace {

// Keeps order and number visible: a missing, extra or swapped candidate changes the string.
std::string Listing(const std::vector<CScriptCandidate>& candidates)
{
    std::string out;
    for (const CScriptCandidate& c : candidates)
        out += c.File + "+" + c.Resource + ";";
    return out;
}

// A /F: option leaves one candidate, whose prefix up to the last slash or drive colon is also put
// before the default resource name: D:MY.OIF gives D:SETUPRES.OIF. A /RES: name is used as given,
// without the script's folder.
TEST(FirstScript, CandidatesByOption)
{
    struct Case {
        const char* commandLine;
        const char* expected;
    } cases[] = {
        {"SETUP.EXE",
         "SETUP.OIF+SETUPRES.OIF;_SETIMG\\SETUP.OIF+_SETIMG\\SETUPRES.OIF;"
         "OIF\\SETUP.OIF+OIF\\SETUPRES.OIF;"},
        {"SETUP.EXE /RES:MYRES.OIF",
         "SETUP.OIF+MYRES.OIF;_SETIMG\\SETUP.OIF+MYRES.OIF;OIF\\SETUP.OIF+MYRES.OIF;"},
        {"SETUP.EXE /F:D:\\MEDIA\\MY.OIF", "D:\\MEDIA\\MY.OIF+D:\\MEDIA\\SETUPRES.OIF;"},
        {"SETUP.EXE /F:my.oif", "MY.OIF+SETUPRES.OIF;"},
        {"SETUP.EXE /F:D:MY.OIF", "D:MY.OIF+D:SETUPRES.OIF;"},
        {"SETUP.EXE /F:SUB/MY.OIF", "SUB/MY.OIF+SUB/SETUPRES.OIF;"},
        {"SETUP.EXE /F:\"D:\\A B\\MY.OIF\" /RES:R.OIF", "D:\\A B\\MY.OIF+R.OIF;"},
        {"SETUP.EXE /S:CustomInstall", 
         "SETUP.OIF+SETUPRES.OIF;_SETIMG\\SETUP.OIF+_SETIMG\\SETUPRES.OIF;"
         "OIF\\SETUP.OIF+OIF\\SETUPRES.OIF;"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CCommandOptionInfo> options = ParseCommandLine(c.commandLine);
        // Must be an ASSERT, since the next line dereferences the pointer.
        ASSERT_NE(options, nullptr) << c.commandLine;
        EXPECT_EQ(Listing(FirstScriptCandidates(*options)), c.expected) << c.commandLine;
    }
}

}  // namespace
