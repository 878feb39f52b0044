// The option words of the command line and of a panel's options key: the
// record CCommandOptionInfo, its parser, how a panel's options combine with
// the command line's, and which record is in effect.
//
// Grammar: the whole text is upper-cased, then split at every blank-slash
// (" /"); each piece, trimmed, is matched against the option words in a
// fixed order (IMMEDIATEREBOOT first, S and X last). A word ending in ':'
// takes the rest of the piece as its value, with double quotes removed from
// both ends; the others must equal the piece. Unknown pieces are ignored.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "system/types.h"

struct COSVersionOption {
    unsigned long Major = 0;
    unsigned long Minor = 0;
    unsigned long Build = 0;
};

// Every field starts absent or 0; an option that is met sets its field.
struct CCommandOptionInfo {
    std::optional<std::string> QuitProgram;                 // E: (a full path)
    std::optional<std::string> StartSection;                // S:
    std::optional<std::string> ScriptFile;                  // F:
    std::optional<std::string> ResourceScript;              // RES:
    std::optional<std::vector<unsigned long>> NumberList;   // M:
    std::optional<unsigned long> LanguageId;                // N:
    std::optional<unsigned long> QuitSendMessage;           // Q:
    std::optional<unsigned long> QuitPostMessage;           // R:
    BOOL Silent = FALSE;                                    // S
    std::optional<unsigned long> CallerWindow;              // W: (a window handle)
    BOOL ExclusiveOptions = FALSE;                          // X
    BOOL NoLicenceDialog = FALSE;                           // NOLADLG
    BOOL LicenceAlways = FALSE;                             // LAALWAYS
    BOOL LicenceContinue = FALSE;                           // LACONT
    std::optional<unsigned long> DefaultLicenceButton;      // DEFLABTN:
    BOOL NoAppsCheck = FALSE;                               // NOAPPSCHECK
    BOOL NoAdvance = FALSE;                                 // NOADVANCE
    BOOL NoShowWindow = FALSE;                              // NOSW
    BOOL NoAppsDialog = FALSE;                              // NOAPPSDLG
    BOOL ShowInfo = FALSE;                                  // SHOWINFO
    std::optional<unsigned long> Platform;                  // PLATFORM:
    std::optional<unsigned long> Machine;                   // MACHINE: (keyword value)
    std::optional<COSVersionOption> OSVersion;              // OS:
    BOOL PreventReboot = FALSE;                             // PREVENTREBOOT
    BOOL ImmediateReboot = FALSE;                           // IMMEDIATEREBOOT
    BOOL NoRebootDeny = FALSE;                              // NOREBOOTDENY
    BOOL Standard = FALSE;                                  // STANDARD
    std::optional<std::string> OptionSpecEx;                // OPTSPECEX:
    BOOL ImmediateFinish = FALSE;                           // IMMEDIATEFINISH
    std::optional<std::string> BasePath;                    // BASEPATH:
    std::optional<unsigned short> ResourceThreshold;        // RESOURCE:
    BOOL NotAdmin = FALSE;                                  // NOTADMIN
};

class CCommandOptionParser {
public:
    // With a target the parser fills it; without one Parse creates a record
    // that the caller takes with Take.
    explicit CCommandOptionParser(CCommandOptionInfo* target = nullptr);

    // Applies text on top of the target (creating an empty one when there
    // is none); TRUE when a record exists.
    BOOL Parse(const std::string& text);
    CCommandOptionInfo* Target() const { return target_; }
    // The record Parse created, for the caller to own; empty when the
    // caller passed its own target.
    std::unique_ptr<CCommandOptionInfo> Take();

    // The value of MACHINE: (empty 1, PCAT 2, PC98 3, PC68K 4, PCPPC 5; else 0).
    static unsigned long MachineValue(const std::string& keyword);

private:
    CCommandOptionInfo* target_;
    std::unique_ptr<CCommandOptionInfo> created_;
};

// The record of a panel whose section has an options key, over the
// command-line record: none when the command line has X (its options then
// apply on the panel); otherwise a copy of the command-line record with the
// panel's text applied, unless the panel's text has X, which makes the
// panel's options replace the command line's.
std::unique_ptr<CCommandOptionInfo> BuildPanelOptions(const CCommandOptionInfo& commandLine,
                                                      const std::string& panelText);

// The options in effect: the current panel's record when it has one, else
// the command line's.
inline const CCommandOptionInfo& EffectiveOptions(const CCommandOptionInfo* panel,
                                                  const CCommandOptionInfo& commandLine)
{
    return panel != nullptr ? *panel : commandLine;
}

// The arguments of a process command line: the text after the program name
// (quoted or not) and the blanks that follow it.
std::string CommandLineArguments(const char* commandLine);

// Parses a whole process command line (GetCommandLine), program name first.
std::unique_ptr<CCommandOptionInfo> ParseCommandLine(const char* commandLine);
