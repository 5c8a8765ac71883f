#!/usr/bin/env python3
"""Writes the Windows icon file from the program's XPM icon: the picture at its own size and
at whole multiples of it, each pixel a square, so that no size the system shows is blurred.

    make_icon.py MAINICON.xpm OUTPUT.ico SIZE...
"""
import re
import struct
import sys


def read_xpm(path):
    strings = re.findall(r'"((?:[^"\\]|\\.)*)"', open(path, encoding="ascii").read())
    width, height, colours, per_pixel = (int(v) for v in strings[0].split()[:4])
    palette = {}
    for line in strings[1:1 + colours]:
        key, rest = line[:per_pixel], line[per_pixel:].split()
        value = rest[rest.index("c") + 1]
        palette[key] = None if value.lower() == "none" else int(value.lstrip("#"), 16)
    rows = []
    for line in strings[1 + colours:1 + colours + height]:
        rows.append([palette[line[i:i + per_pixel]] for i in range(0, width * per_pixel, per_pixel)])
    return width, height, rows


def icon_image(width, height, rows, factor):
    w, h = width * factor, height * factor
    pixels = bytearray()
    mask = bytearray()
    mask_stride = ((w + 31) // 32) * 4
    for y in reversed(range(h)):  # bottom-up rows
        row = rows[y // factor]
        bits = bytearray(mask_stride)
        for x in range(w):
            colour = row[x // factor]
            if colour is None:
                pixels += b"\0\0\0\0"
                bits[x // 8] |= 0x80 >> (x % 8)
            else:
                pixels += struct.pack("<I", 0xFF000000 | colour)
        mask += bits
    header = struct.pack("<IiiHHIIiiII", 40, w, h * 2, 1, 32, 0, len(pixels) + len(mask), 0, 0, 0, 0)
    return w, h, header + pixels + mask


def main():
    source, output, *sizes = sys.argv[1:]
    width, height, rows = read_xpm(source)
    images = []
    for size in (int(s) for s in sizes):
        if width != height or size % width:
            sys.exit(f"{size} is not a whole multiple of the {width}x{height} picture")
        images.append(icon_image(width, height, rows, size // width))
    data = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for w, h, image in images:
        data += struct.pack("<BBBBHHII", w % 256, h % 256, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    for _, _, image in images:
        data += image
    with open(output, "wb") as file:
        file.write(data)


if __name__ == "__main__":
    main()
