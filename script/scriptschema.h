// The script schema as a script file calls it. Script files sit below the
// parsers that read specs, actions and the file-wide sections, so their
// host (script/scripthost.h) hands them the schema's parsers; without one,
// script files find no specs, no option specs and no actions, read no
// language or OS table, and a main script cannot be opened (its [Main]
// section is read by the schema).
#pragma once

#include <string>

#include "script/specmap.h"
#include "system/types.h"

class CActionObject;
class CButtonSpec;
class CDialogEntry;
class CDialogSpec;
class CFontSpec;
class CInfWalkInfo;
class CScrollBoxAreaSpec;
struct CMain;

class IScriptSchema {
public:
    virtual ~IScriptSchema() {}

    // Empty spec maps for a new script file, which then owns them.
    virtual CSpecMap<CFontSpec>* NewFontSpecMap() = 0;
    virtual CSpecMap<CButtonSpec>* NewButtonSpecMap() = 0;
    virtual CSpecMap<CScrollBoxAreaSpec>* NewScrollBoxAreaSpecMap() = 0;
    virtual CSpecMap<CDialogSpec>* NewDialogSpecMap() = 0;

    // The process-wide defaults a main script falls back to (a dialog spec
    // has none).
    virtual CFontSpec* DefaultFontSpec() = 0;
    virtual CButtonSpec* DefaultButtonSpec() = 0;
    virtual CScrollBoxAreaSpec* DefaultScrollBoxAreaSpec() = 0;

    // The argument string of an OptionSpec entry of this one file, parsed on
    // every call; FALSE when the file has no such entry.
    virtual BOOL ReadOptionSpec(CInfWalkInfo& walker, const std::string& name,
                                std::string& value) = 0;

    // Fills main from the walker's [Main] section; TRUE when it has entries.
    virtual BOOL ReadMainSection(CInfWalkInfo& walker, CMain& main) = 0;
    // The file's language code from its LanguagesMapping section, and its
    // OS definition number from its os.definition section; 0 for none.
    virtual unsigned long ReadLanguageMapping(CInfWalkInfo& walker) = 0;
    virtual unsigned long ReadOSDefinition(CInfWalkInfo& walker) = 0;

    // New action objects with number as their Number, or none: a message
    // dialog from "<section>.Dialog", an action section, or a menu item of
    // a panel section.
    virtual CActionObject* ParseDialogAction(CInfWalkInfo& walker, const std::string& dialogSection,
                                             unsigned long number) = 0;
    virtual CActionObject* ParseSectionAction(CInfWalkInfo& walker, const std::string& section,
                                              unsigned long number) = 0;
    virtual CActionObject* ParseMenuItemAction(CInfWalkInfo& walker, const std::string& section,
                                               const std::string& itemKey, int panelType,
                                               unsigned long number) = 0;

    // A new, empty panel entry of the type the section name gives.
    virtual CDialogEntry* NewDialogEntry(const std::string& section) = 0;
};
