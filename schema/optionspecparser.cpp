/*
 * Finds one named argument string and rewrites it in fixed steps, putting the walker back on
 * return.
 */
#include "schema/optionspecparser.h"

#include "schema/commandoption.h"
#include "schema/optionspecrules.h"
#include "script/infwalkinfo.h"
#include "script/valuesubstitution.h"

BOOL COptionSpecParser::Parse(CInfWalkInfo& walker, const std::string& name)
{
    std::string& value = MakeTarget();
    value.clear();
    CSavedPosition saved(&walker);
    BOOL found = FALSE;
    if (options_ != nullptr && options_->OptionSpecEx && !options_->OptionSpecEx->empty())
        found = walker.FindKey(ExtendedOptionSpecSection(*options_->OptionSpecEx).c_str(),
                               name.c_str());
    // An empty name is barred here, so that only the extended section answers it with its first
    // entry.
    if (!found && !name.empty())
        found = walker.FindKey("OptionSpec", name.c_str());
    if (!found)
        return FALSE;
    walker.GetField(1, value);
    walker.SubstituteStrings(value);
    // Quotes that SubstituteValues brings in stay single, while window markers it brings in still
    // get the handle.
    SingleQuotesToDouble(value);
    SubstituteValues(value);
    InsertWindowHandle(value, mainWindow_);
    return TRUE;
}
