"""Names in other scripts on the real executable's pause line under Xvfb: Japanese in the
system's fonts, not boxes; Hebrew right to left; Arabic joined; an emoji in its colours; the
font libraries loaded only for such a name, and boxes where they are missing. The names are
pasted into the prompt from another program's clipboard, as the desktop gives them."""

import contextlib
import os
import subprocess
import tempfile
import unittest

from harness import othernames as on
from harness import tarnvelgame as tg
from harness import xharness as xh

FONT_LIBRARIES = ("libfontconfig.so", "libfreetype.so", "libharfbuzz.so")


@contextlib.contextmanager
def clipboard(server, text):
    """Another program holds the text on the clipboard meanwhile."""
    with subprocess.Popen([xh.Config.clipboard_owner, "UTF8_STRING", "65536", text, "120"],
                          env=server.env(), stdin=subprocess.DEVNULL,
                          stdout=subprocess.PIPE) as owner:
        try:
            if owner.stdout.readline().strip() != b"ready":
                raise xh.HarnessError("the clipboard owner did not start")
            yield
        finally:
            owner.kill()


def font_libraries(pid):
    """The font libraries that the process has loaded."""
    with open(f"/proc/{pid}/maps") as maps:
        return {name for line in maps for name in FONT_LIBRARIES if name in line}


class NamesTest(unittest.TestCase):
    def paused(self, name, label="", **environment):
        """The pause line with the name pasted into the prompt, the embedded glyphs' line for
        it, and the font libraries that the game had loaded then."""
        reference = on.reference_pause_line(name)
        with xh.XServer() as x:
            game = tg.Game(x, self, **environment)
            try:
                prompt = game.wait_prompt()
                with clipboard(x, name):
                    x.key("ctrl+v", window=prompt)
                    x.key("Return")
                main = game.wait_main()
                line = on.pause_line(x, game, main, name, reference)
                libraries = font_libraries(game.program.pid)
                game.close(main)
                self.assertEqual(game.program.wait_exit(), 0, game.program.output()[1])
            finally:
                game.program.stop()
        tg.keep(line, "names-" + label + name.encode("unicode_escape").decode().replace("\\", ""))
        return line, reference, libraries

    def test_a_latin_name_is_the_embedded_glyphs_and_loads_no_font_library(self):
        line, reference, libraries = self.paused("Mabel")
        self.assertEqual(line, reference)
        self.assertEqual(libraries, set())

    def test_japanese_names_are_drawn_in_the_systems_fonts_not_as_boxes(self):
        line, boxes, libraries = self.paused(on.JAPANESE)
        other, other_boxes, _ = self.paused(on.OTHER_JAPANESE)
        self.assertEqual(boxes, other_boxes, "the embedded glyphs draw both as the same boxes")
        self.assertNotEqual(line, boxes, "the name is boxes" + tg.keep(line, "names-japanese"))
        self.assertNotEqual(line, other, "two Japanese names look alike")
        self.assertEqual(libraries, set(FONT_LIBRARIES))

    def test_a_hebrew_name_reads_right_to_left_inside_the_sentence(self):
        line, _, _ = self.paused(on.HEBREW)
        self.assertEqual(line, on.reference_pause_line(on.visual(on.HEBREW)),
                         "not the letters in their visual order" + tg.keep(line, "names-hebrew"))
        self.assertNotEqual(line, on.reference_pause_line(on.LRO + on.HEBREW + on.PDF))

    def test_an_arabic_name_has_its_letters_joined(self):
        joined, boxes, _ = self.paused(on.ARABIC)
        parted, _, _ = self.paused(on.ARABIC_PARTED)
        self.assertNotEqual(joined, boxes)
        # The three letters make one stroke and a dot; parted, three strokes and a dot (the
        # sentence around them is the same in both).
        self.assertGreaterEqual(on.ink_pieces(parted) - on.ink_pieces(joined), 2,
                                "the letters are not joined" + tg.keep(joined, "names-arabic"))

    def test_an_emoji_is_drawn_in_its_colours(self):
        line, boxes, _ = self.paused(on.EMOJI)
        self.assertNotEqual(line, boxes)
        self.assertEqual(on.coloured(boxes), [])
        self.assertGreater(len(on.coloured(line)), 20, "no colour" + tg.keep(line, "names-emoji"))

    def test_without_the_font_libraries_the_game_starts_and_shows_boxes(self):
        # Files by the libraries' names that are no libraries: loading them fails.
        with tempfile.TemporaryDirectory() as folder:
            for name in ("libfontconfig.so.1", "libfreetype.so.6", "libharfbuzz.so.0"):
                open(os.path.join(folder, name), "wb").close()
            line, boxes, libraries = self.paused(on.JAPANESE, "without-",
                                                  LD_LIBRARY_PATH=folder)
        self.assertEqual(line, boxes)
        self.assertEqual(libraries, set())

    def test_where_fontconfig_finds_no_font_the_game_starts_and_shows_boxes(self):
        # A configuration that names no folder of fonts.
        with tempfile.TemporaryDirectory() as folder:
            config = os.path.join(folder, "fonts.conf")
            with open(config, "w") as out:
                out.write('<?xml version="1.0"?>\n<fontconfig>\n'
                          f'<cachedir>{folder}</cachedir>\n</fontconfig>\n')
            line, boxes, libraries = self.paused(on.JAPANESE, "no-fonts-",
                                                  FONTCONFIG_FILE=config)
        self.assertEqual(line, boxes)
        self.assertEqual(libraries, set(FONT_LIBRARIES))


if __name__ == "__main__":
    xh.main()
