// Reads arbitrary bytes as a BMP file the way the picture loader does, with
// a target that stands in for the DIB section, then reads everything the
// system would read of the picture: the whole BITMAPINFO block handed on
// and every pixel row. The sanitizers catch a read or write past a buffer;
// the checks below catch a layout that would let the system do so.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "system/bmpformat.h"

namespace {

class CMemorySource : public bmp::CBmpSource {
public:
    CMemorySource(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    size_t Read(void* buffer, size_t size) override
    {
        size_t n = size_ - at_ < size ? size_ - at_ : size;
        if (n != 0)
            std::memcpy(buffer, data_ + at_, n);
        at_ += n;
        return n;
    }
    bool Seek(uint32_t offset) override
    {
        if (offset > size_)
            return false;
        at_ = offset;
        return true;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

class CMemoryTarget : public bmp::CBmpTarget {
public:
    unsigned char* Allocate(const std::vector<unsigned char>& info,
                            const bmp::CBmpLayout& layout) override
    {
        info_ = info;
        pixels_.assign(layout.ImageBytes, 0);
        return pixels_.data();
    }
    std::vector<unsigned char> info_;
    std::vector<unsigned char> pixels_;
};

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CMemorySource source(data, size);
    CMemoryTarget target;
    bmp::CBmpLayout layout;
    bool read = bmp::ReadBmp(source, target, layout);

    bmp::CBmpFileHeader header;
    bmp::CBmpLayout whole;
    bool parsed = bmp::ParseBmpFile(data, size, header, whole);
    // The streaming reader and the in-memory check agree.
    Check(read == parsed);
    if (!read)
        return 0;
    Check(whole.ImageBytes == layout.ImageBytes && whole.InfoBytes == layout.InfoBytes);

    // What the system reads of a BITMAPINFO: the header, the masks and
    // the colour table, all inside the block handed on.
    Check(target.info_.size() >= layout.InfoBytes && layout.InfoBytes >= bmp::kInfoHeaderSize);
    Check(layout.InfoBytes >= layout.HeaderSize + layout.ColorCount * 4u);
    unsigned sum = 0;
    for (unsigned char byte : target.info_)
        sum += byte;

    // Every row of the picture lies inside the pixel buffer.
    Check(layout.Width > 0 && layout.Height > 0);
    uint64_t rowBits = static_cast<uint64_t>(layout.Width) * layout.BitCount;
    Check(static_cast<uint64_t>(layout.RowBytes) * 8 >= rowBits && layout.RowBytes % 4 == 0);
    Check(static_cast<uint64_t>(layout.RowBytes) * layout.Height == layout.ImageBytes);
    for (int32_t y = 0; y < layout.Height; ++y) {
        const unsigned char* row = target.pixels_.data() + static_cast<size_t>(y) * layout.RowBytes;
        sum += row[0] + row[layout.RowBytes - 1];
    }
    return sum == 0xFFFFFFFF;
}
