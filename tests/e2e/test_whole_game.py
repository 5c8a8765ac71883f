"""Two whole games in the real executable, played as a person plays them, to the program's end.

The first game waits on the road for the sheriff's car to meet it head-on, and says Yes to
"Play again?"; the second jumps over the sheriff's car whenever it comes, and says No. Every box
that comes up is answered, and what the player sees along the way is checked by its pixels.
"""

import sys
import time
import unittest

from harness import tarnvelgame as tg
from harness import xharness as xh
from harness.xharness import Config

NAME = "Mabel"
# A game is 2001 ticks of 50 ms, longer by every crash's animation and by the dog's episode.
GAME_TIMEOUT = 300.0
# HeadOn's wrecks bounce apart 45 pixels each from where the cars met, and the cars meet as
# soon as they overlap: the sheriff's car is then 48 to 57 pixels ahead, coming 10 pixels a
# tick, or 45 to 57 while the car steers towards it, the two closing 13 pixels a tick.
WRECKS_APART = range(90 + 45, 90 + 57 + 1)
# Jumping when the sheriff's car is this far ahead clears it: the car rises above its roof
# within two ticks, and stays up for twenty.
JUMP_AHEAD = range(100, 191)
# The face of every box; nothing in the main window has it.
BOX_FACE = (212, 208, 200)


class GameEnded(Exception):
    def __init__(self, again):
        super().__init__("play again" if again else "the program ended")
        self.again = again


class WholeGamePlayer(tg.Player):
    """Plays, answers the boxes, and checks every scene and box it sees."""

    # The dog is part of a whole game: its episode is played through.
    dog_interrupts = False

    def __init__(self, game, main, test, lines):
        super().__init__(game, main)
        self.test = test
        self.lines = lines            # the message lines composed headless, by name
        self.again = True             # the answer to "Play again?"
        self.crash_box = None         # the first crash box: every later one must be the same
        self.crashes = 0
        self.parked = None            # the car's Left while it waits for a head-on
        self.widest_counter = 0       # the counter's text at its widest in this game
        self.sightings = {"car on the road": 0, "car in the air": 0, "sheriff's car": 0,
                          "crash pictures": 0, "jumps at the sheriff's car": 0}
        self.picture = None           # the best frame for the screenshot, and how good it is
        self.picture_rank = None

    def note(self, text):
        print(text, file=sys.stderr, flush=True)

    # --- what every frame must show ---

    def seen(self, scene):
        t = self.test
        line = scene.panel
        green_row = bytes(tg.GREEN) * line.width
        t.assertEqual(line.row(0), green_row, "the panel's top row" +
                      tg.keep(scene.frame, "whole-panel"))
        t.assertEqual(line.row(line.height - 1), green_row, "the panel's bottom row")
        for name, found in scene.places.items():
            t.assertLessEqual(len(found), 1, f"{name} seen twice: {found}" +
                              tg.keep(scene.frame, "whole-twice"))
        rook, purdy = scene.rook, scene.purdy
        if rook:
            t.assertLessEqual(rook[1], tg.ROAD_TOPS[-1], "the car below the road")
            t.assertLessEqual(rook[0], 399, "the car past its right bound")
            self.sightings["car on the road" if tg.on_road(rook) else "car in the air"] += 1
        if purdy:
            # It starts at 580 and only ever moves by 10 pixels, along the road.
            t.assertIn(purdy[1], tg.ROAD_TOPS, "the sheriff's car off the road")
            t.assertEqual(purdy[0] % 10, 0, f"the sheriff's car at {purdy}")
            self.sightings["sheriff's car"] += 1
        for wreck in ("HeadRook", "HeadPurdy", "DeadRook"):
            place = scene.place(wreck)
            if place:
                t.assertEqual(place[1], 224, f"{wreck} at {place}")
        self.widest_counter = max(self.widest_counter, tg.counter_width(scene.frame))
        self.consider_picture(scene)

    def consider_picture(self, scene):
        """Keeps the frame that shows the game best: the car high in the air, above the
        sheriff's car if it can be had."""
        rook, purdy = scene.rook, scene.purdy
        if not tg.in_air(rook):
            return
        over = purdy is not None and abs(purdy[0] - rook[0]) < 58
        rank = (purdy is not None, over, -abs(rook[1] - 150))
        if self.picture_rank is None or rank > self.picture_rank:
            self.picture, self.picture_rank = scene.frame, rank

    # --- boxes ---

    def attempt(self, step, attempts=20):
        """Runs a step of play; a box that comes up meanwhile is dealt with and the step is
        begun again."""
        for _ in range(attempts):
            try:
                return step()
            except tg.BoxUp:
                self.settle_boxes()
        self.test.fail(f"{step.__name__} was cut short {attempts} times")

    def settle_boxes(self):
        # Watching what follows a box may bring up the next one.
        for _ in range(50):
            try:
                return self.handle_box()
            except tg.BoxUp:
                continue
        self.test.fail("boxes kept coming")

    def handle_box(self):
        self.let_go()
        box = self.wait_box()
        self.check_box(box)
        scene = self.scene_under(box)
        if scene.places["HeadRook"] or scene.places["HeadPurdy"]:
            self.crashed(box, scene)
        else:
            self.game_over(box, scene)

    def check_box(self, box):
        t = self.test
        t.assertEqual(self.x.window_name(box.window), "tarnvel")
        dx, dy = xh.off_centre(self.x, box.window)
        t.assertLessEqual(abs(dx), 1, f"{box} {dx} off centre across")
        t.assertLessEqual(abs(dy), 1, f"{box} {dy} off centre down")
        t.assertTrue(box.buttons[0][2], f"{box}: its first button is not the default")

    def crashed(self, box, scene):
        """The head-on crash: its two wrecks at rest, the box, then the new car."""
        t = self.test
        t.assertEqual(len(box.buttons), 1, f"the crash box {box}")
        if self.crash_box is None:
            self.crash_box = box
        t.assertEqual(box.image, self.crash_box.image, "the crash box changed" +
                      tg.keep(box.image, "whole-crash-box"))
        t.assertIsNone(scene.rook, "the car beside its wreck")
        t.assertIsNone(scene.purdy, "the sheriff's car beside its wreck")
        wreck, other = scene.place("HeadRook"), scene.place("HeadPurdy")
        if wreck and other:
            t.assertIn(other[0] - wreck[0], WRECKS_APART, "the wrecks' distance" +
                       tg.keep(scene.frame, "whole-wrecks"))
            self.sightings["crash pictures"] += 1
        if self.parked is not None and wreck:
            t.assertEqual(wreck[0], self.parked - 45, "the car's wreck")
        self.parked = None
        self.crashes += 1
        self.note(f"head-on crash {self.crashes}: wrecks at {wreck} and {other}")

        self.answer(box, "Return")
        self.wait_no_box()
        # The wreck is towed off and a new car drives in; it stops where it always stops,
        # unless a steering key's release went to the box.
        if self.steered:
            self.until(lambda s: tg.on_road(s.rook) and not s.places["HeadRook"],
                       "the new car", timeout=60)
            self.stop_steering()
        else:
            self.until(lambda s: tg.on_road(s.rook) and s.rook[0] == tg.NEW_CAR_LEFT and
                       not s.places["HeadRook"] and not s.places["HeadPurdy"],
                       "the new car at rest", timeout=60)

    def game_over(self, verdict, scene):
        """The verdict, "Play again?", and after No the summary and the program's end."""
        t = self.test
        self.parked = None
        t.assertEqual(len(verdict.buttons), 1, f"the verdict {verdict}" +
                      tg.keep(verdict.image, "whole-verdict"))
        # The counter ran down to 0: one digit, where it showed four.
        width = tg.counter_width(scene.frame)
        t.assertGreater(width, 0)
        t.assertLessEqual(width * 3, self.widest_counter, "the counter at the end" +
                          tg.keep(scene.frame, "whole-end"))
        self.answer(verdict, "Return")

        question = self.wait_box(previous=verdict)
        self.check_box(question)
        # The game as it ended, long since painted under the verdict.
        ended = self.scene_under(question)
        self.end_counter, self.end_rook = ended.counter, ended.rook
        t.assertEqual(len(question.buttons), 2, f"the question {question}" +
                      tg.keep(question.image, "whole-question"))
        t.assertFalse(question.buttons[1][2], "No is a default button too")
        self.answer(question, "y" if self.again else "n")
        if self.again:
            self.wait_no_box()
            raise GameEnded(True)

        summary = self.wait_box(previous=question)
        self.check_box(summary)
        t.assertEqual(len(summary.buttons), 1, f"the summary {summary}")
        t.assertFalse(summary.same(verdict))
        self.answer(summary, "Return")
        code = self.game.program.wait_exit()
        t.assertEqual(code, 0, self.game.program.output()[1])
        t.assertEqual(self.boxes(), [])
        raise GameEnded(False)

    # --- the steps of play ---

    def opening(self, waiting):
        """Esc, a jump, a pause in the air with S, and Esc again. Returns False when a crash
        cut it short (only a very slow machine lets the sheriff's car come that soon)."""
        t = self.test
        try:
            self.press("Escape")
            if not tg.on_road(waiting.rook):
                # The last game left the car in the air: it falls once the game runs.
                self.until(lambda s: tg.on_road(s.rook), "the car to land")
            self.press("Shift_L")
            self.until(lambda s: tg.in_air(s.rook), "the car in the air")
            self.press("Escape")
            paused = self.until(lambda s: s.panel == self.lines["paused"], "the pause line")
            # Paused, nothing moves: not the car in the air, not the sheriff's car, not the
            # counter.
            for _ in range(3):
                time.sleep(0.1)
                t.assertEqual(self.look().frame, paused.frame, "a paused frame changed")
            self.press("s")
            score = self.until(lambda s: s.panel != paused.panel, "the score")
            t.assertEqual(score.panel, self.lines["score 1"], "one jump, one point" +
                          tg.keep(score.frame, "whole-score"))
            t.assertEqual(score.sky(), paused.sky(), "S changed more than the line")
            self.press("Escape")
            self.until(lambda s: s.counter != paused.counter, "the counter to run again")
            return True
        except tg.BoxUp:
            self.settle_boxes()
            return False

    def steer(self, key, direction):
        start = self.car_at_rest()
        left = start.rook[0]
        self.hold(key)
        self.until(lambda s: s.rook and (s.rook[0] - left) * direction >= 9,
                   f"the car to move as {key} is held")
        self.release(key)
        stopped = self.car_at_rest()
        self.test.assertGreater((stopped.rook[0] - left) * direction, 0)

    def wait_for_head_on(self):
        """Stands on the road until the sheriff's car runs into it."""
        if self.crashes:
            return
        self.parked = self.car_at_rest().rook[0]
        deadline = time.monotonic() + GAME_TIMEOUT
        while time.monotonic() < deadline:
            scene = self.look()
            if scene.rook:
                self.test.assertEqual(scene.rook[0], self.parked, "the parked car moved")
        self.test.fail("no head-on crash within a game's time")

    def jump_over_everything(self):
        """Jumps over the sheriff's car whenever it comes, until the game ends."""
        deadline = time.monotonic() + GAME_TIMEOUT
        while time.monotonic() < deadline:
            scene = self.look()
            rook, purdy = scene.rook, scene.purdy
            if tg.on_road(rook) and purdy and purdy[0] - rook[0] in JUMP_AHEAD:
                self.press("Shift_L")
                self.sightings["jumps at the sheriff's car"] += 1
        self.test.fail("the game did not end")


class WholeGameTest(unittest.TestCase):
    def test_two_games_with_every_box_then_the_program_ends_with_0(self):
        frames = tg.reference_frames(NAME, ["Escape", "Shift_L", "Escape", "s"])
        lines = {"start": tg.panel(frames[0]), "paused": tg.panel(frames[3]),
                 "score 1": tg.panel(frames[4])}
        with xh.desktop() as x:
            game = tg.Game(x, self)
            main = game.start_through_prompt(NAME)
            self.assertEqual(x.geometry(main)[2:4], tg.CLIENT_SIZE)
            first = game.main_frame(main)
            player = WholeGamePlayer(game, main, self, lines)
            waiting = player.look()
            self.assertEqual(waiting.rook, (72, 224))
            self.assertIsNone(waiting.purdy)
            self.assertEqual(waiting.panel, lines["start"])
            self.assertEqual(tg.counter_text(first), set())

            openings = [self.first_game(player, waiting)]
            self.assertEqual(x.geometry(main)[2:4], tg.CLIENT_SIZE)
            openings.append(self.second_game(player))
            self.assertFalse(x.is_viewable(main))

        counts = player.sightings
        player.note(f"seen: {counts}, head-on crashes {player.crashes}, openings {openings}")
        self.assertTrue(any(openings), "no game could be paused with one point")
        self.assertGreater(player.crashes, 0, "waiting on the road, no head-on crash came")
        self.assertGreater(counts["crash pictures"], 0, "never both wrecks in the window")
        for what in ("car on the road", "car in the air", "sheriff's car"):
            self.assertGreater(counts[what], 0, f"never saw the {what}")
        self.save_picture(player)

    def first_game(self, player, waiting):
        opened = player.opening(waiting)
        try:
            for key, direction in (("k", -1), ("l", +1)):
                player.attempt(lambda: player.steer(key, direction))
            player.attempt(player.wait_for_head_on)
            player.attempt(player.jump_over_everything)
        except GameEnded as end:
            self.assertTrue(end.again)
        else:
            self.fail("the first game did not end")
        # Yes: a new game waits for Esc, the counter still at its last reading. The frames
        # before the repaint show the last game as it ended; the rest of the ending tick runs
        # on the new game, and moves the car up or down, and the new game has the sheriff's car
        # out of view.
        player.widest_counter = 0

        def new_game(scene):
            return (scene.counter == player.end_counter and scene.purdy is None and
                    scene.rook not in (None, player.end_rook) and
                    not scene.frame.positions_of(BOX_FACE))

        after = player.until(new_game, "the new game")
        time.sleep(0.5)
        self.assertEqual(player.look().frame, after.frame, "the new game runs before Esc")
        if after.panel != player.lines["start"]:
            # The ending tick goes on in the new game, and may start the sheriff's car with
            # one of its remarks.
            player.note("the new game began with a remark")
            self.assertTrue(tg.text_pixels(after.panel))
        return opened

    def second_game(self, player):
        player.again = False
        waiting = player.look()
        opened = player.opening(waiting)
        with self.assertRaises(GameEnded) as end:
            player.attempt(player.jump_over_everything)
        self.assertFalse(end.exception.again)
        return opened

    def save_picture(self, player):
        if not Config.screenshot:
            return
        self.assertIsNotNone(player.picture, "no frame with the car in the air")
        self.assertEqual((player.picture.width, player.picture.height), tg.CLIENT_SIZE)
        player.picture.write_png(Config.screenshot)
        player.note(f"wrote {Config.screenshot}: {player.picture_rank}")


if __name__ == "__main__":
    xh.main()
