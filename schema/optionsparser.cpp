/*
 * Reads the option text with the walker moved into the panel's section, then builds the record
 * over the base once the walker is back at its old position.
 */
#include "schema/optionsparser.h"

#include "script/infwalkinfo.h"

BOOL COptionsParser::Parse(CInfWalkInfo* walker, const std::string& panelSection,
                           const CCommandOptionInfo* base)
{
    if (walker == nullptr)
        return HasTarget();
    std::string text;
    {
        CSavedPosition saved(walker);
        keyGiven_ = !panelSection.empty() && walker->FindKey(panelSection.c_str(), "options");
        std::string field;
        if (keyGiven_ && walker->GetField(1, field) && !walker->GetOptionSpec(field, text))
            text = field;
    }
    std::unique_ptr<CCommandOptionInfo> record =
        BuildPanelOptions(base != nullptr ? *base : CCommandOptionInfo(), text);
    if (!record)
        return HasTarget();
    // A caller's target is overwritten by copy and stays the caller's; otherwise the new record is
    // handed over for Release.
    if (Target() != nullptr)
        *Target() = *record;
    else
        AdoptTarget(record.release());
    return TRUE;
}
