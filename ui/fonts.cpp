/*
 * Turns a font description into a LOGFONT naming the face the system really supplies, and shrinks
 * that font until a text fits a given space. FontFromSpec fills in the request and RealizeFont
 * overwrites it with what the font mapper chose; FitSingleLine and FitByArea then measure, lower
 * lfHeight and measure again. The sign of lfHeight matters: negative asks for a character height,
 * positive for a cell height, and both occur here. Each measurement creates its own font and
 * selects it into the caller's context only meanwhile.
 */
#include "ui/fonts.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "schema/specs.h"
#include "system/handles_win32.h"
#include "system/platform.h"
#include "system/systemsettings.h"

namespace {

const BYTE kClipDfaDisable = 0x40;

// Bounds a fitting loop whatever the system answers.
const int kMaxFitRounds = 64;

}  // namespace

const LOGFONTA& DefaultGuiFont()
{
    static LOGFONTA font = [] {
        LOGFONTA f = {};
        GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof f, &f);
        return f;
    }();
    return font;
}

// Assumes 96 pixels to the inch whatever the display says: an lfHeight of -11 gives MulDiv(-11,
// 72, 96) = -8, so 8 points.
int DefaultFontPoints() { return -MulDiv(DefaultGuiFont().lfHeight, 72, 96); }

int DefaultFontStyle()
{
    const LOGFONTA& font = DefaultGuiFont();
    return (font.lfWeight > 699 ? kFontStyleBold : 0) | (font.lfItalic ? kFontStyleItalic : 0) |
           (font.lfStrikeOut ? kFontStyleStrikeOut : 0);
}

BYTE ClipPrecisionForLanguage(WORD primaryLanguage)
{
    return primaryLanguage == LANG_CHINESE || primaryLanguage == LANG_KOREAN ? kClipDfaDisable : 0;
}

BYTE GetClipPrecision()
{
    static BYTE precision =
        ClipPrecisionForLanguage(PRIMARYLANGID(LANGIDFROMLCID(GetSystemDefaultLCID())));
    return precision;
}

void FontFromSpec(const CFontSpec* spec, HDC dc, LOGFONTA& font)
{
    // The whole default is copied first, so fields not set below (quality, pitch, escapement) keep
    // its values. Without a spec or context this plain copy is the result, not realised.
    font = DefaultGuiFont();
    if (spec == nullptr || dc == nullptr)
        return;
    std::memset(font.lfFaceName, 0, sizeof font.lfFaceName);
    // At most 31 bytes are copied into the zeroed array, so an overlong face name is cut but still
    // terminated.
    std::strncpy(font.lfFaceName, spec->Face.c_str(), LF_FACESIZE - 1);
    font.lfItalic = (spec->Style & kFontStyleItalic) ? TRUE : FALSE;
    font.lfStrikeOut = (spec->Style & kFontStyleStrikeOut) ? TRUE : FALSE;
    font.lfWeight = (spec->Style & kFontStyleBold) ? FW_BOLD : FW_NORMAL;
    // 9 points ask for -12, a character height; RealizeFont then replaces it with the positive
    // cell height.
    font.lfHeight = -MulDiv(spec->Size, 96, 72);
    font.lfWidth = 0;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfClipPrecision = GetClipPrecision();
    RealizeFont(dc, font);
}

void RealizeFont(HDC dc, LOGFONTA& font)
{
    sys::GdiObject created(CreateFontIndirectA(&font));
    sys::MemoryDC memory(CreateCompatibleDC(dc));
    if (!created || !memory)
        return;
    // Declared last, so it goes first: the font must be out of the memory context before either of
    // them is deleted.
    sys::SelectedObject selected(memory.Get(), created.Get());
    char face[LF_FACESIZE] = {};
    if (GetTextFaceA(memory.Get(), LF_FACESIZE, face) > 0)
        std::memcpy(font.lfFaceName, face, LF_FACESIZE);
    TEXTMETRICA metrics;
    if (GetTextMetricsA(memory.Get(), &metrics)) {
        font.lfItalic = metrics.tmItalic;
        font.lfWeight = metrics.tmWeight;
        font.lfStrikeOut = metrics.tmStruckOut;
        font.lfCharSet = metrics.tmCharSet;
        font.lfHeight = metrics.tmHeight;
    }
}

BOOL IsFontInstalled(const char* face)
{
    if (face == nullptr)
        return FALSE;
    return sys::InstalledFamiliesAmong({face}).empty() ? FALSE : TRUE;
}

int DrawnOverhang(HDC dc, const std::string& text, SIZE measured, UINT format)
{
    // Planes count too: a display of 4 planes with 1 bit each has 4 bits and is examined, one of
    // 16 bits is not.
    if (dc == nullptr || text.empty() || measured.cx <= 0 || measured.cy <= 0 ||
        GetDeviceCaps(dc, BITSPIXEL) * GetDeviceCaps(dc, PLANES) > 8)
        return 0;
    // Room for what may reach past the measured width.
    const int width = measured.cx + measured.cx / 4 + 16;
    const int height = measured.cy;
    sys::MemoryDC memory(CreateCompatibleDC(dc));
    // Made to match dc, not the memory context, which starts out with a monochrome bitmap and
    // would yield another one.
    sys::GdiObject bitmap(CreateCompatibleBitmap(dc, width, height));
    if (!memory || !bitmap)
        return 0;
    {
        sys::SelectedObject pictureIn(memory.Get(), bitmap.Get());
        sys::SelectedObject fontIn(memory.Get(), GetCurrentObject(dc, OBJ_FONT));
        RECT all = {0, 0, width, height};
        FillRect(memory.Get(), &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        SetBkMode(memory.Get(), TRANSPARENT);
        SetTextColor(memory.Get(), RGB(0, 0, 0));
        RECT place = {0, 0, measured.cx, measured.cy};
        // DT_CALCRECT would measure instead of draw, and without DT_NOCLIP the overhang looked for
        // would be cut off at the measured width.
        DrawTextA(memory.Get(), text.c_str(), static_cast<int>(text.size()), &place,
                  (format & ~DT_CALCRECT) | DT_NOCLIP);
        // GDI may batch drawing calls; they have to be carried out before the bitmap's bits are
        // read.
        GdiFlush();
    }
    // Read once it is no longer selected.
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A negative height asks for the top row first, so pixel (x, y) lies at y * width + x; rows of
    // 32-bit pixels need no padding.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    std::vector<DWORD> pixels(static_cast<size_t>(width) * height);
    int rows = GetDIBits(dc, static_cast<HBITMAP>(bitmap.Get()), 0, static_cast<UINT>(height),
                         pixels.data(), &info, DIB_RGB_COLORS);
    int drawnRight = 0;
    // Each row is searched from the right, and only as far as the best column so far. A last dark
    // pixel at x = 102 gives 103, which is 3 past a measured width of 100. If GetDIBits fails,
    // rows is 0 and so is the result.
    for (int y = 0; y < rows; ++y)
        for (int x = width - 1; x >= drawnRight; --x)
            if ((pixels[static_cast<size_t>(y) * width + x] & 0xFFFFFF) != 0xFFFFFF) {
                drawnRight = x + 1;
                break;
            }
    return drawnRight > measured.cx ? drawnRight - measured.cx : 0;
}

SIZE MeasureText(const std::string& text, HDC dc, const LOGFONTA* font)
{
    SIZE total = {0, 0};
    if (dc == nullptr || font == nullptr)
        return total;
    sys::GdiObject created(CreateFontIndirectA(font));
    if (!created)
        return total;
    sys::SelectedObject selected(dc, created.Get());
    size_t start = 0;
    for (;;) {
        size_t end = text.find('\n', start);
        std::string line =
            text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // An empty line still takes up a line's height, so a space is measured in its place; an
        // empty text therefore counts as one line.
        if (line.empty())
            line = " ";
        SIZE extent = {0, 0};
        GetTextExtentPoint32A(dc, line.c_str(), static_cast<int>(line.size()), &extent);
        // The last character may reach past its advance (italics): add
        // what its C width takes back.
        UINT last = static_cast<unsigned char>(line.back());
        // In a double-byte code page the last character may be two bytes: 0x83 0x41 must be looked
        // up as 0x8341, not as 0x41.
        if (line.size() >= 2 && sys::IsLeadByte(static_cast<unsigned char>(line[line.size() - 2])))
            last = (static_cast<unsigned char>(line[line.size() - 2]) << 8) | last;
        ABC abc;
        if (GetCharABCWidthsA(dc, last, last, &abc) && abc.abcC < 0)
            extent.cx -= abc.abcC;
        // Relies on the font still being selected into dc, and on the extent already holding the C
        // width correction.
        extent.cx += DrawnOverhang(dc, line, extent, DT_SINGLELINE | DT_NOPREFIX);
        if (extent.cx > total.cx)
            total.cx = extent.cx;
        total.cy += extent.cy;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return total;
}

BOOL FitSingleLine(const std::string& text, HDC dc, int maxWidth, int maxHeight, LOGFONTA& font)
{
    if (maxWidth < 1 || maxHeight < 1) {
        font.lfHeight = 0;
        return FALSE;
    }
    for (int round = 0; round < kMaxFitRounds; ++round) {
        SIZE size = MeasureText(text, dc, &font);
        // A measure of 0 x 0, as without a context, counts as fitting and leaves the font alone.
        if (size.cx <= maxWidth && size.cy <= maxHeight)
            return TRUE;
        double ratio = static_cast<double>(size.cx) / maxWidth;
        double ratioHeight = static_cast<double>(size.cy) / maxHeight;
        if (ratioHeight > ratio)
            ratio = ratioHeight;
        int points = PixelsToPoints(font.lfHeight);
        // The ratio is above 1 here, so the size falls every round. A text 200 wide for a space of
        // 100 at lfHeight 16 (12 points) goes to 6 points, lfHeight -8.
        int smaller = static_cast<int>(points / ratio);
        if (smaller <= 1 || smaller == points) {
            font.lfHeight = 1;
            return FALSE;
        }
        font.lfHeight = -MulDiv(smaller, 96, 72);
    }
    font.lfHeight = 1;
    return FALSE;
}

namespace {

int WrappedHeight(const std::string& text, HDC dc, int width, const LOGFONTA& font)
{
    sys::GdiObject created(CreateFontIndirectA(&font));
    if (!created)
        return 0;
    sys::SelectedObject selected(dc, created.Get());
    RECT rect = {0, 0, width, 0};
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &rect,
              DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EDITCONTROL);
    return rect.bottom - rect.top;
}

}  // namespace

void FitByArea(const std::string& text, HDC dc, int width, int& maxHeight, LOGFONTA& font)
{
    if (dc == nullptr)
        return;
    // No room at all: nothing can fit, and there is nothing to divide by.
    if (maxHeight <= 0) {
        maxHeight = 0;
        return;
    }
    for (int round = 0; round < kMaxFitRounds; ++round) {
        int textHeight = WrappedHeight(text, dc, width, font);
        if (textHeight <= maxHeight) {
            maxHeight = textHeight;
            return;
        }
        int current = std::abs(static_cast<int>(font.lfHeight));
        // A smaller font makes lines both lower and fewer, so the wrapped height shrinks roughly
        // with the square of the font height. Text 400 high for a space of 100 at height 16 is
        // tried at 16 / sqrt(4) = 8.
        int height =
            static_cast<int>(current / std::sqrt(static_cast<double>(textHeight) / maxHeight));
        if (height <= 0)
            return;
        if (height == current)
            --height;
        if (height <= 0)
            return;
        font.lfHeight = height;
        RealizeFont(dc, font);
        // The mapper may answer with the same size again, as with bitmap fonts of fixed sizes;
        // further rounds would change nothing, and maxHeight keeps its value.
        if (std::abs(static_cast<int>(font.lfHeight)) == current)
            return;
    }
}

BOOL IsFontSmoothingOn()
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, KEY_QUERY_VALUE, &key) !=
        ERROR_SUCCESS)
        return FALSE;
    sys::RegKeyHandle owner(key);
    char value[32] = "0";
    // One byte is held back for the terminator set below, since registry strings may be stored
    // without one.
    DWORD size = sizeof value - 1;
    DWORD type = 0;
    if (RegQueryValueExA(key, "FontSmoothing", nullptr, &type, reinterpret_cast<BYTE*>(value),
                         &size) != ERROR_SUCCESS ||
        type != REG_SZ)
        return FALSE;
    value[size < sizeof value ? size : sizeof value - 1] = '\0';
    return std::atol(value) > 0;
}

int PixelsToPoints(int pixels) { return std::abs(MulDiv(pixels, 72, 96)); }
