#!/usr/bin/env python3
"""The Windows build's packing scripts on small fixtures: the icon file that make_icon.py writes
(its sizes, pixels squares at whole multiples, averages elsewhere) and the zip that make_zip.py
packs (the same bytes whatever the files' times, permissions and the time of packing; dated
SOURCE_DATE_EPOCH; Windows line endings in text files).

    test_packing.py SCRIPTS_DIR
"""
import os
import pathlib
import struct
import subprocess
import sys
import tempfile
import unittest
import zipfile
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


class ZipTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.addCleanup(self.dir.cleanup)
        self.root = pathlib.Path(self.dir.name)
        self.files = {
            "tarnvel.exe": b"MZ\x00\x01\n\r\n",
            "README.txt": b"line one\nline two\r\nline three",
            "licences/gcc.txt": b"licence\n",
        }

    def write_files(self, name, mode):
        folder = self.root / name
        for path, data in self.files.items():
            target = folder / path
            target.parent.mkdir(parents=True, exist_ok=True)
            target.write_bytes(data)
            target.chmod(mode)
        return folder

    def pack(self, folder, output, epoch=None):
        env = dict(os.environ)
        env.pop("SOURCE_DATE_EPOCH", None)
        if epoch is not None:
            env["SOURCE_DATE_EPOCH"] = str(epoch)
        pairs = [f"{path}={folder / path}" for path in self.files]
        # Not a git checkout: without SOURCE_DATE_EPOCH the entries take the earliest date.
        done = run("make_zip.py", output, "game-1.0", self.root, *pairs, env=env)
        self.assertEqual(done.returncode, 0, done.stderr)
        return output.read_bytes()

    def test_the_same_files_give_the_same_bytes_however_they_lie_on_disk(self):
        first = self.pack(self.write_files("a", 0o644), self.root / "a.zip", epoch=1700000000)
        second_files = self.write_files("b", 0o600)
        os.utime(second_files / "README.txt", (1000000000, 1000000000))
        second = self.pack(second_files, self.root / "b.zip", epoch=1700000000)
        self.assertEqual(first, second)

    def test_entries_are_in_one_folder_in_order_and_dated_source_date_epoch(self):
        cases = [
            (1700000000, (2023, 11, 14, 22, 13, 20)),
            # Zip dates begin in 1980 and count seconds in twos.
            (1700000001, (2023, 11, 14, 22, 13, 20)),
            (0, (1980, 1, 1, 0, 0, 0)),
            (None, (1980, 1, 1, 0, 0, 0)),
        ]
        folder = self.write_files("a", 0o644)
        for epoch, date in cases:
            with self.subTest(epoch=epoch):
                self.pack(folder, self.root / "out.zip", epoch=epoch)
                with zipfile.ZipFile(self.root / "out.zip") as archive:
                    names = archive.namelist()
                    self.assertEqual(names, ["game-1.0/", "game-1.0/README.txt",
                                             "game-1.0/licences/", "game-1.0/licences/gcc.txt",
                                             "game-1.0/tarnvel.exe"])
                    self.assertEqual({info.date_time for info in archive.infolist()}, {date})

    def test_text_files_get_windows_line_endings_and_others_are_kept_as_they_are(self):
        self.pack(self.write_files("a", 0o644), self.root / "out.zip", epoch=1700000000)
        with zipfile.ZipFile(self.root / "out.zip") as archive:
            self.assertEqual(archive.read("game-1.0/README.txt"),
                             b"line one\r\nline two\r\nline three")
            self.assertEqual(archive.read("game-1.0/licences/gcc.txt"), b"licence\r\n")
            self.assertEqual(archive.read("game-1.0/tarnvel.exe"), self.files["tarnvel.exe"])


def main():
    global SCRIPTS
    SCRIPTS = pathlib.Path(sys.argv.pop(1)).resolve()
    unittest.main(verbosity=2)


if __name__ == "__main__":
    main()
