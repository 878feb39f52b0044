// Parsers of the text elements of a panel, each reading the walker's
// current line: TitleString, Message and DiskSpace (CTextInfoParser), the
// TEXTAREA keys (CTextAreaInfoParser, CTextAreaInfoListParser) and
// ScrollBoxArea (CScrollBoxAreaInfoParser). Without a target each creates
// one; Parse is TRUE when a target exists afterwards.
#pragma once

#include "schema/parser.h"
#include "schema/uiinfo.h"

class CInfWalkInfo;

// 1 text (substituted, line breaks decoded), 2 FontSpec (none named: the
// default font), 3 position when given.
class CTextInfoParser : public CKeyParser<CTextInfo> {
public:
    using CKeyParser::CKeyParser;
    BOOL Parse(CInfWalkInfo* walker);
};

// 1 text (substituted, line breaks decoded), 2 FontSpec, 3 rectangle,
// 4 "RIGHT" or "CENTER" (else left), 5 "FREE".
class CTextAreaInfoParser : public CKeyParser<CTextAreaInfo> {
public:
    using CKeyParser::CKeyParser;
    BOOL Parse(CInfWalkInfo* walker);
};

// Appends one text area of the current line to the list.
class CTextAreaInfoListParser : public CKeyParser<CTextAreaInfoList> {
public:
    using CKeyParser::CKeyParser;
    BOOL Parse(CInfWalkInfo* walker);
};

// 1 text (substituted, line breaks decoded), 2 ScrollBoxAreaSpec,
// 3 rectangle.
class CScrollBoxAreaInfoParser : public CKeyParser<CScrollBoxAreaInfo> {
public:
    using CKeyParser::CKeyParser;
    BOOL Parse(CInfWalkInfo* walker);
};
