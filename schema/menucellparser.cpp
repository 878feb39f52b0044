/*
 * Builds the cells of one menu line by following a chain of sections that hold an entry under the
 * same item key. The chain parser puts the walker on an entry, CUIInfoParser turns that entry into
 * a cell object, and the entry's link field then gives the next section. The names already visited
 * end the chain on a loop and also limit its length. Cells are appended to a line that must exist
 * beforehand; the chain parser does not create one.
 */
#include "schema/menucellparser.h"

#include <memory>

#include "schema/panelfields.h"
#include "system/platform.h"

using namespace panelfields;

namespace {

const int kCellText = 0;
const int kCellClickableText = 1;
const int kCellButton = 2;
const int kCellSizedButton = 3;
// Read by the chain loop and not by ReadCell, so an entry of an unknown kind adds no cell but can
// still link onward.
const int kCellLinkField = 6;

void ReadKeyCode(CInfWalkInfo& walker, CUIInfo& cell)
{
    std::string key = Field(walker, 8);
    if (!key.empty())
        cell.DefaultKey = ParseKeyCode(key);
}

void ReadText(CInfWalkInfo& walker, CTextInfo& cell)
{
    cell.Text = Field(walker, 2);
    ParseText(walker, cell.Text, 0);
    cell.Font = ParseFontSpecReference(walker, Field(walker, 3));
    cell.Width = static_cast<int>(ParseSignedNumber(Field(walker, 4)));
}

std::unique_ptr<CUIInfo> ReadCell(CInfWalkInfo& walker)
{
    long kind = ParseSignedNumber(Field(walker, 1));
    if (kind == kCellText) {
        std::unique_ptr<CTextInfo> cell(new CTextInfo());
        ReadText(walker, *cell);
        return std::unique_ptr<CUIInfo>(cell.release());
    }
    if (kind == kCellClickableText) {
        std::unique_ptr<CClickableTextInfo> cell(new CClickableTextInfo());
        ReadText(walker, *cell);
        cell->Action = ParseActionReference(walker, Field(walker, 5));
        ReadKeyCode(walker, *cell);
        return std::unique_ptr<CUIInfo>(cell.release());
    }
    if (kind == kCellButton || kind == kCellSizedButton) {
        std::unique_ptr<CButtonInfo> cell(new CButtonInfo());
        // Kinds 2 and 3 share one class; Type keeps the number that tells them apart.
        cell->Type = static_cast<int>(kind);
        cell->Caption = Field(walker, 2);
        ParseText(walker, cell->Caption, 0);
        cell->ButtonSpec = ParseButtonSpecReference(walker, Field(walker, 3));
        cell->Width = static_cast<int>(ParseSignedNumber(Field(walker, 4)));
        cell->Action = ParseActionReference(walker, Field(walker, 5));
        std::string image = Field(walker, 7);
        if (!image.empty()) {
            ParseImageFile(walker, image);
            cell->ImageFile = image;
        }
        ReadKeyCode(walker, *cell);
        return std::unique_ptr<CUIInfo>(cell.release());
    }
    return nullptr;
}

}  // namespace

BOOL CUIInfoParser::Parse(CInfWalkInfo* walker)
{
    if (walker == nullptr)
        return HasTarget();
    AdoptTarget(ReadCell(*walker).release());
    return HasTarget();
}

BOOL CMenuListCellListParser::Visited(const std::string& name) const
{
    // Section names match without regard to case, so a chain back to a
    // differently written name is the same section.
    for (const std::string& seen : visited_)
        if (sys::CompareNoCase(seen.c_str(), name.c_str()) == 0)
            return TRUE;
    return FALSE;
}

BOOL CMenuListCellListParser::Parse(CInfWalkInfo* walker, const std::string& panelSection,
                                    const std::string& itemKey, const std::string& chainName)
{
    // An empty key would find a section's first entry, whatever its key.
    if (walker == nullptr || !HasTarget() || itemKey.empty())
        return HasTarget();
    CMenuListLine& line = *Target();
    CSavedPosition saved(walker);
    std::string name = chainName;
    // visited_ is not cleared between calls, so each line needs a fresh parser. With A linking to
    // B and B back to A, the third test finds A visited and the line gains at most two cells.
    while (!Visited(name) && visited_.size() < kMaxCellSections) {
        visited_.push_back(name);
        if (!walker->FindKey(name.c_str(), itemKey.c_str()))
            break;
        CUIInfoParser cell;
        if (cell.Parse(walker))
            line.Cells.emplace_back(cell.Release());
        // The link comes from the same entry as the cell, so parsing the cell must leave the
        // walker where it was.
        std::string link = Field(*walker, kCellLinkField);
        if (link.empty())
            break;
        name = panelSection + "." + link;
    }
    return TRUE;
}
