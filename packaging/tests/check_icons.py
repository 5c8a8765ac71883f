"""Checks the icon theme's PNG files against the XPM they are made from: the 32x32 file is the
picture itself, and every larger one is the picture resized by nearest neighbour, so each pixel
copies the source pixel under its centre and no colour is blended."""

import os
import sys

from pictures import PictureError, read_png, read_xpm


def expected_rows(source, size):
    width, height, rows = source
    return [[rows[(2 * y + 1) * height // (2 * size)][(2 * x + 1) * width // (2 * size)]
             for x in range(size)] for y in range(size)]


def check(xpm_path, icon_dir, sizes):
    failures = []
    source = read_xpm(xpm_path)
    if source[:2] != (32, 32):
        failures.append(f"the icon is {source[0]}x{source[1]}, not 32x32")
    for size in sizes:
        path = os.path.join(icon_dir, f"{size}x{size}", "tarnvel.png")
        try:
            width, height, rows = read_png(path)
        except (OSError, PictureError) as error:
            failures.append(f"{path}: {error}")
            continue
        if (width, height) != (size, size):
            failures.append(f"{path}: {width}x{height}, expected {size}x{size}")
            continue
        want = expected_rows(source, size)
        wrong = [(x, y) for y in range(size) for x in range(size) if rows[y][x] != want[y][x]]
        if wrong:
            x, y = wrong[0]
            failures.append(f"{path}: {len(wrong)} pixels differ, the first at ({x}, {y}): "
                            f"#{rows[y][x]:06X} instead of #{want[y][x]:06X}")
    return failures


def main():
    xpm_path, icon_dir, *sizes = sys.argv[1:]
    failures = check(xpm_path, icon_dir, [int(s) for s in sizes])
    for failure in failures:
        print("FAIL:", failure)
    print(f"checked {len(sizes)} icons against the picture: {len(failures)} problems")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
