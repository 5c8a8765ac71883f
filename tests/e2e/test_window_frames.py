"""The real executable under a real window manager's frames (--rig openbox, xfwm4, mutter, i3):
each window centred by its outer frame, the crash box a dialog of the main window's with the
keyboard, the window of fixed size taken out of full screen, and a window destroyed by another
client ending the game without a word; under a tiling manager (--rig i3), every window floating
at its size and the crash box over the main window with the keyboard."""

import json
import unittest

from harness import tarnvelgame as tg
from harness import xharness as xh
from harness.xharness import Config

NAME = "Mabel"
# A car standing on the road meets the sheriff's car within a minute or so; a loaded machine is
# given longer.
CRASH_WITHIN = 180.0
# The managers that frame windows (i3 without telling the frame), and a tiling one, which tiles
# every window that it does not float.
FRAMING = ("openbox", "xfwm4", "mutter", "i3")
TILING = ("i3",)


class WindowFramesTest(unittest.TestCase):
    def setUp(self):
        if Config.rig not in FRAMING + TILING:
            self.skipTest("these are checks of a window manager's rig (--rig openbox, xfwm4, "
                          "mutter, i3)")

    def assertCentred(self, x, window, what):
        self.assertNotEqual(x.frame_extents(window), (0, 0, 0, 0), f"{what} has no frame")
        dx, dy = xh.off_centre(x, window)
        self.assertLessEqual(abs(dx), 1, f"{what} {dx} off centre across")
        self.assertLessEqual(abs(dy), 1, f"{what} {dy} off centre down")

    def property(self, x, window, name):
        return x.run("xprop", "-id", str(window), "-notype", name).decode()

    def assertBoxOfTheMainWindowWithTheKeyboard(self, x, box, main):
        self.assertIn("_NET_WM_WINDOW_TYPE_DIALOG",
                      self.property(x, box.window, "_NET_WM_WINDOW_TYPE"))
        self.assertIn(hex(main), self.property(x, box.window, "WM_TRANSIENT_FOR"))
        focused = int(x.run("xdotool", "getwindowfocus").decode())
        self.assertEqual(focused, box.window, "the crash box has no keyboard")

    def test_windows_centred_by_their_frames_and_the_crash_box_a_dialog_with_the_keyboard(self):
        with xh.desktop() as x:
            game = tg.Game(x, self)
            self.assertCentred(x, game.wait_prompt(), "the prompt")
            main = game.start_through_prompt(NAME)
            self.assertCentred(x, main, "the main window")
            game.main_frame(main)
            player = tg.Player(game, main)
            player.press("Escape")
            # The crash box is the prompt's window used again, with a place and a frame of its
            # own this time.
            box = player.wait_box(timeout=CRASH_WITHIN)
            self.assertCentred(x, box.window, "the crash box")
            self.assertBoxOfTheMainWindowWithTheKeyboard(x, box, main)
            player.answer(box, "Return")
            player.wait_no_box()
            game.close(main)
            self.assertEqual(game.program.wait_exit(), 0, game.program.output()[1])

    def test_a_tiling_manager_floats_every_window_at_its_size_the_box_over_the_main_one(self):
        if Config.rig not in TILING:
            self.skipTest("a check of a tiling manager's rig (--rig i3)")

        def floating(window):
            """Whether the manager floats the window, as its tree of windows says."""
            def walk(node, floats):
                if node.get("window") == window:
                    return floats
                for child, floats_child in ([(c, floats) for c in node.get("nodes", [])] +
                                            [(c, True) for c in node.get("floating_nodes", [])]):
                    found = walk(child, floats_child)
                    if found is not None:
                        return found
                return None
            return walk(json.loads(x.run("i3-msg", "-t", "get_tree")), False)

        def assertFloatsAtItsSize(window, size, what):
            self.assertTrue(xh.wait_for(lambda: floating(window) is not None,
                                        what=f"{what} in the manager's tree"))
            self.assertTrue(floating(window), f"{what} is tiled: {x.geometry(window)}")
            self.assertEqual(tuple(x.geometry(window)[2:4]), size, what)

        with xh.desktop() as x:
            game = tg.Game(x, self)
            prompt = game.wait_prompt()
            assertFloatsAtItsSize(prompt, tuple(x.geometry(prompt)[2:4]), "the prompt")
            main = game.start_through_prompt(NAME)
            assertFloatsAtItsSize(main, tg.CLIENT_SIZE, "the main window")
            game.main_frame(main)
            player = tg.Player(game, main)
            player.press("Escape")
            box = player.wait_box(timeout=CRASH_WITHIN)
            assertFloatsAtItsSize(box.window, tuple(box.geometry[2:4]), "the crash box")
            self.assertBoxOfTheMainWindowWithTheKeyboard(x, box, main)
            main_left, main_top, main_width, main_height, _ = x.geometry(main)
            left, top, width, height = box.geometry
            self.assertTrue(main_left < left and left + width < main_left + main_width and
                            main_top < top and top + height < main_top + main_height,
                            f"the box {box.geometry} is not over the main window")
            self.assertTrue(x.is_viewable(main), "the main window went with the box up")
            player.answer(box, "Return")
            player.wait_no_box()
            game.close(main)
            self.assertEqual(game.program.wait_exit(), 0, game.program.output()[1])

    def test_the_window_of_fixed_size_is_taken_out_of_full_screen(self):
        with xh.desktop() as x:
            game = tg.Game(x, self)
            main = game.start_through_prompt(NAME)
            game.main_frame(main)
            place = x.geometry(main)
            # As the manager's own key for it does, or a pager.
            x.run("wmctrl", "-i", "-r", hex(main), "-b", "add,fullscreen")
            xh.wait_for(lambda: "FULLSCREEN" not in self.property(x, main, "_NET_WM_STATE")
                        and x.geometry(main) == place, what="the window back at its size")
            self.assertEqual(game.main_frame(main).width, tg.CLIENT_SIZE[0])
            game.close(main)
            self.assertEqual(game.program.wait_exit(), 0, game.program.output()[1])

    def test_a_window_destroyed_by_another_client_ends_the_game_without_a_word(self):
        with xh.desktop() as x:
            game = tg.Game(x, self)
            main = game.start_through_prompt(NAME)
            game.main_frame(main)
            x.run("xdotool", "windowclose", str(main))
            self.assertEqual(game.program.wait_exit(), 0)
            self.assertEqual(game.program.output(), ("", ""))


if __name__ == "__main__":
    xh.main()
