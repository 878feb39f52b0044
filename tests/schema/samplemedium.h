// The sample medium as the run command assembles it, in a temporary folder:
// its scripts and licence text, and a program in each software folder, so
// that the menu lines whose installers exist are offered.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "script/scripttest.h"
#include "support/testsupport.h"

namespace samplemedium {

class AssembledMedium {
public:
    AssembledMedium()
    {
        const std::string source = testsupport::DataPath("../samples/medium");
        for (const char* name : {"SETUP.OIF", "SETUPRES.OIF", "LICENSE.TXT"}) {
            std::string bytes;
            EXPECT_TRUE(testsupport::ReadFile(source + "/" + name, bytes)) << name;
            EXPECT_TRUE(testsupport::WriteFile(dir_.File(name), bytes)) << name;
        }
        for (const char* software : {"DRIVER", "UTILITY", "MANUAL"}) {
            folders_.emplace_back(new scripttest::SubDir(dir_.Path() + scripttest::SubDir::Sep() + software));
            folders_.back()->Write(ProgramOf(folders_.size() - 1), "MZ");
        }
    }
    const std::string& Path() const { return dir_.Path(); }
    // Takes the program of one software away again.
    void RemoveProgram(size_t software)
    {
        testsupport::RemoveFile(folders_[software]->Path() + scripttest::SubDir::Sep() +
                                ProgramOf(software));
    }
    // The driver and the utility have an installer program, the manual a
    // Windows Installer package.
    static const char* ProgramOf(size_t software) { return software == 2 ? "MANUAL.MSI" : "SETUP.EXE"; }

private:
    testsupport::TempDir dir_;
    std::vector<std::unique_ptr<scripttest::SubDir>> folders_;
};

}  // namespace samplemedium
