// A medium whose installers are copies of the test installer under TOOLS:
// each writes "<name> [<arguments>]" when it starts and "<name> end" when
// it ends to TOOLS\install.log, which the test reads while the program runs.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "setuprun.h"
#include "support/testsupport.h"

namespace setuprun {

class InstallerMedium : public Medium {
public:
    explicit InstallerMedium(const std::vector<std::string>& programs)
    {
        Write("TOOLS\\placeholder", "");
        for (const std::string& name : programs)
            EXPECT_TRUE(CopyFileA(testsupport::BinPath("tests/fakeinstaller.exe").c_str(),
                                  File("TOOLS\\" + name).c_str(), FALSE))
                << name;
    }
    // Whether a test installer has written its start line.
    bool HasStarted(const std::string& program) const
    {
        return InstallLog().find(program + " [") != std::string::npos;
    }
    // How often a test installer has ended.
    size_t Ended(const std::string& program) const
    {
        std::string text = InstallLog(), line = program + " end";
        size_t n = 0;
        for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
            ++n;
        return n;
    }
    bool WaitStarted(const std::string& program) const
    {
        return PumpUntil([&] { return HasStarted(program); }, 60000);
    }
    std::string InstallLog() const
    {
        std::string text;
        ReadShared(File("TOOLS\\install.log"), text);
        return text;
    }
};

}  // namespace setuprun
