// CSetupSchema: the script schema that the controller, as the script
// files' host, hands them: the four spec maps, the system default specs,
// OptionSpec lookups, [Main], LanguagesMapping and os.definition. The
// effective options come from the walker's host.
// Actions are built by the action parsers, each with its map number.
#pragma once

#include <functional>
#include <string>

#include "script/scriptschema.h"

class CSetupSchema : public IScriptSchema {
public:
    // The main panel window's handle for the OptionSpec window markers; 0
    // when there is no window (also without a provider).
    typedef std::function<unsigned long()> MainWindowProvider;
    explicit CSetupSchema(MainWindowProvider mainWindow = nullptr);

    CSpecMap<CFontSpec>* NewFontSpecMap() override;
    CSpecMap<CButtonSpec>* NewButtonSpecMap() override;
    CSpecMap<CScrollBoxAreaSpec>* NewScrollBoxAreaSpecMap() override;
    CSpecMap<CDialogSpec>* NewDialogSpecMap() override;

    CFontSpec* DefaultFontSpec() override;
    CButtonSpec* DefaultButtonSpec() override;
    CScrollBoxAreaSpec* DefaultScrollBoxAreaSpec() override;

    BOOL ReadOptionSpec(CInfWalkInfo& walker, const std::string& name, std::string& value) override;
    BOOL ReadMainSection(CInfWalkInfo& walker, CMain& main) override;
    // The current language is the open scripts' language, else N:, else
    // the user's default locale.
    unsigned long ReadLanguageMapping(CInfWalkInfo& walker) override;
    // Against the running system, or the one PLATFORM:, MACHINE: and OS:
    // describe when all three are given.
    unsigned long ReadOSDefinition(CInfWalkInfo& walker) override;

    CActionObject* ParseDialogAction(CInfWalkInfo& walker, const std::string& dialogSection,
                                     unsigned long number) override;
    CActionObject* ParseSectionAction(CInfWalkInfo& walker, const std::string& section,
                                      unsigned long number) override;
    CActionObject* ParseMenuItemAction(CInfWalkInfo& walker, const std::string& section,
                                       const std::string& itemKey, int panelType,
                                       unsigned long number) override;
    CDialogEntry* NewDialogEntry(const std::string& section) override;

private:
    MainWindowProvider mainWindow_;
};
