"""Reads the two picture formats the packaging deals in, independently of the program's code:
the XPM source of the icon and the PNG files made from it."""

import re
import struct
import zlib

PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


class PictureError(Exception):
    pass


def read_xpm(path):
    """Returns (width, height, rows), each row a list of 0xRRGGBB colours."""
    with open(path, encoding="ascii") as f:
        text = f.read()
    strings = re.findall(r'"((?:[^"\\]|\\.)*)"', text[text.index("{"):])
    width, height, ncolors, cpp = (int(v) for v in strings[0].split()[:4])
    palette = {}
    for line in strings[1:1 + ncolors]:
        match = re.search(r"\bc\s+#([0-9A-Fa-f]{6})\b", line[cpp:])
        if not match:
            raise PictureError(f"colour line without a c #RRGGBB value: {line!r}")
        palette[line[:cpp]] = int(match.group(1), 16)
    rows = []
    for line in strings[1 + ncolors:1 + ncolors + height]:
        if len(line) != width * cpp:
            raise PictureError(f"row of the wrong length: {line!r}")
        rows.append([palette[line[i:i + cpp]] for i in range(0, len(line), cpp)])
    if len(rows) != height:
        raise PictureError("fewer rows than the header says")
    return width, height, rows


def _unfilter(kind, line, previous, bpp):
    out = bytearray(line)
    for i in range(len(out)):
        left = out[i - bpp] if i >= bpp else 0
        up = previous[i]
        upper_left = previous[i - bpp] if i >= bpp else 0
        if kind == 0:
            predictor = 0
        elif kind == 1:
            predictor = left
        elif kind == 2:
            predictor = up
        elif kind == 3:
            predictor = (left + up) // 2
        elif kind == 4:
            p = left + up - upper_left
            pa, pb, pc = abs(p - left), abs(p - up), abs(p - upper_left)
            predictor = left if pa <= pb and pa <= pc else up if pb <= pc else upper_left
        else:
            raise PictureError(f"unknown filter type {kind}")
        out[i] = (out[i] + predictor) & 0xFF
    return out


def read_png(path):
    """Decodes an 8-bit RGB or RGBA PNG, checking every chunk's CRC and the zlib stream's
    checksum. Returns (width, height, rows) like read_xpm; an alpha channel must be opaque."""
    with open(path, "rb") as f:
        data = f.read()
    if not data.startswith(PNG_SIGNATURE):
        raise PictureError("not a PNG signature")
    pos = len(PNG_SIGNATURE)
    chunks = []
    while pos < len(data):
        if pos + 12 > len(data):
            raise PictureError("truncated chunk")
        (length,) = struct.unpack(">I", data[pos:pos + 4])
        kind = data[pos + 4:pos + 8]
        body = data[pos + 8:pos + 8 + length]
        (crc,) = struct.unpack(">I", data[pos + 8 + length:pos + 12 + length])
        if zlib.crc32(kind + body) != crc:
            raise PictureError(f"bad CRC in chunk {kind!r}")
        chunks.append((kind, body))
        pos += 12 + length
    if not chunks or chunks[0][0] != b"IHDR" or chunks[-1][0] != b"IEND":
        raise PictureError("chunks do not run from IHDR to IEND")
    width, height, depth, colour, compression, filtering, interlace = struct.unpack(
        ">IIBBBBB", chunks[0][1])
    if depth != 8 or colour not in (2, 6) or compression or filtering or interlace:
        raise PictureError(f"unsupported PNG layout {depth=} {colour=} {interlace=}")
    bpp = 3 if colour == 2 else 4
    # zlib.decompress verifies the Adler-32 checksum at the end of the stream.
    raw = zlib.decompress(b"".join(body for kind, body in chunks if kind == b"IDAT"))
    stride = width * bpp
    if len(raw) != height * (stride + 1):
        raise PictureError("image data of the wrong size")
    rows, previous = [], bytes(stride)
    for y in range(height):
        start = y * (stride + 1)
        line = _unfilter(raw[start], raw[start + 1:start + 1 + stride], previous, bpp)
        row = []
        for x in range(width):
            px = line[x * bpp:(x + 1) * bpp]
            if bpp == 4 and px[3] != 255:
                raise PictureError(f"pixel ({x}, {y}) is not opaque")
            row.append((px[0] << 16) | (px[1] << 8) | px[2])
        rows.append(row)
        previous = line
    return width, height, rows
