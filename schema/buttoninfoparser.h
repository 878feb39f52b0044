// CButtonInfoParser: a button of a panel (Button1 to Button5) or of a
// message dialog, from the walker's current line: 1 caption (substituted),
// 2 ButtonSpec, 3 action reference, 4 position, 5 picture file, 6 element
// type (2, or 3 for a button that keeps its own size), 7 key code ("RETURN",
// "ESC"). Fields not given keep their defaults.
#pragma once

#include "schema/parser.h"
#include "schema/uiinfo.h"

class CInfWalkInfo;

class CButtonInfoParser : public CKeyParser<CButtonInfo> {
public:
    using CKeyParser::CKeyParser;
    BOOL Parse(CInfWalkInfo* walker);
};
