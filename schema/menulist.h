// The item lists of a panel: its menu list (the MenuList key, the lines of
// "<panel>.MenuItem" and the cells of each line, with the rules that
// decide which items a panel offers) and the check list of a diagnostic
// panel ("<panel>.CheckItem").
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "schema/parser.h"
#include "schema/uiinfo.h"
#include "system/types.h"

struct CCommandOptionInfo;

// MenuList from the walker's current line into an existing list: 1 frame
// rectangle, 2 background picture, 3 visible, 4 line height, 5 line gap.
// Only the fields given change, so a second MenuList key overwrites what
// it gives and keeps the rest.
class CMenuListParser : public CKeyParser<CMenuList> {
public:
    using CKeyParser::CKeyParser;
    BOOL Parse(CInfWalkInfo* walker);
};

// The check box group of an install line, from fields 5 to 7 of the
// walker's current line: "GroupMask,GroupFlags", then the check and
// uncheck action references. Created only when field 5 is given.
class CCheckboxGroupParser : public CKeyParser<CCheckboxGroup> {
public:
    using CKeyParser::CKeyParser;
    BOOL Parse(CInfWalkInfo* walker);
};

// The folder an item needs: field 1 of the item's entry in
// "<panel>.ExistDir", else in "ExistDir" (substituted, completed from the
// setup base). Created only when an entry names a folder.
struct CExistDir {
    std::string Folder;
    // TRUE when the folder (any trailing backslash removed) is a directory.
    BOOL Exists() const;
};

class CExistDirParser : public CKeyParser<CExistDir> {
public:
    using CKeyParser::CKeyParser;
    BOOL Parse(CInfWalkInfo* walker, const std::string& panelSection, const std::string& itemKey);
};

typedef std::vector<std::unique_ptr<CMenuListLine>> CMenuListLines;

// Appends the lines of the section "<panel>.MenuItem" that the panel
// offers. An item is left out when its system mask excludes the current
// system, when it yields no action (the host's check, unless NOAPPSCHECK
// is in the options given), or when the folder it needs is missing. With full FALSE only what
// decides that is read, and the lines get neither cells nor their item
// action (the panel stack uses this to learn whether any item is left).
// Without a target the list is created only when the MenuItem section has
// entries, so FALSE then means the panel has no such section.
class CMenuListLineListParser : public CKeyParser<CMenuListLines> {
public:
    // options: the options in effect while the panel is read; may be null.
    explicit CMenuListLineListParser(CMenuListLines* target = nullptr,
                                     const CCommandOptionInfo* options = nullptr)
        : CKeyParser(target), options_(options)
    {
    }
    BOOL Parse(CInfWalkInfo* walker, const std::string& panelSection, int panelType, BOOL full);

private:
    std::unique_ptr<CMenuListLine> ReadLine(CInfWalkInfo& walker, const std::string& panelSection,
                                            int panelType, BOOL full);
    const char* LeaveOutReason(CInfWalkInfo& walker, const std::string& panelSection,
                               const std::string& itemKey, const std::string& mask,
                               int panelType) const;

    const CCommandOptionInfo* options_;
};

// The cells of a menu line. A line names its first cell section; each cell
// entry (keyed by the item key) may name the next one in its field 6, so a
// line's cells form a chain of sections "<panel>.<name>".
//
// A cell entry, by field 1:
//   0     text:           2 text (substituted), 3 FontSpec, 4 width
//   1     clickable text: as 0, and 5 action reference, 8 key code
//   2, 3  button:         2 caption (substituted), 3 ButtonSpec, 4 width,
//                         5 action reference, 7 picture file, 8 key code
//   other no cell
// An empty width field still sets the width, to 0. Cell texts keep their
// backslash-n as written.

// One cell from the walker's current line; it creates the cell of the kind
// field 1 names (none for an unknown kind).
class CUIInfoParser : public CKeyParser<CUIInfo> {
public:
    using CKeyParser::CKeyParser;
    BOOL Parse(CInfWalkInfo* walker);
};

const size_t kMaxCellSections = 10;

// Appends the cells of one line's chain to the line, starting with the
// section chainName. A chain that comes back to a section it visited ends
// there; one longer than 10 sections ends after the tenth.
class CMenuListCellListParser : public CKeyParser<CMenuListLine> {
public:
    using CKeyParser::CKeyParser;
    BOOL Parse(CInfWalkInfo* walker, const std::string& panelSection, const std::string& itemKey,
               const std::string& chainName);

private:
    BOOL Visited(const std::string& name) const;

    std::vector<std::string> visited_;
};

// The check list of a diagnostic panel D: the entries of [D.CheckItem],
// Name=osmask,group,check,onfail,result text, in order. An entry whose OS
// mask the file's OS definition number does not meet is left out.

class CCheckItem {
public:
    std::string Name;
    int Group = 0;            // consecutive items of one non-zero group run together
    ActionID DiagAction = 0;  // the check, normally a DIAG_ action
    ActionID FailAction = 0;  // run when the check fails
    std::string ResultText;   // added to %DIAG_RESULT% when the check fails
};

typedef std::vector<CCheckItem> CCheckItemList;

class CCheckItemListParser : public CSectionParser<CCheckItemList> {
public:
    explicit CCheckItemListParser(CCheckItemList* target = nullptr)
        : CSectionParser<CCheckItemList>(target)
    {
    }
    // Appends the admitted entries of the section diagnosticPanel.CheckItem;
    // the list is created only when that section has entries.
    BOOL Parse(CInfWalkInfo& walker, const std::string& diagnosticPanel);
};
