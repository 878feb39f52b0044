// CStatusWindowSoftwareParser: how one software appears in the install
// status window, from its entry in the section "StatusWindowSoftware":
// 1 to 3 texts (substituted; every "%1" of the third becomes the first),
// 4 to 7 FontSpec references. No entry, no description.
#pragma once

#include <string>

#include "schema/parser.h"
#include "schema/uiinfo.h"

class CInfWalkInfo;

class CStatusWindowSoftwareParser : public CSectionParser<CStatusWindowSoftware> {
public:
    using CSectionParser::CSectionParser;
    BOOL Parse(CInfWalkInfo* walker, const std::string& itemKey);
};
