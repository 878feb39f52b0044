/*
 * Supplies the two steps that Find leaves open, plus the keys it works on. Find first passes the
 * key's script to OpenActionScript, then CreateAction picks a schema parser from the number's
 * range and, for file actions, from which sections the walker can find. Keys compare byte by byte,
 * so case is ignored only because Make upper-cases them beforehand.
 */
#include "script/actionmap.h"
#include "system/mbcs.h"

#include <tuple>

#include "script/infwalkinfo.h"
#include "script/scriptschema.h"

CActionSectionKey CActionSectionKey::Make(const std::string& section, const std::string& itemKey,
                                          const std::string& script)
{
    CActionSectionKey key{section, itemKey, script};
    mbcs::UpperCase(key.Section);
    mbcs::UpperCase(key.ItemKey);
    mbcs::UpperCase(key.Script);
    return key;
}

bool CActionSectionKey::operator<(const CActionSectionKey& other) const
{
    return std::tie(Section, ItemKey, Script) <
           std::tie(other.Section, other.ItemKey, other.Script);
}

bool CActionSectionKey::operator==(const CActionSectionKey& other) const
{
    return Section == other.Section && ItemKey == other.ItemKey && Script == other.Script;
}

CActionObject* CActionMap::CreateAction(CInfWalkInfo* walker, const CActionSectionKey& key,
                                        unsigned long number)
{
    IScriptSchema* schema = walker != nullptr ? walker->Schema() : nullptr;
    // Register's failure value 0 falls below the base and is refused here.
    if (schema == nullptr || number <= kFileActionBase)
        return nullptr;
    if (number > kFileActionLast)
        return schema->ParseMenuItemAction(*walker, key.Section, key.ItemKey, PanelType(), number);

    // The companion is probed first, so a section that has entries of its own as well still
    // becomes a dialog.
    std::string dialogSection = CompanionSection(key.Section, "Dialog");
    bool isDialog;
    bool isSection;
    {
        // The inner scope ends the CSavedPosition before a parser is called.
        CSavedPosition saved(walker);
        isDialog = walker->FindKey(dialogSection.c_str(), "") != FALSE;
        isSection = !isDialog && walker->FindKey(key.Section.c_str(), "") != FALSE;
    }
    if (isDialog)
        return schema->ParseDialogAction(*walker, dialogSection, number);
    if (isSection)
        return schema->ParseSectionAction(*walker, key.Section, number);
    return nullptr;
}

void CActionMap::OpenActionScript(CInfWalkInfo* walker, const std::string& script)
{
    // An empty name opens nothing and leaves an open temporary script alone.
    if (walker != nullptr && !script.empty())
        walker->OpenTmpInfFile(script);
}
