// CSoftwareOrderParser: the install order of one software. The first
// section that exists of "<panel>.InstallableSoftware" and
// "InstallableSoftware" is read from its first entry; the 1-based position
// of the first entry whose key equals the item key (without regard to
// case) becomes Order. FALSE when no entry has the key.
#pragma once

#include "schema/installresult.h"
#include "schema/parser.h"

class CInfWalkInfo;

class CSoftwareOrderParser : public CKeyParser<CInstallResult> {
public:
    // target: a result whose PanelSection and ItemKey are set.
    using CKeyParser::CKeyParser;
    BOOL Parse(CInfWalkInfo* walker);
};
