// The host a test opens its main scripts with, in place of the
// controller: every answer is a field the test sets (none, 0 or empty
// until it does), so each test states what its scripts see.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "schema/commandoption.h"
#include "script/infwalkinfo.h"
#include "script/scripthost.h"
#include "script/scriptschema.h"
#include "script/valuesubstitution.h"

namespace scripttest {

class TestHost : public IScriptHost {
public:
    typedef std::function<BOOL(CInfWalkInfo& walker, const std::string& panelSection,
                               const std::string& itemKey, int panelType)>
        MenuItemCheck;

    explicit TestHost(IScriptSchema* schema = nullptr) : schema(schema) {}

    const CCommandOptionInfo* EffectiveOptions() override { return options; }
    // The N: of the options when the test gives options, else languageOption.
    unsigned long LanguageOption() override
    {
        if (options != nullptr)
            return options->LanguageId.value_or(0);
        return languageOption;
    }
    BOOL GetBasePath(std::string& value) override
    {
        if (!basePath)
            return FALSE;
        value = *basePath;
        return TRUE;
    }
    BOOL GetRootDirImage(std::string& folder) override
    {
        if (!rootDirImage)
            return FALSE;
        folder = *rootDirImage;
        return TRUE;
    }
    void SubstituteValues(std::string& text) override
    {
        if (variables != nullptr)
            variables->SubstituteValues(text);
    }
    BOOL MenuItemYieldsAction(CInfWalkInfo& walker, const std::string& panelSection,
                              const std::string& itemKey, int panelType) override
    {
        return menuItemCheck ? menuItemCheck(walker, panelSection, itemKey, panelType) : TRUE;
    }
    IScriptSchema* Schema() override { return schema; }

    IScriptSchema* schema;
    const CCommandOptionInfo* options = nullptr;
    unsigned long languageOption = 0;
    std::optional<std::string> basePath;
    std::optional<std::string> rootDirImage;
    IValueSubstitution* variables = nullptr;
    MenuItemCheck menuItemCheck;
};

}  // namespace scripttest
