// The parsers of the named styles: one entry of [FontSpec], [ButtonSpec],
// [ScrollBoxAreaSpec] or [DialogSpec], looked up by its key. Each Parse
// creates the record when the section has an entry of that name (no entry,
// no record); a script's spec maps call them on the first use of a name. The
// field rules are those of specrules.h.
#pragma once

#include <string>

#include "schema/parser.h"
#include "schema/specs.h"

class CInfWalkInfo;

// Name=faces,size,style,colour,colour,colour
class CFontSpecParser : public CKeyParser<CFontSpec> {
public:
    explicit CFontSpecParser(CFontSpec* target = nullptr) : CKeyParser<CFontSpec>(target) {}
    BOOL Parse(CInfWalkInfo& walker, const std::string& name);
};

// Name=FontSpec,colour,colour,colour
class CButtonSpecParser : public CKeyParser<CButtonSpec> {
public:
    explicit CButtonSpecParser(CButtonSpec* target = nullptr) : CKeyParser<CButtonSpec>(target) {}
    BOOL Parse(CInfWalkInfo& walker, const std::string& name);
};

// Name=FontSpec,colour
class CScrollBoxAreaSpecParser : public CKeyParser<CScrollBoxAreaSpec> {
public:
    explicit CScrollBoxAreaSpecParser(CScrollBoxAreaSpec* target = nullptr)
        : CKeyParser<CScrollBoxAreaSpec>(target)
    {
    }
    BOOL Parse(CInfWalkInfo& walker, const std::string& name);
};

// Name=colour,colour
class CDialogSpecParser : public CKeyParser<CDialogSpec> {
public:
    explicit CDialogSpecParser(CDialogSpec* target = nullptr) : CKeyParser<CDialogSpec>(target) {}
    BOOL Parse(CInfWalkInfo& walker, const std::string& name);
};
