"""Compares a window's _NET_WM_ICON, as `xprop -notype 32c _NET_WM_ICON` prints it on standard
input, with a PNG file: one of the icons the property holds must be that picture, opaque."""

import sys

from pictures import read_png


def icons(values):
    pos = 0
    while pos + 2 <= len(values):
        width, height = values[pos], values[pos + 1]
        pixels = values[pos + 2:pos + 2 + width * height]
        if width <= 0 or height <= 0 or len(pixels) != width * height:
            raise ValueError("malformed _NET_WM_ICON")
        yield width, height, pixels
        pos += 2 + width * height


def main():
    text = sys.stdin.read()
    if "=" not in text:
        print("FAIL: the window has no _NET_WM_ICON:", text.strip())
        return 1
    values = [int(v) for v in text.split("=", 1)[1].replace(",", " ").split()]
    width, height, rows = read_png(sys.argv[1])
    want = [0xFF000000 | pixel for row in rows for pixel in row]
    found = [(w, h) for w, h, _ in icons(values)]
    for w, h, pixels in icons(values):
        if (w, h) == (width, height):
            differing = sum(1 for a, b in zip(pixels, want) if a != b)
            print(f"window icon {w}x{h}: {differing} of {w * h} pixels differ from {sys.argv[1]}")
            return 1 if differing else 0
    print(f"FAIL: the window's icons are {found}, none is {width}x{height}")
    return 1


if __name__ == "__main__":
    sys.exit(main())
