"""The real executable on a real desktop: held keys, keys typed ahead of a box, the area a box
leaves, and the keyboard leaving the window. Each is something a player sees, and something the
window system does its own way."""

import os
import select
import subprocess
import unittest

from harness import tarnvelgame as tg
from harness import xharness as xh
from harness.xharness import Config

NAME = "Mabel"
# Steering from where a new car stands to the right bound takes some 70 ticks, in which the
# sheriff's car comes along about every other time: such a step gets more tries.
STEERING_ATTEMPTS = 12
# A colour of the sheriff's crumpled car alone: it is seen from the first step of the bounce.
HEAD_PURDY_YELLOW = "BFBF00"
# The face of every box; nothing in the main window has it.
BOX_FACE = (212, 208, 200)
# The bound that a car steered right stops at.
RIGHT_BOUND = 400


class DesktopTest(unittest.TestCase):
    def start(self, x):
        game = tg.Game(x, self)
        main = game.start_through_prompt(NAME)
        game.main_frame(main)
        player = tg.Player(game, main)
        player.press("Escape")
        return game, main, player

    def test_held_shift_jumps_again_after_each_landing(self):
        with xh.XServer() as x:
            game, main, player = self.start(x)

            def jump_twice():
                player.until(tg.road_clear, "the road clear of the sheriff's car")
                player.car_at_rest()
                player.hold("Shift_L")
                try:
                    player.lands_and_jumps_again()
                finally:
                    player.let_go()

            player.attempt(jump_twice, tg.HELD_JUMP_ATTEMPTS)

    def test_return_during_the_bounce_answers_the_crash_box_and_the_area_is_repainted(self):
        with xh.XServer() as x:
            game, main, player = self.start(x)
            parked = player.attempt(player.car_at_rest).rook[0]
            watcher = subprocess.Popen([Config.x11tool, "watch"], env=x.env(),
                                       stdout=subprocess.PIPE)
            self.addCleanup(watcher.stdout.close)
            self.addCleanup(watcher.wait)
            self.addCleanup(watcher.kill)
            xh.wait_for(lambda: "ready" in getattr(watcher, "seen", "") or
                        self.mapped_box(watcher), what="the window watcher")
            # The car stands on the road until the sheriff's car meets it; Return goes in the
            # moment the wrecks first show, while they bounce apart and no event is read.
            waiter = subprocess.run(
                [Config.x11tool, "presswhen", str(main), HEAD_PURDY_YELLOW, "Return", "150"],
                env=x.env(), capture_output=True, timeout=200)
            self.assertEqual(waiter.returncode, 0, "no head-on crash: " + waiter.stderr.decode())
            # The box may come and go between two looks: the watcher sees it mapped.
            xh.wait_for(lambda: self.mapped_box(watcher), what="the crash box to come up")
            try:
                xh.wait_for(lambda: not player.boxes(), timeout=15, interval=0.01,
                            what="the crash box to close")
                closed_by_itself = True
            except xh.HarnessError:
                closed_by_itself = False
                box = player.wait_box()
                player.answer(box, "Return")
                player.wait_no_box()

            with self.subTest("the crash box takes the Return typed ahead"):
                self.assertTrue(closed_by_itself,
                                "the crash box waited for a key after the Return in the bounce")
            with self.subTest("the area the box covered is repainted during the tow"):
                frame, left_over = self.box_face_after_the_tow_moved(game, main, parked)
                self.assertEqual(len(left_over), 0,
                                 f"{len(left_over)} pixels of the box's face in the main window "
                                 "with the tow under way" + tg.keep(frame, "desktop-left-over"))
            player.until(lambda s: s.rook is not None and s.rook[0] == tg.NEW_CAR_LEFT and
                         tg.on_road(s.rook), "the new car after the tow")

    @staticmethod
    def box_face_after_the_tow_moved(game, main, parked):
        """(frame, pixels of the box's face in it) once a frame shows none, or once the tow has
        visibly moved on: the wreck pulled 10 pixels or more from where it came to rest, or gone
        with the new car in view. A frame before that may be one from before the repaint."""
        rested = parked - 45

        def repainted_or_moved_on():
            frame = game.screenshot(main)
            left_over = frame.positions_of(BOX_FACE)
            scene = tg.Scene(frame)
            wreck = scene.place("HeadRook")
            moved_on = (wreck[0] <= rested - 10 if wreck is not None
                        else scene.rook is not None)
            return (frame, left_over) if not left_over or moved_on else None

        return xh.wait_for(repainted_or_moved_on, interval=0.01,
                           what="the box's area repainted or the tow under way")

    def test_steering_key_held_as_the_keyboard_leaves_keeps_the_car_going(self):
        with xh.XServer() as x:
            game, main, player = self.start(x)

            def steer_away():
                # Not with the sheriff's car already on its way.
                player.until(tg.road_clear, "the road clear of the sheriff's car")
                start = player.car_at_rest()
                player.last = None
                left = start.rook[0]
                player.hold("l")
                player.until(lambda s: s.rook and s.rook[0] - left >= 9, "the car to move")
                # The keyboard goes to another window; the player keeps L down.
                x.run("xdotool", "windowfocus", "--sync", str(self.other_window(x)))
                try:
                    end = player.until(lambda s: s.rook and s.rook[0] >= RIGHT_BOUND - 3 or
                                       self.stands_still(player, s), "the car to stop")
                    self.assertGreaterEqual(end.rook[0], RIGHT_BOUND - 3,
                                            f"the car stopped at {end.rook[0]} when the "
                                            "keyboard left the window with L held")
                finally:
                    x.focus(main)
                    player.let_go()

            player.attempt(steer_away, STEERING_ATTEMPTS)

    @staticmethod
    def mapped_box(watcher):
        """Whether the watcher has told of a box mapped since it was started."""
        ready, _, _ = select.select([watcher.stdout], [], [], 0.05)
        if ready:
            watcher.seen = getattr(watcher, "seen", "") + os.read(
                watcher.stdout.fileno(), 4096).decode(errors="replace")
        return any(line.startswith("map ") and line.endswith(" tarnvel")
                   for line in getattr(watcher, "seen", "").splitlines())

    def other_window(self, x):
        """A window of another program to give the keyboard to."""
        if not hasattr(self, "_other"):
            self._other = xh.Program(["xmessage", "-geometry", "+0+0", "elsewhere"], x.env())
            self.addCleanup(self._other.stop)
            self._other.start()
        return x.wait_window("^xmessage$")

    def stands_still(self, player, scene):
        """Whether the car stood where it is now in an earlier look with another reading of the
        counter: a game tick or more ago."""
        before = getattr(player, "last", None)
        if before is None or before.counter == scene.counter:
            player.last = before or scene
            return False
        player.last = scene
        return (before.rook and scene.rook and before.rook[0] == scene.rook[0] and
                tg.on_road(scene.rook))

if __name__ == "__main__":
    xh.main()
