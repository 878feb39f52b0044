// COptionSpecParser: the argument string of an OptionSpec entry of one
// script file (program arguments, DiagLibrary arguments, panel options),
// parsed on every lookup. With the OPTSPECEX: option X the section
// [OptionSpec.X] is asked first (where an empty name finds its first
// entry), then [OptionSpec].
#pragma once

#include <string>

#include "schema/parser.h"

class CInfWalkInfo;
struct CCommandOptionInfo;

class COptionSpecParser : public CKeyParser<std::string> {
public:
    // options are the effective options (none: no OPTSPECEX:); mainWindow
    // is the main panel window's handle, 0 when there is no window.
    COptionSpecParser(std::string* target, const CCommandOptionInfo* options,
                      unsigned long mainWindow)
        : CKeyParser<std::string>(target), options_(options), mainWindow_(mainWindow)
    {
    }

    // TRUE when an entry was found; the target then holds its field 1
    // substituted, single quotes made double, the controller's variables
    // substituted once more and the window markers given the handle. An
    // entry not found leaves the target empty.
    BOOL Parse(CInfWalkInfo& walker, const std::string& name);

private:
    const CCommandOptionInfo* options_;
    unsigned long mainWindow_;
};
