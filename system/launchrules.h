// The text rules of starting and watching programs: the working folder of a
// program, the App Paths value form, the module-name match and the engine
// wait rule. Pure functions of their texts, double-byte aware, so they run
// natively and under every code page.
#pragma once

#include <cstddef>
#include <string>

namespace launchrules {

// Drive and folder of a program text, as the program's working folder:
// without the closing backslash ("D:\DIR\SETUP.EXE" gives "D:\DIR",
// "D:\SETUP.EXE" gives "D:"); empty for a bare name. Any length.
std::string WorkingDirectoryOf(const std::string& program);

// File name and extension: what follows the last backslash, slash or drive
// colon.
std::string FileNameOf(const std::string& path);

// TRUE when the name holds a drive or a folder.
bool HasDriveOrDirectory(const std::string& name);

// An App Paths value with its enclosing double quotes removed (when it has
// both and the closing one is not the trail byte of a character).
std::string UnquoteAppPath(const std::string& value);

// A program text as it can be handed to the shell: surrounding double
// quotes removed. FALSE for a text that is empty or holds a double quote
// inside, which no file name can hold and which would let the rest of the
// text be read as another program or as arguments.
bool ProgramFileOf(const std::string& program, std::string& file);

// The module match: a listed name with a drive or folder is compared with
// the whole image path, a bare one with the image's file name and
// extension; without regard to case.
bool ModuleNameMatches(const std::string& listed, const std::string& imagePath);

// Whether the wait for an installer engine is over. before: the engines
// that ran before the program started; now: those that run now. On the NT
// platform one Windows Installer service process may stay (whenInstaller).
// An unknown platform keeps the wait going.
bool IsEngineWaitOver(bool platformKnown, bool ntPlatform, bool windowsInstaller, size_t before,
                      size_t now);

}  // namespace launchrules
