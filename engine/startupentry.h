// STARTUP: the RunOnce value "CDINSTALLER<n>" under the user's key that
// starts this program again, with the same arguments, at the next log-on.
#pragma once

#include <string>
#include <vector>

namespace startupentry {

extern const char* const kRunOnceKey;

// "\"program\" arguments", of any length.
std::string StartupCommand(const std::string& program, const std::string& arguments);

// The arguments of a command line: what follows the program text.
std::string ArgumentsOf(const std::string& commandLine);

struct ExistingValue {
    std::string Name;
    bool IsText = false;
    std::string Text;
};

// The value name to write the command under: the name of a text value
// that holds the command already (exists set), else the first
// "CDINSTALLER<n>" no value has. A value holding another command is never
// chosen.
std::string ChooseValueName(const std::vector<ExistingValue>& values, const std::string& command,
                            bool& exists);

// Writes the entry for this process; TRUE when the value was written.
bool WriteStartupEntry();

}  // namespace startupentry
