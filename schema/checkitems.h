// The check list of a diagnostic panel D: the entries of [D.CheckItem],
// Name=osmask,group,check,onfail,result text, in order. An entry whose OS
// mask the file's OS definition number does not meet is left out.
#pragma once

#include <string>
#include <vector>

#include "schema/parser.h"
#include "system/types.h"

class CInfWalkInfo;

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
