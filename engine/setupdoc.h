// CSetupDoc: the setup controller singleton on the application thread. It
// reads the scripts, opens panels and runs every action, and it is the host
// of the scripts it opens (their options, base path, variables, schema).
#pragma once

#include <windows.h>

#include <memory>

#include "engine/keyvaluelist.h"
#include "schema/commandoption.h"
#include "schema/setupschema.h"
#include "script/scripthost.h"
#include "system/setupmessages.h"

class CSetupDoc : public IScriptHost {
public:
    // Makes the singleton; the application object calls it once, before
    // the UI thread starts, so both threads find it made.
    static CSetupDoc* CreateInstance();
    // The singleton; NULL before CreateInstance and after DestroyInstance.
    static CSetupDoc* GetInstance();
    // Destroys the singleton (if it was ever made) and everything it owns.
    static void DestroyInstance();

    // First start, once the dialog is up: reads the command line and the
    // scripts and opens the first panel. FALSE ends the program; in silent
    // mode it means nothing was installed.
    BOOL Initialize();
    void OnAction(ActionID action, LPARAM flags);
    void OnCheckChanged(WPARAM item);

    // Variables handed over by a cooperating program (WM_SETUP_SETVALUE, on
    // the UI thread): reads its shared-memory block into the variable list.
    // The dialog returns the result to the sender.
    BOOL OnSetValue(WPARAM sender, LPARAM param);

    // The options parsed from the program's command line by Initialize.
    const CCommandOptionInfo& GetCommandOptions() const { return *commandOptions_; }
    // The options in effect: the current panel's record when it has one;
    // no panel has one in this build, so the command line's.
    const CCommandOptionInfo& GetEffectiveOptions() const
    {
        return ::EffectiveOptions(nullptr, *commandOptions_);
    }
    CKeyValueList& Variables() { return variables_; }

    BOOL IsSilentMode() const { return GetEffectiveOptions().Silent; }
    BOOL IsQuitRequested() const { return quitRequested_; }

    // The host of the scripts this controller opens.
    const CCommandOptionInfo* EffectiveOptions() override { return &GetEffectiveOptions(); }
    unsigned long LanguageOption() override;
    BOOL GetBasePath(std::string& basePath) override;
    // No script stack yet: a script uses its own DirImage.
    BOOL GetRootDirImage(std::string& folder) override;
    void SubstituteValues(std::string& text) override { variables_.SubstituteValues(text); }
    // No action classes yet: every item counts as yielding an action.
    BOOL MenuItemYieldsAction(CInfWalkInfo& walker, const std::string& panelSection,
                              const std::string& itemKey, int panelType) override;
    IScriptSchema* Schema() override { return &schema_; }

private:
    CSetupDoc();
    ~CSetupDoc() override;

    std::unique_ptr<CCommandOptionInfo> commandOptions_;
    CKeyValueList variables_;
    // The parsers the script files read their specs and sections with.
    CSetupSchema schema_;
    BOOL quitRequested_ = FALSE;
};
