/*
 * Splits program and image paths into folder and file name, strips enclosing quotes and decides
 * when a wait for installer engines ends. The path functions share one scan for the end of the
 * folder part, so they cut a text at the same place. The disk is not consulted; a path is judged
 * by its characters alone.
 */
#include "system/launchrules.h"

#include "system/mbcs.h"
#include "system/platform.h"

namespace launchrules {

namespace {

// Index just past the last single-byte character that ends the folder part
// (a backslash, a slash or a drive colon); 0 when there is none.
size_t FolderPartEnd(const std::string& path)
{
    size_t end = 0;
    for (size_t i = 0; i < path.size(); i = mbcs::Next(path, i)) {
        // A trail byte can have the value of a backslash, so only one-byte characters count. The
        // colon counts at index 1 alone: "D:SETUP.EXE" gives 2.
        bool single = mbcs::Next(path, i) == i + 1;
        if (single && (path[i] == '\\' || path[i] == '/' || (path[i] == ':' && i == 1)))
            end = i + 1;
    }
    return end;
}

}  // namespace

std::string WorkingDirectoryOf(const std::string& program)
{
    std::string folder = program.substr(0, FolderPartEnd(program));
    // A lone "\" is kept; without it the root folder would become an empty text.
    if (folder.size() > 1 && mbcs::EndsWithChar(folder, '\\'))
        folder.erase(folder.size() - 1);
    return folder;
}

std::string FileNameOf(const std::string& path) { return path.substr(FolderPartEnd(path)); }

bool HasDriveOrDirectory(const std::string& name) { return FolderPartEnd(name) != 0; }

std::string UnquoteAppPath(const std::string& value)
{
    if (value.size() < 2 || value[0] != '"')
        return value;
    // The closing quote must be a character of its own, not a trail byte.
    size_t last = 0;
    for (size_t i = 0; i < value.size(); i = mbcs::Next(value, i))
        last = i;
    // When the text ends in a double-byte character, last is its lead byte and last + 1 falls
    // short of the size.
    if (last + 1 != value.size() || value[last] != '"' || last == 0)
        return value;
    return value.substr(1, value.size() - 2);
}

bool ProgramFileOf(const std::string& program, std::string& file)
{
    file = program;
    if (file.size() >= 2 && file[0] == '"' && mbcs::EndsWithChar(file, '"'))
        file = file.substr(1, file.size() - 2);
    if (file.empty())
        return false;
    for (size_t i = 0; i < file.size(); i = mbcs::Next(file, i))
        if (file[i] == '"' && mbcs::Next(file, i) == i + 1)
            return false;
    return true;
}

bool ModuleNameMatches(const std::string& listed, const std::string& imagePath)
{
    if (listed.empty())
        return false;
    if (HasDriveOrDirectory(listed))
        return sys::CompareNoCase(listed.c_str(), imagePath.c_str()) == 0;
    return sys::CompareNoCase(listed.c_str(), FileNameOf(imagePath).c_str()) == 0;
}

bool IsEngineWaitOver(bool platformKnown, bool ntPlatform, bool windowsInstaller, size_t before,
                      size_t now)
{
    if (!windowsInstaller)
        return now <= before;
    if (!platformKnown)
        return false;
    // With none running before, one may remain: now = 1 ends the wait, now = 2 does not. With
    // before = 2, it ends at 2.
    if (ntPlatform)
        return before > 0 ? now <= before : now < 2;
    return now <= before;
}

}  // namespace launchrules
