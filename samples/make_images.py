#!/usr/bin/env python3
"""Writes the sample medium's pictures (uncompressed BMP files, standard
library only) into a folder:

BACK.BMP      640 x 480 background of the panels without a menu list, 256
              colours: a title band (the title stands at 40,30), the body the
              message is written on (40,90), a band for the buttons at the
              bottom (their bottoms at 420), and the medium's logo at the top
              right.
LISTBACK.BMP  the same with a light frame for the menu list (40,150 560 x
              200), one plain colour, so that the list's lines of any height
              sit on it alike; the disk-space text stands below it (40,362).
BARBACK.BMP,  the progress bar: background, moving segment, part done.
BARSEG.BMP,
BARDONE.BMP
BUTTON.BMP    a button of four looks side by side (disabled, normal, hover,
              pressed), 96 x 28 each, its corners RGB(128, 0, 128) so that
              they are cut out of the button's window (button type 3).
ICON.BMP      a 24 x 24 picture for a picture button, transparent around.
"""
import struct
import sys

TRANSPARENT = (128, 0, 128)


def bmp8(width, height, pixel):
    """An 8-bit BMP of at most 256 colours; pixel(x, y) gives (r, g, b)."""
    palette = {}
    rows = []
    row_size = (width + 3) & ~3
    for y in range(height - 1, -1, -1):  # bottom-up rows
        line = bytearray(row_size)
        for x in range(width):
            colour = pixel(x, y)
            index = palette.setdefault(colour, len(palette))
            line[x] = index
        rows.append(bytes(line))
    if len(palette) > 256:
        raise ValueError("more than 256 colours")
    entries = sorted(palette.items(), key=lambda item: item[1])
    table = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b), _ in entries)
    table += bytes(4 * (256 - len(entries)))
    pixels = b"".join(rows)
    offset = 14 + 40 + len(table)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 0, len(pixels), 2835, 2835, 256, 0)
    return header + info + table + pixels


def bmp24(width, height, pixel):
    """A 24-bit BMP; pixel(x, y) gives (r, g, b)."""
    row_size = (width * 3 + 3) & ~3
    rows = []
    for y in range(height - 1, -1, -1):
        line = bytearray(row_size)
        for x in range(width):
            r, g, b = pixel(x, y)
            line[3 * x:3 * x + 3] = bytes((b, g, r))
        rows.append(bytes(line))
    pixels = b"".join(rows)
    offset = 14 + 40
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    return header + info + pixels


def blend(a, b, t):
    return tuple(int(a[i] + (b[i] - a[i]) * t) for i in range(3))


def background(x, y):
    return panel_background(x, y, False)


def list_background(x, y):
    return panel_background(x, y, True)


def panel_background(x, y, list_frame):
    # The logo: a gold ring around a white disc with a hole, a medium.
    dx, dy = x - 590, y - 40
    d2 = dx * dx + dy * dy
    if d2 <= 22 * 22:
        if d2 <= 5 * 5:
            return (16, 40, 96)
        if d2 >= 18 * 18:
            return (240, 196, 72)
        return (244, 246, 250) if (dx + dy) % 12 else (214, 222, 236)
    if y < 80:
        if y == 79:
            return (120, 160, 220)
        return blend((16, 40, 96), (40, 90, 170), (x // 20) / 32)
    if y >= 384:
        if y == 384:
            return (90, 120, 180)
        return blend((20, 40, 90), (8, 20, 52), ((y - 384) // 3) / 32)
    # The menu list's frame, a little larger than the list.
    if list_frame and 36 <= x < 604 and 146 <= y < 354:
        if x in (36, 603) or y in (146, 353):
            return (150, 170, 210)
        return (236, 240, 248)
    return blend((30, 66, 136), (12, 30, 78), ((y - 80) // 10) / 31)


BUTTON_W, BUTTON_H, CORNER = 96, 28, 6
LOOKS = [  # top and bottom of each face, and its border
    ((200, 200, 200), (160, 160, 160), (130, 130, 130)),  # disabled
    ((70, 120, 200), (30, 70, 150), (20, 40, 100)),       # normal
    ((110, 160, 235), (60, 110, 200), (250, 210, 120)),   # hover
    ((25, 60, 130), (60, 100, 180), (20, 40, 100)),       # pressed
]


def inside_rounded(x, y, w, h, r):
    cx = r if x < r else (w - 1 - r if x >= w - r else x)
    cy = r if y < r else (h - 1 - r if y >= h - r else y)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def button(x, y):
    look = x // BUTTON_W
    bx = x % BUTTON_W
    if not inside_rounded(bx, y, BUTTON_W, BUTTON_H, CORNER):
        return TRANSPARENT
    top, bottom, border = LOOKS[look]
    if not inside_rounded(bx, y, BUTTON_W, BUTTON_H, CORNER) or not inside_rounded(
            bx - 1 if bx > BUTTON_W // 2 else bx + 1, y - 1 if y > BUTTON_H // 2 else y + 1,
            BUTTON_W, BUTTON_H, CORNER):
        return border
    # A right-pointing arrow in the middle of each look.
    ax, ay = bx - 42, y - 14
    if 0 <= ax < 12 and abs(ay) <= 6 - ax // 2:
        return (255, 255, 255) if look != 0 else (120, 120, 120)
    return blend(top, bottom, y / (BUTTON_H - 1))


def icon(x, y):
    dx, dy = x - 11.5, y - 11.5
    d2 = dx * dx + dy * dy
    if d2 > 11 * 11:
        return TRANSPARENT
    if d2 < 3 * 3:
        return (40, 40, 60)
    return (240, 196, 72) if d2 > 9 * 9 else (236, 240, 248)


def main(folder):
    pictures = {
        "BACK.BMP": bmp8(640, 480, background),
        "LISTBACK.BMP": bmp8(640, 480, list_background),
        "BARBACK.BMP": bmp8(16, 16, lambda x, y: (40, 48, 70) if y in (0, 15) else (70, 80, 110)),
        "BARSEG.BMP": bmp8(16, 16, lambda x, y: (120, 200, 255) if (x // 4) % 2 else (80, 160, 240)),
        "BARDONE.BMP": bmp8(16, 16, lambda x, y: blend((90, 210, 120), (40, 150, 70), y / 15)),
        "BUTTON.BMP": bmp24(4 * BUTTON_W, BUTTON_H, button),
        "ICON.BMP": bmp24(24, 24, icon),
    }
    for name, data in pictures.items():
        with open(f"{folder}/{name}", "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else ".")
