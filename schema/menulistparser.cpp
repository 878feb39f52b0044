/*
 * Reads a panel's MenuList key and the lines of its MenuItem section, deciding for each item
 * whether the panel offers it. CMenuListLineListParser steps through the section, ReadLine asks
 * LeaveOutReason for a verdict, and an accepted line is then filled in according to the panel
 * type. Cells come from CMenuListCellListParser and the verdict on an item's action from
 * MenuItemYieldsAction. The helpers look up other sections with the same walker, so they must put
 * its position back before the next field or line is read.
 */
#include "schema/menulistparser.h"

#include "schema/commandoption.h"
#include "schema/menucellparser.h"
#include "schema/menuitemcheck.h"
#include "schema/panelfields.h"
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
    // Callers are in the middle of an item's line; without the saved position their next field
    // would come from the entry found here.
    CSavedPosition saved(&walker);
    return walker.FindKey(section.c_str(), key.c_str());
}

// The current system passes a line's mask when it has every bit of the
// system's OS definition number; a system without a number passes none.
bool SystemPasses(unsigned long osDefinition, unsigned long mask)
{
    // With definition 6, mask 7 passes because 6 & 7 is 6, while mask 4 fails because 6 & 4 is 4.
    // Mask 0 fails for any definition.
    return osDefinition != 0 && (osDefinition & mask) == osDefinition;
}

bool IsInstallPanel(int panelType)
{
    return panelType == kPanelEasyInstall || panelType == kPanelCustomInstall ||
           panelType == kPanelDriverInstall;
}

// Splits one 32-bit number into 28 low bits and 4 high bits: 0x20000001 becomes ControlFlag 1 and
// EntryFlags 2.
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
    std::vector<std::string> parts = SplitCommaList(numbered);
    line.LineNumber = static_cast<int>(ParseSignedNumber(parts[0]));
    // The reference is put together again from pieces two and three, so "7,Setup,Other" yields
    // "Setup,Other"; further pieces are dropped.
    std::string reference = parts.size() >= 2 ? parts[1] : std::string();
    if (parts.size() >= 3)
        reference += "," + parts[2];
    line.LineAction = ParseActionReference(walker, reference);
}

// Install panels, fields 3 to 7: size, flags and the check-box group.
void ReadInstallFields(CInfWalkInfo& walker, CMenuListLine& line)
{
    line.Size = static_cast<int>(ParseSignedNumber(Field(walker, 3)));
    // Limits the value to 32 bits where unsigned long is wider; otherwise higher bits would end up
    // in EntryFlags.
    unsigned long flags = ParseNumber(Field(walker, 4)) & 0xFFFFFFFFul;
    line.ControlFlag = flags & kControlFlagMask;
    line.EntryFlags = flags >> kEntryFlagsShift;
    CCheckboxGroupParser group;
    // The group belongs to the line from here on. When field 5 is empty, the line's CheckboxGroup
    // is left alone.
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
    std::string field = Field(*walker, 5);
    StripQuotes(field);
    if (field.empty())
        return HasTarget();
    CCheckboxGroup& group = MakeTarget();
    std::vector<std::string> pieces = SplitCommaList(field);
    for (std::string& piece : pieces)
        StripQuotes(piece);
    group.GroupMask = pieces.size() >= 1 ? ParseNumber(pieces[0]) : 0;
    group.GroupFlags = pieces.size() >= 2 ? ParseNumber(pieces[1]) : 0;
    // An empty action field leaves the group's action as it was constructed.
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
    // The test goes by characters, since in a double-byte code page a trail byte may have the
    // value of a backslash.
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
    std::string panelSpecific = panelSection + ".ExistDir";
    // The panel's own entry wins, even when its folder is empty; the common section serves only
    // keys the panel does not list.
    if (!walker->FindKey(panelSpecific.c_str(), itemKey.c_str()) &&
        !walker->FindKey("ExistDir", itemKey.c_str()))
        return HasTarget();
    std::string folder = StrippedText(*walker, 1);
    if (folder.empty())
        return HasTarget();
    // A completion too long for a path comes back empty: no such folder.
    walker->ResolvePath(folder, 0);
    MakeTarget().Folder = folder;
    return TRUE;
}

BOOL CMenuListLineListParser::Parse(CInfWalkInfo* walker, const std::string& panelSection,
                                    int panelType, BOOL full)
{
    if (walker == nullptr)
        return HasTarget();
    CSavedPosition saved(walker);
    std::string section = panelSection + ".MenuItem";
    // Finding the empty key stops at the first entry, so the loop body runs once before NextLine.
    if (!walker->FindKey(section.c_str(), ""))
        return HasTarget();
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
    if (!mask.empty() && !SystemPasses(walker.GetOSDefinition(), ParseNumber(mask)))
        return "not for this system";

    // Under NOAPPSCHECK neither the action nor the panel type can exclude an item, but a missing
    // folder still does.
    if (options_ == nullptr || !options_->NoAppsCheck) {
        // An ordinary panel asks for an action only if the item is listed as clickable, for the
        // panel or in common; other items may be plain text.
        bool check;
        if (panelType == kPanelOrdinary)
            check = HasEntry(walker, panelSection + ".ClickableItem", itemKey) ||
                    HasEntry(walker, "ClickableItem", itemKey);
        else if (IsInstallPanel(panelType))
            check = true;
        else
            return "no items on this panel type";
        // Building the action for the check may move the walker, and ReadLine reads on from the
        // item's line afterwards.
        CSavedPosition saved(&walker);
        if (check && !MenuItemYieldsAction(walker, panelSection, itemKey, panelType))
            return "no action";
    }

    CExistDirParser existDir;
    if (existDir.Parse(&walker, panelSection, itemKey) && !existDir.Target()->Exists())
        return "folder missing";
    return nullptr;
}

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
    // A short or empty field is filled up with empty pieces, so flags[0] to flags[3] can be read
    // without a size test.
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
    std::string chainName = first.empty() ? std::string() : panelSection + "." + first;
    if (panelType == kPanelOrdinary)
        ReadNumberedAction(walker, *line);
    else
        ReadInstallFields(walker, *line);

    if (full) {
        if (!chainName.empty()) {
            // Made anew for each line, as the parser remembers visited sections for its whole
            // life.
            CMenuListCellListParser cells(line.get());
            cells.Parse(&walker, panelSection, itemKey, chainName);
        }
        // Comes after the verdict and only on a full read, so probing a panel does not register
        // its items' actions here.
        line->Action = walker.RegisterAction(panelSection, itemKey, std::string());
    }
    return line;
}
