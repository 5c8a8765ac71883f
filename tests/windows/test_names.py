#!/usr/bin/env python3
"""Names in other scripts on tarnvel.exe's pause line under wine, drawn by DirectWrite from the
fonts that wine finds on this machine: Japanese in the system's fonts, not boxes; Hebrew right
to left; Arabic joined; an emoji drawn (wine's DirectWrite gives no colour layers, and its
fallback no emoji font: the emoji comes in outline from a font that has it). The names are
typed from inside wine as an input method types them, SendInput's Unicode packets.

    test_names.py --exe tarnvel.exe --wintool tarnvel_wintool.exe --prefix PREFIX --assets DIR
                  --frames tarnvel_e2e_frames
"""
import unittest

from harness import othernames as on
from harness import tarnvelgame as tg
from harness import wineprefix
import test_exe
from harness import xharness as xh

PROMPT_CAPTION = "Tarnvel County Registrar"


class WineNamesTest(unittest.TestCase):
    def paused(self, name):
        """The pause line with the name typed at the prompt, and the embedded glyphs' line."""
        reference = on.reference_pause_line(name)
        with xh.XServer() as x:
            game = test_exe.WineGame(x, self)
            prompt = game.wait_prompt()
            x.focus(prompt)
            xh.wait_for(lambda: game.ask("foreground") == [PROMPT_CAPTION],
                        what="the prompt to have the keyboard")
            game.ask("type", *(f"{ord(c):X}" for c in name))
            x.key("Return")
            main = game.wait_main()
            x.wait_gone(prompt)
            line = on.pause_line(x, game, main, name, reference)
            x.key("alt+F4", window=main)
            self.assertEqual(game.program.wait_exit(60), 0, game.program.output()[1])
        tg.keep(line, "wine-names-" + name.encode("unicode_escape").decode().replace("\\", ""))
        return line, reference

    def test_a_latin_name_is_the_embedded_glyphs(self):
        line, reference = self.paused("Mabel")
        self.assertEqual(line, reference)

    def test_japanese_names_are_drawn_in_the_systems_fonts_not_as_boxes(self):
        line, boxes = self.paused(on.JAPANESE)
        other, other_boxes = self.paused(on.OTHER_JAPANESE)
        self.assertEqual(boxes, other_boxes)
        self.assertNotEqual(line, boxes, "the name is boxes" + tg.keep(line, "wine-japanese"))
        self.assertNotEqual(line, other, "two Japanese names look alike")

    def test_a_hebrew_name_reads_right_to_left_inside_the_sentence(self):
        line, _ = self.paused(on.HEBREW)
        self.assertEqual(line, on.reference_pause_line(on.visual(on.HEBREW)),
                         "not the letters in their visual order" + tg.keep(line, "wine-hebrew"))

    def test_an_arabic_name_has_its_letters_joined(self):
        joined, boxes = self.paused(on.ARABIC)
        parted, _ = self.paused(on.ARABIC_PARTED)
        self.assertNotEqual(joined, boxes)
        self.assertGreaterEqual(on.ink_pieces(parted) - on.ink_pieces(joined), 2,
                                "the letters are not joined" + tg.keep(joined, "wine-arabic"))

    def test_an_emoji_is_drawn_not_as_a_box(self):
        line, boxes = self.paused(on.EMOJI)
        self.assertNotEqual(line, boxes, "the emoji is a box" + tg.keep(line, "wine-emoji"))


if __name__ == "__main__":
    wineprefix.main(needs=("assets", "frames"))
