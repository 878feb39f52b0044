/*
 * Turns system settings and already parsed entry fields into finished spec records, taking
 * everything through parameters and keeping no state between calls. Packed system colours are
 * first split into a CSpecSystemColors, which then supplies fallbacks to two groups of functions.
 * One group builds the default font, button and scroll-box specs; the other builds specs from an
 * entry's fields, where an absent optional picks the fallback. MakeFontSpec also needs a default
 * font spec to start from.
 */
#include "schema/specrules.h"

#include "schema/valueforms.h"

CScriptColor ColorFromRgb(unsigned long rgb)
{
    CScriptColor color;
    // Red sits in the lowest byte, so 0x00336699 gives Red 0x99, Green 0x66 and Blue 0x33;
    // anything above the third byte is ignored.
    color.Red = static_cast<unsigned short>(rgb & 0xFF);
    color.Green = static_cast<unsigned short>((rgb >> 8) & 0xFF);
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
    // Half the divisor is added with the product's sign because integer division truncates towards
    // zero. A height of -11 gives -792, then -840 / 96 = -8, so 8 points; a positive height gives
    // a negative result.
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
    return style;
}

static unsigned short Raised(unsigned short component)
{
    // 205 + 50 is exactly 255, so the cap starts one above it: 192 becomes 242, while 206 and 240
    // both become 255.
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
        if (candidate.empty())
            continue;
        for (const std::string& family : installedFamilies) {
            // The order of faces decides, not the order of installedFamilies, and face receives
            // the candidate's spelling rather than the family's. Without a match face is left
            // untouched.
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
    // Face, Size and Style survive from this copy when the fields give nothing usable; the three
    // colours are always overwritten below.
    CFontSpec spec = defaults;
    std::string face;
    if (ChooseInstalledFace(fields.Faces, installedFamilies, face))
        spec.Face = face;
    if (fields.Size)
        spec.Size = *fields.Size;
    if (fields.Style)
        spec.Style = *fields.Style;
    spec.TextColor = fields.TextColor.value_or(colors.WindowText);
    spec.HoverColor = fields.HoverColor.value_or(spec.TextColor);
    spec.DisabledColor = fields.DisabledColor.value_or(colors.GrayText);
    return spec;
}

CButtonSpec MakeButtonSpec(const CButtonSpecFields& fields, const CSpecSystemColors& colors)
{
    CButtonSpec spec;
    spec.Font = fields.Font;
    spec.FaceColor = fields.FaceColor.value_or(colors.BtnFace);
    // Reads spec.FaceColor, so it has to stay below the line that sets it.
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
