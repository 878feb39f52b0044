// Where the program looks for its first script: the file that F: names, or
// SETUP.OIF in the program's folder, then in _SETIMG\ and in OIF\, each
// with the resource script that RES: names or SETUPRES.OIF beside it.
#pragma once

#include <string>
#include <vector>

struct CCommandOptionInfo;

struct CScriptCandidate {
    std::string File;
    std::string Resource;

    bool operator==(const CScriptCandidate& other) const
    {
        return File == other.File && Resource == other.Resource;
    }
};

// The candidates in the order they are tried; relative names are resolved
// from the setup base by the script files.
std::vector<CScriptCandidate> FirstScriptCandidates(const CCommandOptionInfo& options);

// "SETUPRES.OIF" in the folder of file (the part up to its last backslash,
// slash or drive colon).
std::string ResourceBeside(const std::string& file);
