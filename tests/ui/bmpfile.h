// Pictures for the tests' media and windows: a 24-bit BMP file whose pixel
// colours a function gives (x, y from the top left).
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

namespace testbmp {

inline std::string Bmp24(int width, int height, const std::function<COLORREF(int, int)>& color)
{
    auto put32 = [](std::string& s, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            s += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    auto put16 = [](std::string& s, uint16_t v) {
        s += static_cast<char>(v & 0xFF);
        s += static_cast<char>(v >> 8);
    };
    const int row = (width * 3 + 3) & ~3;
    std::string pixels;
    // The rows are stored bottom up.
    for (int y = height - 1; y >= 0; --y) {
        std::string line;
        for (int x = 0; x < width; ++x) {
            COLORREF c = color(x, y);
            line += static_cast<char>(GetBValue(c));
            line += static_cast<char>(GetGValue(c));
            line += static_cast<char>(GetRValue(c));
        }
        line.resize(row, '\0');
        pixels += line;
    }
    std::string file = "BM";
    put32(file, static_cast<uint32_t>(54 + pixels.size()));
    put32(file, 0);
    put32(file, 54);
    put32(file, 40);
    put32(file, static_cast<uint32_t>(width));
    put32(file, static_cast<uint32_t>(height));
    put16(file, 1);
    put16(file, 24);
    put32(file, 0);
    put32(file, static_cast<uint32_t>(pixels.size()));
    put32(file, 2835);
    put32(file, 2835);
    put32(file, 0);
    put32(file, 0);
    return file + pixels;
}

// One colour with a clear (RGB(128, 0, 128)) border of one pixel.
inline std::string BorderedBmp(int width, int height, COLORREF color)
{
    return Bmp24(width, height, [=](int x, int y) {
        bool border = x == 0 || y == 0 || x == width - 1 || y == height - 1;
        return border ? RGB(128, 0, 128) : color;
    });
}

}  // namespace testbmp
