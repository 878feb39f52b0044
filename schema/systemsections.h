// The file-wide sections a script file reads when it is opened: [Main] of
// a main script, and of every file its LanguagesMapping (the file's
// language code) and its os.definition (the file's OS definition number),
// with the pure rules of both tables and the OS-mask filter that the OS
// definition number feeds.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "schema/commandoption.h"
#include "schema/parser.h"
#include "schema/valueforms.h"
#include "script/mainsection.h"

// The [Main] section of a main script: image folders, install-state name,
// default panel, caption, the about item of the system menu and the action
// run before the first panel. Include is read by the script file set on
// its own.

// Every entry of [Main] in order; an empty field is not given and keeps
// the earlier value, unlisted keys are ignored. The walker's position is
// the same afterwards.
class CMainSectionParser : public CSectionParser<CMain> {
public:
    explicit CMainSectionParser(CMain* target = nullptr) : CSectionParser<CMain>(target) {}
    // TRUE when [Main] has entries (the target is created only then).
    BOOL Parse(CInfWalkInfo& walker);
};

// Menubar=caption,action on the walker's current line: the caption
// substituted, the action a reference of the file. The record is created
// only when the line gives a caption or an action.
class CMenubarParser : public CKeyParser<CMenubar> {
public:
    explicit CMenubarParser(CMenubar* target = nullptr) : CKeyParser<CMenubar>(target) {}
    BOOL Parse(CInfWalkInfo& walker);
};

// The rules of the LanguagesMapping table, which maps the current language
// to the language code of a script file, and of the current language
// itself.

// One field of an entry: the word "default", or a language id.
struct CLanguageMappingItem {
    bool Default = false;
    unsigned long Language = 0;
};

// Code=lcid,lcid,... with its key read as a number.
struct CLanguageMappingEntry {
    unsigned long Code = 0;
    std::vector<CLanguageMappingItem> Items;
};

// The word "default" in any case.
bool IsDefaultLanguageWord(const std::string& field);

// The language of an open script file when one has a non-zero code, else
// the N: option when given, else the user's default locale id.
unsigned long SelectCurrentLanguage(unsigned long openScriptsLanguage,
                                    std::optional<unsigned long> languageOption,
                                    unsigned long userDefaultLocale);

// The entries in order: an entry whose code is the current language gives
// that code at once; otherwise an entry listing the current language gives
// its code (a later entry may still change it), and a "default" item makes
// its code the fallback. No code found gives the fallback, else 0.
unsigned long MapLanguage(const std::vector<CLanguageMappingEntry>& entries,
                          unsigned long currentLanguage);

// The [LanguagesMapping] section of a script file: entries
// Code=lcid,lcid,... (numbers, or the word "default") map the current
// language to the file's language code (the rules above).

class CLanguageMappingSectionParser : public CSectionParser<unsigned long> {
public:
    CLanguageMappingSectionParser(unsigned long* target, unsigned long currentLanguage)
        : CSectionParser<unsigned long>(target), currentLanguage_(currentLanguage)
    {
    }
    // The code goes to the target (created when none was passed); 0 when
    // the section maps nothing.
    BOOL Parse(CInfWalkInfo& walker);

private:
    unsigned long currentLanguage_;
};

// The rules of the os.definition table: what one entry asks of the
// system, what the running system (or the PLATFORM:, MACHINE: and OS:
// options) answers, and whether they match; and the OS-mask filter of menu
// lines and check items that the table's result feeds.

// Machine numbers of os.definition entries and of the MACHINE: option.
const int kMachineUnknown = 0;  // a keyword not in the list
const int kMachineAny = 1;      // no keyword
const int kMachinePcAt = 2;
const int kMachinePc98 = 3;
const int kMachinePc68k = 4;
const int kMachinePcPpc = 5;

// "" 1, "PCAT" 2, "PC98" 3, "PC68K" 4, "PCPPC" 5 (any case); else 0.
int MachineFromKeyword(const std::string& keyword);

// One entry, Number=machine,platform,min,max,archmask. The defaults are
// those of empty fields.
class COSDefine {
public:
    int Machine = kMachineAny;
    unsigned long Platform = 0;  // 1 Windows 95 family, 2 NT family
    CDottedVersion MinVersion;   // empty: 0.0.0
    CDottedVersion MaxVersion = {0xFFFFFFFFul, 0xFFFFFFFFul, 0xFFFFFFFFul};
    std::optional<unsigned long> ArchMask;
};

// What an entry is compared with.
struct COSMachine {
    bool Pc98 = false;
    bool VersionKnown = false;  // GetVersionEx succeeded
    unsigned long PlatformId = 0;
    // dwBuildNumber as reported: on the 9x kernel its high word holds major
    // and minor (Windows 98 reports 0x040A08AE), so a maximum such as
    // 4.10.2222 never admits it. Scripts may rely on that; it is kept.
    CDottedVersion Version;
    unsigned long ArchitectureBit = 1;
};

// A NEC PC-98 reports keyboard subtype 0x0D in bits 8 to 15.
bool IsPc98KeyboardSubtype(int subtype);

// The running system: keyboard subtype, GetVersionEx, architecture bit.
COSMachine DetectedOSMachine();

// When PLATFORM:, MACHINE: and OS: are all given in options they replace
// the detected machine kind (a PC-98 exactly when MACHINE: is PC98),
// platform and version; the architecture bit stays the detected one.
// Otherwise the detected system.
COSMachine SelectOSMachine(const COSMachine& detected, const CCommandOptionInfo& options);

// Negative, 0 or positive as a is below, equal to or above b, comparing
// major, then minor, then build as unsigned numbers.
int CompareVersions(const CDottedVersion& a, const CDottedVersion& b);

// On a PC-98 only entries for any machine or for PC98 match, elsewhere
// every entry except PC98; then the platform must equal the entry's, the
// version lie within MinVersion and MaxVersion, and a given ArchMask share
// a bit with the architecture bit.
bool OSDefineMatches(const COSDefine& entry, const COSMachine& machine);

// The OS-mask filter of menu lines and check items: no mask admits; with a
// mask the OS definition number must be non-zero and all its bits set in
// the mask.
bool OSMaskAdmits(std::optional<unsigned long> mask, unsigned long osDefinition);

// The [os.definition] section of a script file: its entries
// Number=machine,platform,min,max,archmask are tried in order against a
// machine (the running system, or the one that PLATFORM:, MACHINE: and
// OS: describe), and the key of the first that matches is the file's OS
// definition number; no match, or no section, gives 0.

// One entry, on the walker's current line.
class COSDefineParser : public CKeyParser<COSDefine> {
public:
    explicit COSDefineParser(COSDefine* target = nullptr) : CKeyParser<COSDefine>(target) {}
    BOOL Parse(CInfWalkInfo& walker);
};

class COSDefineSectionParser : public CSectionParser<unsigned long> {
public:
    COSDefineSectionParser(unsigned long* target, const COSMachine& machine)
        : CSectionParser<unsigned long>(target), machine_(machine)
    {
    }
    // The number goes to the target (created when none was passed).
    BOOL Parse(CInfWalkInfo& walker);

private:
    COSMachine machine_;
};
