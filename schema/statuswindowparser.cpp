/*
 * Fills one software's status-window description from its "StatusWindowSoftware" entry, found by
 * itemKey. The target is made only once the entry is found, so a null walker, an empty key or a
 * missing entry leaves any earlier target as it was.
 */
#include "schema/statuswindowparser.h"

#include "schema/panelfields.h"

using namespace panelfields;

namespace {

std::string Substituted(CInfWalkInfo& walker, int index)
{
    std::string text = Field(walker, index);
    ParseText(walker, text, 0);
    return text;
}

// Every "%1" becomes value; the inserted text is not searched again. "%"
// and "1" are never trail bytes, so a byte search is safe.
void ReplaceFirstText(std::string& text, const std::string& value)
{
    // The search resumes behind the inserted value; resuming at its start would never end when
    // value itself contains "%1".
    for (size_t at = text.find("%1"); at != std::string::npos; at = text.find("%1", at + value.size())) {
        text.replace(at, 2, value);
    }
}

}  // namespace

BOOL CStatusWindowSoftwareParser::Parse(CInfWalkInfo* walker, const std::string& itemKey)
{
    if (walker == nullptr || itemKey.empty())
        return HasTarget();
    CSavedPosition saved(walker);
    if (!walker->FindKey("StatusWindowSoftware", itemKey.c_str()))
        return HasTarget();
    CStatusWindowSoftware& software = MakeTarget();
    software.Text1 = Substituted(*walker, 1);
    software.Text2 = Substituted(*walker, 2);
    software.Text3 = Substituted(*walker, 3);
    // Text1 must be complete by now, because its substituted form is what goes into Text3.
    ReplaceFirstText(software.Text3, software.Text1);
    software.Font1 = ParseFontSpecReference(*walker, Field(*walker, 4));
    software.Font2 = ParseFontSpecReference(*walker, Field(*walker, 5));
    software.Font3 = ParseFontSpecReference(*walker, Field(*walker, 6));
    software.Font4 = ParseFontSpecReference(*walker, Field(*walker, 7));
    return TRUE;
}
