/*
 * Reads a panel's menu list, its item lines with their cells, and the check list of a diagnostic
 * panel. For each MenuItem line, ReadLine first settles through LeaveOutReason whether the item is
 * offered, and only then builds the line with its numbered action or install fields, its cell
 * chain and its registered action. The parsers share one walker and their lookups move it, so
 * those that search hold a CSavedPosition; the line loop relies on this when it goes on with
 * NextLine. Absent input is not an error: a parser then just reports whether it has a target.
 */
#include "schema/menulist.h"

#include <optional>

#include "schema/commandoption.h"
#include "schema/systemsections.h"
#include "system/mbcs.h"
#include "system/platform.h"
#include "system/tracelog.h"

using namespace panelfields;

namespace {

const char kLineParser[] = "CMenuListLineListParser::Parse()";

// Why an item is not offered, for support staff reading the trace log.
void LeaveOut(const std::string& panelSection, const std::string& itemKey, const char* reason)
{
    TraceLV4("%s %s/%s left out: %s", kLineParser, panelSection.c_str(), itemKey.c_str(), reason);
}

BOOL HasEntry(CInfWalkInfo& walker, const std::string& section, const std::string& key)
{
    // The lookup moves the walker away from the item's line, from which ReadLine still has fields
    // to read, so the position has to come back.
    CSavedPosition saved(&walker);
    return walker.FindKey(section.c_str(), key.c_str());
}

bool IsInstallPanel(int panelType)
{
    return panelType == kPanelEasyInstall || panelType == kPanelCustomInstall ||
           panelType == kPanelDriverInstall;
}

// The low 28 bits are the control flag and the top four the entry flags: 0x30000005 gives
// ControlFlag 5 and EntryFlags 3.
const unsigned long kControlFlagMask = 0x0FFFFFFF;
const int kEntryFlagsShift = 28;

// Ordinary panels, field 3: "Number,Section,Script", the line's number and
// its second action.
void ReadNumberedAction(CInfWalkInfo& walker, CMenuListLine& line)
{
    std::string numbered = Field(walker, 3);
    StripQuotes(numbered);
    if (numbered.empty())
        return;
    // The text is not empty here, which parts[0] relies on. Section and script are joined again
    // because the reference parser takes them as one text: "4,Tools,Extra" gives line number 4 and
    // the reference "Tools,Extra", while "4,Tools" gives just "Tools".
    std::vector<std::string> parts = SplitCommaList(numbered);
    line.LineNumber = static_cast<int>(ParseSignedNumber(parts[0]));
    std::string reference = parts.size() >= 2 ? parts[1] : std::string();
    if (parts.size() >= 3)
        reference += "," + parts[2];
    line.LineAction = ParseActionReference(walker, reference);
}

// Install panels, fields 3 to 7: size, flags and the check-box group.
void ReadInstallFields(CInfWalkInfo& walker, CMenuListLine& line)
{
    line.Size = static_cast<int>(ParseSignedNumber(Field(walker, 3)));
    // Where unsigned long has 64 bits, the mask drops the upper half, so that EntryFlags cannot
    // exceed 15.
    unsigned long flags = ParseNumber(Field(walker, 4)) & 0xFFFFFFFFul;
    line.ControlFlag = flags & kControlFlagMask;
    line.EntryFlags = flags >> kEntryFlagsShift;
    CCheckboxGroupParser group;
    if (group.Parse(&walker))
        line.CheckboxGroup.reset(group.Release());
}

}  // namespace

BOOL CMenuListParser::Parse(CInfWalkInfo* walker)
{
    if (walker == nullptr)
        return HasTarget();
    CMenuList& list = MakeTarget();
    TryRectField(*walker, 1, list.Frame);
    // The picture name goes through a local, so BackgroundImage changes only when the field is
    // reported as given.
    std::string image;
    if (TryImageField(*walker, 2, image))
        list.BackgroundImage = image;
    TryNumberField(*walker, 3, list.Visible);
    TryNumberField(*walker, 4, list.LineHeight);
    TryNumberField(*walker, 5, list.LineGap);
    return TRUE;
}

BOOL CCheckboxGroupParser::Parse(CInfWalkInfo* walker)
{
    if (walker == nullptr)
        return HasTarget();
    // Field 5 alone decides whether there is a group; actions in fields 6 and 7 are not looked at
    // without it.
    std::string field = Field(*walker, 5);
    StripQuotes(field);
    if (field.empty())
        return HasTarget();
    CCheckboxGroup& group = MakeTarget();
    // Quotes may stand around the whole field or around single pieces, so they are stripped both
    // before and after the split. A missing second piece leaves GroupFlags at 0.
    std::vector<std::string> pieces = SplitCommaList(field);
    for (std::string& piece : pieces)
        StripQuotes(piece);
    group.GroupMask = pieces.size() >= 1 ? ParseNumber(pieces[0]) : 0;
    group.GroupFlags = pieces.size() >= 2 ? ParseNumber(pieces[1]) : 0;
    std::string check = Field(*walker, 6);
    StripQuotes(check);
    if (!check.empty())
        group.CheckAction = ParseActionReference(*walker, check);
    std::string uncheck = Field(*walker, 7);
    StripQuotes(uncheck);
    if (!uncheck.empty())
        group.UncheckAction = ParseActionReference(*walker, uncheck);
    return TRUE;
}

BOOL CExistDir::Exists() const
{
    std::string path = Folder;
    // In a double-byte code page the second byte of a character can equal a backslash; a plain
    // test of the last byte could cut such a character in half. One backslash at most is removed.
    if (mbcs::EndsWithChar(path, '\\'))
        path.erase(path.size() - 1);
    return sys::IsDirectory(path.c_str()) ? TRUE : FALSE;
}

BOOL CExistDirParser::Parse(CInfWalkInfo* walker, const std::string& panelSection,
                            const std::string& itemKey)
{
    if (walker == nullptr || itemKey.empty())
        return HasTarget();
    CSavedPosition saved(walker);
    std::string panelSpecific = CompanionSection(panelSection, "ExistDir");
    // The common section is searched only when the panel's own has no entry for the key. A panel
    // entry with an empty folder therefore hides the common entry and frees the item from the
    // folder condition.
    if (!walker->FindKey(panelSpecific.c_str(), itemKey.c_str()) &&
        !walker->FindKey("ExistDir", itemKey.c_str()))
        return HasTarget();
    std::string folder = StrippedText(*walker, 1);
    if (folder.empty())
        return HasTarget();
    // A completion too long for a path comes back empty: no such folder.
    walker->ResolvePath(folder, 0);
    // The target is made even when the path came back empty, so that the caller tests the folder
    // and does not take the item for one without a condition.
    MakeTarget().Folder = folder;
    return TRUE;
}

BOOL CMenuListLineListParser::Parse(CInfWalkInfo* walker, const std::string& panelSection,
                                    int panelType, BOOL full)
{
    if (walker == nullptr)
        return HasTarget();
    CSavedPosition saved(walker);
    std::string section = CompanionSection(panelSection, "MenuItem");
    // An empty key puts the walker on the section's first entry, which is why the loop reads a
    // line before it calls NextLine.
    if (!walker->FindKey(section.c_str(), ""))
        return HasTarget();
    // Created before any item is judged: TRUE with an empty list means the section exists but
    // offers nothing.
    CMenuListLines& lines = MakeTarget();
    do {
        std::unique_ptr<CMenuListLine> line = ReadLine(*walker, panelSection, panelType, full);
        if (line)
            lines.push_back(std::move(line));
    } while (walker->NextLine());
    return TRUE;
}

// Why an item with that key and flags is not offered, or none when it is.
const char* CMenuListLineListParser::LeaveOutReason(CInfWalkInfo& walker,
                                                    const std::string& panelSection,
                                                    const std::string& itemKey,
                                                    const std::string& mask, int panelType) const
{
    // A mask that cannot be read is 0, which no system passes.
    if (!mask.empty() && !OSMaskAdmits(ParseNumber(mask), walker.GetOSDefinition()))
        return "not for this system";

    // NOAPPSCHECK skips both the action test and the refusal of other panel types; the system mask
    // and the folder still count. The first test that fails gives the reason, so the trace shows
    // one reason per item.
    if (options_ == nullptr || !options_->NoAppsCheck) {
        // On an ordinary panel, an item listed in neither ClickableItem section needs no action
        // and passes this test. Install panels ask for an action on every item.
        bool check;
        if (panelType == kPanelOrdinary)
            check = HasEntry(walker, CompanionSection(panelSection, "ClickableItem"), itemKey) ||
                    HasEntry(walker, "ClickableItem", itemKey);
        else if (IsInstallPanel(panelType))
            check = true;
        else
            return "no items on this panel type";
        CSavedPosition saved(&walker);
        if (check && !walker.MenuItemYieldsAction(panelSection, itemKey, panelType))
            return "no action";
    }

    // Parse gives FALSE when no folder is named, and the target is looked at only after TRUE.
    CExistDirParser existDir;
    if (existDir.Parse(&walker, panelSection, itemKey) && !existDir.Target()->Exists())
        return "folder missing";
    return nullptr;
}

// Returns null for an item that is not offered. The full flag governs only the cells and the
// item's action; the numbered action or the install fields are read either way.
std::unique_ptr<CMenuListLine> CMenuListLineListParser::ReadLine(CInfWalkInfo& walker,
                                                                 const std::string& panelSection,
                                                                 int panelType, BOOL full)
{
    const std::string itemKey = Field(walker, 0);
    // Without a key there is no item to look anything up for.
    if (itemKey.empty()) {
        LeaveOut(panelSection, itemKey, "no item key");
        return nullptr;
    }

    // "OSMask,Checked,Visible,CheckBoxVisible"; a fifth piece is ignored.
    std::string flagText = Field(walker, 1);
    StripQuotes(flagText);
    std::vector<std::string> flags = SplitCommaList(flagText);
    // Padding makes the four indexes below valid for a short field: "1,1" gives a mask and
    // Checked, with the last two pieces empty. An empty mask skips the system test.
    flags.resize(4);
    if (const char* reason = LeaveOutReason(walker, panelSection, itemKey, flags[0], panelType)) {
        LeaveOut(panelSection, itemKey, reason);
        return nullptr;
    }

    std::unique_ptr<CMenuListLine> line(new CMenuListLine(panelType));
    line->ItemKey = itemKey;
    TryNumber(flags[1], line->Checked);
    TryNumber(flags[2], line->Visible);
    TryNumber(flags[3], line->CheckBoxVisible);
    if (panelType != kPanelOrdinary && !IsInstallPanel(panelType))
        return line;  // progress and finish panels: nothing more

    std::string first = Field(walker, 2);
    std::string chainName = first.empty() ? std::string() : CompanionSection(panelSection, first);
    if (panelType == kPanelOrdinary)
        ReadNumberedAction(walker, *line);
    else
        ReadInstallFields(walker, *line);

    if (full) {
        if (!chainName.empty()) {
            // A new parser for each line, because its list of visited sections is not cleared and
            // would shorten the next line's chain.
            CMenuListCellListParser cells(line.get());
            cells.Parse(&walker, panelSection, itemKey, chainName);
        }
        // Reached only for an accepted item on a full read, so a line that is left out or merely
        // probed registers nothing here.
        line->Action = walker.RegisterAction(panelSection, itemKey, std::string());
    }
    return line;
}

namespace {

const int kCellText = 0;
const int kCellClickableText = 1;
const int kCellButton = 2;
const int kCellSizedButton = 3;
// ReadCell does not use this field, so an entry whose kind is unknown still passes the chain on.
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
        // Ownership moves to a pointer of the base type, through which the cell is deleted;
        // CUIInfo therefore needs a virtual destructor.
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
        // Both button kinds end in the same class, and only Type, 2 or 3, tells them apart later.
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
    // ReadCell gives null for an unknown kind; the chain loop then appends nothing and goes on to
    // the link.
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
    while (!Visited(name) && visited_.size() < kMaxCellSections) {
        // Recorded before the lookup, so a section that links to itself ends the chain after one
        // cell.
        visited_.push_back(name);
        if (!walker->FindKey(name.c_str(), itemKey.c_str()))
            break;
        CUIInfoParser cell;
        if (cell.Parse(walker))
            line.Cells.emplace_back(cell.Release());
        // Read from the entry the cell came from; cell parsing must not leave the walker
        // elsewhere.
        std::string link = Field(*walker, kCellLinkField);
        if (link.empty())
            break;
        name = CompanionSection(panelSection, link);
    }
    return TRUE;
}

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
    std::string section = CompanionSection(diagnosticPanel, "CheckItem");
    if (!walker.FindKey(section.c_str(), ""))
        return HasTarget();
    CCheckItemList& list = MakeTarget();
    do {
        std::string filter = StrippedField(walker, 1);
        std::optional<unsigned long> mask;
        // An absent mask stays an empty optional, which keeps it distinct from a given mask of 0.
        if (!filter.empty())
            mask = ParseNumber(filter);
        // In a do-while loop, continue jumps to the condition, so NextLine still runs and a
        // skipped entry cannot stall the loop.
        if (!OSMaskAdmits(mask, walker.GetOSDefinition()))
            continue;
        CCheckItem item;
        item.Name = StrippedField(walker, 0);
        item.Group = static_cast<int>(ParseSignedNumber(StrippedField(walker, 2)));
        item.DiagAction = ParseActionReference(walker, StrippedField(walker, 3));
        item.FailAction = ParseActionReference(walker, StrippedField(walker, 4));
        item.ResultText = StrippedField(walker, 5);
        // Unlike cell texts, result texts have their written line breaks decoded here.
        ParseText(walker, item.ResultText, kTextStripQuotes | kTextDecodeLineBreaks);
        list.push_back(item);
    } while (walker.NextLine());
    return TRUE;
}
