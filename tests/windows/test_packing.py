#!/usr/bin/env python3
"""The Windows build's packing scripts on small fixtures: the icon file that make_icon.py writes
(its sizes, pixels squares at whole multiples, averages elsewhere).

    test_packing.py SCRIPTS_DIR
"""
import pathlib
import struct
import subprocess
import sys
import tempfile
import unittest
import zlib

SCRIPTS = None

# A 4 by 4 picture: a red and a green column, then blue, then a transparent column, so that
# the 2 by 2 reduction mixes red with green and blue with nothing.
FIXTURE_XPM = """/* XPM */
static const char* const fixture_xpm[] = {
"4 4 4 1",
"R\tc #FF0000",
"G\tc #00FF00",
"B\tc #0000FF",
".\tc None",
"RGB.",
"RGB.",
"RGB.",
"RGB."
};
"""


def run(script, *args, env=None):
    return subprocess.run([sys.executable, "-B", str(SCRIPTS / script), *map(str, args)],
                          capture_output=True, text=True, env=env, check=False)


def read_ico(path):
    """{size: rows of (red, green, blue, alpha)} of every picture in an .ico file."""
    data = path.read_bytes()
    reserved, kind, count = struct.unpack_from("<HHH", data)
    assert (reserved, kind) == (0, 1), "not an icon file"
    images = {}
    for i in range(count):
        w, h, _, _, _, bits, length, offset = struct.unpack_from("<BBBBHHII", data, 6 + 16 * i)
        size = w or 256
        assert (h or 256) == size and bits == 32
        blob = data[offset:offset + length]
        if blob.startswith(b"\x89PNG"):
            images[size] = png_pixels(blob)
        else:
            images[size] = bmp_pixels(blob, size)
    return images


def bmp_pixels(blob, size):
    header_size, width, height = struct.unpack_from("<Iii", blob)
    assert (width, height) == (size, 2 * size), "a bitmap icon is twice as high as wide"
    rows = []
    for y in range(size):
        start = header_size + 4 * size * (size - 1 - y)  # bottom-up
        rows.append([(blob[start + 4 * x + 2], blob[start + 4 * x + 1], blob[start + 4 * x],
                      blob[start + 4 * x + 3]) for x in range(size)])
    return rows


def png_pixels(blob):
    width, height = struct.unpack_from(">II", blob, 16)
    position, idat = 8, b""
    while position < len(blob):
        length, kind = struct.unpack_from(">I4s", blob, position)
        if kind == b"IDAT":
            idat += blob[position + 8:position + 8 + length]
        position += 12 + length
    raw = zlib.decompress(idat)
    stride = 1 + 4 * width
    assert all(raw[y * stride] == 0 for y in range(height)), "rows are written unfiltered"
    return [[tuple(raw[y * stride + 1 + 4 * x:y * stride + 5 + 4 * x]) for x in range(width)]
            for y in range(height)]


class IconTest(unittest.TestCase):
    def setUp(self):
        temporary = tempfile.TemporaryDirectory()
        self.addCleanup(temporary.cleanup)
        self.dir = pathlib.Path(temporary.name)
        (self.dir / "fixture.xpm").write_text(FIXTURE_XPM)

    def icon(self, *sizes):
        out = self.dir / "out.ico"
        done = run("make_icon.py", self.dir / "fixture.xpm", out, *sizes)
        self.assertEqual(done.returncode, 0, done.stderr)
        return read_ico(out)

    def test_each_size_asked_for_is_in_the_file_smallest_first(self):
        data = self.icon(256, 6, 2, 3, 8)
        self.assertEqual(list(data), [2, 3, 6, 8, 256])
        for size, rows in data.items():
            self.assertEqual((len(rows), len(rows[0])), (size, size))

    def test_at_whole_multiples_each_pixel_is_a_square_of_one_colour(self):
        red, green, blue, clear = (255, 0, 0, 255), (0, 255, 0, 255), (0, 0, 255, 255), (0,) * 4
        for size in (4, 8, 256):
            with self.subTest(size=size):
                rows = self.icon(size)[size]
                factor = size // 4
                for y in range(size):
                    self.assertEqual(rows[y], [c for c in (red, green, blue, clear)
                                               for _ in range(factor)])

    def test_smaller_and_odd_sizes_average_the_area_each_pixel_covers(self):
        cases = [
            # size, the first row of the result
            (2, [(128, 128, 0, 255), (0, 0, 255, 128)]),
            # At 3 pixels each covers 4/3 of the picture's: a whole red and a third of green,
            # two thirds each of green and blue, a third of blue beside a transparent one.
            (3, [(191, 64, 0, 255), (0, 128, 128, 255), (0, 0, 255, 64)]),
            (6, [(255, 0, 0, 255), (128, 128, 0, 255), (0, 255, 0, 255), (0, 0, 255, 255),
                 (0, 0, 255, 128), (0, 0, 0, 0)]),
        ]
        for size, first_row in cases:
            with self.subTest(size=size):
                rows = self.icon(size)[size]
                self.assertEqual(rows[0], first_row)
                self.assertTrue(all(row == rows[0] for row in rows), "the columns are uniform")

    def test_a_size_the_format_cannot_hold_is_refused(self):
        for size in (0, 257):
            with self.subTest(size=size):
                done = run("make_icon.py", self.dir / "fixture.xpm", self.dir / "bad.ico", size)
                self.assertNotEqual(done.returncode, 0)
                self.assertFalse((self.dir / "bad.ico").exists())


def main():
    global SCRIPTS
    SCRIPTS = pathlib.Path(sys.argv.pop(1)).resolve()
    unittest.main(verbosity=2)


if __name__ == "__main__":
    main()
