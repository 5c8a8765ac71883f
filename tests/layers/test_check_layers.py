#!/usr/bin/env python3
"""The layer check itself: on a copy of the sources it passes as they are, and fails on each
include planted against the layers (a back end, a platform header or app/ seen from below)."""
import pathlib
import shutil
import tempfile
import unittest

import check_layers

# (file, include line, what the fault names)
PLANTED = [
    ("game/Vorns.cpp", '#include "ui/win32/Win32Desktop.h"', "ui/win32/Win32Desktop.h"),
    ("game/Vorns.cpp", '#include "ui/web/WebDesktop.h"', "ui/web/WebDesktop.h"),
    ("game/Vorns.cpp", '#include "app/Tarnvel.h"', "app/Tarnvel.h"),
    ("game/Vorns.cpp", '#include "Tarnvel.h"', "Tarnvel.h"),
    ("game/VornsTick.cpp", '#include "ui/headless/HeadlessDesktop.h"', "HeadlessDesktop.h"),
    ("game/VornsKeys.cpp", "#include <SDL.h>", "SDL.h"),
    ("ui/forms/Form.cpp", "#include <windows.h>", "windows.h"),
    ("ui/forms/Application.cpp", "#include <emscripten.h>", "emscripten.h"),
    ("ui/dialogs/Dialog.cpp", "#include <unistd.h>", "unistd.h"),
    ("ui/forms/Form.cpp", '#include "ui/sdl/SdlDesktop.h"', "ui/sdl/SdlDesktop.h"),
    ("ui/desktop/Desktop.h", '#include "ui/forms/Form.h"', "ui/forms/Form.h"),
    ("ui/headless/HeadlessDesktop.cpp", "#include <SDL.h>", "SDL.h"),
    ("ui/sdl/SdlDesktop.cpp", "#include <windows.h>", "windows.h"),
    ("ui/win32/Win32Desktop.cpp", "#include <emscripten/html5.h>", "emscripten/html5.h"),
    ("ui/web/WebDesktop.cpp", "#include <X11/Xlib.h>", "X11/Xlib.h"),
    ("ui/sdl/SdlDesktop.cpp", '#include "ui/headless/HeadlessDesktop.h"', "HeadlessDesktop.h"),
    ("ui/forms/Edit.cpp", '#include "Vorns.h"', "Vorns.h"),
]


class LayerCheck(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.temp = tempfile.TemporaryDirectory()
        cls.root = pathlib.Path(cls.temp.name)
        for folder in ("app", "assets", "game", "ui", "web"):
            shutil.copytree(check_layers.ROOT / folder, cls.root / folder,
                            ignore=shutil.ignore_patterns("*.xpm", "*.ttf", "*.png"))

    @classmethod
    def tearDownClass(cls):
        cls.temp.cleanup()

    def test_the_sources_as_they_are_pass(self):
        self.assertEqual(check_layers.check(self.root), [])

    def test_each_planted_include_is_named(self):
        for path, line, named in PLANTED:
            with self.subTest(path=path, include=line):
                source = self.root / path
                original = source.read_text()
                source.write_text(line + "\n" + original)
                try:
                    faults = check_layers.check(self.root)
                finally:
                    source.write_text(original)
                self.assertTrue(any(f.startswith(path) and named in f for f in faults),
                                f"no fault for {line} in {path}: {faults}")


if __name__ == "__main__":
    unittest.main()
