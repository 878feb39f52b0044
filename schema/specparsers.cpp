#include "schema/specparsers.h"

#include <optional>

#include "schema/defaultspecs.h"
#include "schema/scriptvalues.h"
#include "schema/valueforms.h"
#include "script/infwalkinfo.h"
#include "system/systemsettings.h"

namespace {

// Moves the walker to the entry name of section; FALSE when there is none.
bool FindEntry(CInfWalkInfo& walker, const char* section, const std::string& name)
{
    return !name.empty() && walker.FindKey(section, name.c_str()) != FALSE;
}

// Field index of the current line; empty when not given.
std::string Field(CInfWalkInfo& walker, int index)
{
    std::string field;
    walker.GetField(index, field);
    return field;
}

std::optional<int> OptionalNumber(const std::string& field)
{
    if (field.empty())
        return std::nullopt;
    return static_cast<int>(ParseSignedNumber(field));
}

std::optional<CScriptColor> OptionalColor(const std::string& field)
{
    if (field.empty())
        return std::nullopt;
    return ParseColor(field);
}

// A FontSpec reference; a script file without a default of its own (a
// companion) still gives the default font when no file defines the name.
CFontSpec* FontOrDefault(CInfWalkInfo& walker, const std::string& field)
{
    CFontSpec* font = ParseFontSpecReference(walker, field);
    return font != nullptr ? font : DefaultFontSpec();
}

}  // namespace

BOOL CFontSpecParser::Parse(CInfWalkInfo& walker, const std::string& name)
{
    CSavedPosition saved(&walker);
    if (!FindEntry(walker, "FontSpec", name))
        return HasTarget();
    CFontSpecFields fields;
    // The faces are split first and each piece substituted on its own.
    for (std::string face : SplitCommaList(Field(walker, 1))) {
        ParseText(walker, face, 0);
        fields.Faces.push_back(face);
    }
    fields.Size = OptionalNumber(Field(walker, 2));
    fields.Style = OptionalNumber(Field(walker, 3));
    fields.TextColor = OptionalColor(Field(walker, 4));
    fields.HoverColor = OptionalColor(Field(walker, 5));
    fields.DisabledColor = OptionalColor(Field(walker, 6));
    MakeTarget() = MakeFontSpec(*DefaultFontSpec(), fields, CurrentSpecSystemColors(),
                                sys::InstalledFontFamilies());
    return TRUE;
}

BOOL CButtonSpecParser::Parse(CInfWalkInfo& walker, const std::string& name)
{
    CSavedPosition saved(&walker);
    if (!FindEntry(walker, "ButtonSpec", name))
        return HasTarget();
    CButtonSpecFields fields;
    std::string font = Field(walker, 1);
    fields.FaceColor = OptionalColor(Field(walker, 2));
    fields.HoverFaceColor = OptionalColor(Field(walker, 3));
    fields.FrameColor = OptionalColor(Field(walker, 4));
    // Looked up last: the lookup may read another section.
    fields.Font = FontOrDefault(walker, font);
    MakeTarget() = MakeButtonSpec(fields, CurrentSpecSystemColors());
    return TRUE;
}

BOOL CScrollBoxAreaSpecParser::Parse(CInfWalkInfo& walker, const std::string& name)
{
    CSavedPosition saved(&walker);
    if (!FindEntry(walker, "ScrollBoxAreaSpec", name))
        return HasTarget();
    CScrollBoxAreaSpecFields fields;
    std::string font = Field(walker, 1);
    fields.BackColor = OptionalColor(Field(walker, 2));
    fields.Font = FontOrDefault(walker, font);
    MakeTarget() = MakeScrollBoxAreaSpec(fields, CurrentSpecSystemColors());
    return TRUE;
}

BOOL CDialogSpecParser::Parse(CInfWalkInfo& walker, const std::string& name)
{
    CSavedPosition saved(&walker);
    if (!FindEntry(walker, "DialogSpec", name))
        return HasTarget();
    std::string stripe = Field(walker, 1);
    std::string band = Field(walker, 2);
    StripQuotes(stripe);
    StripQuotes(band);
    CDialogSpec& spec = MakeTarget();
    spec.StripeColor = OptionalColor(stripe);
    spec.BandColor = OptionalColor(band);
    return TRUE;
}
