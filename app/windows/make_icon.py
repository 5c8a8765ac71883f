#!/usr/bin/env python3
"""Writes the Windows icon file from the program's XPM icon: the picture at its own size and
at whole multiples of it, each pixel a square, so that no size the system shows is blurred.
Sizes of 256 are stored as PNG, as Windows reads them, and the smaller ones as bitmaps.

    make_icon.py MAINICON.xpm OUTPUT.ico SIZE...
"""
import re
import struct
import sys
import zlib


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


def png_image(width, height, rows, factor):
    w, h = width * factor, height * factor
    raw = bytearray()
    for y in range(h):
        raw.append(0)  # no filter
        for x in range(w):
            colour = rows[y // factor][x // factor]
            raw += b"\0\0\0\0" if colour is None else struct.pack(">I", colour << 8 | 0xFF)

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    data = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))
    return w, h, data


def main():
    source, output, *sizes = sys.argv[1:]
    width, height, rows = read_xpm(source)
    images = []
    for size in (int(s) for s in sizes):
        if width != height or size % width:
            sys.exit(f"{size} is not a whole multiple of the {width}x{height} picture")
        make = png_image if size >= 256 else icon_image
        images.append(make(width, height, rows, size // width))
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
