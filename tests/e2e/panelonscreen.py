#!/usr/bin/env python3
"""Whether a shot of the whole screen shows the panel as a person sees it.

  panelonscreen.py SHOT.ppm LEFT TOP RIGHT BOTTOM PICTURE.bmp X Y

SHOT.ppm is the root window (P6, 8 bits a sample); LEFT TOP RIGHT BOTTOM
the panel's rectangle on the screen. The panel is shown when less than
half of its rectangle is black (an X window whose picture never arrived is
all black) and the screen at the panel's X, Y has the colour of the
background picture (an uncompressed 8- or 24-bit BMP) at X, Y. Prints what
it saw; exit status 0 when shown, 1 when not, 2 on unreadable input.
"""
import struct
import sys


def read_ppm(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:2] != b"P6":
        raise ValueError("not a P6 picture")
    fields, at = [], 2
    while len(fields) < 3:
        while data[at:at + 1].isspace() or data[at:at + 1] == b"#":
            if data[at:at + 1] == b"#":
                at = data.index(b"\n", at)
            at += 1
        start = at
        while data[at:at + 1].isdigit():
            at += 1
        fields.append(int(data[start:at]))
    width, height, maximum = fields
    if maximum != 255:
        raise ValueError("not 8 bits a sample")
    return width, height, data[at + 1:]


def bmp_pixel(path, x, y):
    with open(path, "rb") as f:
        data = f.read()
    if data[:2] != b"BM":
        raise ValueError("not a BMP file")
    offset = struct.unpack_from("<I", data, 10)[0]
    width, height = struct.unpack_from("<ii", data, 18)
    bits = struct.unpack_from("<H", data, 28)[0]
    if bits not in (8, 24) or not (0 <= x < width and 0 <= y < abs(height)):
        raise ValueError("an unsupported picture or a point outside it")
    row_size = (bits * width + 31) // 32 * 4
    row = height - 1 - y if height > 0 else y
    at = offset + row * row_size + x * (bits // 8)
    if bits == 24:
        b, g, r = data[at:at + 3]
    else:
        header = struct.unpack_from("<I", data, 14)[0]
        entry = 14 + header + 4 * data[at]
        b, g, r = data[entry:entry + 3]
    return (r, g, b)


def main(argv):
    if len(argv) != 9:
        print(__doc__.strip().splitlines()[2].strip())
        return 2
    try:
        width, height, pixels = read_ppm(argv[1])
        left, top, right, bottom = (int(v) for v in argv[2:6])
        x, y = int(argv[7]), int(argv[8])
        expected = bmp_pixel(argv[6], x, y)
    except (OSError, ValueError, IndexError, struct.error) as error:
        print("unreadable: %s" % error)
        return 2

    def at(px, py):
        i = (py * width + px) * 3
        return tuple(pixels[i:i + 3])

    left, top = max(left, 0), max(top, 0)
    right, bottom = min(right, width), min(bottom, height)
    area = (right - left) * (bottom - top)
    black = sum(1 for py in range(top, bottom) for px in range(left, right)
                if at(px, py) == (0, 0, 0))
    seen = at(left + x, top + y) if area > 0 else None
    print("panel %d,%d-%d,%d: %d of %d pixels black; at %d,%d %s, the picture %s"
          % (left, top, right, bottom, black, area, x, y, seen, expected))
    return 0 if area > 0 and 2 * black < area and seen == expected else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
