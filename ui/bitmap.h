// Pictures from the installation medium: BMP files read into DIB sections,
// pictures with a palette for 256-colour displays, pictures with a
// transparent colour, tiles, window regions cut from a picture, and tiled
// and transparent drawing.
#pragma once

#include <windows.h>

#include <vector>

#include "system/handles_win32.h"

// The colour that is transparent in button pictures and check-box strips.
const COLORREF kTransparentColor = RGB(128, 0, 128);

// A DIB section with the file's format and pixels; null when the file is
// missing, not a BMP, malformed or shorter than its headers say.
HBITMAP LoadBmpFile(const char* path);

// A DIB section of the given size: palette indices (a grey ramp until set)
// for 8 bits or less, RGB otherwise. Null on failure.
HBITMAP CreateDib(HDC dc, int width, int height, int bitsPerPixel);

// The DIBSECTION of a bitmap; FALSE when it is not a DIB section.
BOOL GetDibInfo(HBITMAP bitmap, DIBSECTION& info);

// A 32-bit copy of an 8, 24 or 32-bit DIB section (the layout of true-colour
// displays), or null for other depths or when it cannot be made. A copy of
// such a picture to a true-colour display is a plain copy, where a palette
// picture is translated pixel by pixel on every paint.
HBITMAP TrueColorCopy(HBITMAP picture);

// The palette for text on 256-colour displays: the 20 static colours, a
// 6 x 6 x 6 colour cube and 16 greys (252 entries). Made once per process.
HPALETTE TextPalette();
// The palette given to true-colour pictures on palette displays.
HPALETTE CreateFixedPalette();

// Palette modes of CPaletteImage::Load.
const int kPaletteRealize = 0;
const int kPaletteNone = 1;

// A picture that may carry a palette: panel backgrounds and overlays.
class CPaletteImage {
public:
    // Reads the file; unless mode is kPaletteNone, makes the picture's
    // palette and realises it in dc. FALSE leaves the image as it was.
    BOOL Load(const char* path, HDC dc, int mode);
    // A 24-bit picture of the size (not filled) with a palette of the
    // default palette plus colour, realised in dc.
    BOOL MakeSolid(COLORREF color, int width, int height, HDC dc);
    void Clear();

    HBITMAP Picture() const { return static_cast<HBITMAP>(picture_.Get()); }
    HPALETTE Palette() const { return static_cast<HPALETTE>(palette_.Get()); }
    int Width() const { return width_; }
    int Height() const { return height_; }

private:
    void SetPalette(HPALETTE palette, HDC dc);

    sys::GdiObject picture_;
    sys::GdiObject palette_;
    int width_ = 0;
    int height_ = 0;
};

// A picture drawn with one colour transparent.
class CMaskedImage {
public:
    BOOL LoadFile(const char* path, COLORREF transparent);
    BOOL LoadResource(UINT bitmapId, COLORREF transparent);

    HBITMAP Picture() const { return static_cast<HBITMAP>(picture_.Get()); }
    HBITMAP Mask() const { return static_cast<HBITMAP>(mask_.Get()); }
    COLORREF Transparent() const { return transparent_; }
    int Width() const { return width_; }
    int Height() const { return height_; }

private:
    BOOL Take(HBITMAP picture, COLORREF transparent);

    sys::GdiObject picture_;
    sys::GdiObject mask_;
    COLORREF transparent_ = kTransparentColor;
    int width_ = 0;
    int height_ = 0;
};

// Draws the picture's part at (sourceX, sourceY) of width x height at x, y,
// leaving the target where the picture is transparent.
void DrawTransparent(const CMaskedImage& image, HDC target, int x, int y, int width, int height,
                     int sourceX, int sourceY);

// columns x rows pictures of equal size, row by row; FALSE (and no tiles)
// unless the picture's width and height divide evenly.
BOOL SplitTiles(HBITMAP picture, int columns, int rows, std::vector<sys::GdiObject>& tiles);

// A window region covering the pixels of a 24-bit picture that are not the
// transparent colour; null for other pictures and for an all-transparent one.
HRGN RegionFromPicture(HBITMAP picture, COLORREF transparent);

// A 24-bit picture, white where the picture has the transparent colour and
// black elsewhere; null unless the picture is a DIB section of more than
// 8 bits.
HBITMAP MaskFromPicture(HBITMAP picture, COLORREF transparent);

// Fills the target rectangle by repeating the bitmap selected in source,
// starting at the source offsets (taken modulo the bitmap's size; negative
// ones count from the right or bottom). Draws nothing for an empty bitmap.
void TileBlt(HDC target, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
             DWORD rop);

// A bitmap that can receive an icon drawn on its background colour.
class CImage {
public:
    explicit CImage(COLORREF background = RGB(255, 255, 255)) : background_(background) {}
    // Renders the icon resource into a 32 x 32 bitmap; the drawing's result.
    BOOL LoadIcon(const char* resourceName);
    HBITMAP Picture() const { return static_cast<HBITMAP>(picture_.Get()); }

private:
    COLORREF background_;
    sys::GdiObject picture_;
};
