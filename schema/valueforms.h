// The value forms of script fields. The pure forms (numbers, colours,
// points, rectangles, versions, keywords, quotes, line breaks) are
// functions of the field text alone (quotes already removed by the field
// reader): malformed values read as 0, or as far as they go, and nothing is
// reported. The forms that need the script file (texts with %name%
// references, action and spec references, picture and program files) take
// the walker and one field as the field reader returned it.
#pragma once

#include <string>
#include <vector>

#include "system/types.h"

// The small value forms of script fields, as pure functions of the field
// text (quotes already removed by the field reader). Malformed values read
// as 0, or as far as they go; nothing is reported.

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
// The option words' form: the same, except that a quote right after a
// double-byte lead byte is taken as that character's trail byte and stays.
void StripOptionQuotes(std::string& text);
// Each backslash followed by "n" becomes one line feed; a trail byte 0x5C
// of a double-byte character is not a backslash.
void DecodeLineBreaks(std::string& text);

// CStringTokenizer: the pieces of a text between occurrences of a
// delimiter string, in order, empty pieces included; an empty text has no
// pieces. The delimiter is matched byte by byte.

class CStringTokenizer {
public:
    CStringTokenizer(const std::string& text, const std::string& delimiter);

    size_t Count() const { return pieces_.size(); }
    const std::string& operator[](size_t i) const { return pieces_[i]; }
    const std::vector<std::string>& Pieces() const { return pieces_; }

private:
    std::vector<std::string> pieces_;
};

// The value forms that need the script file: texts with %name% references,
// action and spec references, picture and program files. Each takes one
// field as the field reader returned it.

class CButtonSpec;
class CDialogSpec;
class CFontSpec;
class CInfWalkInfo;
class CScrollBoxAreaSpec;

const unsigned kTextStripQuotes = 1;       // leading and trailing quotes go after substitution
const unsigned kTextDecodeLineBreaks = 2;  // backslash-n becomes a line feed

// Substitutes the text, then applies the options given.
void ParseText(CInfWalkInfo& walker, std::string& text, unsigned options);

// "Section" or "Section,Script" (a third part is ignored): the script name
// is substituted and (Section, no item key, Script) registered with the
// walker's own action map. The ActionID; its lower half is 0 for an empty
// reference.
ActionID ParseActionReference(CInfWalkInfo& walker, const std::string& field);

// The style record (FontSpec, ButtonSpec, ...) of that name through the
// walker's files; for font, button and scroll-box area styles a main
// script gives the system default when no file defines the name.
CFontSpec* ParseFontSpecReference(CInfWalkInfo& walker, const std::string& field);
CButtonSpec* ParseButtonSpecReference(CInfWalkInfo& walker, const std::string& field);
CScrollBoxAreaSpec* ParseScrollBoxAreaSpecReference(CInfWalkInfo& walker, const std::string& field);
CDialogSpec* ParseDialogSpecReference(CInfWalkInfo& walker, const std::string& field);

// A picture: substituted, then completed with the image folder.
void ParseImageFile(CInfWalkInfo& walker, std::string& field);

// A program: quotes stripped, substituted, completed from the setup base.
// TRUE when the program file exists.
BOOL ParseProgramFile(CInfWalkInfo& walker, std::string& field);
