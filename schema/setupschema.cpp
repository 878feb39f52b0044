/*
 * Connects script reading to the concrete parsers. A call that reads a section or builds an action
 * creates a short-lived parser, runs it on the walker passed in and returns what the parser filled
 * in or released. The object holds no state but the window provider, so options are fetched from
 * the walker on each call that needs them. Spec maps and panel entries are allocated here and no
 * pointer to them is kept, so they belong to the caller.
 */
#include "schema/setupschema.h"

#include "schema/panelentry.h"

#include <optional>

#include "schema/actiondialog.h"
#include "schema/actionparsers.h"
#include "schema/commandoption.h"
#include "schema/specs.h"
#include "schema/systemsections.h"
#include "script/infwalkinfo.h"
#include "system/systemsettings.h"

CSetupSchema::CSetupSchema(MainWindowProvider mainWindow) : mainWindow_(std::move(mainWindow)) {}

CSpecMap<CFontSpec>* CSetupSchema::NewFontSpecMap() { return new CFontSpecMap(); }
CSpecMap<CButtonSpec>* CSetupSchema::NewButtonSpecMap() { return new CButtonSpecMap(); }
CSpecMap<CScrollBoxAreaSpec>* CSetupSchema::NewScrollBoxAreaSpecMap()
{
    return new CScrollBoxAreaSpecMap();
}
CSpecMap<CDialogSpec>* CSetupSchema::NewDialogSpecMap() { return new CDialogSpecMap(); }

// The leading :: selects the free function; without it the method would call itself endlessly.
CFontSpec* CSetupSchema::DefaultFontSpec() { return ::DefaultFontSpec(); }
CButtonSpec* CSetupSchema::DefaultButtonSpec() { return ::DefaultButtonSpec(); }
CScrollBoxAreaSpec* CSetupSchema::DefaultScrollBoxAreaSpec()
{
    return ::DefaultScrollBoxAreaSpec();
}

BOOL CSetupSchema::ReadOptionSpec(CInfWalkInfo& walker, const std::string& name, std::string& value)
{
    // Calling an empty std::function would throw std::bad_function_call, hence the test.
    unsigned long window = mainWindow_ ? mainWindow_() : 0;
    return COptionSpecParser(&value, walker.EffectiveOptions(), window).Parse(walker, name);
}

BOOL CSetupSchema::ReadMainSection(CInfWalkInfo& walker, CMain& main)
{
    return CMainSectionParser(&main).Parse(walker);
}

unsigned long CSetupSchema::ReadLanguageMapping(CInfWalkInfo& walker)
{
    const CCommandOptionInfo* options = walker.EffectiveOptions();
    // Without options the language stays unset rather than 0, so SelectCurrentLanguage can tell
    // "not given" from a given number.
    std::optional<unsigned long> option = options != nullptr ? options->LanguageId : std::nullopt;
    unsigned long current =
        SelectCurrentLanguage(walker.OpenScriptsLanguage(), option, sys::UserDefaultLocale());
    // Parse's result is not looked at, so this 0 is what the caller gets when the parser stores
    // nothing.
    unsigned long code = 0;
    CLanguageMappingSectionParser(&code, current).Parse(walker);
    return code;
}

unsigned long CSetupSchema::ReadOSDefinition(CInfWalkInfo& walker)
{
    const CCommandOptionInfo* options = walker.EffectiveOptions();
    COSMachine detected = DetectedOSMachine();
    // The detected machine is needed in both cases: as the answer without options, and as the base
    // handed to SelectOSMachine with them.
    COSMachine machine = options != nullptr ? SelectOSMachine(detected, *options) : detected;
    unsigned long number = 0;
    COSDefineSectionParser(&number, machine).Parse(walker);
    return number;
}

namespace {

// The parser's action with its map number, or none.
template <class Parser>
CActionObject* Numbered(Parser& parser, unsigned long number)
{
    // The action has to be taken out here, because the parser is a local of the calling method and
    // ends with it.
    CActionObject* action = parser.Release();
    if (action != nullptr)
        action->Number = number;
    return action;
}

}  // namespace

// Success shows in the pointer taken from the parser, not in Parse's return value, so callers must
// expect null.
CActionObject* CSetupSchema::ParseDialogAction(CInfWalkInfo& walker,
                                               const std::string& dialogSection,
                                               unsigned long number)
{
    CActionDialogSectionParser parser(walker.EffectiveOptions());
    parser.Parse(walker, dialogSection);
    return Numbered(parser, number);
}

CActionObject* CSetupSchema::ParseSectionAction(CInfWalkInfo& walker, const std::string& section,
                                                unsigned long number)
{
    CActionSectionParser parser;
    parser.Parse(walker, section);
    return Numbered(parser, number);
}

CActionObject* CSetupSchema::ParseMenuItemAction(CInfWalkInfo& walker, const std::string& section,
                                                 const std::string& itemKey, int panelType,
                                                 unsigned long number)
{
    CMenuItemActionSectionKeyParser parser(panelType);
    parser.Parse(walker, section, itemKey);
    return Numbered(parser, number);
}

CDialogEntry* CSetupSchema::NewDialogEntry(const std::string& section)
{
    return new CPanelEntry(section);
}
