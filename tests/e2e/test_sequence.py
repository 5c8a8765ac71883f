"""The window system answered while a crash sequence plays: another window covers the main
window during the tow and goes, and the picture comes back while the wreck is still on its way,
not once the sequence is over. No events are handled between the steps, but repaints are."""

import os
import subprocess
import sys
import tempfile
import unittest

from harness import tarnvelgame as tg
from harness import xharness as xh
from harness.xharness import Config

NAME = "Mabel"
# The bound that a car steered right stops at: from there the tow is the longest. Steering
# there takes some 70 ticks, in which the sheriff's car comes along about every other time.
RIGHT_BOUND = 400
STEERING_ATTEMPTS = 12


class SequenceTest(unittest.TestCase):
    def test_the_picture_comes_back_during_the_tow_after_another_window_covered_it(self):
        with xh.XServer() as x:
            game = tg.Game(x, self)
            main = game.start_through_prompt(NAME)
            game.main_frame(main)
            player = tg.Player(game, main)
            player.press("Escape")

            def steer_to_the_right_bound():
                player.car_at_rest()
                player.hold("l")
                try:
                    player.until(lambda s: s.rook and s.rook[0] >= RIGHT_BOUND - 3,
                                 "the car at the right bound")
                finally:
                    player.let_go()

            player.attempt(steer_to_the_right_bound, STEERING_ATTEMPTS)
            box = player.wait_box(timeout=120)
            player.answer(box, "Return")
            player.wait_no_box()
            player.until(lambda s: s.place("HeadRook") and
                         s.place("HeadRook")[0] < RIGHT_BOUND - 80, "the wreck on its way")

            # The picture as the tool first saw it whole again: a screenshot taken after the
            # tool is done may come after the tow on a busy machine.
            with tempfile.TemporaryDirectory() as folder:
                restored = os.path.join(folder, "restored.ppm")
                cover = subprocess.run([Config.x11tool, "cover", str(main), "60", restored],
                                       env=x.env(), capture_output=True, text=True, timeout=120)
                self.assertEqual(cover.returncode, 0,
                                 "the covered window was never painted again: " + cover.stderr)
                scene = tg.Scene(xh.read_ppm(restored))
            over = (tg.on_road(scene.rook) and scene.rook[0] == tg.NEW_CAR_LEFT and
                    not scene.places["HeadRook"])
            self.assertFalse(over, "the picture came back only once the new car stood there" +
                             tg.keep(scene.frame, "sequence-cover"))
            restored_ms = int(cover.stdout.split()[1]) / 1e6
            print(f"\nthe covered window painted again {restored_ms:.1f} ms after the cover went",
                  file=sys.stderr)
            game.close(main)
            self.assertEqual(game.program.wait_exit(), 0, game.program.output()[1])


if __name__ == "__main__":
    xh.main()
