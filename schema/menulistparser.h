// The menu list of a panel: its frame (the MenuList key) and its lines (the
// entries of the section "<panel>.MenuItem"), with the rules that decide
// which items a panel offers.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "schema/parser.h"
#include "schema/uiinfo.h"

class CInfWalkInfo;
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
// system, when it yields no action (unless NOAPPSCHECK is in the options
// given), or when the folder it needs is missing. With full FALSE only what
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
                               const std::string& itemKey, const std::string& mask, int panelType) const;

    const CCommandOptionInfo* options_;
};
