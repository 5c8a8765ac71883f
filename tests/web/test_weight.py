"""What a visit fetches for the text at each scale: the glyphs of the larger scales come from
tables beside the program, fetched when a scale first needs one, the first scale's glyphs
enlarged until then, and for good where the table cannot come."""

import os
import shutil
import tempfile

from harness import webharness as wh
from harness import devtools as dt
from harness import pagedesktop as pd
from harness import tarnvelgame as tg
from harness import xharness as xh

NAME = "Mabel"
TABLES = "tarnvel-glyphs-"


def enlarged(image, factor):
    """Each pixel of the image as a square of factor by factor pixels."""
    rows = []
    for y in range(image.height):
        row = b"".join(image.row(y)[x * 3:x * 3 + 3] * factor for x in range(image.width))
        rows.append(row * factor)
    return xh.Image(image.width * factor, image.height * factor, b"".join(rows))


def panel_at(frame, scale):
    """The message line of a frame drawn at a scale."""
    return frame.crop(0, tg.PANEL_TOP * scale, frame.width, tg.PANEL_HEIGHT * scale)


class WeightTest(wh.PageTestCase):
    def setUp(self):
        super().setUp()
        self.browser.call("Network.enable")

    def at_ratio(self, ratio, width, height):
        self.browser.call("Emulation.setDeviceMetricsOverride", width=width, height=height,
                          deviceScaleFactor=ratio, mobile=False)

    def tables_requested(self):
        self.browser.evaluate("0")  # takes the browser's events in
        return sorted({e["params"]["request"]["url"].rsplit("/", 1)[-1]
                       for e in self.browser.events
                       if e["method"] == "Network.requestWillBeSent"
                       and TABLES in e["params"]["request"]["url"]})

    def table_blocked(self):
        self.browser.evaluate("0")
        return any(e["method"] == "Network.loadingFailed" and e["params"].get("blockedReason")
                   for e in self.browser.events)

    def pause_lines(self):
        """The pause's message line as the headless desktop draws it at 2, and the first
        scale's line enlarged, which must differ for the tests to tell them apart."""
        sharp = panel_at(tg.reference_frames(NAME, ["Escape", "Escape"], scale=2)[2], 2)
        coarse = enlarged(tg.panel(tg.reference_frames(NAME, ["Escape", "Escape"])[2]), 2)
        self.assertNotEqual(sharp, coarse, "the 2x line is the first scale's enlarged")
        return sharp, coarse

    def play_to_the_pause(self, game, main, scale, expected):
        """Begins the game, pauses it once its message line has moved on, and waits for the
        pause's line to be drawn as expected."""
        first = panel_at(game.screenshot(main), scale)
        game.x.key("Escape")
        dt.wait_for(lambda: panel_at(game.screenshot(main), scale) != first,
                    what="the game to begin")
        game.x.key("Escape")
        shots = []
        try:
            dt.wait_for(lambda: shots.append(panel_at(game.screenshot(main), scale)) or
                        shots[-1] == expected, what="the pause's line")
        except dt.DevToolsError:
            self.fail("the pause's line is not drawn as expected" +
                      tg.keep(shots[-1], "weight-line") + tg.keep(expected, "weight-expected"))

    def test_at_2_the_line_is_drawn_from_the_2x_table_and_only_that_is_fetched(self):
        sharp, _ = self.pause_lines()
        # 1200 by 800 device pixels hold the game at 2, not at 3.
        self.at_ratio(2, 600, 400)
        game = pd.PageGame(self.browser, self.site.url)
        main = game.start_through_prompt(NAME)
        self.assertEqual(game.x.scale(), 2)
        self.play_to_the_pause(game, main, 2, sharp)
        self.assertEqual(self.tables_requested(), [TABLES + "2.bin"])

    def test_at_1_no_table_is_fetched(self):
        self.at_ratio(1, 1000, 600)
        game = pd.PageGame(self.browser, self.site.url)
        main = game.start_through_prompt(NAME)
        self.assertEqual(game.x.scale(), 1)
        self.play_to_the_pause(game, main, 1,
                               tg.panel(tg.reference_frames(NAME, ["Escape", "Escape"])[2]))
        self.assertEqual(self.tables_requested(), [])

    def test_a_table_that_cannot_come_leaves_the_game_playing_with_enlarged_text(self):
        _, coarse = self.pause_lines()
        self.browser.call("Network.setBlockedURLs", urls=["*" + TABLES + "*"])
        self.at_ratio(2, 600, 400)
        game = pd.PageGame(self.browser, self.site.url)
        main = game.start_through_prompt(NAME)
        self.assertEqual(game.x.scale(), 2)
        dt.wait_for(self.table_blocked, what="the table's fetch to fail")
        self.play_to_the_pause(game, main, 2, coarse)
        # Played on: the pause ends, and the line moves on; nothing told the player of a fault.
        game.x.key("Escape")
        dt.wait_for(lambda: panel_at(game.screenshot(main), 2) != coarse,
                    what="the game to go on")
        self.assertIsNone(game.program.exit_code())
        self.assertTrue(self.browser.evaluate(
            "document.getElementById('tarnvel-over').hidden"), "the page shows a fault")
        self.assertEqual(self.tables_requested(), [TABLES + "2.bin"])

    def test_opened_from_disk_the_table_comes_from_its_script_or_the_text_stays_enlarged(self):
        sharp, coarse = self.pause_lines()
        # Without the tables' scripts beside it, the page from disk plays on, enlarged.
        bare = tempfile.mkdtemp(prefix="tarnvel-site-")
        self.addCleanup(shutil.rmtree, bare)
        for name in ("index.html", "tarnvel.js", "tarnvel-wasm.js"):
            shutil.copy(os.path.join(wh.Site.folder, name), bare)
        for folder, expected in ((os.path.abspath(wh.Site.folder), sharp), (bare, coarse)):
            with self.subTest(folder=folder):
                self.at_ratio(2, 600, 400)
                game = pd.PageGame(self.browser, "file://" + folder + "/index.html")
                main = game.start_through_prompt(NAME)
                self.assertEqual(game.x.scale(), 2)
                self.play_to_the_pause(game, main, 2, expected)
                self.assertIsNone(game.program.exit_code())


if __name__ == "__main__":
    wh.main()
