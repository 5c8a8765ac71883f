"""The first start of the real executable: the name prompt, the main window, the close."""

import os
import subprocess
import tempfile
import unittest

from harness import tarnvelgame as tg
from harness import xharness as xh
from harness.xharness import Config


class FirstStartTest(unittest.TestCase):
    def setUp(self):
        self.x = xh.desktop()
        self.x.start()
        self.addCleanup(self.x.stop)

    def assertCentred(self, window, what):
        dx, dy = xh.off_centre(self.x, window)
        self.assertLessEqual(abs(dx), 1, f"{what} {dx} off centre across")
        self.assertLessEqual(abs(dy), 1, f"{what} {dy} off centre down")

    def test_prompt_comes_first_then_the_main_window_then_close_exits_0(self):
        game = tg.Game(self.x, self)
        prompt = game.wait_prompt()
        self.assertEqual(self.x.search(tg.MAIN, tg.WINDOW_CLASS), [],
                         "the main window is shown before the name prompt")
        self.assertCentred(prompt, "the prompt")
        # "Jeb" comes selected; typing replaces the selection, so the highlight goes.
        def highlighted():
            return tg.HIGHLIGHT in {c for _, _, c in self.x.screenshot(prompt).pixels()}

        xh.wait_for(highlighted, what="the prompt's selected default name")
        self.x.type("Mabel", window=prompt)
        xh.wait_for(lambda: not highlighted(), what="the typed name to replace the selection")
        self.x.key("Return")

        main = game.wait_main()
        self.x.wait_gone(prompt)
        # The program's title names the window's icon: the label under it when minimised.
        # The window class, which the desktop entry matches, is the program's name too. (A
        # Wayland window has no icon name; its app_id, which wait_main matches, is the name.)
        if isinstance(self.x, xh.XServer):
            names = self.x.run("xprop", "-id", str(main), "WM_ICON_NAME", "_NET_WM_ICON_NAME",
                               "WM_CLASS").decode().splitlines()
            for line in ('WM_ICON_NAME(STRING) = "Tarnvel"',
                         '_NET_WM_ICON_NAME(UTF8_STRING) = "Tarnvel"',
                         'WM_CLASS(STRING) = "Tarnvel", "Tarnvel"'):
                self.assertIn(line, names)
        _, _, width, height, _ = self.x.geometry(main)
        self.assertEqual((width, height), tg.CLIENT_SIZE)
        self.assertCentred(main, "the main window")
        frame = game.main_frame(main)
        self.check_first_frame(frame)

        game.close(main)
        self.assertEqual(game.program.wait_exit(), 0, game.program.output()[1])
        self.assertFalse(self.x.is_viewable(main))

    def check_first_frame(self, frame):
        rook, spark = tg.sprite("Rook"), tg.sprite("Spark")
        sparks = xh.find_sprite(frame, spark)
        self.assertEqual(sparks, [(100, 226)], "the spark" + tg.keep(frame, "first-frame"))
        cars = xh.find_sprite(frame, rook, hidden=[(100, 226, spark.width, spark.height)])
        self.assertEqual(cars, [(72, 224)], "the car" + tg.keep(frame, "first-frame"))

        # Every red pixel of the window is one of the car's, and all of the car's red pixels
        # are there but those under the spark.
        spark_box = {(100 + x, 226 + y) for x in range(spark.width) for y in range(spark.height)}
        expected_red = {(72 + x, 224 + y) for x, y in rook.positions_of(tg.RED)} - spark_box
        self.assertTrue(expected_red)
        self.assertEqual(frame.positions_of(tg.RED), expected_red)

        # Above the panel: the gray sky, with only the car and the spark over it.
        for y in range(tg.PANEL_TOP):
            for x in range(frame.width):
                if (x, y) in spark_box:
                    expected = spark.pixels[y - 226][x - 100]
                elif 72 <= x < 72 + rook.width and 224 <= y < 224 + rook.height:
                    expected = rook.pixels[y - 224][x - 72]
                else:
                    expected = tg.GRAY
                if frame.pixel(x, y) != expected:
                    self.fail(f"pixel ({x}, {y}) is {frame.pixel(x, y)}, not {expected}" +
                              tg.keep(frame, "first-frame"))

        # The panel: green along its edges, the caption in black (blended into the green at
        # the glyphs' edges) and centred.
        line = tg.panel(frame)
        for x in range(line.width):
            self.assertEqual(line.pixel(x, 0), tg.GREEN, f"panel top row at {x}")
            self.assertEqual(line.pixel(x, line.height - 1), tg.GREEN, f"panel bottom at {x}")
        for y in range(line.height):
            self.assertEqual(line.pixel(0, y), tg.GREEN)
            self.assertEqual(line.pixel(line.width - 1, y), tg.GREEN)
        self.assertNotIn(tg.GREEN, {frame.pixel(x, tg.PANEL_TOP - 1) for x in range(frame.width)},
                         "the panel is taller than its 27 rows")
        glyphs = tg.text_pixels(line)
        self.assertGreater(len(glyphs), 100, "the caption is missing")
        for x, y in glyphs:
            r, g, b = line.pixel(x, y)
            self.assertTrue(r == 0 and b == 0 and g < 0x80, f"caption pixel {(r, g, b)}")
        left, _, right, _ = tg.bounding_box(glyphs)
        self.assertLessEqual(abs((left + right) / 2 - (line.width - 1) / 2), 2,
                             f"caption spans {left}..{right}")

        # And the whole frame is the one the class library composes for the first start.
        reference = tg.reference_frames("Mabel", [])[0]
        self.assertEqual(frame.differing_pixels(reference), 0,
                         "differs from the headless frame" + tg.keep(frame, "first-frame"))


class DesktopScaleTest(unittest.TestCase):
    """An X desktop at 200 % or 300 %: the window is drawn at that whole scale, each pixel of
    the scene a square, the text at the finer resolution: the frame that the class library
    composes at that scale."""

    def setUp(self):
        if Config.rig == "sway":
            self.skipTest("the X desktop's settings (Wayland's scale: test_wayland.py)")

    def check(self, scale, resources, **environment):
        with xh.desktop(width=1600, height=1200) as x:
            with tempfile.NamedTemporaryFile("w", suffix=".xrdb") as settings:
                settings.write(resources)
                settings.flush()
                x.run("xrdb", "-merge", settings.name)
            game = tg.Game(x, self, **environment)
            prompt = game.wait_prompt()
            x.type("Mabel", window=prompt)
            x.key("Return")
            main = game.wait_main()
            self.assertEqual(tuple(x.geometry(main)[2:4]), (521 * scale, 271 * scale))
            reference = tg.reference_frames("Mabel", [], scale=scale)[0]
            shots = []

            def same():
                shots.append(game.screenshot(main))
                return not tg.scaled_frame_faults(shots[-1], reference, scale)

            try:
                xh.wait_for(same, what=f"the main window's first frame at {scale * 100} %")
            except xh.HarnessError:
                self.fail("; ".join(tg.scaled_frame_faults(shots[-1], reference, scale)) +
                          tg.keep(shots[-1], f"x11-{scale * 100}"))
            game.close(main)
            self.assertEqual(game.program.wait_exit(), 0, game.program.output()[1])

    def test_gnome_or_kde_at_200_percent_draws_at_2(self):
        self.check(2, "Xft.dpi: 192\n", GDK_SCALE="2")

    def test_xft_dpi_288_alone_draws_at_3(self):
        self.check(3, "Xft.dpi: 288\n")


class NoDisplayTest(unittest.TestCase):
    def test_without_a_display_it_says_so_in_one_line_and_fails(self):
        env = dict(os.environ)
        for name in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"):
            env.pop(name, None)
        # The timeout only guards against a hang: the program must end by itself.
        result = subprocess.run([Config.exe], env=env, stdin=subprocess.DEVNULL,
                                capture_output=True, timeout=30)
        self.assertGreater(result.returncode, 0, "a non-zero exit, not a signal")
        lines = result.stderr.decode(errors="replace").splitlines()
        self.assertEqual(len(lines), 1, lines)
        self.assertIn("display", lines[0].lower())
        self.assertEqual(result.stdout, b"")

    def test_a_video_driver_that_shows_no_window_is_refused_as_no_display(self):
        # The game would otherwise wait unseen at its prompt for ever.
        for driver in ("dummy", "offscreen", "evdev"):
            with self.subTest(driver=driver):
                env = dict(os.environ, SDL_VIDEODRIVER=driver, SDL_AUDIODRIVER="dummy")
                result = subprocess.run([Config.exe], env=env, stdin=subprocess.DEVNULL,
                                        capture_output=True, timeout=30)
                self.assertEqual(result.returncode, 1)
                lines = result.stderr.decode(errors="replace").splitlines()
                self.assertEqual(len(lines), 1, lines)
                self.assertIn("cannot open a display", lines[0])
                self.assertIn(driver, lines[0])


if __name__ == "__main__":
    xh.main()
