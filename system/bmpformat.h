// The layout of a BMP file as the picture loader reads it: a 14-byte file
// header, the BITMAPINFO block (header and colour table) that the system
// is handed as is, and the pixel rows at the offset the file header names.
// Nothing in a file is trusted: these checks decide whether the blocks can
// be read and handed on without reading or writing past a buffer. Portable,
// so that the same checks run natively under the fuzzer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace bmp {

const size_t kFileHeaderSize = 14;
const size_t kInfoHeaderSize = 40;  // BITMAPINFOHEADER
const uint16_t kFileType = 0x4D42;  // "BM"
// Larger header blocks are refused: the largest header (124 bytes) with
// 256 colours and three masks takes about 1.2 KB.
const size_t kMaxInfoBlock = 64 * 1024;
// Larger pixel blocks are refused (a 640 x 480 picture of 32 bits takes 1.2 MB).
const uint64_t kMaxImageBytes = 64ull * 1024 * 1024;

const uint32_t kCompressionRgb = 0;        // BI_RGB
const uint32_t kCompressionBitfields = 3;  // BI_BITFIELDS

// What the file header says; Valid only when the type is "BM" and the
// header block between it and the pixels can hold a BITMAPINFOHEADER.
struct CBmpFileHeader {
    uint32_t PixelOffset = 0;
    // Bytes between the file header and the pixels: offset - 14.
    size_t InfoBlockSize() const { return PixelOffset - kFileHeaderSize; }
};
bool ParseFileHeader(const unsigned char* data, size_t size, CBmpFileHeader& header);

// What the BITMAPINFO block says, checked.
struct CBmpLayout {
    int32_t Width = 0;
    int32_t Height = 0;     // the absolute height
    bool TopDown = false;   // the file's height was negative
    uint16_t BitCount = 0;  // 1, 4, 8, 16, 24 or 32
    uint32_t Compression = kCompressionRgb;
    uint32_t HeaderSize = 0;  // biSize
    uint32_t ColorCount = 0;  // colour table entries (8 bits or less)
    // What the system reads of the block: header, masks, colour table. It
    // may be more than the file holds (a short colour table); the loader
    // hands on a zero-padded block of this size.
    size_t InfoBytes = 0;
    uint32_t RowBytes = 0;    // ((bits x width + 31) / 32) x 4
    uint32_t ImageBytes = 0;  // RowBytes x Height
};
// info/size: the header block as read from the file (offset - 14 bytes).
bool ParseInfoBlock(const unsigned char* info, size_t size, CBmpLayout& layout);

// A whole file in memory, checked as the loader checks it; the pixel rows
// must be there in full.
bool ParseBmpFile(const unsigned char* data, size_t size, CBmpFileHeader& header,
                  CBmpLayout& layout);

// The BITMAPINFO block to hand to the system: the bytes read, cut or
// padded with zeros to layout.InfoBytes (never shorter than a header).
std::vector<unsigned char> PaddedInfoBlock(const unsigned char* info, size_t size,
                                           const CBmpLayout& layout);

// Reading a BMP file with these checks: the source gives the file's bytes,
// the target makes the picture (a DIB section on Windows) from the checked
// BITMAPINFO block and answers where its layout.ImageBytes pixel bytes go.
class CBmpSource {
public:
    virtual ~CBmpSource() {}
    // Reads up to size bytes; answers how many arrived.
    virtual size_t Read(void* buffer, size_t size) = 0;
    virtual bool Seek(uint32_t offset) = 0;
};

class CBmpTarget {
public:
    virtual ~CBmpTarget() {}
    // Null when the picture cannot be made.
    virtual unsigned char* Allocate(const std::vector<unsigned char>& info,
                                    const CBmpLayout& layout) = 0;
};

// FALSE for anything but a complete, well-formed file; the target may have
// made a picture that the caller then drops.
bool ReadBmp(CBmpSource& source, CBmpTarget& target, CBmpLayout& layout);

}  // namespace bmp
