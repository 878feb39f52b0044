// The program's own file, and names made relative to its folder.
#pragma once

#include <string>

struct CProgramPath {
    std::string FullName;   // the program's full file name
    std::string Directory;  // its drive and folder, ending with a separator
    std::string FileName;   // the bare file name
};

// Computed once from the module file name and kept for the process.
const CProgramPath& GetProgramPath();

// A name that is not absolute becomes the program's folder combined with it
// (CombinePath); an absolute one stays. FALSE, with name emptied, when the
// combination would be too long.
bool MakeProgramRelativePath(std::string& name);
