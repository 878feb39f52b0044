// COptionsParser: the option words of a panel, from the key "options" of
// its section. Field 1 names an OptionSpec entry, whose value is then the
// option text, or, when no OptionSpec entry has that name, is the option
// text itself. The record is built over a base record (the command line's,
// or the panel before an installation panel) as BuildPanelOptions does:
// a copy of the base with the panel's text on top, the panel's text alone
// when it has X, and no record when the base has X (the base then applies).
// Without the key the text is empty, so the record equals the base.
#pragma once

#include <string>

#include "schema/commandoption.h"
#include "schema/parser.h"

class CInfWalkInfo;

class COptionsParser : public CKeyParser<CCommandOptionInfo> {
public:
    using CKeyParser::CKeyParser;
    // base may be null (an empty record). TRUE when a record was made (into
    // the caller's target when one was given).
    BOOL Parse(CInfWalkInfo* walker, const std::string& panelSection, const CCommandOptionInfo* base);
    // Whether the section had an options key.
    BOOL KeyGiven() const { return keyGiven_; }

private:
    BOOL keyGiven_ = FALSE;
};
