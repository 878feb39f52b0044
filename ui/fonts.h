// Fonts of the panels: a LOGFONT from a FontSpec, the clip rule of Chinese
// and Korean systems, the installed faces, measuring text and the two ways
// of shrinking a font until a text fits.
#pragma once

#include <windows.h>

#include <string>

class CFontSpec;

// The LOGFONT of the system's DEFAULT_GUI_FONT, read once.
const LOGFONTA& DefaultGuiFont();
// -MulDiv(height, 72, 96) of the default GUI font.
int DefaultFontPoints();
// 1 bold (weight above 699), + 2 italic, + 4 struck out.
int DefaultFontStyle();

// CLIP_DFA_DISABLE on Chinese and Korean systems (no font association
// there), else 0. Computed once.
BYTE GetClipPrecision();
// The rule behind it, from the primary language of the default locale.
BYTE ClipPrecisionForLanguage(WORD primaryLanguage);

// The default GUI font, changed by the FontSpec's face, style and size when
// both a FontSpec and a context are given, then realised (RealizeFont).
void FontFromSpec(const CFontSpec* spec, HDC dc, LOGFONTA& font);
// Creates the font and writes back what the system chose: face, italic,
// weight, strike-out, character set, and the cell height (positive).
void RealizeFont(HDC dc, LOGFONTA& font);

BOOL IsFontInstalled(const char* face);

// Width and height of the text ("\n" separates lines) in the font: the
// widest line with the overhang of its last character (and what
// DrawnOverhang adds), and the sum of the line heights. 0 x 0 without a
// context or font.
SIZE MeasureText(const std::string& text, HDC dc, const LOGFONTA* font);

// How many columns the text, drawn by DrawText in the font selected into
// dc within a rectangle of measured.cx x measured.cy (format as for
// drawing), reaches past measured.cx. A display of 256 colours or fewer may
// place the glyphs further apart than it measures them, and what clips at
// the measured width cuts the last letter; there the text is drawn once
// off the screen and looked at. 0 on other displays, where the drawn text
// stays within what was measured.
int DrawnOverhang(HDC dc, const std::string& text, SIZE measured, UINT format);

// Shrinks the font until the one-line text fits into maxWidth x maxHeight;
// TRUE when it fits. Ends at height 1 when it cannot fit, and at height 0
// for a space smaller than a pixel.
BOOL FitSingleLine(const std::string& text, HDC dc, int maxWidth, int maxHeight, LOGFONTA& font);

// Shrinks the font until the text word-wrapped at width is no higher than
// maxHeight, which becomes the height the text takes when it fits.
void FitByArea(const std::string& text, HDC dc, int width, int& maxHeight, LOGFONTA& font);

// The user's "FontSmoothing" setting, read each time.
BOOL IsFontSmoothingOn();

// |MulDiv(n, 72, 96)|.
int PixelsToPoints(int pixels);
