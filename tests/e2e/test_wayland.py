"""The real executable on a Wayland compositor without X (sway): its windows float at their size
with the crash box over the main window and holding the keyboard, a pasted text, and the end
when the compositor goes away."""

import unittest

from harness import tarnvelgame as tg
from harness import xharness as xh
from harness.xharness import Config

NAME = "Mabel"


class WaylandTest(unittest.TestCase):
    def setUp(self):
        if Config.rig != "sway":
            self.skipTest("these are checks of the Wayland rig (--rig sway)")

    def assertFloatsCentred(self, x, window, size, what):
        node = x.view(window)
        self.assertEqual(node.get("shell"), "xdg_shell", f"{what} is not a Wayland window")
        self.assertTrue(node["floating"], f"{what} is tiled: {node['rect']}")
        self.assertEqual(tuple(x.geometry(window)[2:4]), size, what)
        dx, dy = xh.off_centre(x, window)
        self.assertLessEqual(abs(dx), 1, f"{what} {dx} off centre across")
        self.assertLessEqual(abs(dy), 1, f"{what} {dy} off centre down")
        # Resized with the mouse, a floating window keeps within the least and greatest sizes
        # that it gives: a fixed size stays.
        for drag in ((120, -30), (-60, 40)):
            x.drag_resize(window, *drag)
            self.assertEqual(tuple(x.geometry(window)[2:4]), size, f"{what} dragged by {drag}")

    def test_windows_float_at_their_size_and_the_crash_box_is_over_the_main_window(self):
        with xh.desktop() as x:
            game = tg.Game(x, self)
            prompt = game.wait_prompt()
            prompt_size = x.geometry(prompt)[2:4]
            self.assertFloatsCentred(x, prompt, prompt_size, "the prompt")
            main = game.start_through_prompt(NAME)
            self.assertFloatsCentred(x, main, tg.CLIENT_SIZE, "the main window")
            game.main_frame(main)
            # Waiting on the road, the car is met head-on by the sheriff's car within seconds.
            player = tg.Player(game, main)
            player.press("Escape")
            box = player.wait_box(timeout=60)
            self.assertFloatsCentred(x, box.window, tuple(box.geometry[2:4]), "the crash box")
            self.assertTrue(x.view(box.window).get("focused"), "the crash box has no keyboard")
            self.assertTrue(x.is_viewable(main), "the main window went with the box up")
            # Over the main window: what it covers of the main window is the box's.
            scene = player.scene_under(box)
            self.assertTrue(scene.places["HeadRook"] or scene.places["HeadPurdy"],
                            "a box but no crash" + tg.keep(scene.frame, "wayland-box"))
            main_left, main_top, main_width, main_height, _ = x.geometry(main)
            left, top, width, height = box.geometry
            self.assertTrue(main_left < left and left + width < main_left + main_width and
                            main_top < top and top + height < main_top + main_height,
                            f"the box {box} is not over the main window")
            player.answer(box, "Return")
            player.wait_no_box()
            game.close(main)
            self.assertEqual(game.program.wait_exit(), 0, game.program.output()[1])

    def test_at_scale_2_the_window_is_drawn_at_2_and_shown_pixel_for_pixel(self):
        # An output of 2400 by 1600 at 2 is 1200 by 800 of the compositor's units.
        with xh.desktop(width=2400, height=1600) as x:
            x.command("output HEADLESS-1 scale 2")
            xh.wait_for(lambda: x.screen_size() == (1200, 800), what="the output at scale 2")
            game = tg.Game(x, self)
            main = game.start_through_prompt(NAME)
            # The client area is 1042 by 542 of the output's pixels, half as many units.
            self.assertEqual(tuple(x.geometry(main)[2:4]), tg.CLIENT_SIZE)
            reference = tg.reference_frames(NAME, [], scale=2)[0]
            shots = []

            def same():
                shots.append(game.screenshot(main))
                return not tg.scaled_frame_faults(shots[-1], reference, 2)

            try:
                xh.wait_for(same, what="the main window's first frame at 2")
            except xh.HarnessError:
                self.fail("; ".join(tg.scaled_frame_faults(shots[-1], reference, 2)) +
                          tg.keep(shots[-1], "wayland-200"))
            game.close(main)
            self.assertEqual(game.program.wait_exit(), 0, game.program.output()[1])

    def test_the_compositor_going_away_ends_the_game_with_1_and_one_line(self):
        for waiting in ("at the prompt", "in the game"):
            with self.subTest(waiting=waiting), xh.desktop() as x:
                game = tg.Game(x, self)
                prompt = game.wait_prompt()
                if waiting == "in the game":
                    main = game.start_through_prompt(NAME)
                    game.main_frame(main)
                    x.key("Escape", window=main)
                else:
                    game.screenshot(prompt)
                x.kill()
                self.assertEqual(game.program.wait_exit(), 1)
                out, err = game.program.output()
                lines = err.splitlines()
                self.assertEqual(len(lines), 1, lines)
                self.assertIn("lost the display", lines[0])
                self.assertEqual(out, "")


if __name__ == "__main__":
    xh.main()
