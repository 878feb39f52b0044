// The named styles of a script file: font, button, scroll-box and dialog
// specs. A script's spec map owns the specs it parsed; the three system
// defaults (defaultspecs.h) live as long as the process. Font pointers are
// never owned by the record that holds them.
#pragma once

#include <optional>
#include <string>

#include "schema/valueforms.h"

// Bits of CFontSpec::Style.
const int kFontStyleBold = 1;
const int kFontStyleItalic = 2;
const int kFontStyleStrikeOut = 4;

class CFontSpec {
public:
    std::string Face;
    int Size = 0;   // points
    int Style = 0;  // kFontStyle* bits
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
