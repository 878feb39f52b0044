#!/usr/bin/env python3
"""Writes the program's built-in pictures (BMP files of 16 colours at 4 bits
a pixel, the colours exact) beside this script: the check-box strip (64 x 16: unchecked, checked, disabled
unchecked, disabled checked) and the three message-dialog icons (32 x 32,
RGB(0, 255, 0) is clear)."""
import os
import struct


def bmp4(width, height, pixel):
    """pixel(x, y) gives (r, g, b); y counts from the top. At most 16
    colours: the palette holds each exactly, in the order first met."""
    colours = []
    rows = []
    for y in range(height - 1, -1, -1):
        indices = []
        for x in range(width):
            colour = pixel(x, y)
            if colour not in colours:
                colours.append(colour)
            indices.append(colours.index(colour))
        rows.append(indices)
    if len(colours) > 16:
        raise ValueError("more than 16 colours")
    row = ((width + 1) // 2 + 3) & ~3
    data = bytearray()
    for indices in rows:
        line = bytearray()
        for x in range(0, width, 2):
            low = indices[x + 1] if x + 1 < width else 0
            line.append(indices[x] << 4 | low)
        data += line + bytes(row - len(line))
    palette = bytearray()
    for r, g, b in colours + [(0, 0, 0)] * (16 - len(colours)):
        palette += bytes((b, g, r, 0))
    offset = 14 + 40 + len(palette)
    header = struct.pack("<2sIHHI", b"BM", offset + len(data), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 4, 0, len(data), 2835, 2835, 0, 0)
    return header + info + bytes(palette) + bytes(data)


def checkbox(x, y):
    cell, x = divmod(x, 16)
    disabled = cell >= 2
    checked = cell % 2 == 1
    frame = (160, 160, 160) if disabled else (40, 40, 40)
    face = (220, 220, 220) if disabled else (255, 255, 255)
    mark = (150, 150, 150) if disabled else (0, 128, 0)
    if x in (1, 14) and 1 <= y <= 14 or y in (1, 14) and 1 <= x <= 14:
        return frame
    if not (2 <= x <= 13 and 2 <= y <= 13):
        return face
    # A tick: down from (4, 7) to (6, 10), then up to (11, 4), 2 pixels thick.
    if checked:
        if 4 <= x <= 6 and y in (x + 3, x + 4):
            return mark
        if 6 <= x <= 11 and y in (16 - x, 17 - x):
            return mark
    return face


def disc(colour, inner):
    def pixel(x, y):
        d = (x - 15.5) ** 2 + (y - 15.5) ** 2
        if d > 15 ** 2:
            return (0, 255, 0)
        if inner(x, y):
            return (255, 255, 255)
        return colour
    return pixel


def info_mark(x, y):
    return 14 <= x <= 17 and (7 <= y <= 10 or 13 <= y <= 24)


def cross_mark(x, y):
    return 8 <= x <= 23 and 8 <= y <= 23 and (abs(x - y) <= 1 or abs(x + y - 31) <= 1)


def warning(x, y):
    # A triangle standing on its base with an exclamation mark.
    half = (y - 2) * 15 / 28
    if y < 2 or y > 30 or abs(x - 15.5) > half + 0.5:
        return (0, 255, 0)
    if 14 <= x <= 17 and (10 <= y <= 22 or 25 <= y <= 27):
        return (0, 0, 0)
    return (255, 200, 0)


def main():
    folder = os.path.dirname(os.path.abspath(__file__))
    pictures = {
        "checkbox.bmp": bmp4(64, 16, checkbox),
        "info.bmp": bmp4(32, 32, disc((30, 80, 200), info_mark)),
        "error.bmp": bmp4(32, 32, disc((200, 30, 30), cross_mark)),
        "warning.bmp": bmp4(32, 32, warning),
    }
    for name, data in pictures.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
