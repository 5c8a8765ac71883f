"""The page at any zoom of the browser: the game sized and placed in whole device pixels, each
of its pixels a square of them, its text drawn at that scale, and a resize or a zoom followed;
at device pixel ratios of 1.25, 1.5 and 2."""

import base64

from harness import webharness as wh
from harness import devtools as dt
from harness import pagedesktop as pd
from harness import tarnvelgame as tg
from harness import xharness as xh

NAME = "Mabel"


class ZoomTest(wh.PageTestCase):
    def zoom(self, width, height, ratio):
        self.browser.call("Emulation.setDeviceMetricsOverride", width=width, height=height,
                          deviceScaleFactor=ratio, mobile=False)

    def device_screen(self):
        """The whole viewport in the device's own pixels."""
        shot = self.browser.call("Page.captureScreenshot", format="png")
        return xh.Image(*dt.decode_png(base64.b64decode(shot["data"])))

    def device_place(self, window):
        """(left, top, width, height) of a window's canvas on the screen, in device pixels."""
        return self.browser.evaluate(
            "(() => { const r = document.getElementById('tarnvel-window-%d')"
            ".getBoundingClientRect(), d = devicePixelRatio; "
            "return [r.left * d, r.top * d, r.width * d, r.height * d]; })()" % window)

    def check_on_whole_pixels(self, window, expected):
        """The screen shows the window's canvas as it is: not one device pixel smoothed,
        stretched or moved off the whole ones."""
        place = self.device_place(window)
        for value in place:
            # The browser lays out in sixty-fourths of a CSS pixel.
            self.assertLess(abs(value - round(value)), 0.05,
                            msg=f"the window is not on whole device pixels: {place}")
        left, top, width, height = (round(v) for v in place)
        self.assertEqual((width, height), (expected.width, expected.height))
        screen = self.device_screen().crop(left, top, width, height)
        differing = screen.differing_pixels(expected)
        if differing:
            self.fail(f"{differing} of the screen's pixels differ from the canvas's" +
                      tg.keep(screen, "zoom") + tg.keep(expected, "zoom-canvas"))

    def check_main(self, game, main, scale):
        """The main window draws the frame composed at the scale, shown pixel for pixel."""
        reference = tg.reference_frames(NAME, [], scale=scale)[0]
        frame = dt.wait_for(lambda: (lambda shot: shot if shot == reference else None)(
            game.x.screenshot(main)), what=f"the frame drawn at {scale}")
        self.check_on_whole_pixels(main, frame)

    def check_page(self, scale):
        """The prompt and the main window drawn at the scale, on whole device pixels."""
        game = pd.PageGame(self.browser, self.site.url)
        prompt = game.wait_prompt()
        self.assertEqual(game.x.scale(), scale)
        drawn = dt.wait_for(lambda: (lambda shot: shot if shot.width % scale == 0
                                     and shot == game.x.screenshot(prompt) else None)(
            game.x.screenshot(prompt)), what="the prompt drawn")
        self.check_on_whole_pixels(prompt, drawn)
        main = game.start_through_prompt(NAME)
        self.check_main(game, main, scale)

    def test_at_a_device_pixel_ratio_the_game_fills_whole_device_pixels(self):
        # (ratio, viewport in CSS pixels, the largest whole scale at which 521 by 271 fits).
        # DevTools' emulated ratio of 1.75 paints the canvas a device row taller than its
        # size, which the browser's own ratio of 1.75 does not (the next test).
        for ratio, (width, height), scale in ((1.25, (1280, 800), 3), (1.5, (1000, 700), 2),
                                              (2, (1280, 800), 4), (2.5, (800, 600), 3),
                                              (1.1, (1000, 700), 2)):
            with self.subTest(ratio=ratio):
                self.zoom(width, height, ratio)
                self.check_page(scale)

    def test_at_the_screens_own_ratio_the_game_fills_whole_device_pixels(self):
        # A screen at 125 % or 175 %, as the browser sees it, not as DevTools emulates it.
        for ratio, scale in ((1.25, 2), (1.75, 3)):
            with self.subTest(ratio=ratio):
                self.browser.close()
                self.browser = dt.Browser(
                    1000, 700, options=[f"--force-device-scale-factor={ratio}"])
                self.addCleanup(self.browser.close)
                self.assertEqual(self.browser.evaluate("devicePixelRatio"), ratio)
                self.check_page(scale)

    def test_a_zoom_or_a_resize_while_playing_keeps_whole_device_pixels(self):
        self.zoom(1280, 800, 1)
        game = pd.PageGame(self.browser, self.site.url)
        main = game.start_through_prompt(NAME)
        self.check_main(game, main, 2)
        # Zoomed to 125 %: the same device pixels, fewer CSS pixels; the game keeps its size.
        self.zoom(1024, 640, 1.25)
        dt.wait_for(lambda: self.browser.evaluate("TarnvelDesktop.ratio") == 1.25,
                    what="the page to follow the zoom")
        self.check_main(game, main, 2)
        # A larger window at 125 %: 1600 by 1000 device pixels hold the game at 3.
        self.zoom(1280, 800, 1.25)
        dt.wait_for(lambda: game.x.scale() == 3, what="the scale to follow the window")
        self.check_main(game, main, 3)


if __name__ == "__main__":
    wh.main()
