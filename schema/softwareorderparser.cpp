/*
 * Derives one software's install order by counting entries while the walker steps through the
 * list, writing to the result only on a match.
 */
#include "schema/softwareorderparser.h"

#include "schema/valueforms.h"
#include "script/infwalkinfo.h"

BOOL CSoftwareOrderParser::Parse(CInfWalkInfo* walker)
{
    if (walker == nullptr || Target() == nullptr)
        return FALSE;
    CInstallResult& result = *Target();
    CSavedPosition saved(walker);
    std::string panelSpecific = result.PanelSection + ".InstallableSoftware";
    if (!walker->FindKey(panelSpecific.c_str(), "") && !walker->FindKey("InstallableSoftware", ""))
        return FALSE;
    int position = 0;
    do {
        // Counted before the comparison, so entries that do not match count too: keys A, B, C with
        // item key C give 3.
        ++position;
        std::string key;
        walker->GetField(0, key);
        StripQuotes(key);
        if (IsKeyword(key, result.ItemKey.c_str())) {
            result.Order = position;
            return TRUE;
        }
    } while (walker->NextLine());
    return FALSE;
}
