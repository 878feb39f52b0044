/*
 * Reads the file-wide sections of a script: [Main] fills a record key by key, while the language
 * and OS tables each come down to one number. Each section parser saves the walker's position,
 * finds its section and goes through the lines. The two table parsers return TRUE even when
 * nothing applies and then report 0 through the target; the [Main] parser returns FALSE without
 * its section. The current language and the machine are handed in, so MapLanguage and
 * OSDefineMatches depend on their arguments alone.
 */
#include "schema/systemsections.h"

#include <memory>

#include "script/infwalkinfo.h"
#include "system/systemsettings.h"
#include "system/tracelog.h"

namespace {

void ApplyEntry(CInfWalkInfo& walker, const std::string& key, CMain& main)
{
    std::string value;
    // The result is kept rather than acted on here, because the first two keys are handled even
    // when field 1 is empty: a Menubar line may carry only an action, in field 2.
    BOOL given = walker.GetField(1, value);
    if (IsKeyword(key, "Menubar")) {
        CMenubarParser parser;
        // The parser starts without a target, so a line with neither caption nor action yields no
        // record, and main keeps the one from an earlier Menubar line.
        if (parser.Parse(walker))
            main.Menubar.reset(parser.Release());
    } else if (IsKeyword(key, "ExecuteFirst")) {
        // An empty reference still registers: its number is 0.
        main.ExecuteFirst = ParseActionReference(walker, value);
    } else if (!given) {
        return;
    } else if (IsKeyword(key, "DirImage")) {
        ParseText(walker, value, 0);
        walker.ResolvePath(value, 0);
        main.DirImage = value;
    } else if (IsKeyword(key, "CurrentDirImage")) {
        ParseText(walker, value, 0);
        walker.ResolvePath(value, 1);
        main.CurrentDirImage = value;
    } else if (IsKeyword(key, "InstallationFlag")) {
        ParseText(walker, value, 0);
        main.InstallationFlag = value;
    } else if (IsKeyword(key, "FirstEasyOnly")) {
        main.FirstEasyOnly = ParseYesFlag(value);
    } else if (IsKeyword(key, "DefPanelSection")) {
        main.DefPanelSection = value;
    } else if (IsKeyword(key, "WindowCaption")) {
        ParseText(walker, value, 0);
        main.WindowCaption = value;
    }
}

}  // namespace

BOOL CMainSectionParser::Parse(CInfWalkInfo& walker)
{
    CSavedPosition saved(&walker);
    if (!walker.FindKey("Main", ""))
        return FALSE;
    CMain& main = MakeTarget();
    // FindKey has already put the walker on the first entry, so each line is handled before
    // NextLine moves on; moving first would skip that entry.
    do {
        std::string key;
        walker.GetField(0, key);
        ApplyEntry(walker, key, main);
    } while (walker.NextLine());
    return TRUE;
}

BOOL CMenubarParser::Parse(CInfWalkInfo& walker)
{
    std::string caption;
    std::string action;
    BOOL hasCaption = walker.GetField(1, caption);
    BOOL hasAction = walker.GetField(2, action);
    if (!hasCaption && !hasAction)
        return HasTarget();
    CMenubar& menubar = MakeTarget();
    ParseText(walker, caption, 0);
    menubar.Caption = caption;
    menubar.Action = ParseActionReference(walker, action);
    return TRUE;
}

bool IsDefaultLanguageWord(const std::string& field)
{
    return IsKeyword(field, "default") != FALSE;
}

unsigned long SelectCurrentLanguage(unsigned long openScriptsLanguage,
                                    std::optional<unsigned long> languageOption,
                                    unsigned long userDefaultLocale)
{
    if (openScriptsLanguage != 0)
        return openScriptsLanguage;
    // Only the option's presence is tested, so a given option of 0 still wins over the user's
    // locale.
    return languageOption ? *languageOption : userDefaultLocale;
}

unsigned long MapLanguage(const std::vector<CLanguageMappingEntry>& entries,
                          unsigned long currentLanguage)
{
    unsigned long result = 0;
    unsigned long fallback = 0;
    for (const CLanguageMappingEntry& entry : entries) {
        // This break ends the whole search and overrides an earlier result, while the one in the
        // item loop leaves only the current entry. With current language 5, the entries 7=5 and
        // 8=5 give 8; adding 5=9 gives 5.
        if (entry.Code == currentLanguage) {
            result = entry.Code;
            break;
        }
        for (const CLanguageMappingItem& item : entry.Items) {
            if (item.Default) {
                // The scan goes on after a default, so a later entry can still match, and the last
                // default replaces earlier ones.
                fallback = entry.Code;
            } else if (item.Language == currentLanguage) {
                result = entry.Code;
                break;
            }
        }
    }
    return result != 0 ? result : fallback;
}

BOOL CLanguageMappingSectionParser::Parse(CInfWalkInfo& walker)
{
    unsigned long& code = MakeTarget();
    code = 0;
    std::vector<CLanguageMappingEntry> entries;
    {
        CSavedPosition saved(&walker);
        if (walker.FindKey("LanguagesMapping", "")) {
            do {
                CLanguageMappingEntry entry;
                std::string field;
                walker.GetField(0, field);
                entry.Code = ParseNumber(field);
                unsigned count = walker.GetFieldCount();
                for (unsigned i = 1; i <= count; ++i) {
                    walker.GetField(static_cast<int>(i), field);
                    CLanguageMappingItem item;
                    item.Default = IsDefaultLanguageWord(field);
                    if (!item.Default)
                        item.Language = ParseNumber(field);
                    entry.Items.push_back(item);
                }
                entries.push_back(entry);
            } while (walker.NextLine());
        }
    }
    code = MapLanguage(entries, currentLanguage_);
    TraceLV4("%s %s Language=%lu LanguageCode=%lu", "CLanguageMappingSectionParser::Parse()",
             walker.FileName().c_str(), currentLanguage_, code);
    return TRUE;
}

// The same keywords as the MACHINE: option.
int MachineFromKeyword(const std::string& keyword)
{
    return static_cast<int>(CCommandOptionParser::MachineValue(keyword));
}

bool IsPc98KeyboardSubtype(int subtype) { return ((subtype >> 8) & 0xFF) == 0x0D; }

COSMachine DetectedOSMachine()
{
    COSMachine machine;
    machine.Pc98 = IsPc98KeyboardSubtype(sys::KeyboardSubtype());
    sys::OSVersionInfo version;
    machine.VersionKnown = sys::GetOSVersionInfo(version);
    // When the version can't be read, VersionKnown stays false and OSDefineMatches refuses every
    // entry, which makes the file's OS definition number 0.
    if (machine.VersionKnown) {
        machine.PlatformId = version.PlatformId;
        machine.Version.Major = version.Major;
        machine.Version.Minor = version.Minor;
        machine.Version.Build = version.Build;
    }
    machine.ArchitectureBit = sys::NativeArchitectureBit();
    return machine;
}

COSMachine SelectOSMachine(const COSMachine& detected, const CCommandOptionInfo& options)
{
    if (!options.Platform || !options.Machine || !options.OSVersion)
        return detected;
    COSMachine given = detected;
    given.Pc98 = *options.Machine == static_cast<unsigned long>(kMachinePc98);
    // The options stand in for the version query, so entries can match even if detection failed.
    given.VersionKnown = true;
    given.PlatformId = *options.Platform;
    given.Version.Major = options.OSVersion->Major;
    given.Version.Minor = options.OSVersion->Minor;
    given.Version.Build = options.OSVersion->Build;
    return given;
}

static int CompareParts(unsigned long a, unsigned long b) { return a < b ? -1 : (a > b ? 1 : 0); }

int CompareVersions(const CDottedVersion& a, const CDottedVersion& b)
{
    if (int major = CompareParts(a.Major, b.Major))
        return major;
    if (int minor = CompareParts(a.Minor, b.Minor))
        return minor;
    return CompareParts(a.Build, b.Build);
}

bool OSDefineMatches(const COSDefine& entry, const COSMachine& machine)
{
    // An unknown machine keyword (0) is not PC98, so its entry can match on other machines but not
    // on a PC-98.
    bool machineMatches = machine.Pc98
                              ? entry.Machine == kMachineAny || entry.Machine == kMachinePc98
                              : entry.Machine != kMachinePc98;
    if (!machineMatches || !machine.VersionKnown || machine.PlatformId != entry.Platform)
        return false;
    // Both bounds are inclusive: with a maximum of 5.1.2600, version 5.1.2600 compares as 0 and
    // passes, while 5.1.2601 gives 1 and fails.
    if (CompareVersions(machine.Version, entry.MaxVersion) > 0 ||
        CompareVersions(machine.Version, entry.MinVersion) < 0)
        return false;
    // An absent mask accepts any architecture, but a mask given as 0 shares no bit and accepts
    // none.
    return !entry.ArchMask || (*entry.ArchMask & machine.ArchitectureBit) != 0;
}

bool OSMaskAdmits(std::optional<unsigned long> mask, unsigned long osDefinition)
{
    if (!mask)
        return true;
    // With mask 6, definition 2 passes since 2 & 6 is 2; definition 3 fails since 3 & 6 is also 2,
    // not 3.
    return osDefinition != 0 && (osDefinition & *mask) == osDefinition;
}

BOOL COSDefineParser::Parse(CInfWalkInfo& walker)
{
    COSDefine& entry = MakeTarget();
    std::string field;
    walker.GetField(1, field);
    entry.Machine = MachineFromKeyword(field);
    // This field and those after it are stored only when given, so the defaults of COSDefine stand
    // for empty ones.
    if (walker.GetField(2, field))
        entry.Platform = ParseNumber(field);
    if (walker.GetField(3, field))
        entry.MinVersion = ParseDottedVersion(field, 0);
    if (walker.GetField(4, field))
        entry.MaxVersion = ParseDottedVersion(field, 0xFFFFFFFFul);
    if (walker.GetField(5, field))
        entry.ArchMask = ParseNumber(field);
    return TRUE;
}

BOOL COSDefineSectionParser::Parse(CInfWalkInfo& walker)
{
    unsigned long& number = MakeTarget();
    // Set before the search, so the early return reports 0 whatever the caller's variable held.
    number = 0;
    CSavedPosition saved(&walker);
    if (!walker.FindKey("os.definition", ""))
        return TRUE;
    do {
        // A new entry for each line keeps the fields of one line from carrying over into the next.
        COSDefine entry;
        COSDefineParser parser(&entry);
        parser.Parse(walker);
        if (OSDefineMatches(entry, machine_)) {
            std::string key;
            walker.GetField(0, key);
            number = ParseNumber(key);
            break;
        }
    } while (walker.NextLine());
    TraceLV4("%s %s OSDefinition=%lu", "COSDefineSectionParser::Parse()", walker.FileName().c_str(),
             number);
    return TRUE;
}
