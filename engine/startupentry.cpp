#include "engine/startupentry.h"

#include <windows.h>

#include <cstdio>

#include "script/programpath.h"
#include "system/platform.h"
#include "system/registry_win32.h"
#include "system/textformat.h"
#include "system/tracelog.h"

namespace startupentry {

const char* const kRunOnceKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Runonce";

namespace {

const char kRunStartup[] = "CSetupDoc::RunActionStartup()";

std::string ValueName(unsigned long n)
{
    char name[32];
    sys::FormatText(name, sizeof name, "CDINSTALLER%lu", n);
    return name;
}

}  // namespace

std::string StartupCommand(const std::string& program, const std::string& arguments)
{
    return "\"" + program + "\" " + arguments;
}

std::string ArgumentsOf(const std::string& commandLine)
{
    // For "C:\a b\s.exe" /x with its quotes, the scan stops after the closing quote and /x is
    // returned; an unclosed quote yields no arguments.
    size_t at = 0;
    while (at < commandLine.size() && commandLine[at] == ' ')
        ++at;
    if (at < commandLine.size() && commandLine[at] == '"') {
        size_t close = commandLine.find('"', at + 1);
        at = close == std::string::npos ? commandLine.size() : close + 1;
    } else {
        while (at < commandLine.size() && commandLine[at] != ' ' && commandLine[at] != '\t')
            ++at;
    }
    while (at < commandLine.size() && (commandLine[at] == ' ' || commandLine[at] == '\t'))
        ++at;
    return commandLine.substr(at);
}

std::string ChooseValueName(const std::vector<ExistingValue>& values, const std::string& command,
                            bool& exists)
{
    exists = false;
    for (const ExistingValue& value : values) {
        // Looking for the same command first keeps repeated calls from piling up entries; case is
        // ignored.
        if (value.IsText && sys::CompareNoCase(value.Text.c_str(), command.c_str()) == 0) {
            exists = true;
            return value.Name;
        }
    }
    // Ends because the list is finite: with CDINSTALLER0 and CDINSTALLER2 present, n = 1 is
    // returned.
    for (unsigned long n = 0;; ++n) {
        std::string name = ValueName(n);
        bool taken = false;
        for (const ExistingValue& value : values) {
            if (sys::CompareNoCase(value.Name.c_str(), name.c_str()) == 0) {
                taken = true;
                break;
            }
        }
        if (!taken)
            return name;
    }
}

bool WriteStartupEntry()
{
    std::string command = StartupCommand(GetProgramPath().FullName, ArgumentsOf(GetCommandLineA()));
    std::vector<ExistingValue> values;
    std::unique_ptr<CRegKeyValues> key =
        CProcessUtil::ReadRegistryKeyValues(HKEY_CURRENT_USER, kRunOnceKey);
    // Without the key the list stays empty, so the write below is still tried, under CDINSTALLER0.
    if (!key) {
        TraceLV3("%s cannot find runonce registry key Value=%s", kRunStartup, command.c_str());
    } else {
        for (const std::unique_ptr<CReg>& reg : key->Values) {
            ExistingValue value;
            value.Name = reg->GetName();
            // Values of other types are listed too, without text, so that their names count as
            // taken.
            value.IsText = reg->GetType() == REG_SZ || reg->GetType() == REG_EXPAND_SZ;
            if (value.IsText)
                CProcessUtil::ReadRegistryString(HKEY_CURRENT_USER, kRunOnceKey, value.Name.c_str(),
                                                 "", value.Text, nullptr);
            values.push_back(value);
        }
    }
    bool exists = false;
    std::string name = ChooseValueName(values, command, exists);
    // Only the trace depends on exists; the same text is written again under the found name.
    if (exists)
        TraceLV3("%s Exist Entry Value Value=%s", kRunStartup, command.c_str());
    LONG error = CProcessUtil::WriteRegistryString(HKEY_CURRENT_USER, kRunOnceKey, name.c_str(),
                                                   command.c_str());
    TraceLV3("%s Name=%s Value=%s Err=%ld", kRunStartup, name.c_str(), command.c_str(),
             error != ERROR_SUCCESS ? 1L : 0L);
    return error == ERROR_SUCCESS;
}

}  // namespace startupentry
