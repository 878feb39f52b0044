// BMP files made byte by byte for the tests of the picture reader, well
// formed or broken in one named way.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bmptest {

// Describes one file for BmpFile. The defaults give a valid 24-bit picture of 3 x 2, so a test
// sets just the fields it is about.
struct BmpSpec {
    std::string type = "BM";
    int32_t width = 3;
    int32_t height = 2;
    uint16_t planes = 1;
    uint16_t bits = 24;
    uint32_t compression = 0;
    // The bytes the header really takes up, unlike headerSizeOverride, which changes just the size
    // written in it.
    uint32_t headerSize = 40;
    bool masks = false;       // three colour masks after a 40-byte header
    int paletteEntries = -1;  // -1: the full table for 8 bits or less
    uint32_t headerSizeOverride = 0;
    // Replaces the stated pixel offset without moving the pixels. For both overrides 0 means none,
    // so a stated 0 cannot be produced.
    uint32_t offsetOverride = 0;
    bool noPixels = false;
    size_t cutPixels = 0;  // bytes missing at the end
    size_t trailingBytes = 0;
    // Colour table (r, g, b) and pixel bytes; empty: greys and a pattern.
    std::vector<uint32_t> palette;
    // Used as given, without a check against the dimensions; noPixels suppresses just the
    // generated pattern.
    std::string pixels;
};

// BMP fields are little-endian, so the low byte goes first whatever the host's byte order.
inline void Put16(std::string& s, uint16_t v)
{
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>(v >> 8);
}

inline void Put32(std::string& s, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        s += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Rounds a row up to 4 bytes: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 = 3 words, 12 bytes.
// The 64-bit product cannot overflow; the width must be positive.
inline uint32_t RowBytes(const BmpSpec& spec)
{
    return static_cast<uint32_t>(
        ((static_cast<uint64_t>(spec.bits) * static_cast<uint32_t>(spec.width) + 31) / 32) * 4);
}

inline std::string BmpFile(const BmpSpec& spec)
{
    std::string info;
    Put32(info, spec.headerSizeOverride ? spec.headerSizeOverride : spec.headerSize);
    Put32(info, static_cast<uint32_t>(spec.width));
    Put32(info, static_cast<uint32_t>(spec.height));
    Put16(info, spec.planes);
    Put16(info, spec.bits);
    Put32(info, spec.compression);
    Put32(info, 0);
    Put32(info, 2835);
    Put32(info, 2835);
    Put32(info, 0);
    Put32(info, 0);
    // The fields above fill 40 bytes; a 124-byte header gets 84 zero bytes more.
    info.resize(spec.headerSize, '\0');
    if (spec.masks) {
        Put32(info, 0xFF0000);
        Put32(info, 0xFF00);
        Put32(info, 0xFF);
    }
    if (spec.bits <= 8) {
        int entries = spec.paletteEntries >= 0 ? spec.paletteEntries : (1 << spec.bits);
        for (int i = 0; i < entries; ++i) {
            // Entries without a given colour form a grey ramp: 0 and 255 for 1 bit, steps of 17
            // for 4 bits.
            uint32_t rgb =
                i < static_cast<int>(spec.palette.size())
                    ? spec.palette[i]
                    : static_cast<uint32_t>((i * 255 / ((1 << spec.bits) - 1)) * 0x010101);
            info += static_cast<char>(rgb & 0xFF);          // blue
            info += static_cast<char>((rgb >> 8) & 0xFF);   // green
            info += static_cast<char>((rgb >> 16) & 0xFF);  // red
            info += '\0';
        }
    }
    std::string pixels = spec.pixels;
    if (pixels.empty() && !spec.noPixels && spec.width > 0 && spec.height != 0) {
        // Widened before negation so that the most negative height works too.
        uint64_t rows = spec.height < 0 ? -static_cast<int64_t>(spec.height) : spec.height;
        uint64_t size = RowBytes(spec) * rows;
        // Larger pictures get no pattern, which keeps a huge spec from using up memory.
        if (size < 64 * 1024 * 1024)
            for (uint64_t i = 0; i < size; ++i)
                pixels += static_cast<char>(i * 7 + 1);
    }
    if (spec.cutPixels <= pixels.size())
        pixels.resize(pixels.size() - spec.cutPixels);
    uint32_t offset =
        spec.offsetOverride ? spec.offsetOverride : static_cast<uint32_t>(14 + info.size());
    std::string file = spec.type.substr(0, 2);
    // Counts the pixels after the cut but not the trailing bytes.
    Put32(file, static_cast<uint32_t>(14 + info.size() + pixels.size()));
    Put32(file, 0);
    Put32(file, offset);
    return file + info + pixels + std::string(spec.trailingBytes, 'x');
}

}  // namespace bmptest
