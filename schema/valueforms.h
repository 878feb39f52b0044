// The small value forms of script fields, as pure functions of the field
// text (quotes already removed by the field reader). Malformed values read
// as 0, or as far as they go; nothing is reported.
#pragma once

#include <string>
#include <vector>

#include "system/types.h"

// Red, green and blue, each held in 16 bits (scripts use 0 to 255).
struct CScriptColor {
    unsigned short Red = 0;
    unsigned short Green = 0;
    unsigned short Blue = 0;
};

// A position in panel pixels.
struct CScriptPoint {
    int X = 0;
    int Y = 0;
};

// Written x,y,width,height; held as edges.
struct CScriptRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
};

struct CDottedVersion {
    unsigned long Major = 0;
    unsigned long Minor = 0;
    unsigned long Build = 0;
};

// Base 16 when the text starts with "0x" or "0X", else 10; then as the
// runtime's unsigned conversion: leading white space, an optional sign, as
// many digits as the base allows. No digits 0, above 4294967295 clamped to
// it, a minus sign gives the two's complement ("-1" is 4294967295).
unsigned long ParseNumber(const std::string& text);
// The same number taken as a signed 32-bit value ("-1" is -1).
long ParseSignedNumber(const std::string& text);

// The pieces between commas, empty ones included; none for an empty text.
std::vector<std::string> SplitCommaList(const std::string& text);

// "r,g,b": exactly three numbers, else (0,0,0).
CScriptColor ParseColor(const std::string& text);
// "x,y": exactly two numbers, else (0,0).
CScriptPoint ParsePoint(const std::string& text);
// "x,y,width,height": exactly four numbers, else all 0.
CScriptRect ParseRect(const std::string& text);
// The same, FALSE (value unchanged) for any other number of pieces.
BOOL TryParsePoint(const std::string& text, CScriptPoint& point);
BOOL TryParseRect(const std::string& text, CScriptRect& rect);
// "major.minor.build": parts not written take defaultPart.
CDottedVersion ParseDottedVersion(const std::string& text, unsigned long defaultPart);

// "Yes" in any case.
BOOL ParseYesFlag(const std::string& text);

const int kKeyCodeNone = 0;
const int kKeyCodeReturn = 1;  // the element answers the Enter key
const int kKeyCodeEscape = 2;  // the element answers the Escape key
// "RETURN" or "ESC" in any case; anything else kKeyCodeNone.
int ParseKeyCode(const std::string& text);

// TRUE when the keyword equals name without regard to case (double-byte
// aware), as keys and fixed keywords of values are compared.
BOOL IsKeyword(const std::string& keyword, const char* name);

// Removes every leading, then every trailing double quote.
void StripQuotes(std::string& text);
// Each backslash followed by "n" becomes one line feed; a trail byte 0x5C
// of a double-byte character is not a backslash.
void DecodeLineBreaks(std::string& text);
