/*
 * Turns the text of one script field into a typed value and keeps no state between calls. Every
 * numeric form ends in ReadNumber: the composite forms split the text with CStringTokenizer and
 * convert each piece. The TryParse functions check the piece count before they write, and
 * ParsePoint and ParseRect rely on that to return zeros. Functions that take a walker prepare the
 * field, then leave lookup, registration and path work to it.
 */
#include "schema/valueforms.h"

#include <cstdint>

#include "script/infwalkinfo.h"
#include "system/mbcs.h"
#include "system/platform.h"

namespace {

const uint64_t kNumberMax = 0xFFFFFFFFu;

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The 99 lies above both bases, so DigitValue(c) < base tests for a digit and its range at once;
// the terminating NUL also gives 99 and ends the scans.
int DigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 10;
    return 99;
}

// Two's complement of a 32-bit value as a signed number, without relying on
// implementation-defined conversions.
int ToSigned(uint32_t v)
{
    return v <= 0x7FFFFFFFu ? static_cast<int>(v) : -static_cast<int>(~v) - 1;
}

// The number reader; digits tells whether the text held any.
unsigned long ReadNumber(const std::string& text, bool& digits)
{
    // The base is chosen from the raw text, before blanks or a sign are skipped: " 0x10" and
    // "-0x10" are read in base 10, stop at the x and give 0.
    const int base =
        text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X') ? 16 : 10;
    const char* p = text.c_str();
    while (IsSpace(*p))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    // In base 16 the conversion takes a "0x" prefix itself.
    if (base == 16 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && DigitValue(p[2]) < 16)
        p += 2;
    uint64_t value = 0;
    bool overflow = false;
    digits = DigitValue(*p) < base;
    for (; DigitValue(*p) < base; ++p) {
        // Later digits are passed over without being added. Until then value is at most
        // 0xFFFFFFFF, so the next step of times 16 plus 15 fits in 64 bits.
        if (overflow)
            continue;
        value = value * static_cast<unsigned>(base) + static_cast<unsigned>(DigitValue(*p));
        if (value > kNumberMax)
            overflow = true;
    }
    // The clamp comes before the sign, so "-4294967296" gives 4294967295 and is not negated.
    if (overflow)
        return static_cast<unsigned long>(kNumberMax);
    // The mask serves "-0": 4294967296 - 0 would need 33 bits and is cut to 0.
    if (negative)
        value = (kNumberMax + 1 - value) & kNumberMax;
    return static_cast<unsigned long>(value);
}

}  // namespace

unsigned long ParseNumber(const std::string& text)
{
    bool digits;
    return ReadNumber(text, digits);
}

long ParseSignedNumber(const std::string& text)
{
    return ToSigned(static_cast<uint32_t>(ParseNumber(text)));
}

std::vector<std::string> SplitCommaList(const std::string& text)
{
    return CStringTokenizer(text, ",").Pieces();
}

CScriptColor ParseColor(const std::string& text)
{
    CScriptColor color;
    std::vector<std::string> pieces = SplitCommaList(text);
    if (pieces.size() == 3) {
        color.Red = static_cast<unsigned short>(ParseNumber(pieces[0]));
        color.Green = static_cast<unsigned short>(ParseNumber(pieces[1]));
        color.Blue = static_cast<unsigned short>(ParseNumber(pieces[2]));
    }
    return color;
}

CScriptPoint ParsePoint(const std::string& text)
{
    CScriptPoint point;
    TryParsePoint(text, point);
    return point;
}

BOOL TryParsePoint(const std::string& text, CScriptPoint& point)
{
    std::vector<std::string> pieces = SplitCommaList(text);
    // Only the count decides: "5," has an empty second piece and succeeds as (5,0), and "a,b"
    // succeeds as (0,0).
    if (pieces.size() != 2)
        return FALSE;
    point.X = static_cast<int>(ParseSignedNumber(pieces[0]));
    point.Y = static_cast<int>(ParseSignedNumber(pieces[1]));
    return TRUE;
}

CScriptRect ParseRect(const std::string& text)
{
    CScriptRect rect;
    TryParseRect(text, rect);
    return rect;
}

BOOL TryParseRect(const std::string& text, CScriptRect& rect)
{
    std::vector<std::string> pieces = SplitCommaList(text);
    if (pieces.size() != 4)
        return FALSE;
    // Kept unsigned so that the edge sums wrap instead of overflowing a signed int. "10,20,-1,5"
    // has width 4294967295, so Right is 9 and Bottom is 25.
    uint32_t x = static_cast<uint32_t>(ParseNumber(pieces[0]));
    uint32_t y = static_cast<uint32_t>(ParseNumber(pieces[1]));
    uint32_t width = static_cast<uint32_t>(ParseNumber(pieces[2]));
    uint32_t height = static_cast<uint32_t>(ParseNumber(pieces[3]));
    // 32-bit arithmetic as the stored rectangle has it.
    rect.Left = ToSigned(x);
    rect.Top = ToSigned(y);
    rect.Right = ToSigned(x + width);
    rect.Bottom = ToSigned(y + height);
    return TRUE;
}

CDottedVersion ParseDottedVersion(const std::string& text, unsigned long defaultPart)
{
    std::vector<std::string> pieces = CStringTokenizer(text, ".").Pieces();
    CDottedVersion version;
    // A part written empty counts as given: "1..3" has Minor 0, while "1" leaves Minor and Build
    // at defaultPart.
    version.Major = pieces.size() >= 1 ? ParseNumber(pieces[0]) : defaultPart;
    version.Minor = pieces.size() >= 2 ? ParseNumber(pieces[1]) : defaultPart;
    version.Build = pieces.size() >= 3 ? ParseNumber(pieces[2]) : defaultPart;
    return version;
}

BOOL IsKeyword(const std::string& keyword, const char* name)
{
    return sys::CompareNoCase(keyword.c_str(), name) == 0 ? TRUE : FALSE;
}

BOOL ParseYesFlag(const std::string& text) { return IsKeyword(text, "Yes"); }

int ParseKeyCode(const std::string& text)
{
    if (IsKeyword(text, "RETURN"))
        return kKeyCodeReturn;
    if (IsKeyword(text, "ESC"))
        return kKeyCodeEscape;
    return kKeyCodeNone;
}

void StripQuotes(std::string& text)
{
    // npos covers both an empty text and one made of quotes alone. Quotes between other characters
    // stay.
    size_t first = text.find_first_not_of('"');
    if (first == std::string::npos) {
        text.clear();
        return;
    }
    // A double quote is never a trail byte, so the last one is real.
    size_t last = text.find_last_not_of('"');
    text = text.substr(first, last - first + 1);
}

void StripOptionQuotes(std::string& text)
{
    size_t lead = 0;
    while (lead < text.size() && text[lead] == '"')
        ++lead;
    text.erase(0, lead);
    while (mbcs::EndsWithChar(text, '"'))
        text.pop_back();
}

void DecodeLineBreaks(std::string& text)
{
    std::string result;
    result.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        // Stepping by whole characters keeps a trail byte from being tested alone. Of two
        // backslashes before n, the first is copied and the second becomes the line feed.
        size_t next = mbcs::Next(text, i);
        if (next == i + 1 && text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            result += '\n';
            i += 2;
            continue;
        }
        result.append(text, i, next - i);
        i = next;
    }
    text.swap(result);
}

CStringTokenizer::CStringTokenizer(const std::string& text, const std::string& delimiter)
{
    if (text.empty())
        return;
    // With an empty delimiter find would match at start each time and never advance, so the whole
    // text is one piece.
    if (delimiter.empty()) {
        pieces_.push_back(text);
        return;
    }
    size_t start = 0;
    for (;;) {
        size_t at = text.find(delimiter, start);
        if (at == std::string::npos) {
            pieces_.push_back(text.substr(start));
            return;
        }
        pieces_.push_back(text.substr(start, at - start));
        start = at + delimiter.size();
    }
}

void ParseText(CInfWalkInfo& walker, std::string& text, unsigned options)
{
    // Runs first, so quotes and backslash-n pairs brought in by a substituted string are handled
    // by the options too.
    walker.SubstituteStrings(text);
    if (options & kTextStripQuotes)
        StripQuotes(text);
    if (options & kTextDecodeLineBreaks)
        DecodeLineBreaks(text);
}

ActionID ParseActionReference(CInfWalkInfo& walker, const std::string& field)
{
    // Split before substitution, so a comma inside the substituted script name cannot create
    // another part. The section name is passed on unsubstituted.
    std::vector<std::string> parts = SplitCommaList(field);
    std::string section = parts.size() >= 1 ? parts[0] : std::string();
    std::string script = parts.size() >= 2 ? parts[1] : std::string();
    walker.SubstituteStrings(script);
    return walker.RegisterAction(section, std::string(), script);
}

CFontSpec* ParseFontSpecReference(CInfWalkInfo& walker, const std::string& field)
{
    return walker.GetFontSpec(field);
}

CButtonSpec* ParseButtonSpecReference(CInfWalkInfo& walker, const std::string& field)
{
    return walker.GetButtonSpec(field);
}

CScrollBoxAreaSpec* ParseScrollBoxAreaSpecReference(CInfWalkInfo& walker, const std::string& field)
{
    return walker.GetScrollBoxAreaSpec(field);
}

CDialogSpec* ParseDialogSpecReference(CInfWalkInfo& walker, const std::string& field)
{
    return walker.GetDialogSpec(field);
}

void ParseImageFile(CInfWalkInfo& walker, std::string& field)
{
    walker.SubstituteStrings(field);
    walker.GetImageFilePath(field);
}

BOOL ParseProgramFile(CInfWalkInfo& walker, std::string& field)
{
    // The reverse order of ParseText: quotes that substitution brings in are not removed here.
    StripQuotes(field);
    walker.SubstituteStrings(field);
    return walker.ResolvePath(field, 0);
}
