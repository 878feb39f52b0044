// The rules that make font, button and scroll-box specs: the system
// defaults derived from the system's settings, and what each field of a
// FontSpec, ButtonSpec or ScrollBoxAreaSpec entry does to them. Pure
// functions: the settings and the fields as the parser read them are
// arguments (an absent optional is an empty field).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "schema/specs.h"
#include "system/systemsettings.h"

// The system colours that specs fall back to.
struct CSpecSystemColors {
    CScriptColor WindowText;
    CScriptColor BtnFace;
    CScriptColor Window;
    CScriptColor GrayText;
};

// A GetSysColor value (0x00BBGGRR) split into red, green and blue.
CScriptColor ColorFromRgb(unsigned long rgb);
CSpecSystemColors SpecSystemColorsFrom(unsigned long windowText, unsigned long btnFace,
                                       unsigned long window, unsigned long grayText);

// Points of a LOGFONT height at 96 pixels per inch: -MulDiv(height, 72, 96),
// rounded as MulDiv rounds (halves away from zero).
int PointSizeFromHeight(long height);
// kFontStyleBold from a weight of 700 or more, kFontStyleItalic,
// kFontStyleStrikeOut.
int FontStyleFrom(long weight, bool italic, bool strikeOut);
// Each component raised by 50, or 255 when it is above 205.
CScriptColor RaisedFaceColor(const CScriptColor& face);

// The system defaults. The default button and scroll-box specs use font
// (the default font spec).
CFontSpec MakeDefaultFontSpec(const sys::GuiFontMetrics& guiFont, const CSpecSystemColors& colors);
CButtonSpec MakeDefaultButtonSpec(CFontSpec* font, const CSpecSystemColors& colors);
CScrollBoxAreaSpec MakeDefaultScrollBoxAreaSpec(CFontSpec* font, const CSpecSystemColors& colors);

// The first of faces (each already substituted) that names an installed
// family, compared without regard to case as keywords are; false when
// none does.
bool ChooseInstalledFace(const std::vector<std::string>& faces,
                         const std::vector<std::string>& installedFamilies, std::string& face);

// Name=faces,size,style,colour,colour,colour
struct CFontSpecFields {
    std::vector<std::string> Faces;  // the pieces of field 1, each substituted
    std::optional<int> Size;
    std::optional<int> Style;
    std::optional<CScriptColor> TextColor;
    std::optional<CScriptColor> HoverColor;
    std::optional<CScriptColor> DisabledColor;
};
// A copy of defaults changed by the fields: the first installed face, else
// the default face; size and style, else the defaults; text colour, else
// the window-text colour; hover colour, else the text colour just set;
// disabled colour, else the grey-text colour.
CFontSpec MakeFontSpec(const CFontSpec& defaults, const CFontSpecFields& fields,
                       const CSpecSystemColors& colors,
                       const std::vector<std::string>& installedFamilies);

// Name=FontSpec,colour,colour,colour
struct CButtonSpecFields {
    CFontSpec* Font = nullptr;  // the FontSpec reference, already resolved
    std::optional<CScriptColor> FaceColor;
    std::optional<CScriptColor> HoverFaceColor;
    std::optional<CScriptColor> FrameColor;
};
// Face colour, else the button-face colour; hover face colour, else the
// face colour just set (not raised); a frame colour only when given.
CButtonSpec MakeButtonSpec(const CButtonSpecFields& fields, const CSpecSystemColors& colors);

// Name=FontSpec,colour
struct CScrollBoxAreaSpecFields {
    CFontSpec* Font = nullptr;
    std::optional<CScriptColor> BackColor;
};
// Back colour, else the window colour.
CScrollBoxAreaSpec MakeScrollBoxAreaSpec(const CScrollBoxAreaSpecFields& fields,
                                         const CSpecSystemColors& colors);
