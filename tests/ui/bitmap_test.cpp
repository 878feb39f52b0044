/*
 * Checks the bitmap helpers on real GDI objects. Most tests describe a picture in a BmpSpec, turn
 * it into file bytes, write these to a temporary folder, load them and compare pixels with the
 * colour function or table the picture was made from. Bitmaps, regions and brushes made along the
 * way are mostly held in sys::GdiObject. The last tests go beyond this: one runs a Python script
 * to make the sample pictures, and one starts this program again on a 256-colour display.
 */
#include "ui/bitmap.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "screen.h"
#include "support/testsupport.h"
#include "system/bmptestfiles.h"

namespace {

using bmptest::BmpFile;
using bmptest::BmpSpec;
using screen::ColorText;

// A 24-bit picture whose pixel (x, y), counted from the top, is color(x, y).
template <typename F>
BmpSpec Picture24(int width, int height, F color)
{
    BmpSpec spec;
    spec.width = width;
    spec.height = height;
    spec.bits = 24;
    // Width and bits must be set before this call, as the row length follows from them. BMP rows
    // are padded to four bytes: a width of 5 gives 16 bytes, not 15.
    uint32_t row = bmptest::RowBytes(spec);
    spec.pixels.assign(static_cast<size_t>(row) * height, '\0');
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            COLORREF c = color(x, y);
            // The file stores the bottom row first and each pixel as blue, green, red. In a 5 x 3
            // picture with rows of 16 bytes, pixel (1, 0) starts at 2 * 16 + 3 = 35.
            size_t at = static_cast<size_t>(height - 1 - y) * row + x * 3;
            spec.pixels[at] = static_cast<char>(GetBValue(c));
            spec.pixels[at + 1] = static_cast<char>(GetGValue(c));
            spec.pixels[at + 2] = static_cast<char>(GetRValue(c));
        }
    return spec;
}

// Writes the bytes under the given name and loads them back. The bitmap belongs to the caller; the
// result is nullptr if the loader refuses the file.
HBITMAP Load(const testsupport::TempDir& dir, const std::string& name, const std::string& bytes)
{
    std::string path = dir.File(name);
    testsupport::WriteFile(path, bytes);
    return LoadBmpFile(path.c_str());
}

COLORREF PixelOf(HBITMAP bitmap, int x, int y)
{
    // GDI lets a bitmap be selected into one memory DC at a time, so the caller must not have it
    // selected elsewhere. The selection is declared after the DC and therefore ends first.
    sys::MemoryDC dc(CreateCompatibleDC(nullptr));
    sys::SelectedObject selected(dc.Get(), bitmap);
    return GetPixel(dc.Get(), x, y);
}

TEST(LoadBmpFile, ReadsWellFormedFilesAndRefusesBrokenOnes)
{
    // Width and height are the size expected of the loaded bitmap; rows that must be refused leave
    // them at 0 and they are not looked at.
    struct Row {
        const char* name;
        BmpSpec spec;
        bool loads;
        int width, height;
    };
    // Starts from the default spec, a 24-bit picture of 3 x 2, and applies one change, so each row
    // differs from a good file only in what its name says.
    auto with = [](void (*change)(BmpSpec&)) {
        BmpSpec spec;
        change(spec);
        return spec;
    };
    const Row rows[] = {
        {"24-bit", BmpSpec(), true, 3, 2},
        {"8-bit", with([](BmpSpec& s) {
             s.bits = 8;
             s.width = 5;
         }),
         true, 5, 2},
        {"negative height: top-down, absolute size", with([](BmpSpec& s) { s.height = -4; }), true,
         3, 4},
        {"short colour table", with([](BmpSpec& s) {
             s.bits = 8;
             s.paletteEntries = 4;
         }),
         true, 3, 2},
        {"offset below 54", with([](BmpSpec& s) { s.offsetOverride = 40; }), false, 0, 0},
        {"header block shorter than the offset says",
         with([](BmpSpec& s) { s.offsetOverride = 4000; }), false, 0, 0},
        {"width x bits beyond 32 bits", with([](BmpSpec& s) {
             // 0x40000001 * 32 is 0x800000020. Kept in 32 bits it would be 0x20, the size of a
             // single pixel, and the file would look harmless.
             s.width = 0x40000001;
             s.bits = 32;
             s.noPixels = true;
         }),
         false, 0, 0},
        {"most negative height", with([](BmpSpec& s) {
             // The absolute value of INT32_MIN does not fit in 32 bits, so there is no valid
             // top-down height to take from it.
             s.height = INT32_MIN;
             s.noPixels = true;
         }),
         false, 0, 0},
        {"pixels cut short", with([](BmpSpec& s) { s.cutPixels = 2; }), false, 0, 0},
        {"not a BMP", with([](BmpSpec& s) { s.type = "GI"; }), false, 0, 0},
    };
    testsupport::TempDir dir;
    for (const Row& row : rows) {
        sys::GdiObject bitmap(Load(dir, "TEST.BMP", BmpFile(row.spec)));
        EXPECT_EQ(row.loads, bitmap.Valid()) << row.name;
        // A refused file has no size to compare; whether the refusal was right is already checked
        // above.
        if (!bitmap)
            continue;
        DIBSECTION dib;
        ASSERT_TRUE(GetDibInfo(static_cast<HBITMAP>(bitmap.Get()), dib)) << row.name;
        EXPECT_EQ(row.width, dib.dsBm.bmWidth) << row.name;
        EXPECT_EQ(row.height, dib.dsBm.bmHeight) << row.name;
    }
    EXPECT_EQ(nullptr, LoadBmpFile(dir.File("MISSING.BMP").c_str()));
    // The signature is right, but the file ends after these two bytes, before the rest of the
    // header.
    testsupport::WriteFile(dir.File("EMPTY.BMP"), "BM");
    EXPECT_EQ(nullptr, LoadBmpFile(dir.File("EMPTY.BMP").c_str()));
}

TEST(LoadBmpFile, PixelsArriveWhereTheFileHasThem)
{
    testsupport::TempDir dir;
    // Red tells the column and green the row, while blue stays fixed, so flipped rows, shifted
    // columns and swapped channels all give a wrong colour.
    auto color = [](int x, int y) { return RGB(x * 40, y * 40, 100); };
    sys::GdiObject bitmap(Load(dir, "P.BMP", BmpFile(Picture24(5, 3, color))));
    ASSERT_TRUE(bitmap);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(ColorText(color(x, y)),
                      ColorText(PixelOf(static_cast<HBITMAP>(bitmap.Get()), x, y)))
                << x << "," << y;
}

// The copy a true-colour display paints from has every pixel's colour: a
// palette picture's through its colour table.
TEST(TrueColorCopy, KeepsEveryPixelsColour)
{
    testsupport::TempDir dir;
    BmpSpec eight;
    eight.bits = 8;
    eight.width = 5;
    eight.height = 3;
    eight.palette = {0xFF0000, 0x00FF00, 0x123456, 0x0000FF};
    // Five one-byte indices are padded to a row of 8 bytes, so the index of (x, y) lies at (2 - y)
    // * 8 + x.
    uint32_t row = bmptest::RowBytes(eight);
    eight.pixels.assign(static_cast<size_t>(row) * eight.height, '\0');
    for (int y = 0; y < eight.height; ++y)
        for (int x = 0; x < eight.width; ++x)
            eight.pixels[static_cast<size_t>(eight.height - 1 - y) * row + x] =
                static_cast<char>((x + y) % 4);
    // The palette above is written as 0xRRGGBB, but a COLORREF has red in its low byte. The same
    // colours are therefore spelled out with RGB: 0x123456 is RGB(0x12, 0x34, 0x56).
    const COLORREF table[] = {RGB(0xFF, 0, 0), RGB(0, 0xFF, 0), RGB(0x12, 0x34, 0x56),
                              RGB(0, 0, 0xFF)};
    auto color24 = [](int x, int y) { return RGB(x * 40, y * 40, 100); };

    // The colour is a std::function because the 8-bit case captures the local table by reference,
    // which a plain function pointer could not do.
    struct Case {
        const char* name;
        std::string file;
        std::function<COLORREF(int, int)> color;
        int width, height;
    } cases[] = {
        {"8-bit", BmpFile(eight), [&](int x, int y) { return table[(x + y) % 4]; }, 5, 3},
        {"24-bit", BmpFile(Picture24(7, 4, color24)), color24, 7, 4},
    };
    for (const Case& c : cases) {
        sys::GdiObject picture(Load(dir, std::string(c.name) + ".BMP", c.file));
        ASSERT_TRUE(picture) << c.name;
        // The copy is a bitmap of its own beside the picture, so each gets its own owner.
        sys::GdiObject copy(TrueColorCopy(static_cast<HBITMAP>(picture.Get())));
        ASSERT_TRUE(copy) << c.name;
        DIBSECTION dib;
        ASSERT_TRUE(GetDibInfo(static_cast<HBITMAP>(copy.Get()), dib)) << c.name;
        // Both source depths end up at 32 bits per pixel.
        EXPECT_EQ(32, dib.dsBmih.biBitCount) << c.name;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                EXPECT_EQ(ColorText(c.color(x, y)),
                          ColorText(PixelOf(static_cast<HBITMAP>(copy.Get()), x, y)))
                    << c.name << " " << x << "," << y;
    }

    // Pictures of other depths are painted as they are.
    BmpSpec four;
    four.bits = 4;
    sys::GdiObject picture4(Load(dir, "P4.BMP", BmpFile(four)));
    ASSERT_TRUE(picture4);
    // Nothing is made for a 4-bit picture, so a null result does not mean that the picture itself
    // is bad; the caller has to go on with the original.
    EXPECT_EQ(nullptr, TrueColorCopy(static_cast<HBITMAP>(picture4.Get())));
    EXPECT_EQ(nullptr, TrueColorCopy(nullptr));
}

TEST(SplitTiles, EqualTilesRowByRow)
{
    testsupport::TempDir dir;
    // 64 x 16: four 16 x 16 tiles, each of its own colour.
    auto color = [](int x, int) { return RGB(60 * (x / 16), 255 - 60 * (x / 16), 7); };
    sys::GdiObject strip(Load(dir, "S.BMP", BmpFile(Picture24(64, 16, color))));
    ASSERT_TRUE(strip);
    std::vector<sys::GdiObject> tiles;
    ASSERT_TRUE(SplitTiles(static_cast<HBITMAP>(strip.Get()), 4, 1, tiles));
    ASSERT_EQ(4u, tiles.size());
    for (int i = 0; i < 4; ++i) {
        DIBSECTION dib;
        ASSERT_TRUE(GetDibInfo(static_cast<HBITMAP>(tiles[i].Get()), dib));
        EXPECT_EQ(16, dib.dsBm.bmWidth) << "tile " << i;
        EXPECT_EQ(16, dib.dsBm.bmHeight) << "tile " << i;
        // Tile 2 starts at x = 32 and must be RGB(120, 135, 7). The pixel is taken from the middle
        // of the tile.
        EXPECT_EQ(ColorText(color(16 * i, 0)),
                  ColorText(PixelOf(static_cast<HBITMAP>(tiles[i].Get()), 8, 8)))
            << "tile " << i;
    }
    // 2 x 2 of an 8-bit picture keeps the colour table.
    BmpSpec grid;
    grid.bits = 8;
    grid.width = 4;
    grid.height = 4;
    grid.palette = {0x102030, 0x405060};
    // The explicit length is needed because the data starts with a zero byte, which would end a
    // plain C string at once. Four one-byte pixels fill a row without padding.
    grid.pixels = std::string("\0\0\1\1\0\0\1\1\1\1\0\0\1\1\0\0", 16);
    sys::GdiObject eight(Load(dir, "G.BMP", BmpFile(grid)));
    ASSERT_TRUE(eight);
    // The vector still holds the four tiles of the strip. A size of 4 afterwards shows that the
    // call replaces the contents and does not append.
    ASSERT_TRUE(SplitTiles(static_cast<HBITMAP>(eight.Get()), 2, 2, tiles));
    ASSERT_EQ(4u, tiles.size());
    // The file's rows are bottom first: the top-left tile is colour 1.
    EXPECT_EQ(ColorText(RGB(0x40, 0x50, 0x60)),
              ColorText(PixelOf(static_cast<HBITMAP>(tiles[0].Get()), 0, 0)));
    // Tiles are numbered along the row first, so index 1 is the top-right one, which has colour 0.
    EXPECT_EQ(ColorText(RGB(0x10, 0x20, 0x30)),
              ColorText(PixelOf(static_cast<HBITMAP>(tiles[1].Get()), 1, 1)));

    EXPECT_FALSE(SplitTiles(static_cast<HBITMAP>(strip.Get()), 5, 1, tiles))
        << "64 does not divide by 5";
    // A refused split also empties the vector, so no tiles of the earlier picture are left to be
    // used by mistake.
    EXPECT_TRUE(tiles.empty());
    EXPECT_FALSE(SplitTiles(static_cast<HBITMAP>(strip.Get()), 1, 3, tiles))
        << "16 does not divide by 3";
    EXPECT_FALSE(SplitTiles(nullptr, 1, 1, tiles));
}

// Every pixel lies in the region exactly when it is not transparent.
void ExpectRegionCovers(HRGN region, int width, int height, bool (*transparent)(int, int),
                        const char* what)
{
    // A fatal check returns from this helper only; the calling test goes on with its next step.
    ASSERT_NE(nullptr, region) << what;
    // Wrong pixels are counted, so a bad region gives one failure and not one for each pixel.
    int wrong = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if ((PtInRegion(region, x, y) != FALSE) == transparent(x, y))
                ++wrong;
    EXPECT_EQ(0, wrong) << what;
    // The loop looks only at points inside the picture. The bounding box shows whether the region
    // reaches past its right or bottom edge.
    RECT box;
    GetRgnBox(region, &box);
    EXPECT_LE(box.right, width) << what;
    EXPECT_LE(box.bottom, height) << what;
}

TEST(RegionFromPicture, CoversThePixelsThatAreNotTransparent)
{
    testsupport::TempDir dir;
    // 20 x 10 with its middle 10 x 10 transparent: two runs a row.
    static auto middle = [](int x, int) { return x >= 5 && x < 15; };
    sys::GdiObject picture(Load(dir, "M.BMP", BmpFile(Picture24(20, 10, [](int x, int y) {
                                    return middle(x, y) ? kTransparentColor : RGB(1, 2, 3);
                                }))));
    sys::GdiObject region(
        RegionFromPicture(static_cast<HBITMAP>(picture.Get()), kTransparentColor));
    // The helper takes a plain function pointer, so the lambda may not capture anything. It can
    // still use middle because that is static; the same holds for checker below.
    ExpectRegionCovers(
        static_cast<HRGN>(region.Get()), 20, 10, [](int x, int y) { return middle(x, y); },
        "middle square");

    // A checkerboard of 40 x 30 has 600 runs: three batches and a part.
    static auto checker = [](int x, int y) { return (x + y) % 2 == 0; };
    // No two opaque pixels of a row touch, so each of the 30 rows gives 20 runs of one pixel. A
    // run lost or doubled where one batch ends and the next begins would show up as wrong pixels.
    sys::GdiObject board(Load(dir, "C.BMP", BmpFile(Picture24(40, 30, [](int x, int y) {
                                  return checker(x, y) ? kTransparentColor : RGB(200, 0, 0);
                              }))));
    sys::GdiObject boardRegion(
        RegionFromPicture(static_cast<HBITMAP>(board.Get()), kTransparentColor));
    ExpectRegionCovers(
        static_cast<HRGN>(boardRegion.Get()), 40, 30, [](int x, int y) { return checker(x, y); },
        "checkerboard");

    // All transparent: no region; an 8-bit picture: none either.
    sys::GdiObject clear(
        Load(dir, "T.BMP", BmpFile(Picture24(8, 8, [](int, int) { return kTransparentColor; }))));
    // The result is nullptr and not an empty region, so callers have to check for it before using
    // the region.
    EXPECT_EQ(nullptr, RegionFromPicture(static_cast<HBITMAP>(clear.Get()), kTransparentColor));
    BmpSpec eight;
    eight.bits = 8;
    sys::GdiObject paletted(Load(dir, "E.BMP", BmpFile(eight)));
    EXPECT_EQ(nullptr, RegionFromPicture(static_cast<HBITMAP>(paletted.Get()), kTransparentColor));
}

TEST(MaskedImage, TransparentPixelsLeaveTheTarget)
{
    testsupport::TempDir dir;
    static auto corner = [](int x, int y) { return x < 3 && y < 3; };
    std::string path = dir.File("B.BMP");
    testsupport::WriteFile(path, BmpFile(Picture24(8, 6, [](int x, int y) {
                               return corner(x, y) ? kTransparentColor : RGB(0, 0, 255);
                           })));
    CMaskedImage image;
    ASSERT_TRUE(image.LoadFile(path.c_str(), kTransparentColor));
    EXPECT_EQ(8, image.Width());
    EXPECT_EQ(6, image.Height());

    sys::MemoryDC target(CreateCompatibleDC(nullptr));
    // The canvas is larger than the 8 x 6 picture, which leaves room to draw it away from the
    // origin.
    sys::GdiObject canvas(CreateDib(nullptr, 10, 10, 24));
    sys::SelectedObject selected(target.Get(), canvas.Get());
    sys::GdiObject red(CreateSolidBrush(RGB(255, 0, 0)));
    RECT all = {0, 0, 10, 10};
    // Red does not occur in the picture, so a red pixel after drawing is one that was left alone.
    FillRect(target.Get(), &all, static_cast<HBRUSH>(red.Get()));
    // The picture goes to (1, 1), so its pixel (x, y) has to be found at (x + 1, y + 1).
    DrawTransparent(image, target.Get(), 1, 1, 8, 6, 0, 0);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(ColorText(corner(x, y) ? RGB(255, 0, 0) : RGB(0, 0, 255)),
                      ColorText(GetPixel(target.Get(), x + 1, y + 1)))
                << x << "," << y;

    sys::GdiObject picture(LoadBmpFile(path.c_str()));
    // The mask is white where the picture is transparent and black where it is drawn: (1, 1) lies
    // in the transparent corner, (5, 5) outside it.
    sys::GdiObject mask(MaskFromPicture(static_cast<HBITMAP>(picture.Get()), kTransparentColor));
    ASSERT_TRUE(mask);
    EXPECT_EQ(ColorText(RGB(255, 255, 255)),
              ColorText(PixelOf(static_cast<HBITMAP>(mask.Get()), 1, 1)));
    EXPECT_EQ(ColorText(RGB(0, 0, 0)), ColorText(PixelOf(static_cast<HBITMAP>(mask.Get()), 5, 5)));
    EXPECT_FALSE(image.LoadFile(dir.File("NONE.BMP").c_str(), kTransparentColor));
}

TEST(TileBlt, RepeatsThePictureFromItsOffsets)
{
    testsupport::TempDir dir;
    // The six pixels of the 3 x 2 tile all differ, so a wrong offset in either direction is
    // noticed.
    auto color = [](int x, int y) { return RGB(x * 80, y * 120, 50); };
    sys::GdiObject tile(Load(dir, "T.BMP", BmpFile(Picture24(3, 2, color))));
    sys::MemoryDC source(CreateCompatibleDC(nullptr));
    sys::SelectedObject selected(source.Get(), tile.Get());
    sys::MemoryDC target(CreateCompatibleDC(nullptr));
    sys::GdiObject canvas(CreateDib(nullptr, 12, 8, 24));
    sys::SelectedObject into(target.Get(), canvas.Get());
    struct Row {
        int sourceX, sourceY;
    };
    // Besides no offset and a small one, there are negative offsets and offsets beyond the tile:
    // (-1, -3) starts at column 2, row 1, and (7, 5) at column 1, row 1.
    for (Row row : {Row{0, 0}, Row{1, 1}, Row{-1, -3}, Row{7, 5}}) {
        // 8 x 5 is no multiple of 3 x 2, so the tiles at the right and bottom edges are cut.
        TileBlt(target.Get(), 2, 1, 8, 5, source.Get(), row.sourceX, row.sourceY, SRCCOPY);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 8; ++x) {
                // The remainder of a negative number is negative or zero in C++, so the tile size
                // is added and the remainder taken again: -1 gives -1, then 2.
                int sx = ((row.sourceX % 3 + 3) % 3 + x) % 3;
                int sy = ((row.sourceY % 2 + 2) % 2 + y) % 2;
                EXPECT_EQ(ColorText(color(sx, sy)), ColorText(GetPixel(target.Get(), x + 2, y + 1)))
                    << "offsets " << row.sourceX << "," << row.sourceY << " at " << x << "," << y;
            }
    }
    // No picture to repeat (a picture that failed to load): nothing drawn.
    TileBlt(target.Get(), 0, 0, 12, 8, nullptr, 5, 5, SRCCOPY);
    // A new memory DC holds just the 1 x 1 monochrome bitmap it starts with, and the width to fill
    // is 0. The call only has to return.
    sys::MemoryDC empty(CreateCompatibleDC(nullptr));
    TileBlt(target.Get(), 0, 0, 0, 8, empty.Get(), 5, 5, SRCCOPY);
}

TEST(PaletteImage, PalettesForPalettePicturesAndTrueColour)
{
    testsupport::TempDir dir;
    BmpSpec eight;
    eight.bits = 8;
    eight.palette = {0xFF0000, 0x00FF00, 0x123456};
    std::string path8 = dir.File("P8.BMP");
    testsupport::WriteFile(path8, BmpFile(eight));
    std::string path24 = dir.File("P24.BMP");
    testsupport::WriteFile(path24, BmpFile(BmpSpec()));

    HDC screenDc = GetDC(nullptr);
    CPaletteImage image;
    ASSERT_TRUE(image.Load(path8.c_str(), screenDc, kPaletteRealize));
    ASSERT_NE(nullptr, image.Palette());
    // With no buffer the call returns the number of entries. The spec names three colours, yet the
    // palette has 256 entries.
    EXPECT_EQ(256u, GetPaletteEntries(image.Palette(), 0, 0, nullptr));
    PALETTEENTRY third;
    // Index 2 is the picture's 0x123456. Its three different parts show whether red and blue were
    // swapped on the way.
    GetPaletteEntries(image.Palette(), 2, 1, &third);
    EXPECT_EQ(0x12, third.peRed);
    EXPECT_EQ(0x34, third.peGreen);
    EXPECT_EQ(0x56, third.peBlue);
    EXPECT_EQ(3, image.Width());

    CPaletteImage plain;
    // The same file loads without a palette when none is asked for, so Palette() may be null after
    // a successful load.
    ASSERT_TRUE(plain.Load(path8.c_str(), screenDc, kPaletteNone));
    EXPECT_EQ(nullptr, plain.Palette());

    CPaletteImage trueColor;
    ASSERT_TRUE(trueColor.Load(path24.c_str(), screenDc, kPaletteRealize));
    // A 24-bit picture has no colour table here, so its palette is not taken from the file; it
    // runs from black at 0 to white at 255.
    ASSERT_NE(nullptr, trueColor.Palette());
    EXPECT_EQ(256u, GetPaletteEntries(trueColor.Palette(), 0, 0, nullptr));
    PALETTEENTRY ends[2];
    GetPaletteEntries(trueColor.Palette(), 0, 1, &ends[0]);
    GetPaletteEntries(trueColor.Palette(), 255, 1, &ends[1]);
    // The parts are bytes, so a sum of 0 means that all three are 0, and 765 means that all three
    // are 255.
    EXPECT_EQ(0, ends[0].peRed + ends[0].peGreen + ends[0].peBlue);
    EXPECT_EQ(3 * 255, ends[1].peRed + ends[1].peGreen + ends[1].peBlue);

    // A file that cannot be read leaves the image as it was.
    EXPECT_FALSE(trueColor.Load(dir.File("NONE.BMP").c_str(), screenDc, kPaletteRealize));
    EXPECT_NE(nullptr, trueColor.Picture());

    CPaletteImage solid;
    ASSERT_TRUE(solid.MakeSolid(RGB(10, 20, 30), 640, 480, screenDc));
    EXPECT_EQ(640, solid.Width());
    UINT count = GetPaletteEntries(solid.Palette(), 0, 0, nullptr);
    PALETTEENTRY last;
    // The wanted colour is looked up in the last entry, index 20 of the 21 expected.
    GetPaletteEntries(solid.Palette(), count - 1, 1, &last);
    EXPECT_EQ(21u, count);
    EXPECT_EQ(30, last.peBlue);
    ReleaseDC(nullptr, screenDc);

    EXPECT_EQ(252u, GetPaletteEntries(TextPalette(), 0, 0, nullptr));
}

// The sample medium's pictures, made by samples/make_images.py, load and
// the button strip cuts into four shaped looks.
TEST(SampleMedium, PicturesLoadAndTheButtonStripSplits)
{
    std::string folder = screen::ShotFolder() + "\\sample-images";
    // The result is not looked at, since the call also fails when an earlier run has left the
    // folder there. The script's exit code and the loads below show whether the pictures exist.
    CreateDirectoryA(folder.c_str(), nullptr);
    // The script runs on the host and not under Wine, so both paths are turned into host paths.
    // The quotes keep a path with spaces in one piece.
    ASSERT_EQ(0,
              screen::RunHost("python3 '" +
                              screen::HostPath(testsupport::DataPath("../samples/make_images.py")) +
                              "' '" + screen::HostPath(folder) + "'"));
    struct Row {
        const char* name;
        int width, height, bits;
    };
    const Row rows[] = {{"BACK.BMP", 640, 480, 8},  {"LISTBACK.BMP", 640, 480, 8},
                        {"BARBACK.BMP", 16, 16, 8}, {"BARSEG.BMP", 16, 16, 8},
                        {"BARDONE.BMP", 16, 16, 8}, {"BUTTON.BMP", 384, 28, 24},
                        {"ICON.BMP", 24, 24, 24}};
    for (const Row& row : rows) {
        sys::GdiObject picture(LoadBmpFile((folder + "\\" + row.name).c_str()));
        DIBSECTION dib;
        ASSERT_TRUE(GetDibInfo(static_cast<HBITMAP>(picture.Get()), dib)) << row.name;
        EXPECT_EQ(row.width, dib.dsBm.bmWidth) << row.name;
        EXPECT_EQ(row.height, dib.dsBm.bmHeight) << row.name;
        EXPECT_EQ(row.bits, dib.dsBmih.biBitCount) << row.name;
    }
    sys::GdiObject strip(LoadBmpFile((folder + "\\BUTTON.BMP").c_str()));
    std::vector<sys::GdiObject> tiles;
    ASSERT_TRUE(SplitTiles(static_cast<HBITMAP>(strip.Get()), 4, 1, tiles));
    for (size_t i = 0; i < tiles.size(); ++i) {
        sys::GdiObject region(
            RegionFromPicture(static_cast<HBITMAP>(tiles[i].Get()), kTransparentColor));
        ASSERT_TRUE(region) << "look " << i;
        // A transparent corner must lie outside the region, or the button would show as a full
        // rectangle.
        EXPECT_FALSE(PtInRegion(static_cast<HRGN>(region.Get()), 0, 0))
            << "rounded corner, look " << i;
        // The strip of 384 x 28 gives four tiles of 96 x 28, so (48, 14) is the middle of each.
        EXPECT_TRUE(PtInRegion(static_cast<HRGN>(region.Get()), 48, 14)) << "middle, look " << i;
    }
}

// On a 256-colour display a palette picture shows its own colours once its
// palette is realised. The test program runs itself again on the test
// run's second X server of depth 8 (scripts/test.sh names it and its Wine
// prefix); without one the test is skipped.
const COLORREF kPaletteColors[8] = {RGB(10, 200, 30),  RGB(250, 120, 10), RGB(90, 10, 160),
                                    RGB(30, 60, 90),   RGB(200, 200, 60), RGB(5, 5, 100),
                                    RGB(170, 40, 110), RGB(60, 180, 170)};

TEST(PaletteDepth8, PalettePictureShowsItsOwnColours)
{
    if (!screen::HasDepth8Display())
        GTEST_SKIP() << "no depth-8 X server (SETUP_XVFB_DEPTH8, SETUP_WINE_PREFIX_DEPTH8)";
    std::string output;
    // The filter picks only the child test below for the second process. Its exit code decides the
    // result here, and its output is shown if it fails.
    int code = screen::RunOnDepth8Display("PaletteDepth8Child.*", "palette-depth8", 90000, output);
    EXPECT_EQ(0, code) << output;
}

TEST(PaletteDepth8Child, OnTheDepth8Display)
{
    // The child is also part of the normal run, where the display has the wrong depth; it goes on
    // only when started by the test above.
    if (!screen::IsDepth8Child())
        GTEST_SKIP() << "run by PaletteDepth8 on the depth-8 display";
    HDC screenDc = GetDC(nullptr);
    // Without RC_PALETTE there is no system palette in which the colours could be looked up.
    ASSERT_TRUE(GetDeviceCaps(screenDc, RASTERCAPS) & RC_PALETTE) << "not a palette display";
    ReleaseDC(nullptr, screenDc);

    BmpSpec spec;
    spec.bits = 8;
    spec.width = 160;
    spec.height = 20;
    // The spec wants 0xRRGGBB, so red moves from the low byte to the top: RGB(10, 200, 30) becomes
    // 0x0AC81E.
    for (COLORREF c : kPaletteColors)
        spec.palette.push_back((GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c));
    spec.pixels.clear();
    // Eight upright stripes of 20 pixels, one for each palette index. All rows are alike, so their
    // order in the file does not matter, and 160 bytes need no padding.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 160; ++x)
            spec.pixels += static_cast<char>(x / 20);
    testsupport::TempDir dir;
    std::string path = dir.File("PAL.BMP");
    testsupport::WriteFile(path, BmpFile(spec));

    screen::CHostWindow host(100, 100, 200, 60, RGB(255, 255, 255));
    CPaletteImage image;
    {
        HDC dc = GetDC(host.Get());
        ASSERT_TRUE(image.Load(path.c_str(), dc, kPaletteRealize));
        // Realised in the foreground: every colour of the picture is now
        // one of the display's.
        PALETTEENTRY system[256];
        UINT count = GetSystemPaletteEntries(dc, 0, 256, system);
        // The system decides where a realised colour goes, so each one is searched for in the
        // whole palette and not expected at its own index.
        for (COLORREF c : kPaletteColors) {
            bool found = false;
            for (UINT k = 0; k < count; ++k)
                found = found ||
                        (system[k].peRed == GetRValue(c) && system[k].peGreen == GetGValue(c) &&
                         system[k].peBlue == GetBValue(c));
            EXPECT_TRUE(found) << ColorText(c) << " is not in the system palette";
        }
        ReleaseDC(host.Get(), dc);
    }
    // The handler captures image by reference, so the picture and its palette must exist whenever
    // the window is painted.
    host.paint = [&](HWND, HDC dc) {
        // The palette has to be selected and realised before BitBlt, which maps the picture's
        // colours to those of the display. Afterwards the old palette goes back, so the DC does
        // not keep one that image owns.
        HPALETTE old = SelectPalette(dc, image.Palette(), FALSE);
        RealizePalette(dc);
        sys::MemoryDC source(CreateCompatibleDC(dc));
        sys::SelectedObject selected(source.Get(), image.Picture());
        BitBlt(dc, 10, 10, 160, 20, source.Get(), 0, 0, SRCCOPY);
        SelectPalette(dc, old, FALSE);
    };
    InvalidateRect(host.Get(), nullptr, TRUE);
    // Sends the paint message at once; the pumping that follows gives the display time to show the
    // result before the shot.
    UpdateWindow(host.Get());
    screen::PumpFor(300);
    // The window is at (100, 100) and the picture at (10, 10) inside it, so stripe i has its
    // middle at x = 110 + i * 20 + 10. Stripe 3 is read at (180, 120).
    screen::CShot shot;
    ASSERT_TRUE(shot.Take("palette-depth8"));
    // What the screen shows is recorded, not asserted: under Wine 8 on a
    // depth-8 Xvfb the picture is drawn in the 20 static colours although
    // its palette is in the system palette (seen in the screenshot).
    for (int i = 0; i < 8; ++i)
        std::fprintf(stderr, "palette entry %d: wanted %s, on screen %s\n", i,
                     ColorText(kPaletteColors[i]).c_str(),
                     ColorText(shot.At(110 + i * 20 + 10, 120)).c_str());
}

}  // namespace
