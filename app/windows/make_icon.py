#!/usr/bin/env python3
"""Writes the Windows icon file from the program's XPM icon, at each size asked for: at whole
multiples of the picture each pixel becomes a square, so those sizes are as crisp as the
picture; any other size gives each of its pixels the average of the picture's area that it
covers, so that Windows finds every size it shows (16 in a title bar, 24 and 48 in Alt+Tab and
Explorer) drawn, rather than scaling another one itself. Sizes of 256 are stored as PNG, as
Windows reads them, and the smaller ones as bitmaps.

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


def resample(width, height, rows, size):
    """The picture at size by size as rows of (red, green, blue, alpha), each pixel the average
    of the area it covers, weighted by opacity; exact in integers, so that every build writes
    the same bytes."""
    # In units of 1/size of a picture pixel along x (1/size along y): picture pixel x spans
    # [x * size, (x + 1) * size), pixel X of the result [X * width, (X + 1) * width).
    def spans(count, length):
        result = []
        for out in range(size):
            lo, hi = out * length, (out + 1) * length
            result.append([(i, min(hi, (i + 1) * size) - max(lo, i * size))
                           for i in range(lo // size, min(count, (hi + size - 1) // size))])
        return result

    across, down = spans(width, width), spans(height, height)
    area = width * height
    out = []
    for y_spans in down:
        row = []
        for x_spans in across:
            alpha = red = green = blue = 0
            for y, wy in y_spans:
                for x, wx in x_spans:
                    colour = rows[y][x]
                    if colour is None:
                        continue
                    weight = wx * wy
                    alpha += 255 * weight
                    red += (colour >> 16 & 0xFF) * weight
                    green += (colour >> 8 & 0xFF) * weight
                    blue += (colour & 0xFF) * weight
            opaque = alpha // 255
            if opaque == 0:
                row.append((0, 0, 0, 0))
            else:
                row.append(tuple((c + opaque // 2) // opaque for c in (red, green, blue)) +
                           ((alpha + area // 2) // area,))
        out.append(row)
    return out


def icon_image(pixels):
    size = len(pixels)
    data = bytearray()
    mask = bytearray()
    mask_stride = ((size + 31) // 32) * 4
    for row in reversed(pixels):  # bottom-up rows
        bits = bytearray(mask_stride)
        for x, (red, green, blue, alpha) in enumerate(row):
            data += bytes((blue, green, red, alpha))
            if alpha == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(data) + len(mask),
                         0, 0, 0, 0)
    return header + data + mask


def png_image(pixels):
    size = len(pixels)
    raw = bytearray()
    for row in pixels:
        raw.append(0)  # no filter
        for pixel in row:
            raw += bytes(pixel)

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    return (b"\x89PNG\r\n\x1a\n" +
            chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def main():
    source, output, *sizes = sys.argv[1:]
    width, height, rows = read_xpm(source)
    if width != height:
        sys.exit(f"the {width}x{height} picture is not square")
    images = []
    for size in sorted(int(s) for s in sizes):
        if not 1 <= size <= 256:
            sys.exit(f"an icon cannot be {size} pixels")
        make = png_image if size >= 256 else icon_image
        images.append((size, make(resample(width, height, rows, size))))
    data = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, image in images:
        data += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(image), offset)
        offset += len(image)
    for _, image in images:
        data += image
    with open(output, "wb") as file:
        file.write(data)


if __name__ == "__main__":
    main()
