// The named styles of a script file: font, button, scroll-box and dialog
// specs; the rules that make them (pure functions of the system's settings
// and of the fields as the parser read them); the parsers of their
// entries; the four spec maps of a script file; and the process-wide
// system defaults. A script's spec maps own the specs they parsed; the
// three system defaults live as long as the process. Font pointers are
// never owned by the record that holds them.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "schema/parser.h"
#include "schema/valueforms.h"
#include "script/specmap.h"
#include "system/systemsettings.h"

// Bits of CFontSpec::Style.
const int kFontStyleBold = 1;
const int kFontStyleItalic = 2;
const int kFontStyleStrikeOut = 4;

class CFontSpec {
public:
    std::string Face;
    int Size = 0;                // points
    int Style = 0;               // kFontStyle* bits
    CScriptColor TextColor;      // normal text
    CScriptColor HoverColor;     // text under the mouse
    CScriptColor DisabledColor;  // disabled text
};

class CButtonSpec {
public:
    CFontSpec* Font = nullptr;
    CScriptColor FaceColor;
    CScriptColor HoverFaceColor;
    std::optional<CScriptColor> FrameColor;
};

class CScrollBoxAreaSpec {
public:
    CFontSpec* Font = nullptr;
    CScriptColor BackColor;
};

// The top stripe and bottom band of a message dialog.
class CDialogSpec {
public:
    std::optional<CScriptColor> StripeColor;
    std::optional<CScriptColor> BandColor;
};

// The rules that make font, button and scroll-box specs: the system
// defaults derived from the system's settings, and what each field of a
// FontSpec, ButtonSpec or ScrollBoxAreaSpec entry does to them. Pure
// functions: the settings and the fields as the parser read them are
// arguments (an absent optional is an empty field).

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

// The parsers of the named styles: one entry of [FontSpec], [ButtonSpec],
// [ScrollBoxAreaSpec] or [DialogSpec], looked up by its key. Each Parse
// creates the record when the section has an entry of that name (no entry,
// no record); a script's spec maps call them on the first use of a name. The
// field rules are those above.

// Name=faces,size,style,colour,colour,colour
class CFontSpecParser : public CKeyParser<CFontSpec> {
public:
    explicit CFontSpecParser(CFontSpec* target = nullptr) : CKeyParser<CFontSpec>(target) {}
    BOOL Parse(CInfWalkInfo& walker, const std::string& name);
};

// Name=FontSpec,colour,colour,colour
class CButtonSpecParser : public CKeyParser<CButtonSpec> {
public:
    explicit CButtonSpecParser(CButtonSpec* target = nullptr) : CKeyParser<CButtonSpec>(target) {}
    BOOL Parse(CInfWalkInfo& walker, const std::string& name);
};

// Name=FontSpec,colour
class CScrollBoxAreaSpecParser : public CKeyParser<CScrollBoxAreaSpec> {
public:
    explicit CScrollBoxAreaSpecParser(CScrollBoxAreaSpec* target = nullptr)
        : CKeyParser<CScrollBoxAreaSpec>(target)
    {
    }
    BOOL Parse(CInfWalkInfo& walker, const std::string& name);
};

// Name=colour,colour
class CDialogSpecParser : public CKeyParser<CDialogSpec> {
public:
    explicit CDialogSpecParser(CDialogSpec* target = nullptr) : CKeyParser<CDialogSpec>(target) {}
    BOOL Parse(CInfWalkInfo& walker, const std::string& name);
};

// The four spec maps of a script file, each parsing a name on its first
// use with the parser of its kind.

class CFontSpecMap : public CSpecMap<CFontSpec> {
public:
    std::shared_ptr<CFontSpec> CreateSpec(CInfWalkInfo* walker, const std::string& name) override;
};

class CButtonSpecMap : public CSpecMap<CButtonSpec> {
public:
    std::shared_ptr<CButtonSpec> CreateSpec(CInfWalkInfo* walker, const std::string& name) override;
};

class CScrollBoxAreaSpecMap : public CSpecMap<CScrollBoxAreaSpec> {
public:
    std::shared_ptr<CScrollBoxAreaSpec> CreateSpec(CInfWalkInfo* walker,
                                                   const std::string& name) override;
};

class CDialogSpecMap : public CSpecMap<CDialogSpec> {
public:
    std::shared_ptr<CDialogSpec> CreateSpec(CInfWalkInfo* walker, const std::string& name) override;
};

// The process-wide system default specs, used wherever a script names no
// style (or one that no file defines). Built from the system's settings on
// first use and kept until the process ends; the default button and
// scroll-box specs use the default font spec.

// The system colours as they are now.
CSpecSystemColors CurrentSpecSystemColors();

CFontSpec* DefaultFontSpec();
CButtonSpec* DefaultButtonSpec();
CScrollBoxAreaSpec* DefaultScrollBoxAreaSpec();
