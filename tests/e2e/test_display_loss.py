"""The X server going away under the running game: the game ends with exit code 1 and one line
of its own on standard error, at the prompt and in play (on Wayland, test_wayland.py)."""

import unittest

from harness import tarnvelgame as tg
from harness import xharness as xh

NAME = "Mabel"


class DisplayLossTest(unittest.TestCase):
    def test_the_x_server_going_away_ends_the_game_with_1_and_one_line(self):
        for waiting in ("at the prompt", "in the game"):
            with self.subTest(waiting=waiting), xh.XServer() as x:
                game = tg.Game(x, self)
                prompt = game.wait_prompt()
                if waiting == "in the game":
                    main = game.start_through_prompt(NAME)
                    game.main_frame(main)
                    x.key("Escape", window=main)
                else:
                    game.screenshot(prompt)
                x.process.kill()
                x.process.wait()
                self.assertEqual(game.program.wait_exit(), 1)
                out, err = game.program.output()
                lines = err.splitlines()
                self.assertEqual(len(lines), 1, lines)
                self.assertIn("lost the display", lines[0])
                self.assertIn(x.display, lines[0])
                self.assertEqual(out, "")


if __name__ == "__main__":
    xh.main()
