// The option words of the command line and of a panel's options key, and
// the OptionSpec argument strings that programs and panels name.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "schema/parser.h"
#include "system/types.h"

// The option words of the command line and of a panel's options key: the
// record CCommandOptionInfo, its parser, how a panel's options combine with
// the command line's, and which record is in effect.
//
// Grammar: the whole text is upper-cased, then split at every blank-slash
// (" /"); each piece, trimmed, is matched against the option words in a
// fixed order (IMMEDIATEREBOOT first, then S and X, and SUMMARY: after
// them, so that it can never take a piece from another word). A word ending in ':'
// takes the rest of the piece as its value, with double quotes removed from
// both ends; the others must equal the piece. Unknown pieces are ignored.

struct COSVersionOption {
    unsigned long Major = 0;
    unsigned long Minor = 0;
    unsigned long Build = 0;
};

// Every field starts absent or 0; an option that is met sets its field.
struct CCommandOptionInfo {
    std::optional<std::string> QuitProgram;                // E: (a full path)
    std::optional<std::string> StartSection;               // S:
    std::optional<std::string> ScriptFile;                 // F:
    std::optional<std::string> ResourceScript;             // RES:
    std::optional<std::vector<unsigned long>> NumberList;  // M:
    std::optional<unsigned long> LanguageId;               // N:
    std::optional<unsigned long> QuitSendMessage;          // Q:
    std::optional<unsigned long> QuitPostMessage;          // R:
    BOOL Silent = FALSE;                                   // S
    std::optional<unsigned long> CallerWindow;             // W: (a window handle)
    BOOL ExclusiveOptions = FALSE;                         // X
    BOOL NoLicenceDialog = FALSE;                          // NOLADLG
    BOOL LicenceAlways = FALSE;                            // LAALWAYS
    BOOL LicenceContinue = FALSE;                          // LACONT
    std::optional<unsigned long> DefaultLicenceButton;     // DEFLABTN:
    BOOL NoAppsCheck = FALSE;                              // NOAPPSCHECK
    BOOL NoAdvance = FALSE;                                // NOADVANCE
    BOOL NoShowWindow = FALSE;                             // NOSW
    BOOL NoAppsDialog = FALSE;                             // NOAPPSDLG
    BOOL ShowInfo = FALSE;                                 // SHOWINFO
    std::optional<unsigned long> Platform;                 // PLATFORM:
    std::optional<unsigned long> Machine;                  // MACHINE: (keyword value)
    std::optional<COSVersionOption> OSVersion;             // OS:
    BOOL PreventReboot = FALSE;                            // PREVENTREBOOT
    BOOL ImmediateReboot = FALSE;                          // IMMEDIATEREBOOT
    BOOL NoRebootDeny = FALSE;                             // NOREBOOTDENY
    BOOL Standard = FALSE;                                 // STANDARD
    std::optional<std::string> OptionSpecEx;               // OPTSPECEX:
    BOOL ImmediateFinish = FALSE;                          // IMMEDIATEFINISH
    std::optional<std::string> BasePath;                   // BASEPATH:
    std::optional<unsigned short> ResourceThreshold;       // RESOURCE:
    BOOL NotAdmin = FALSE;                                 // NOTADMIN
    // The run summary's file; read from the command line only.
    std::optional<std::string> SummaryFile;  // SUMMARY:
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

// COptionsParser: the option words of a panel, from the key "options" of
// its section. Field 1 names an OptionSpec entry, whose value is then the
// option text, or, when no OptionSpec entry has that name, is the option
// text itself. The record is built over a base record (the command line's,
// or the panel before an installation panel) as BuildPanelOptions does:
// a copy of the base with the panel's text on top, the panel's text alone
// when it has X, and no record when the base has X (the base then applies).
// Without the key the text is empty, so the record equals the base.

class COptionsParser : public CKeyParser<CCommandOptionInfo> {
public:
    using CKeyParser::CKeyParser;
    // base may be null (an empty record). TRUE when a record was made (into
    // the caller's target when one was given).
    BOOL Parse(CInfWalkInfo* walker, const std::string& panelSection,
               const CCommandOptionInfo* base);
    // Whether the section had an options key.
    BOOL KeyGiven() const { return keyGiven_; }

private:
    BOOL keyGiven_ = FALSE;
};

// The text rules of OptionSpec entries (program arguments): single quotes
// stand for double quotes, and the window markers get the main window's
// handle.

// "OptionSpec." followed by the OPTSPECEX: value.
std::string ExtendedOptionSpecSection(const std::string& extension);

// Every single quote becomes a double quote, so a script can put double
// quotes into an argument string that the field reader would remove.
void SingleQuotesToDouble(std::string& text);

// Where the program looks for its first script: the file that F: names, or
// SETUP.OIF in the program's folder, then in _SETIMG\ and in OIF\, each
// with the resource script that RES: names or SETUPRES.OIF beside it.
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

// Each "/W32", "-W32", "/W16" and "-W16" (in this order, matched with
// case) is followed by ":" and the handle as an unsigned decimal number.
void InsertWindowHandle(std::string& text, unsigned long handle);

// COptionSpecParser: the argument string of an OptionSpec entry of one
// script file (program arguments, DiagLibrary arguments, panel options),
// parsed on every lookup. With the OPTSPECEX: option X the section
// [OptionSpec.X] is asked first (where an empty name finds its first
// entry), then [OptionSpec].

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
