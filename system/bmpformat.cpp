/*
 * Turns the headers of a BMP file into a checked CBmpLayout and refuses what does not fit the
 * limits. ParseFileHeader finds the pixel offset, which gives the size of the info block, and
 * ParseInfoBlock works out the row, image and block sizes from that. ParseBmpFile runs both over a
 * file in memory, while ReadBmp runs them over a source read piece by piece and asks the target
 * for pixel memory after both have passed.
 */
#include "system/bmpformat.h"

#include <cstring>

namespace bmp {

namespace {

uint16_t Read16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// Each byte is widened before its shift: as a plain int, a top byte of 0x80 or more shifted by 24
// would run into the sign bit.
uint32_t Read32(const unsigned char* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

bool IsKnownHeaderSize(uint32_t size)
{
    // BITMAPINFOHEADER, the two Adobe extensions with masks, V4 and V5.
    return size == 40 || size == 52 || size == 56 || size == 108 || size == 124;
}

bool IsKnownBitCount(uint16_t bits)
{
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

}  // namespace

bool ParseFileHeader(const unsigned char* data, size_t size, CBmpFileHeader& header)
{
    // The null and size tests come first because Read16 and Read32 check nothing themselves.
    if (data == nullptr || size < kFileHeaderSize || Read16(data) != kFileType)
        return false;
    // Accepted offsets run from 54 (14 + 40) to 65550 (14 + 65536). The lower limit is tested
    // first, so the subtraction in the second test cannot wrap.
    uint32_t offset = Read32(data + 10);
    // The block before the pixels must hold at least a BITMAPINFOHEADER.
    if (offset < kFileHeaderSize + kInfoHeaderSize || offset - kFileHeaderSize > kMaxInfoBlock)
        return false;
    header.PixelOffset = offset;
    return true;
}

// Fills layout only after the last check, so a refused block leaves it as it was. A colour table
// that runs past size is no reason to refuse: InfoBytes may exceed size, and PaddedInfoBlock makes
// up the difference.
bool ParseInfoBlock(const unsigned char* info, size_t size, CBmpLayout& layout)
{
    if (info == nullptr || size < kInfoHeaderSize)
        return false;
    uint32_t headerSize = Read32(info);
    if (!IsKnownHeaderSize(headerSize) || headerSize > size)
        return false;
    int32_t width = static_cast<int32_t>(Read32(info + 4));
    int32_t height = static_cast<int32_t>(Read32(info + 8));
    uint16_t planes = Read16(info + 12);
    uint16_t bits = Read16(info + 14);
    uint32_t compression = Read32(info + 16);
    uint32_t colorsUsed = Read32(info + 32);
    // INT32_MIN has no absolute value.
    if (width <= 0 || height == 0 || height == INT32_MIN || planes != 1 || !IsKnownBitCount(bits))
        return false;
    // Compressed pixels cannot go into a DIB section.
    if (compression != kCompressionRgb &&
        !(compression == kCompressionBitfields && (bits == 16 || bits == 32)))
        return false;

    uint64_t absHeight = height < 0 ? -static_cast<int64_t>(height) : height;
    // Rows are rounded up to whole 32-bit units: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32
    // = 4 units, 16 bytes. The 64-bit arithmetic holds even the largest width, height and depth,
    // so the product cannot wrap before the limit is tested.
    uint64_t rowBytes =
        ((static_cast<uint64_t>(bits) * static_cast<uint64_t>(width) + 31) / 32) * 4;
    uint64_t imageBytes = rowBytes * absHeight;
    if (imageBytes > kMaxImageBytes)
        return false;

    uint32_t colors;
    // Zero stands for the full table here, and larger counts are cut to it: 4 bits with 0 or 300
    // colours both give 16 entries.
    if (bits <= 8) {
        uint32_t most = 1u << bits;
        colors = colorsUsed == 0 || colorsUsed > most ? most : colorsUsed;
    } else {
        // Zero means no table at these depths. The cap keeps InfoBytes small whatever the file
        // claims.
        colors = colorsUsed > 256 ? 256 : colorsUsed;
    }
    // The three 4-byte masks follow the header only when it is the 40-byte one; the longer headers
    // contain them. A 16-bit bitfields picture without colours thus has 40 + 12 = 52 InfoBytes.
    size_t masks = compression == kCompressionBitfields && headerSize == kInfoHeaderSize ? 12 : 0;

    layout.Width = width;
    layout.Height = static_cast<int32_t>(absHeight);
    layout.TopDown = height < 0;
    layout.BitCount = bits;
    layout.Compression = compression;
    layout.HeaderSize = headerSize;
    layout.ColorCount = colors;
    layout.InfoBytes = headerSize + masks + colors * 4u;
    layout.RowBytes = static_cast<uint32_t>(rowBytes);
    layout.ImageBytes = static_cast<uint32_t>(imageBytes);
    return true;
}

bool ParseBmpFile(const unsigned char* data, size_t size, CBmpFileHeader& header,
                  CBmpLayout& layout)
{
    if (!ParseFileHeader(data, size, header))
        return false;
    // This keeps the info block inside data for ParseInfoBlock, and keeps the last subtraction
    // from wrapping.
    if (size < header.PixelOffset)
        return false;
    if (!ParseInfoBlock(data + kFileHeaderSize, header.InfoBlockSize(), layout))
        return false;
    return size - header.PixelOffset >= layout.ImageBytes;
}

std::vector<unsigned char> PaddedInfoBlock(const unsigned char* info, size_t size,
                                           const CBmpLayout& layout)
{
    // The floor covers a layout that was never filled, whose InfoBytes is 0: the block still has
    // room for a 40-byte header.
    size_t want = layout.InfoBytes < kInfoHeaderSize ? kInfoHeaderSize : layout.InfoBytes;
    std::vector<unsigned char> block(want, 0);
    if (info != nullptr)
        std::memcpy(block.data(), info, size < want ? size : want);
    return block;
}

// The first read starts wherever the source stands, so the source must be handed over at the
// file's start. layout is filled before Allocate is called, and stays filled if a later step
// fails.
bool ReadBmp(CBmpSource& source, CBmpTarget& target, CBmpLayout& layout)
{
    unsigned char fileHeader[kFileHeaderSize];
    CBmpFileHeader header;
    if (source.Read(fileHeader, sizeof fileHeader) != sizeof fileHeader ||
        !ParseFileHeader(fileHeader, sizeof fileHeader, header))
        return false;
    // ParseFileHeader has bounded this size to between 40 bytes and 64 KB, so a false offset
    // cannot ask for a huge buffer.
    std::vector<unsigned char> info(header.InfoBlockSize());
    if (source.Read(info.data(), info.size()) != info.size() ||
        !ParseInfoBlock(info.data(), info.size(), layout))
        return false;
    unsigned char* pixels =
        target.Allocate(PaddedInfoBlock(info.data(), info.size(), layout), layout);
    if (pixels == nullptr || !source.Seek(header.PixelOffset))
        return false;
    // Exactly what the picture holds, however long the file is.
    return source.Read(pixels, layout.ImageBytes) == layout.ImageBytes;
}

}  // namespace bmp
