// The [os.definition] section of a script file: its entries
// Number=machine,platform,min,max,archmask are tried in order against a
// machine (the running system, or the one that PLATFORM:, MACHINE: and
// OS: describe), and the key of the first that matches is the file's OS
// definition number; no match, or no section, gives 0.
#pragma once

#include "schema/osdefinition.h"
#include "schema/parser.h"

class CInfWalkInfo;

// One entry, on the walker's current line.
class COSDefineParser : public CKeyParser<COSDefine> {
public:
    explicit COSDefineParser(COSDefine* target = nullptr) : CKeyParser<COSDefine>(target) {}
    BOOL Parse(CInfWalkInfo& walker);
};

class COSDefineSectionParser : public CSectionParser<unsigned long> {
public:
    COSDefineSectionParser(unsigned long* target, const COSMachine& machine)
        : CSectionParser<unsigned long>(target), machine_(machine)
    {
    }
    // The number goes to the target (created when none was passed).
    BOOL Parse(CInfWalkInfo& walker);

private:
    COSMachine machine_;
};
