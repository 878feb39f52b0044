/*
 * Reads BMP files and bitmap resources as DIB sections and derives from them what the interface
 * draws with: palettes, masks, tiles, regions and true-colour copies. The pixel work first calls
 * GetDibInfo to get at the picture's memory, then walks it through RowFromTop, which hides whether
 * the rows are stored bottom-up or top-down. Free functions that create a bitmap, palette or
 * region hand the handle to the caller, except TextPalette, which keeps its own. The image classes
 * keep their handles in members instead. CMaskedImage prepares a picture and a mask as a pair, and
 * DrawTransparent relies on that preparation to combine them in two blits.
 */
#include "ui/bitmap.h"

#include <cstring>
#include <memory>

#include "system/bmpformat.h"
#include "system/tracelog.h"

namespace {

// The file side of the BMP reader: a file opened without sharing.
class CFileSource : public bmp::CBmpSource {
public:
    // The handle is borrowed: LoadBmpFile owns the file and must outlive this source.
    explicit CFileSource(HANDLE file) : file_(file) {}
    size_t Read(void* buffer, size_t size) override
    {
        DWORD read = 0;
        if (size == 0)
            return 0;
        // A failed read and the end of the file both come back as 0 bytes, so the reader sees one
        // kind of short read.
        if (!ReadFile(file_, buffer, static_cast<DWORD>(size), &read, nullptr))
            return 0;
        return read;
    }
    bool Seek(uint32_t offset) override
    {
        return SetFilePointer(file_, static_cast<LONG>(offset), nullptr, FILE_BEGIN) ==
               static_cast<DWORD>(offset);
    }

private:
    HANDLE file_;
};

// The picture side: a DIB section made from the checked header block.
class CDibTarget : public bmp::CBmpTarget {
public:
    unsigned char* Allocate(const std::vector<unsigned char>& info, const bmp::CBmpLayout&) override
    {
        void* bits = nullptr;
        // The info block is a BITMAPINFOHEADER followed by its colour table or masks, so it can be
        // passed as a BITMAPINFO. GDI allocates the pixel memory, and bits points into it for as
        // long as the bitmap lives.
        HBITMAP bitmap = CreateDIBSection(nullptr, reinterpret_cast<const BITMAPINFO*>(info.data()),
                                          DIB_RGB_COLORS, &bits, nullptr, 0);
        bitmap_.Reset(bitmap);
        return bitmap != nullptr ? static_cast<unsigned char*>(bits) : nullptr;
    }
    // Holds the bitmap while the reader fills it. LoadBmpFile releases it to its caller after a
    // complete read; otherwise it stays here and goes with the target.
    sys::GdiObject bitmap_;
};

// Bytes in one row, rounded up to the 4-byte boundary that DIB rows keep. A row of 5 pixels at 24
// bits needs 120 bits: (120 + 31) / 32 = 4 words, so 16 bytes, of which the last is padding.
int Stride(int width, int bits) { return ((bits * width + 31) / 32) * 4; }

// Row r counted from the top of a DIB section.
unsigned char* RowFromTop(const DIBSECTION& dib, int r)
{
    int height = dib.dsBmih.biHeight < 0 ? -dib.dsBmih.biHeight : dib.dsBmih.biHeight;
    int stride = Stride(dib.dsBmih.biWidth, dib.dsBmih.biBitCount);
    // A positive biHeight means the bottom row comes first in memory. With a height of 10, row 0
    // from the top is then at index 9; with a negative height it is at index 0.
    int index = dib.dsBmih.biHeight < 0 ? r : height - 1 - r;
    return static_cast<unsigned char*>(dib.dsBm.bmBits) + static_cast<size_t>(index) * stride;
}

// The sign of biHeight gives the row order, so it has to be dropped before the value serves as a
// size or a loop limit.
int DibHeight(const DIBSECTION& dib)
{
    return dib.dsBmih.biHeight < 0 ? -dib.dsBmih.biHeight : dib.dsBmih.biHeight;
}

// 24 and 32-bit pixels hold blue, green, red in their first three bytes.
bool IsColorAt(const unsigned char* pixel, COLORREF color)
{
    return pixel[0] == GetBValue(color) && pixel[1] == GetGValue(color) &&
           pixel[2] == GetRValue(color);
}

// Builds the variable-length LOGPALETTE in a byte buffer. The structure already contains one
// entry, so the buffer has room for one more than is copied. The caller owns the palette, and a
// failure gives null.
HPALETTE PaletteFromEntries(const std::vector<PALETTEENTRY>& entries)
{
    std::vector<unsigned char> buffer(sizeof(LOGPALETTE) + entries.size() * sizeof(PALETTEENTRY));
    LOGPALETTE* palette = reinterpret_cast<LOGPALETTE*>(buffer.data());
    palette->palVersion = 0x300;
    palette->palNumEntries = static_cast<WORD>(entries.size());
    std::memcpy(palette->palPalEntry, entries.data(), entries.size() * sizeof(PALETTEENTRY));
    return CreatePalette(palette);
}

// The stock palette holds the 20 static system colours. The vector is cut to the number GDI really
// returned, so a failed call gives an empty list rather than 20 black entries.
std::vector<PALETTEENTRY> DefaultPaletteEntries()
{
    PALETTEENTRY entries[20] = {};
    UINT count =
        GetPaletteEntries(static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), 0, 20, entries);
    return std::vector<PALETTEENTRY>(entries, entries + count);
}

PALETTEENTRY Entry(int r, int g, int b, BYTE flags)
{
    PALETTEENTRY entry = {static_cast<BYTE>(r), static_cast<BYTE>(g), static_cast<BYTE>(b), flags};
    return entry;
}

// The colour table of a picture of 8 bits or less: its entry count, 0 when
// it has none or cannot be read.
UINT ColorTableOf(HBITMAP picture, RGBQUAD (&table)[256])
{
    sys::MemoryDC dc(CreateCompatibleDC(nullptr));
    if (!dc)
        return 0;
    // GetDIBColorTable reads from the bitmap selected in the context, not from a handle. A bitmap
    // can be selected in one context at a time, so the picture must not be selected elsewhere
    // during this call.
    sys::SelectedObject selected(dc.Get(), picture);
    return GetDIBColorTable(dc.Get(), 0, 256, table);
}

// A palette of the colour table of a picture of 8 bits or less.
HPALETTE PaletteFromColorTable(HBITMAP picture)
{
    RGBQUAD table[256];
    UINT count = ColorTableOf(picture, table);
    if (count == 0)
        return nullptr;
    std::vector<PALETTEENTRY> entries;
    // RGBQUAD stores blue first and PALETTEENTRY red first, so the channels are moved by name and
    // not copied as a block. The order of the entries is kept, so palette index i matches pixel
    // value i.
    for (UINT i = 0; i < count; ++i)
        entries.push_back(Entry(table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue, 0));
    return PaletteFromEntries(entries);
}

}  // namespace

// Opens the file, lets bmp::ReadBmp pull from the source and write into the target, and returns
// the finished DIB section. Null covers both a file that does not open and one that does not
// parse; only the second is traced here. The caller must delete the bitmap.
HBITMAP LoadBmpFile(const char* path)
{
    sys::FileHandle file(
        CreateFileA(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return nullptr;
    CFileSource source(file.Get());
    CDibTarget target;
    bmp::CBmpLayout layout;
    if (!bmp::ReadBmp(source, target, layout)) {
        TraceLV4("LoadBmpFile() not a readable BMP file: '%s'", path);
        return nullptr;
    }
    return static_cast<HBITMAP>(target.bitmap_.Release());
}

// Creates an uncompressed DIB section whose rows are stored bottom-up, because the height is
// positive. Depths of 8 bits or less get a grey ramp as colour table, which callers such as
// SplitTiles may overwrite. Null means a size of zero or less, or a failure in GDI. The caller
// owns the result.
HBITMAP CreateDib(HDC dc, int width, int height, int bitsPerPixel)
{
    if (width <= 0 || height <= 0)
        return nullptr;
    // Room for the largest colour table, 256 entries, whatever the depth; zeroed so that the
    // header fields not set below are 0.
    std::vector<unsigned char> buffer(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD), 0);
    BITMAPINFO* info = reinterpret_cast<BITMAPINFO*>(buffer.data());
    info->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info->bmiHeader.biWidth = width;
    info->bmiHeader.biHeight = height;
    info->bmiHeader.biPlanes = 1;
    info->bmiHeader.biBitCount = static_cast<WORD>(bitsPerPixel);
    info->bmiHeader.biCompression = BI_RGB;
    if (bitsPerPixel <= 8) {
        int colors = 1 << bitsPerPixel;
        for (int i = 0; i < colors; ++i) {
            // Spreads the greys evenly from black to white. At 4 bits there are 16 colours, so
            // entry i is i * 255 / 15 = i * 17: 0, 17, 34 and so on up to 255. At 1 bit the two
            // entries are 0 and 255.
            BYTE v = static_cast<BYTE>(i * 255 / (colors - 1));
            info->bmiColors[i].rgbRed = info->bmiColors[i].rgbGreen = info->bmiColors[i].rgbBlue =
                v;
        }
    }
    void* bits = nullptr;
    return CreateDIBSection(dc, info, DIB_RGB_COLORS, &bits, nullptr, 0);
}

// Tells a DIB section from other bitmaps: GetObject fills a whole DIBSECTION only for the former
// and returns the smaller BITMAP size for a device-dependent one. The structure is cleared first,
// so after a failure bmBits is null and the header fields are 0, which CMaskedImage::Take depends
// on.
BOOL GetDibInfo(HBITMAP bitmap, DIBSECTION& info)
{
    std::memset(&info, 0, sizeof info);
    return bitmap != nullptr && GetObjectA(bitmap, sizeof info, &info) == sizeof info &&
           info.dsBm.bmBits != nullptr;
}

// Makes a 32-bit copy of an 8, 24 or 32-bit picture, top row to top row, and leaves the original
// as it is. Other depths give null. Compressed or bit-field formats are refused because the loop
// takes each pixel's bytes to be blue, green, red. The caller owns the copy.
HBITMAP TrueColorCopy(HBITMAP picture)
{
    DIBSECTION dib;
    if (!GetDibInfo(picture, dib) || dib.dsBmih.biCompression != BI_RGB)
        return nullptr;
    int bits = dib.dsBmih.biBitCount;
    if (bits != 8 && bits != 24 && bits != 32)
        return nullptr;
    RGBQUAD table[256] = {};
    if (bits == 8 && ColorTableOf(picture, table) == 0)
        return nullptr;
    int width = dib.dsBmih.biWidth;
    int height = DibHeight(dib);
    sys::GdiObject copy(CreateDib(nullptr, width, height, 32));
    DIBSECTION target;
    if (!copy || !GetDibInfo(static_cast<HBITMAP>(copy.Get()), target))
        return nullptr;
    // Both are read and written directly: no drawing may still be queued.
    GdiFlush();
    for (int y = 0; y < height; ++y) {
        const unsigned char* from = RowFromTop(dib, y);
        unsigned char* to = RowFromTop(target, y);
        for (int x = 0; x < width; ++x, to += 4) {
            if (bits == 8) {
                // An 8-bit pixel is an index into the colour table. The table has 256 zeroed
                // entries, so an index beyond those the picture defines reads black and stays
                // inside the array.
                const RGBQUAD& c = table[from[x]];
                to[0] = c.rgbBlue;
                to[1] = c.rgbGreen;
                to[2] = c.rgbRed;
            } else {
                const unsigned char* pixel = from + x * (bits / 8);
                to[0] = pixel[0];
                to[1] = pixel[1];
                to[2] = pixel[2];
            }
            to[3] = 0;
        }
    }
    return static_cast<HBITMAP>(copy.Release());
}

// The palette is built on the first call and shared by later ones, so callers must not delete it.
// It holds up to 20 stock colours, a 6 x 6 x 6 cube (216) and 16 greys: 252 entries, within the
// 256 of a palette device.
HPALETTE TextPalette()
{
    // Kept until the process ends: controls select it at any time.
    static HPALETTE palette = [] {
        std::vector<PALETTEENTRY> entries = DefaultPaletteEntries();
        // Six levels per channel, 51 apart, run from 0 to 255. PC_RESERVED keeps other windows'
        // colours from being matched to these entries.
        for (int b = 0; b < 6; ++b)
            for (int g = 0; g < 6; ++g)
                for (int r = 0; r < 6; ++r)
                    entries.push_back(Entry(r * 51, g * 51, b * 51, PC_RESERVED));
        for (int i = 0; i < 16; ++i)
            entries.push_back(Entry(i * 16, i * 16, i * 16, PC_RESERVED));
        return PaletteFromEntries(entries);
    }();
    return palette;
}

// The counts add up to exactly 256: 10 first colours, 216 cube colours, 22 greys and 8 last
// colours. Changing one group means adjusting another. The caller owns the palette.
HPALETTE CreateFixedPalette()
{
    // The static colours at both ends, a colour cube and greys between.
    static const BYTE first[10][3] = {
        {0, 0, 0},     {128, 0, 0},   {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
        {128, 0, 128}, {0, 128, 128}, {192, 192, 192}, {192, 220, 192}, {212, 208, 200}};
    static const BYTE last[8][3] = {{128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
                                    {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
    std::vector<PALETTEENTRY> entries;
    for (const auto& c : first)
        entries.push_back(Entry(c[0], c[1], c[2], 0));
    for (int b = 0; b < 6; ++b)
        for (int g = 0; g < 6; ++g)
            for (int r = 0; r < 6; ++r)
                entries.push_back(Entry(r * 51, g * 51, b * 51, 0));
    // Greys from 11 to 242 in steps of 11; black and white are already in the lists at the two
    // ends.
    for (int i = 1; i <= 22; ++i)
        entries.push_back(Entry(i * 11, i * 11, i * 11, 0));
    for (const auto& c : last)
        entries.push_back(Entry(c[0], c[1], c[2], 0));
    return PaletteFromEntries(entries);
}

void CPaletteImage::Clear()
{
    picture_.Reset();
    palette_.Reset();
    width_ = height_ = 0;
}

// Takes ownership of the palette. With a null context it is stored without being selected.
void CPaletteImage::SetPalette(HPALETTE palette, HDC dc)
{
    // The new palette goes into the context before the old one is deleted:
    // a palette selected in a context cannot be.
    if (dc != nullptr && palette != nullptr) {
        SelectPalette(dc, palette, FALSE);
        RealizePalette(dc);
    }
    palette_.Reset(palette);
}

// Replaces the picture only after the file has been read, so a failed load leaves the former image
// in place. Unless the mode is kPaletteNone, a palette follows: the picture's own colour table at
// 8 bits or less, the fixed palette at higher depths, where a picture has no table to take it
// from.
BOOL CPaletteImage::Load(const char* path, HDC dc, int mode)
{
    HBITMAP picture = LoadBmpFile(path);
    if (picture == nullptr)
        return FALSE;
    picture_.Reset(picture);
    DIBSECTION dib;
    GetDibInfo(picture, dib);
    width_ = dib.dsBmih.biWidth;
    height_ = DibHeight(dib);
    if (mode == kPaletteNone)
        return TRUE;
    HPALETTE palette =
        dib.dsBmih.biBitCount <= 8 ? PaletteFromColorTable(picture) : CreateFixedPalette();
    SetPalette(palette, dc);
    return TRUE;
}

// The colour goes into the palette as the last entry, after the stock colours. The 24-bit picture
// is created at the given size, but its pixels are not written here.
BOOL CPaletteImage::MakeSolid(COLORREF color, int width, int height, HDC dc)
{
    std::vector<PALETTEENTRY> entries = DefaultPaletteEntries();
    entries.push_back(Entry(GetRValue(color), GetGValue(color), GetBValue(color), PC_RESERVED));
    SetPalette(PaletteFromEntries(entries), dc);
    HBITMAP picture = CreateDib(dc, width, height, 24);
    if (picture == nullptr)
        return FALSE;
    picture_.Reset(picture);
    width_ = width;
    height_ = height;
    return TRUE;
}

BOOL CMaskedImage::LoadFile(const char* path, COLORREF transparent)
{
    return Take(LoadBmpFile(path), transparent);
}

BOOL CMaskedImage::LoadResource(UINT bitmapId, COLORREF transparent)
{
    // As a DIB section, so its pixels can be read for the mask like a file's.
    HBITMAP picture =
        static_cast<HBITMAP>(LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(bitmapId),
                                        IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    return Take(picture, transparent);
}

// Takes ownership of the picture and builds its 24-bit mask: white where the picture shows, black
// where it is transparent. It also turns the transparent pixels of the picture itself white, so
// the stored bitmap differs from its source. Null, which is what a failed load passes in, returns
// FALSE and keeps the former image.
BOOL CMaskedImage::Take(HBITMAP picture, COLORREF transparent)
{
    if (picture == nullptr)
        return FALSE;
    picture_.Reset(picture);
    mask_.Reset();
    transparent_ = transparent;
    DIBSECTION dib;
    if (!GetDibInfo(picture, dib)) {
        // A bitmap that is not a DIB section still reports its size. Its pixels are out of reach,
        // so it keeps an all-white mask.
        BITMAP bm = {};
        GetObjectA(picture, sizeof bm, &bm);
        width_ = bm.bmWidth;
        height_ = bm.bmHeight;
    } else {
        width_ = dib.dsBmih.biWidth;
        height_ = DibHeight(dib);
    }
    HBITMAP mask = CreateDib(nullptr, width_, height_, 24);
    if (mask == nullptr)
        return FALSE;
    mask_.Reset(mask);
    DIBSECTION maskDib;
    if (!GetDibInfo(mask, maskDib))
        return FALSE;
    // Every pixel starts as opaque. The size includes the padding at the end of each row, so one
    // call covers the whole bitmap.
    std::memset(maskDib.dsBm.bmBits, 0xFF,
                static_cast<size_t>(Stride(width_, 24)) * static_cast<size_t>(height_));
    int bits = dib.dsBmih.biBitCount;
    if (dib.dsBm.bmBits == nullptr || (bits != 24 && bits != 32))
        return TRUE;  // drawn opaque
    int step = bits / 8;
    for (int y = 0; y < height_; ++y) {
        unsigned char* row = RowFromTop(dib, y);
        unsigned char* maskRow = RowFromTop(maskDib, y);
        for (int x = 0; x < width_; ++x) {
            unsigned char* pixel = row + x * step;
            if (IsColorAt(pixel, transparent)) {
                // White is neutral in the SRCAND step of DrawTransparent, so the target shows
                // through here. Any other value would darken the background. The fourth byte of a
                // 32-bit pixel is left alone.
                pixel[0] = pixel[1] = pixel[2] = 0xFF;
                std::memset(maskRow + x * 3, 0, 3);
            }
        }
    }
    GdiFlush();
    return TRUE;
}

// Draws in two steps that depend on their order and on the values set by CMaskedImage::Take. ORing
// the mask turns the target white under opaque pixels and leaves it unchanged under transparent
// ones. ANDing the picture then puts its colours on the white area, while its white pixels keep
// the background. An image lacking either bitmap draws nothing.
void DrawTransparent(const CMaskedImage& image, HDC target, int x, int y, int width, int height,
                     int sourceX, int sourceY)
{
    if (image.Picture() == nullptr || image.Mask() == nullptr)
        return;
    sys::MemoryDC source(CreateCompatibleDC(target));
    if (!source)
        return;
    COLORREF oldText = SetTextColor(target, RGB(255, 255, 255));
    COLORREF oldBack = SetBkColor(target, RGB(0, 0, 0));
    {
        // The inner scopes end each selection before the next begins, so the context holds one
        // bitmap at a time and neither stays selected afterwards.
        sys::SelectedObject mask(source.Get(), image.Mask());
        BitBlt(target, x, y, width, height, source.Get(), sourceX, sourceY, SRCPAINT);
    }
    {
        sys::SelectedObject picture(source.Get(), image.Picture());
        BitBlt(target, x, y, width, height, source.Get(), sourceX, sourceY, SRCAND);
    }
    SetTextColor(target, oldText);
    SetBkColor(target, oldBack);
}

// Cuts the picture into columns x rows equal tiles, stored row by row: with 4 columns, the tile at
// row 1, column 2 has index 6. The size must divide evenly. The list is emptied at the start and
// filled only on success, so after FALSE it is empty.
BOOL SplitTiles(HBITMAP picture, int columns, int rows, std::vector<sys::GdiObject>& tiles)
{
    tiles.clear();
    DIBSECTION dib;
    if (columns <= 0 || rows <= 0 || !GetDibInfo(picture, dib))
        return FALSE;
    int width = dib.dsBmih.biWidth;
    int height = DibHeight(dib);
    // The last two tests catch a size of zero, which passes the modulo tests and would give empty
    // tiles.
    if (width % columns != 0 || height % rows != 0 || width < columns || height < rows)
        return FALSE;
    int tileWidth = width / columns;
    int tileHeight = height / rows;
    int bits = dib.dsBmih.biBitCount;
    RGBQUAD table[256];
    UINT colors = 0;
    sys::MemoryDC sourceDc(CreateCompatibleDC(nullptr));
    sys::MemoryDC tileDc(CreateCompatibleDC(nullptr));
    if (!sourceDc || !tileDc)
        return FALSE;
    sys::SelectedObject selected(sourceDc.Get(), picture);
    if (bits <= 8)
        colors = GetDIBColorTable(sourceDc.Get(), 0, 256, table);

    // Tiles collect here first, so a failure halfway drops them together and the caller never gets
    // a partial set.
    std::vector<sys::GdiObject> made;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            HBITMAP tile = CreateDib(nullptr, tileWidth, tileHeight, bits);
            if (tile == nullptr)
                return FALSE;
            made.emplace_back(tile);
            DIBSECTION tileDib;
            GetDibInfo(tile, tileDib);
            if (bits >= 8) {
                // Whole bytes: the rows are copied as they are.
                size_t bytes = static_cast<size_t>(tileWidth) * bits / 8;
                for (int y = 0; y < tileHeight; ++y)
                    std::memcpy(
                        RowFromTop(tileDib, y),
                        RowFromTop(dib, row * tileHeight + y) + static_cast<size_t>(column) * bytes,
                        bytes);
                if (colors != 0) {
                    sys::SelectedObject into(tileDc.Get(), tile);
                    // CreateDib gave the tile a grey ramp. The copied bytes are indexes, so
                    // without the picture's own table they would show the wrong colours.
                    SetDIBColorTable(tileDc.Get(), 0, colors, table);
                }
            } else {
                // Below 8 bits a tile can begin inside a byte: at 4 bits and a tile width of 3,
                // column 1 starts at bit 12. BitBlt does the shifting. The colour table must be
                // set before it, because GDI matches colours between the two tables while copying.
                sys::SelectedObject into(tileDc.Get(), tile);
                if (colors != 0)
                    SetDIBColorTable(tileDc.Get(), 0, colors, table);
                BitBlt(tileDc.Get(), 0, 0, tileWidth, tileHeight, sourceDc.Get(),
                       column * tileWidth, row * tileHeight, SRCCOPY);
            }
        }
    }
    GdiFlush();
    tiles = std::move(made);
    return TRUE;
}

// Builds a region covering the pixels that are not the transparent colour, as one rectangle per
// horizontal run. Only 24-bit DIB sections are accepted, hence the fixed step of 3 bytes. Null
// also results when the whole picture is transparent. The caller owns the region.
HRGN RegionFromPicture(HBITMAP picture, COLORREF transparent)
{
    DIBSECTION dib;
    if (!GetDibInfo(picture, dib) || dib.dsBmih.biBitCount != 24)
        return nullptr;
    // Regions are made 200 rectangles at a time, which keeps each call small.
    const DWORD kBatch = 200;
    std::vector<unsigned char> buffer(sizeof(RGNDATAHEADER) + kBatch * sizeof(RECT));
    RGNDATA* data = reinterpret_cast<RGNDATA*>(buffer.data());
    RECT* rects = reinterpret_cast<RECT*>(data->Buffer);
    DWORD count = 0;
    HRGN result = nullptr;

    // Turns the collected rectangles into a region and merges it into the result. The first batch
    // becomes the result itself; later ones are combined into it and deleted. An empty batch does
    // nothing, so the final call needs no test.
    auto flush = [&]() {
        if (count == 0)
            return;
        data->rdh.dwSize = sizeof(RGNDATAHEADER);
        data->rdh.iType = RDH_RECTANGLES;
        data->rdh.nCount = count;
        data->rdh.nRgnSize = 0;
        SetRect(&data->rdh.rcBound, 0, 0, dib.dsBmih.biWidth, DibHeight(dib));
        HRGN batch = ExtCreateRegion(nullptr, sizeof(RGNDATAHEADER) + kBatch * sizeof(RECT), data);
        if (batch != nullptr) {
            if (result == nullptr) {
                result = batch;
            } else {
                CombineRgn(result, result, batch, RGN_OR);
                DeleteObject(batch);
            }
        }
        count = 0;
    };

    int width = dib.dsBmih.biWidth;
    int height = DibHeight(dib);
    for (int y = 0; y < height; ++y) {
        const unsigned char* row = RowFromTop(dib, y);
        int x = 0;
        while (x < width) {
            while (x < width && IsColorAt(row + x * 3, transparent))
                ++x;
            if (x == width)
                break;
            int start = x;
            while (x < width && !IsColorAt(row + x * 3, transparent))
                ++x;
            // Makes room before storing: the buffer holds exactly kBatch rectangles, so a full one
            // must be flushed before the next write.
            if (count == kBatch)
                flush();
            // The right and bottom edges are exclusive. In a row 6 pixels wide with 0, 1 and 5
            // transparent, the run starts at 2 and stops at x = 5, giving the rectangle (2, y, 5,
            // y + 1).
            SetRect(&rects[count++], start, y, x, y + 1);
        }
    }
    flush();
    return result;
}

// The mask here is the reverse of the one in CMaskedImage::Take: white marks transparent pixels
// and black the rest, so the two cannot be exchanged. The picture is not changed. The caller owns
// the mask.
HBITMAP MaskFromPicture(HBITMAP picture, COLORREF transparent)
{
    DIBSECTION dib;
    if (!GetDibInfo(picture, dib) || dib.dsBmih.biBitCount <= 8 || dib.dsBmih.biBitCount == 16)
        return nullptr;
    int width = dib.dsBmih.biWidth;
    int height = DibHeight(dib);
    HBITMAP mask = CreateDib(nullptr, width, height, 24);
    DIBSECTION maskDib;
    if (mask == nullptr || !GetDibInfo(mask, maskDib))
        return mask;
    int step = dib.dsBmih.biBitCount / 8;
    for (int y = 0; y < height; ++y) {
        const unsigned char* row = RowFromTop(dib, y);
        unsigned char* maskRow = RowFromTop(maskDib, y);
        for (int x = 0; x < width; ++x)
            std::memset(maskRow + x * 3, IsColorAt(row + x * step, transparent) ? 0xFF : 0, 3);
    }
    GdiFlush();
    return mask;
}

// Fills the target area by repeating the bitmap selected in the source context. The source
// position sets the phase of the pattern, so areas painted separately can line up. Each piece is
// cut at a tile edge or at the end of the area, whichever comes first.
void TileBlt(HDC target, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
             DWORD rop)
{
    BITMAP bm = {};
    HGDIOBJ selected = GetCurrentObject(source, OBJ_BITMAP);
    if (selected == nullptr || GetObjectA(selected, sizeof bm, &bm) == 0)
        return;
    int tileWidth = bm.bmWidth;
    int tileHeight = bm.bmHeight < 0 ? -bm.bmHeight : bm.bmHeight;
    // A picture that failed to load leaves an empty (1 x 1 stock) bitmap or
    // none: nothing to repeat, and no modulo of zero.
    if (tileWidth <= 0 || tileHeight <= 0 || width <= 0 || height <= 0)
        return;
    int startX = sourceX % tileWidth;
    // The remainder of a negative number is negative in C++. With a tile 10 wide, a source of -3
    // gives -3 and becomes 7, the same place in the pattern.
    if (startX < 0)
        startX += tileWidth;
    int startY = sourceY % tileHeight;
    if (startY < 0)
        startY += tileHeight;
    int sy = startY;
    for (int top = y; top < y + height;) {
        int bandHeight = tileHeight - sy;
        if (bandHeight > y + height - top)
            bandHeight = y + height - top;
        int sx = startX;
        for (int left = x; left < x + width;) {
            // Only the first piece starts inside the tile. With a tile 10 wide, a start of 7 and a
            // width of 25, the pieces are 3, 10, 10 and 2. As sx stays below the tile width, each
            // piece is at least 1 wide and the loop ends.
            int pieceWidth = tileWidth - sx;
            if (pieceWidth > x + width - left)
                pieceWidth = x + width - left;
            BitBlt(target, left, top, pieceWidth, bandHeight, source, sx, sy, rop);
            left += pieceWidth;
            sx = 0;
        }
        top += bandHeight;
        sy = 0;
    }
}

// Draws the icon onto a 32 x 32 bitmap filled with background_, so the icon's transparent parts
// take that colour. The result is that of DrawIcon, or FALSE if an earlier step fails; the former
// picture is already replaced once the bitmap exists.
BOOL CImage::LoadIcon(const char* resourceName)
{
    HICON icon = static_cast<HICON>(
        LoadImageA(GetModuleHandleA(nullptr), resourceName, IMAGE_ICON, 0, 0, LR_DEFAULTSIZE));
    if (icon == nullptr) {
        // A resource name may be a number stored in the pointer. Printing that as a string would
        // read an invalid address, so "#" stands in for it.
        TraceLV1("%s LoadImage(ResourceName=%s) Error =%ld", "CImage::LoadIcon()",
                 IS_INTRESOURCE(resourceName) ? "#" : resourceName,
                 static_cast<long>(GetLastError()));
        return FALSE;
    }
    BOOL drawn = FALSE;
    HDC screen = GetDC(nullptr);
    // Made from the screen context on purpose: a bitmap compatible with a fresh memory context
    // would be monochrome.
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 32, 32);
    if (bitmap != nullptr) {
        picture_.Reset(bitmap);
        sys::MemoryDC dc(CreateCompatibleDC(screen));
        if (dc) {
            sys::SelectedObject selected(dc.Get(), bitmap);
            sys::GdiObject brush(CreateSolidBrush(background_));
            RECT all = {0, 0, 32, 32};
            FillRect(dc.Get(), &all, static_cast<HBRUSH>(brush.Get()));
            drawn = DrawIcon(dc.Get(), 0, 0, icon);
            TraceLV3("DrawIcon return = %ld", static_cast<long>(drawn));
        }
    }
    ReleaseDC(nullptr, screen);
    DestroyIcon(icon);
    return drawn;
}
