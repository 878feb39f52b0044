/*
 * Finds the program's own folder once and completes relative names with it.
 */
#include "script/programpath.h"

#include "script/pathrules.h"
#include "system/platform.h"

const CProgramPath& GetProgramPath()
{
    static const CProgramPath path = [] {
        CProgramPath p;
        p.FullName = sys::ModuleFilePath();
        p.Directory = DriveAndDirectory(p.FullName);
        // Directory is a leading part of FullName, so what follows it is the bare name.
        p.FileName = p.FullName.substr(p.Directory.size());
        return p;
    }();
    return path;
}

bool MakeProgramRelativePath(std::string& name)
{
    if (IsAbsolutePath(name))
        return true;
    std::string combined = GetProgramPath().Directory;
    bool ok = CombinePath(combined, name);
    name.swap(combined);
    return ok;
}
