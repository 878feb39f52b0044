/*
 * Reads one section into a list, one entry per line, from the line FindKey stops at until NextLine
 * finds no more. The OS mask is tested before the other fields are read, so a refused entry costs
 * nothing and leaves no trace in the list.
 */
#include "schema/checkitems.h"

#include <optional>

#include "schema/osdefinition.h"
#include "schema/scriptvalues.h"
#include "schema/valueforms.h"
#include "script/infwalkinfo.h"

namespace {

std::string StrippedField(CInfWalkInfo& walker, int index)
{
    std::string field;
    walker.GetField(index, field);
    StripQuotes(field);
    return field;
}

}  // namespace

BOOL CCheckItemListParser::Parse(CInfWalkInfo& walker, const std::string& diagnosticPanel)
{
    CSavedPosition saved(&walker);
    std::string section = diagnosticPanel + ".CheckItem";
    if (!walker.FindKey(section.c_str(), ""))
        return HasTarget();
    CCheckItemList& list = MakeTarget();
    do {
        std::string filter = StrippedField(walker, 1);
        // An empty filter leaves the mask unset, which OSMaskAdmits can tell apart from a written
        // 0.
        std::optional<unsigned long> mask;
        if (!filter.empty())
            mask = ParseNumber(filter);
        // In a do-while loop, continue still runs the NextLine test, so a refused entry moves on
        // to the next line.
        if (!OSMaskAdmits(mask, walker.GetOSDefinition()))
            continue;
        CCheckItem item;
        item.Name = StrippedField(walker, 0);
        item.Group = static_cast<int>(ParseSignedNumber(StrippedField(walker, 2)));
        item.DiagAction = ParseActionReference(walker, StrippedField(walker, 3));
        item.FailAction = ParseActionReference(walker, StrippedField(walker, 4));
        item.ResultText = StrippedField(walker, 5);
        ParseText(walker, item.ResultText, kTextStripQuotes | kTextDecodeLineBreaks);
        list.push_back(item);
    } while (walker.NextLine());
    return TRUE;
}
