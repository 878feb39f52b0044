/*
 * Resolves a style name from a script file into an owned record, and supplies the system defaults
 * used when nothing better is found. A spec map's CreateSpec goes through ParseSpec, which runs
 * the matching parser; the parser finds the entry and reads its fields into optionals. For fonts,
 * buttons and scroll boxes a Make function then fills the gaps, while dialog colours may stay
 * unset. Button and scroll-box entries also resolve a font reference, ending at the default font
 * if need be. The defaults share one DefaultSpecs object, built on first use.
 */
#include "schema/specs.h"

#include "script/infwalkinfo.h"
#include "system/systemsettings.h"

using panelfields::Field;

CScriptColor ColorFromRgb(unsigned long rgb)
{
    CScriptColor color;
    color.Red = static_cast<unsigned short>(rgb & 0xFF);
    color.Green = static_cast<unsigned short>((rgb >> 8) & 0xFF);
    // The masks drop anything above the third byte: 0x00C08040 yields Red 0x40, Green 0x80 and
    // Blue 0xC0.
    color.Blue = static_cast<unsigned short>((rgb >> 16) & 0xFF);
    return color;
}

CSpecSystemColors SpecSystemColorsFrom(unsigned long windowText, unsigned long btnFace,
                                       unsigned long window, unsigned long grayText)
{
    CSpecSystemColors colors;
    colors.WindowText = ColorFromRgb(windowText);
    colors.BtnFace = ColorFromRgb(btnFace);
    colors.Window = ColorFromRgb(window);
    colors.GrayText = ColorFromRgb(grayText);
    return colors;
}

int PointSizeFromHeight(long height)
{
    // MulDiv(height, 72, 96): a 64-bit product, halves rounded away from zero.
    long long product = static_cast<long long>(height) * 72;
    // Half of 96 is added away from zero before the truncating division. A height of -10 is
    // exactly -7.5 points: -720 - 48 = -768, divided by 96 is -8, and the final negation returns
    // 8.
    long long rounded = product >= 0 ? (product + 48) / 96 : (product - 48) / 96;
    return static_cast<int>(-rounded);
}

int FontStyleFrom(long weight, bool italic, bool strikeOut)
{
    int style = 0;
    if (weight >= 700)
        style |= kFontStyleBold;
    if (italic)
        style |= kFontStyleItalic;
    if (strikeOut)
        style |= kFontStyleStrikeOut;
    // The bits combine freely: weight 700 with italic gives 1 | 2 = 3, and weight 699 alone gives
    // 0.
    return style;
}

static unsigned short Raised(unsigned short component)
{
    // The cap holds the result at 255 or below: 205 reaches 255 by addition, and 206 would become
    // 256 without it.
    return component > 205 ? 255 : static_cast<unsigned short>(component + 50);
}

CScriptColor RaisedFaceColor(const CScriptColor& face)
{
    CScriptColor raised;
    raised.Red = Raised(face.Red);
    raised.Green = Raised(face.Green);
    raised.Blue = Raised(face.Blue);
    return raised;
}

CFontSpec MakeDefaultFontSpec(const sys::GuiFontMetrics& guiFont, const CSpecSystemColors& colors)
{
    CFontSpec spec;
    spec.Face = guiFont.Face;
    spec.Size = PointSizeFromHeight(guiFont.Height);
    spec.Style = FontStyleFrom(guiFont.Weight, guiFont.Italic, guiFont.StrikeOut);
    spec.TextColor = colors.WindowText;
    spec.HoverColor = colors.WindowText;
    // Black, not grey text: a FontSpec entry without a disabled colour gets
    // the grey-text colour instead.
    spec.DisabledColor = CScriptColor();
    return spec;
}

CButtonSpec MakeDefaultButtonSpec(CFontSpec* font, const CSpecSystemColors& colors)
{
    CButtonSpec spec;
    // Only the pointer is stored, so the font must outlive every copy of this spec.
    spec.Font = font;
    spec.FaceColor = colors.BtnFace;
    spec.HoverFaceColor = RaisedFaceColor(colors.BtnFace);
    return spec;
}

CScrollBoxAreaSpec MakeDefaultScrollBoxAreaSpec(CFontSpec* font, const CSpecSystemColors& colors)
{
    CScrollBoxAreaSpec spec;
    spec.Font = font;
    spec.BackColor = colors.Window;
    return spec;
}

bool ChooseInstalledFace(const std::vector<std::string>& faces,
                         const std::vector<std::string>& installedFamilies, std::string& face)
{
    for (const std::string& candidate : faces) {
        // An empty piece cannot name a family, so the next candidate is tried instead.
        if (candidate.empty())
            continue;
        for (const std::string& family : installedFamilies) {
            if (IsKeyword(candidate, family.c_str())) {
                face = candidate;
                return true;
            }
        }
    }
    return false;
}

CFontSpec MakeFontSpec(const CFontSpec& defaults, const CFontSpecFields& fields,
                       const CSpecSystemColors& colors,
                       const std::vector<std::string>& installedFamilies)
{
    CFontSpec spec = defaults;
    std::string face;
    if (ChooseInstalledFace(fields.Faces, installedFamilies, face))
        spec.Face = face;
    // Tests whether the optional is set, not its value, so a given 0 replaces the default; the
    // same goes for Style.
    if (fields.Size)
        spec.Size = *fields.Size;
    if (fields.Style)
        spec.Style = *fields.Style;
    spec.TextColor = fields.TextColor.value_or(colors.WindowText);
    // Needs TextColor to be final: an entry with only a text colour hovers in that colour, not in
    // window text.
    spec.HoverColor = fields.HoverColor.value_or(spec.TextColor);
    spec.DisabledColor = fields.DisabledColor.value_or(colors.GrayText);
    return spec;
}

CButtonSpec MakeButtonSpec(const CButtonSpecFields& fields, const CSpecSystemColors& colors)
{
    CButtonSpec spec;
    spec.Font = fields.Font;
    spec.FaceColor = fields.FaceColor.value_or(colors.BtnFace);
    spec.HoverFaceColor = fields.HoverFaceColor.value_or(spec.FaceColor);
    spec.FrameColor = fields.FrameColor;
    return spec;
}

CScrollBoxAreaSpec MakeScrollBoxAreaSpec(const CScrollBoxAreaSpecFields& fields,
                                         const CSpecSystemColors& colors)
{
    CScrollBoxAreaSpec spec;
    spec.Font = fields.Font;
    spec.BackColor = fields.BackColor.value_or(colors.Window);
    return spec;
}

// Asks for all four colours on each call and caches nothing here, unlike the default specs, which
// keep the colours they were built with.
CSpecSystemColors CurrentSpecSystemColors()
{
    return SpecSystemColorsFrom(
        sys::SystemColor(sys::kSysColorWindowText), sys::SystemColor(sys::kSysColorBtnFace),
        sys::SystemColor(sys::kSysColorWindow), sys::SystemColor(sys::kSysColorGrayText));
}

namespace {

// Holds the three defaults together because button and scrollBoxArea point at the font member of
// the same object. Copying is deleted since a copy's pointers would still lead to the original's
// font.
struct DefaultSpecs {
    CFontSpec font;
    CButtonSpec button;
    CScrollBoxAreaSpec scrollBoxArea;

    DefaultSpecs()
    {
        // One set of colours serves all three specs, so they agree with each other.
        CSpecSystemColors colors = CurrentSpecSystemColors();
        font = MakeDefaultFontSpec(sys::DefaultGuiFont(), colors);
        button = MakeDefaultButtonSpec(&font, colors);
        scrollBoxArea = MakeDefaultScrollBoxAreaSpec(&font, colors);
    }
    DefaultSpecs(const DefaultSpecs&) = delete;
    DefaultSpecs& operator=(const DefaultSpecs&) = delete;
};

DefaultSpecs& Defaults()
{
    // A function-local static is constructed once, on the first call, even when threads race to
    // it. Its address never changes, so the pointers handed out by the Default functions stay
    // valid until static destruction.
    static DefaultSpecs defaults;
    return defaults;
}

}  // namespace

CFontSpec* DefaultFontSpec() { return &Defaults().font; }
CButtonSpec* DefaultButtonSpec() { return &Defaults().button; }
CScrollBoxAreaSpec* DefaultScrollBoxAreaSpec() { return &Defaults().scrollBoxArea; }

namespace {

// Moves the walker to the entry name of section; FALSE when there is none.
bool FindEntry(CInfWalkInfo& walker, const char* section, const std::string& name)
{
    // An empty name is turned down before FindKey is called, so the walker does not move for it.
    return !name.empty() && walker.FindKey(section, name.c_str()) != FALSE;
}

std::optional<int> OptionalNumber(const std::string& field)
{
    // Empty must stay distinct from a number: nullopt lets MakeFontSpec keep the default, while a
    // parsed 0 overrides it.
    if (field.empty())
        return std::nullopt;
    return static_cast<int>(ParseSignedNumber(field));
}

std::optional<CScriptColor> OptionalColor(const std::string& field)
{
    // The unset result is what triggers value_or in the Make functions.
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
    // Has to come before FindEntry, which moves the walker away from the caller's position.
    CSavedPosition saved(&walker);
    // A missing entry leaves the parser's target as it was; the result then only tells whether
    // there is one.
    if (!FindEntry(walker, "FontSpec", name))
        return HasTarget();
    CFontSpecFields fields;
    // The faces are split first and each piece substituted on its own.
    for (std::string face : SplitCommaList(Field(walker, 1))) {
        // Substitution comes before the push, because Faces is matched against family names as it
        // stands.
        ParseText(walker, face, 0);
        fields.Faces.push_back(face);
    }
    fields.Size = OptionalNumber(Field(walker, 2));
    fields.Style = OptionalNumber(Field(walker, 3));
    fields.TextColor = OptionalColor(Field(walker, 4));
    fields.HoverColor = OptionalColor(Field(walker, 5));
    fields.DisabledColor = OptionalColor(Field(walker, 6));
    // The installed families are looked up from fields.Faces, so the loop above must have
    // finished. Faces that are not installed are harmless: the spec keeps the default font's face.
    MakeTarget() = MakeFontSpec(*DefaultFontSpec(), fields, CurrentSpecSystemColors(),
                                sys::InstalledFamiliesAmong(fields.Faces));
    return TRUE;
}

BOOL CButtonSpecParser::Parse(CInfWalkInfo& walker, const std::string& name)
{
    CSavedPosition saved(&walker);
    if (!FindEntry(walker, "ButtonSpec", name))
        return HasTarget();
    CButtonSpecFields fields;
    // Held as text until the colours have been read from this line.
    std::string font = Field(walker, 1);
    fields.FaceColor = OptionalColor(Field(walker, 2));
    fields.HoverFaceColor = OptionalColor(Field(walker, 3));
    fields.FrameColor = OptionalColor(Field(walker, 4));
    // Looked up last: the lookup may read another section.
    fields.Font = FontOrDefault(walker, font);
    // fields.Font is never null here, because FontOrDefault ends at the default font.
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
    // Read before the font lookup for the same reason as in the button parser.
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
    // Quotes go before OptionalColor, so its test for an empty field sees the bare text.
    StripQuotes(stripe);
    StripQuotes(band);
    CDialogSpec& spec = MakeTarget();
    // Both colours are assigned even when unset, so a target supplied by the caller keeps no
    // earlier value. No system colour steps in for a missing one.
    spec.StripeColor = OptionalColor(stripe);
    spec.BandColor = OptionalColor(band);
    return TRUE;
}

namespace {

// Shared body of the four CreateSpec methods. The parser starts without a target, so a name with
// no entry ends in a null result, as does a null walker. T cannot be deduced from the arguments,
// so callers name both types.
template <class Parser, class T>
std::shared_ptr<T> ParseSpec(CInfWalkInfo* walker, const std::string& name)
{
    if (walker == nullptr)
        return nullptr;
    Parser parser;
    if (!parser.Parse(*walker, name))
        return nullptr;
    // Release hands the record over to the shared_ptr, which deletes it when the last holder lets
    // go.
    return std::shared_ptr<T>(parser.Release());
}

}  // namespace

// Parses afresh on each call; nothing is remembered at this level.
std::shared_ptr<CFontSpec> CFontSpecMap::CreateSpec(CInfWalkInfo* walker, const std::string& name)
{
    return ParseSpec<CFontSpecParser, CFontSpec>(walker, name);
}

// The shared_ptr owns the button spec but not the font its Font points to, which must be kept
// alive elsewhere.
std::shared_ptr<CButtonSpec> CButtonSpecMap::CreateSpec(CInfWalkInfo* walker,
                                                        const std::string& name)
{
    return ParseSpec<CButtonSpecParser, CButtonSpec>(walker, name);
}

// The Font pointer in the result is borrowed, as for buttons.
std::shared_ptr<CScrollBoxAreaSpec> CScrollBoxAreaSpecMap::CreateSpec(CInfWalkInfo* walker,
                                                                      const std::string& name)
{
    return ParseSpec<CScrollBoxAreaSpecParser, CScrollBoxAreaSpec>(walker, name);
}

// A dialog spec holds colours only, so it depends on no other record's lifetime.
std::shared_ptr<CDialogSpec> CDialogSpecMap::CreateSpec(CInfWalkInfo* walker,
                                                        const std::string& name)
{
    return ParseSpec<CDialogSpecParser, CDialogSpec>(walker, name);
}
