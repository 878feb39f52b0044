// Field readers shared by the panel parsers: one field of the walker's
// current line in the forms the panel keys use. An empty field is not
// given: the Try readers then leave the caller's value (its default) alone.
// A field that is given is read by the value grammar, so a malformed one
// reads as far as it goes (a number without digits is 0, a point or
// rectangle with the wrong number of parts all zero).
#pragma once

#include <string>

#include "schema/scriptvalues.h"
#include "schema/valueforms.h"
#include "script/infwalkinfo.h"

namespace panelfields {

// Field index of the current line; empty when not given.
inline std::string Field(CInfWalkInfo& walker, int index)
{
    std::string field;
    walker.GetField(index, field);
    return field;
}

// Field index substituted, then with quotes stripped (the panel fields
// that strip quotes do it after substitution; the field reader has
// already removed the quotes written in the script).
inline std::string StrippedText(CInfWalkInfo& walker, int index, unsigned options = 0)
{
    std::string field = Field(walker, index);
    ParseText(walker, field, options | kTextStripQuotes);
    return field;
}

// A picture field: quotes stripped, substituted, completed with the image
// folder. FALSE, leaving path alone, when the field is empty.
inline BOOL TryImageField(CInfWalkInfo& walker, int index, std::string& path)
{
    std::string field = Field(walker, index);
    StripQuotes(field);
    if (field.empty())
        return FALSE;
    ParseImageFile(walker, field);
    path = field;
    return TRUE;
}

// A signed number into an int (or an optional int).
template <class Int>
BOOL TryNumber(const std::string& text, Int& value)
{
    if (text.empty())
        return FALSE;
    value = static_cast<int>(ParseSignedNumber(text));
    return TRUE;
}

template <class Int>
BOOL TryNumberField(CInfWalkInfo& walker, int index, Int& value)
{
    return TryNumber(Field(walker, index), value);
}

template <class Optional>
BOOL TryPointField(CInfWalkInfo& walker, int index, Optional& value)
{
    std::string field = Field(walker, index);
    if (field.empty())
        return FALSE;
    value = ParsePoint(field);
    return TRUE;
}

template <class Optional>
BOOL TryRectField(CInfWalkInfo& walker, int index, Optional& value)
{
    std::string field = Field(walker, index);
    if (field.empty())
        return FALSE;
    value = ParseRect(field);
    return TRUE;
}

}  // namespace panelfields
