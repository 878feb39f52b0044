#!/usr/bin/env python3
"""Writes the sample medium's pictures (uncompressed BMP files) into a folder:
BACK.BMP, a 640 x 480 background with 256 colours, and the three small
pictures of the progress bar."""
import struct
import sys


def bmp8(width, height, palette, pixel):
    """An 8-bit BMP; palette is 256 (r, g, b); pixel(x, y) gives an index."""
    row = (width + 3) & ~3
    pixels = bytearray()
    for y in range(height - 1, -1, -1):  # bottom-up rows
        line = bytes(pixel(x, y) for x in range(width))
        pixels += line + bytes(row - width)
    pal = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in palette)
    offset = 14 + 40 + len(pal)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 0, len(pixels), 2835, 2835, 256, 0)
    return header + info + pal + bytes(pixels)


def main(folder):
    blues = [(0, i // 4, 64 + i // 2) for i in range(256)]
    back = bmp8(640, 480, blues, lambda x, y: (y * 255) // 479)
    grey = [(i, i, i) for i in range(256)]
    pictures = {
        "BACK.BMP": back,
        "BARBACK.BMP": bmp8(16, 16, grey, lambda x, y: 80),
        "BARSEG.BMP": bmp8(16, 16, grey, lambda x, y: 200 if (x // 4) % 2 else 160),
        "BARDONE.BMP": bmp8(16, 16, grey, lambda x, y: 240),
    }
    for name, data in pictures.items():
        with open(f"{folder}/{name}", "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else ".")
