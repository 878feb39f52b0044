/*
 * Checks the BMP parser and reader against files built in memory, so the bytes behind a wrong
 * answer follow from a BmpSpec. BmpFile turns the spec into a string, which goes either straight
 * to ParseBmpFile or through CStringSource into ReadBmp, with CVectorTarget taking the pixels. The
 * parser tests look at acceptance, the computed layout and the padding of a short colour table.
 * The reader tests look at how many bytes are requested and at files that end too early.
 */
#include "system/bmpformat.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "system/bmptestfiles.h"

namespace {

using bmptest::BmpFile;
using bmptest::BmpSpec;

// One row of the header table: the picture to build and whether the parser must accept it. The
// name is printed when the row fails.
struct Case {
    const char* name;
    BmpSpec spec;
    bool valid;
};

// Starts from the default valid picture and applies one change, so a row states just what differs
// from a good file. The parameter is a plain function pointer, so the lambdas passed here cannot
// capture anything.
BmpSpec With(void (*change)(BmpSpec&))
{
    BmpSpec spec;
    change(spec);
    return spec;
}

TEST(BmpFormat, HeadersAreCheckedBeforeAnythingIsRead)
{
    const Case cases[] = {
        {"24-bit 3 x 2", BmpSpec(), true},
        {"8-bit with 256 colours", With([](BmpSpec& s) { s.bits = 8; }), true},
        {"1-bit", With([](BmpSpec& s) {
             s.bits = 1;
             s.width = 9;
         }),
         true},
        {"top-down (negative height)", With([](BmpSpec& s) { s.height = -2; }), true},
        {"32-bit with masks", With([](BmpSpec& s) {
             // The three masks add 12 bytes after the 40-byte header, so the pixels start at 14 +
             // 40 + 12 = 66.
             s.bits = 32;
             s.compression = 3;
             s.masks = true;
         }),
         true},
        {"V5 header", With([](BmpSpec& s) { s.headerSize = 124; }), true},
        {"not BM", With([](BmpSpec& s) { s.type = "BA"; }), false},
        {"offset below 54", With([](BmpSpec& s) { s.offsetOverride = 53; }), false},
        {"offset 14", With([](BmpSpec& s) { s.offsetOverride = 14; }), false},
        {"offset beyond the file", With([](BmpSpec& s) { s.offsetOverride = 100000; }), false},
        {"header size 12", With([](BmpSpec& s) { s.headerSizeOverride = 12; }), false},
        {"header larger than its block", With([](BmpSpec& s) { s.headerSizeOverride = 124; }),
         false},
        {"zero width", With([](BmpSpec& s) { s.width = 0; }), false},
        {"negative width", With([](BmpSpec& s) { s.width = -4; }), false},
        {"zero height", With([](BmpSpec& s) { s.height = 0; }), false},
        {"most negative height", With([](BmpSpec& s) {
             // The positive counterpart of this height, 2147483648, does not fit in a signed
             // 32-bit integer, so plain negation cannot give a row count.
             s.height = INT32_MIN;
             s.noPixels = true;
         }),
         false},
        {"width x bits overflows 32 bits", With([](BmpSpec& s) {
             // 0x40000000 x 32 is 2 to the power 35, which is 0 in 32 bits: a product computed
             // that narrowly would make the row look empty.
             s.width = 0x40000000;
             s.bits = 32;
             s.noPixels = true;
         }),
         false},
        {"huge picture", With([](BmpSpec& s) {
             // A row takes 90,000 bytes, so the picture would need 2,700,000,000 bytes while the
             // file holds 54.
             s.width = 30000;
             s.height = 30000;
             s.noPixels = true;
         }),
         false},
        {"bit count 7", With([](BmpSpec& s) { s.bits = 7; }), false},
        {"two planes", With([](BmpSpec& s) { s.planes = 2; }), false},
        {"RLE8", With([](BmpSpec& s) {
             s.bits = 8;
             s.compression = 1;
         }),
         false},
        {"pixels cut short", With([](BmpSpec& s) { s.cutPixels = 1; }), false},
    };
    for (const Case& c : cases) {
        std::string file = BmpFile(c.spec);
        bmp::CBmpFileHeader header;
        bmp::CBmpLayout layout;
        bool ok = bmp::ParseBmpFile(reinterpret_cast<const unsigned char*>(file.data()),
                                    file.size(), header, layout);
        // An EXPECT, not an ASSERT, so one failing row does not hide the rows after it.
        EXPECT_EQ(c.valid, ok) << c.name;
    }
}

TEST(BmpFormat, LayoutUsesTheAbsoluteHeightAndRoundedRows)
{
    BmpSpec spec;
    spec.width = 5;
    spec.height = -3;
    spec.bits = 24;
    std::string file = BmpFile(spec);
    bmp::CBmpFileHeader header;
    bmp::CBmpLayout layout;
    ASSERT_TRUE(bmp::ParseBmpFile(reinterpret_cast<const unsigned char*>(file.data()), file.size(),
                                  header, layout));
    EXPECT_EQ(54u, header.PixelOffset);
    EXPECT_EQ(3, layout.Height);
    EXPECT_TRUE(layout.TopDown);
    EXPECT_EQ(16u, layout.RowBytes);  // 15 bytes rounded to 16
    EXPECT_EQ(48u, layout.ImageBytes);
}

TEST(BmpFormat, ShortColourTableIsPaddedNotOverread)
{
    // An 8-bit picture that declares no colour count (so 256) but whose
    // pixels start after 16 entries: the system would read 1,024 bytes.
    BmpSpec spec;
    spec.bits = 8;
    // 16 entries of 4 bytes put 40 + 64 = 104 bytes between the file header and the pixels, while
    // a full table needs 1,064.
    spec.paletteEntries = 16;
    std::string file = BmpFile(spec);
    bmp::CBmpFileHeader header;
    bmp::CBmpLayout layout;
    ASSERT_TRUE(bmp::ParseBmpFile(reinterpret_cast<const unsigned char*>(file.data()), file.size(),
                                  header, layout));
    EXPECT_EQ(256u, layout.ColorCount);
    EXPECT_EQ(40u + 1024u, layout.InfoBytes);
    // The info block follows the 14-byte file header.
    const unsigned char* info = reinterpret_cast<const unsigned char*>(file.data()) + 14;
    std::vector<unsigned char> block = bmp::PaddedInfoBlock(info, header.InfoBlockSize(), layout);
    ASSERT_EQ(layout.InfoBytes, block.size());
    EXPECT_EQ(0, std::memcmp(block.data(), info, header.InfoBlockSize()));
    // Byte 1,063 lies far past the 104 bytes the file supplies, so it can only come from the
    // padding.
    EXPECT_EQ(0, block.back());
}

// Reads from a string, counting what it was asked for.
class CStringSource : public bmp::CBmpSource {
public:
    // Keeps a reference, so the string must outlive the source.
    explicit CStringSource(const std::string& data) : data_(data) {}
    size_t Read(void* buffer, size_t size) override
    {
        // at_ never exceeds the size of the data, so the subtraction cannot wrap; at the end it
        // gives 0 and the read returns nothing.
        size_t n = std::min(size, data_.size() - at_);
        std::memcpy(buffer, data_.data() + at_, n);
        at_ += n;
        // Counts the size asked for, not the size delivered, so an oversized request shows even
        // when the data runs out.
        requested += size;
        return n;
    }
    bool Seek(uint32_t offset) override
    {
        // Seeking exactly to the end is allowed; a refused seek leaves the position as it was.
        if (offset > data_.size())
            return false;
        at_ = offset;
        return true;
    }
    size_t requested = 0;

private:
    const std::string& data_;
    size_t at_ = 0;
};

class CVectorTarget : public bmp::CBmpTarget {
public:
    unsigned char* Allocate(const std::vector<unsigned char>&,
                            const bmp::CBmpLayout& layout) override
    {
        // The returned pointer stays valid until pixels is resized or the target goes, so the
        // target must live through the read.
        pixels.assign(layout.ImageBytes, 0);
        return pixels.data();
    }
    std::vector<unsigned char> pixels;
};

TEST(BmpFormat, ReaderReadsNoMoreThanThePictureHolds)
{
    BmpSpec spec;
    spec.width = 2;
    spec.height = 2;
    spec.trailingBytes = 5000;  // a file much longer than its pixels
    std::string file = BmpFile(spec);
    CStringSource source(file);
    CVectorTarget target;
    bmp::CBmpLayout layout;
    ASSERT_TRUE(bmp::ReadBmp(source, target, layout));
    // Rows of 6 bytes are rounded to 8, so the picture has 16 pixel bytes and the reader may
    // request 70 of the file's 5,070 bytes.
    EXPECT_EQ(14u + 40u + layout.ImageBytes, source.requested);
    EXPECT_EQ(std::string(file, 54, 16), std::string(target.pixels.begin(), target.pixels.end()));
}

TEST(BmpFormat, ReaderFailsOnAFileShorterThanItsHeadersSay)
{
    BmpSpec spec;
    spec.cutPixels = 3;
    std::string file = BmpFile(spec);
    CStringSource source(file);
    CVectorTarget target;
    bmp::CBmpLayout layout;
    EXPECT_FALSE(bmp::ReadBmp(source, target, layout));

    // 30 bytes hold the file header and 16 of the 40 info header bytes, so this file ends inside
    // its headers.
    std::string headerOnly = file.substr(0, 30);
    CStringSource shortSource(headerOnly);
    EXPECT_FALSE(bmp::ReadBmp(shortSource, target, layout));
}

}  // namespace
