// IScriptHost: what the script files ask of the program that opens them,
// the setup controller. A main script is handed its host when it is
// opened; its companions (resource, included, temporary) reach it through
// their owner. A script file without a host finds no specs, option specs
// or actions, reads no language or OS table, completes base-0 paths from
// the program's folder, expands no variables and takes every menu item as
// yielding an action; a main script cannot be opened without one (its
// [Main] section is read by the schema).
#pragma once

#include <string>

#include "system/types.h"

class CInfWalkInfo;
class IScriptSchema;
struct CCommandOptionInfo;

class IScriptHost {
public:
    virtual ~IScriptHost() {}

    // The options in effect (the top panel's record, else the command
    // line's), which the schema's readers consult (PLATFORM:, MACHINE:,
    // OS:, OPTSPECEX:, DEFLABTN:); none for no options.
    virtual const CCommandOptionInfo* EffectiveOptions() = 0;
    // The N: option of the options in effect; 0 when not given. The script
    // files need it themselves and sit below the options record.
    virtual unsigned long LanguageOption() = 0;
    // The BASEPATH: value of the options in effect, asked for on every
    // base-0 resolution; FALSE when the options carry none.
    virtual BOOL GetBasePath(std::string& basePath) = 0;
    // The DirImage of the first script opened (the bottom of the script
    // file stack); FALSE when there is none, and a file then uses its own.
    virtual BOOL GetRootDirImage(std::string& folder) = 0;
    // Replaces every %name% of the controller's variables in text.
    virtual void SubstituteValues(std::string& text) = 0;
    // Whether the menu item yields an action: a menu line is offered only
    // when its item's action can be built (an item whose program is
    // missing has none).
    virtual BOOL MenuItemYieldsAction(CInfWalkInfo& walker, const std::string& panelSection,
                                      const std::string& itemKey, int panelType) = 0;
    // The parsers the script files read their specs, sections and actions
    // with; none reads nothing.
    virtual IScriptSchema* Schema() = 0;
};
