"""A few seconds of play in the real executable: Esc, a jump, steering, the tick counter."""

import unittest

from harness import tarnvelgame as tg
from harness import xharness as xh

NAME = "Mabel"


class CrashingPlayer(tg.Player):
    """Checks the panel in every frame, and that each box that cuts a step short is a crash's
    (each step is tried again after one)."""

    def __init__(self, game, main, test):
        super().__init__(game, main)
        self.test = test
        self.crashes = 0

    def seen(self, scene):
        line = scene.panel
        self.test.assertEqual(line.row(0), bytes(tg.GREEN) * line.width, "the panel's top row")

    def crashed(self, box):
        scene = self.scene_under(box)
        # Only a head-on crash brings up a box within seconds of the start. One of its two
        # wrecks, at least, is wholly in the window, wherever the cars met.
        self.test.assertTrue(scene.places["HeadPurdy"] or scene.places["HeadRook"],
                             f"a box but no crash: {box}" + tg.keep(scene.frame, "play-box"))
        self.crashes += 1


class PlayTest(unittest.TestCase):
    def test_escape_jump_steer_the_counter_runs_then_close_exits_0(self):
        start_reference = tg.reference_frames(NAME, [])[0]
        with xh.desktop() as x:
            game = tg.Game(x, self)
            main = game.start_through_prompt(NAME)
            first = game.main_frame(main)
            player = CrashingPlayer(game, main, self)

            # Before Esc the counter is empty, as in the first frame composed headless.
            self.assertEqual(first.crop(*tg.COUNTER), start_reference.crop(*tg.COUNTER))
            self.assertEqual(tg.counter_text(first), set())
            waiting = player.look()
            self.assertEqual(waiting.rook, (72, 224))

            player.press("Escape")
            self.check_jump(player)
            self.check_steering(player)
            self.check_counter(player, first)

            game.close(main)
            self.assertEqual(game.program.wait_exit(), 0, game.program.output()[1])
            game.program.stop()

    def check_jump(self, player):
        def jump():
            ground = player.until(lambda s: tg.on_road(s.rook), "the car on the road")
            player.press("Shift_L")
            air = player.until(lambda s: tg.in_air(s.rook), "the car in the air")
            # The car straight above where it stood, all its red pixels up there, and no car on
            # the road.
            self.assertEqual(air.rook[0], ground.rook[0], "a jump is straight up")
            self.assertEqual(air.places["Rook"], [air.rook])
            red = {(air.rook[0] + x, air.rook[1] + y)
                   for x, y in tg.sprite("Rook").positions_of(tg.RED)}
            self.assertTrue(red <= air.sky().positions_of(tg.RED),
                            "the car's red pixels" + tg.keep(air.frame, "play-air"))
            player.until(lambda s: tg.on_road(s.rook) or s.places["DeadRook"],
                         "the car to land")

        player.attempt(jump)

    def check_steering(self, player):
        def steer(key, direction):
            start = player.car_at_rest()
            left = start.rook[0]
            player.hold(key)
            # Held, the key moves the car 3 pixels a tick: three ticks are enough to see it.
            moved = player.until(lambda s: s.rook and (s.rook[0] - left) * direction >= 9,
                                 f"the car to move as {key} is held")
            player.release(key)
            self.assertTrue(tg.on_road(moved.rook), "steering keeps the car on the road")
            stopped = player.car_at_rest()
            self.assertGreater((stopped.rook[0] - left) * direction, 0)

        player.attempt(lambda: steer("k", -1))
        player.attempt(lambda: steer("l", +1))

    def check_counter(self, player, first):
        def runs():
            before = player.look()
            after = player.until(lambda s: s.counter != before.counter,
                                 "the counter to change")
            for scene in (before, after):
                # Digits now, where the start showed nothing.
                self.assertNotEqual(scene.counter, first.crop(*tg.COUNTER))
                self.assertGreater(tg.counter_width(scene.frame), 0)

        player.attempt(runs)


if __name__ == "__main__":
    xh.main()
