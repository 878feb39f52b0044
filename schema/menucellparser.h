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
#pragma once

#include <string>
#include <vector>

#include "schema/parser.h"
#include "schema/uiinfo.h"

class CInfWalkInfo;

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
