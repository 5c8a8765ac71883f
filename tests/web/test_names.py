"""Names in other scripts on the page's pause line, drawn by the browser's fonts: Japanese, not
boxes; Hebrew right to left; Arabic joined; an emoji in its colours; a character that no font
has a box still; a Latin name the embedded glyphs, to the pixel; and at a device pixel ratio
of 2, the browser's letters drawn in the device's pixels. The names are given to the prompt's
field as an input method gives its text."""

from harness import webharness as wh
from harness import devtools as dt
from harness import othernames as on
from harness import pagedesktop as pd
from harness import tarnvelgame as tg

PRIVATE_USE = "Bo \U000f0000"  # a character that no font has


class PageNamesTest(wh.PageTestCase):
    def paused(self, name, scale=1):
        """The pause line with the name given to the prompt, and the embedded glyphs' line."""
        reference = on.reference_pause_line(name, scale)
        game = pd.PageGame(self.browser, self.site.url)
        prompt = game.wait_prompt()
        self.assertEqual(game.x.scale(), scale)
        dt.wait_for(lambda: self.browser.evaluate(
            "!!document.activeElement && document.activeElement.localName === 'input'"),
            what="the prompt's field to have the focus")
        # The default name is selected: the text replaces it.
        self.browser.call("Input.insertText", text=name)
        game.x.key("Return")
        main = game.wait_main()
        game.x.wait_gone(prompt)
        line = on.pause_line(game.x, game, main, name, reference, scale)
        label = "web-names-%d-%s" % (scale, name.encode("unicode_escape").decode()
                                     .replace("\\", ""))
        tg.keep(line, label)
        return line, reference

    def test_a_latin_name_is_the_embedded_glyphs(self):
        line, reference = self.paused("Mabel")
        self.assertEqual(line, reference)

    def test_japanese_names_are_drawn_in_the_browsers_fonts_not_as_boxes(self):
        line, boxes = self.paused(on.JAPANESE)
        other, other_boxes = self.paused(on.OTHER_JAPANESE)
        self.assertEqual(boxes, other_boxes, "the embedded glyphs draw both as the same boxes")
        self.assertNotEqual(line, boxes, "the name is boxes" + tg.keep(line, "web-japanese"))
        self.assertNotEqual(line, other, "two Japanese names look alike")
        # Black on the line's green, as the sentence around it: no other colour.
        self.assertEqual(on.coloured(line), [])

    def test_a_hebrew_name_reads_right_to_left_inside_the_sentence(self):
        line, _ = self.paused(on.HEBREW)
        self.assertEqual(line, on.reference_pause_line(on.visual(on.HEBREW)),
                         "not the letters in their visual order" + tg.keep(line, "web-hebrew"))

    def test_an_arabic_name_has_its_letters_joined(self):
        joined, boxes = self.paused(on.ARABIC)
        parted, _ = self.paused(on.ARABIC_PARTED)
        self.assertNotEqual(joined, boxes)
        self.assertGreaterEqual(on.ink_pieces(parted) - on.ink_pieces(joined), 2,
                                "the letters are not joined" + tg.keep(joined, "web-arabic"))

    def test_an_emoji_is_drawn_in_its_colours(self):
        line, boxes = self.paused(on.EMOJI)
        self.assertNotEqual(line, boxes)
        self.assertEqual(on.coloured(boxes), [])
        self.assertGreater(len(on.coloured(line)), 20, "no colour" + tg.keep(line, "web-emoji"))

    def test_a_character_that_no_font_has_stays_a_box(self):
        line, boxes = self.paused(PRIVATE_USE)
        self.assertEqual(line, boxes)

    def test_at_a_device_pixel_ratio_of_2_the_letters_are_drawn_in_device_pixels(self):
        small, small_boxes = self.paused(on.JAPANESE, 1)
        # 1000 by 700 CSS pixels at a ratio of 1.5 hold the game at 2 (as the zoom tests find).
        self.browser.call("Emulation.setDeviceMetricsOverride", width=1000, height=700,
                          deviceScaleFactor=1.5, mobile=False)
        latin, reference = self.paused("Mabel", 2)
        self.assertEqual(latin, reference)
        line, boxes = self.paused(on.JAPANESE, 2)
        self.assertNotEqual(line, boxes)
        # The name twice as wide and as tall as at 1.
        (left, right), rows = name_extent(line, boxes)
        (small_left, small_right), small_rows = name_extent(small, small_boxes)
        self.assertLessEqual(abs(right - left - 2 * (small_right - small_left)), 4)
        self.assertLessEqual(abs(rows - 2 * small_rows), 3, tg.keep(line, "web-japanese-2"))
        # Letters drawn at 1 and enlarged would be squares of two by two device pixels.
        start = left - left % 2
        self.assertTrue(any(line.pixel(x, y) != line.pixel(x + 1, y) or
                            line.pixel(x, y) != line.pixel(x, y + 1)
                            for x in range(start, right, 2)
                            for y in range(0, line.height - 1, 2)),
                        "the name in squares of two" + tg.keep(line, "web-japanese-2"))


def name_extent(line, boxes):
    """The first and last column of the name on a pause line, and how many rows its ink
    takes: the words before it and after it are the boxes' line's, which is centred apart."""
    (first, last), (boxes_first, boxes_last) = on.ink_columns(line), on.ink_columns(boxes)

    def column(image, x):
        return [image.pixel(x, y) for y in range(image.height)]

    before = 0
    while column(line, first + before) == column(boxes, boxes_first + before):
        before += 1
    after = 0
    while column(line, last - after) == column(boxes, boxes_last - after):
        after += 1
    left, right = first + before, last - after
    rows = [y for y in range(line.height)
            if any(on.is_ink(line.pixel(x, y)) for x in range(left, right + 1))]
    return (left, right), max(rows) - min(rows) + 1

if __name__ == "__main__":
    wh.main()
