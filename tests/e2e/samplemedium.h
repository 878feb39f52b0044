// The sample medium of samples/ written into a test's medium folder: its
// scripts, its pictures (made by the medium's own script) and a copy of the
// sample installer for every software line.
#pragma once

#include <windows.h>

#include <string>

#include "setuprun.h"
#include "support/testsupport.h"
#include "ui/screen.h"

namespace samplemedium {

// The pictures are made once per test program in the build folder (a host
// path) and copied to each medium.
inline bool MakeImages(setuprun::Medium& medium)
{
    static bool made = false;
    std::string folder = testsupport::BinPath("sample-images");
    if (!made) {
        CreateDirectoryA(folder.c_str(), nullptr);
        std::string script = screen::HostPath(testsupport::DataPath("../samples/make_images.py"));
        made = screen::RunHost("python3 '" + script + "' '" + screen::HostPath(folder) + "'") == 0;
        if (!made)
            return false;
    }
    CreateDirectoryA(medium.File("IMAGES").c_str(), nullptr);
    for (const char* name : {"BACK.BMP", "LISTBACK.BMP", "BARBACK.BMP", "BARSEG.BMP", "BARDONE.BMP",
                             "BUTTON.BMP", "ICON.BMP"}) {
        if (!CopyFileA((folder + "\\" + name).c_str(),
                       medium.File(std::string("IMAGES\\") + name).c_str(), FALSE))
            return false;
    }
    return true;
}

inline bool Write(setuprun::Medium& medium)
{
    for (const char* file : {"SETUP.OIF", "SETUPRES.OIF", "LICENSE.TXT"}) {
        std::string text;
        if (!testsupport::ReadFile(testsupport::DataPath(std::string("../samples/medium/") + file),
                                   text) ||
            !medium.Write(file, text))
            return false;
    }
    // The install panels offer a line only when its installer is there.
    for (const char* software : {"DRIVER", "UTILITY", "MANUAL"}) {
        std::string folder = medium.File(software);
        CreateDirectoryA(folder.c_str(), nullptr);
        if (!CopyFileA(testsupport::BinPath("sampleinstaller.exe").c_str(),
                       (folder + "\\SETUP.EXE").c_str(), FALSE))
            return false;
    }
    // The manual is a package: it only needs to be there for its line.
    return medium.Write("MANUAL\\MANUAL.MSI", "package") && MakeImages(medium);
}

}  // namespace samplemedium
