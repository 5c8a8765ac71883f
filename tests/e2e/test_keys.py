"""The keys of the real executable, seen on its message line: Esc starts and pauses, S scores."""

import unittest

from harness import tarnvelgame as tg
from harness import xharness as xh

NAME = "Mabel"
# The keys pressed, in order. The same keys pressed on the headless back end give the message
# lines to compare with.
KEYS = ["Escape", "s", "Escape", "s"]


class RandomRemark(Exception):
    """Another caption than the one expected, at a moment when a chaser's remark may have
    replaced the line before it could be looked at; or the game cut short by a crash or the
    dog before the keys were done."""


class KeysTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        frames = tg.reference_frames(NAME, KEYS)
        cls.expected = [tg.panel(frame) for frame in frames]

    def line_until(self, player, condition, what):
        """The message line as first seen to meet condition(line)."""

        def met():
            try:
                line = player.look().panel
            except tg.Interruption as interruption:
                raise RandomRemark(f"{type(interruption).__name__} while waiting for {what}")
            return line if condition(line) else None

        return xh.wait_for(met, interval=0, what=what)

    def next_line(self, player, before):
        """The message line as first seen after it stops being `before`."""
        return self.line_until(player, lambda line: line != before, "the message line to change")

    def test_escape_starts_s_shows_the_score_escape_pauses(self):
        # While the game runs, each tick has a small chance of starting a chaser, whose remark
        # replaces the message line; the line is read within a tick of the key, so this is
        # rare, and such a run is started again. A wrong caption fails every attempt alike.
        seen = []
        for attempt in range(5):
            try:
                self.run_scenario(attempt)
                return
            except RandomRemark as remark:
                seen.append(str(remark))
        self.fail("the line was wrong in every attempt: " + "; ".join(seen))

    def run_scenario(self, attempt):
        with xh.desktop() as x:
            game = tg.Game(x, self)
            try:
                self.play(x, game, attempt)
            finally:
                game.program.stop()

    def play(self, x, game, attempt):
        main = game.start_through_prompt(NAME)
        start = tg.panel(game.main_frame(main))
        self.assertEqual(start, self.expected[0], "the start caption" +
                         tg.keep(start, f"keys-{attempt}-start"))
        start_glyphs = tg.text_pixels(start)
        player = tg.Player(game, main)
        x.focus(main)

        # Esc: the game runs and the message line empties.
        x.key("Escape")
        running = self.next_line(player, start)
        if tg.text_pixels(running):
            raise RandomRemark("text after Esc" + tg.keep(running, f"keys-{attempt}-running"))
        self.assertEqual(running, self.expected[1])

        # S: "Score: 0", a caption other than the start one.
        x.key("s")
        score = self.next_line(player, running)
        if score != self.expected[2]:
            raise RandomRemark("not the score after S" + tg.keep(score, f"keys-{attempt}-score"))
        score_glyphs = tg.text_pixels(score)
        self.assertTrue(score_glyphs)
        self.assertNotEqual(score_glyphs, start_glyphs)

        # Esc again: paused, "It seems Mabel and Abner Vorn are in a bit of trouble...", which
        # is wider than either caption before it. A chaser's remark may come first; the pause
        # line must follow it, and nothing changes the line once the game is paused.
        x.key("Escape")
        seen = []

        def paused_line(line):
            seen.append(line)
            return line == self.expected[3]

        try:
            paused = self.line_until(player, paused_line, "the pause line")
        except xh.HarnessError:
            self.fail("no pause line after Esc" + tg.keep(seen[-1], f"keys-{attempt}-paused"))
        width = {name: (lambda b: b[2] - b[0])(tg.bounding_box(glyphs)) for name, glyphs in
                 (("start", start_glyphs), ("score", score_glyphs),
                  ("paused", tg.text_pixels(paused)))}
        self.assertGreater(width["paused"], width["start"])
        self.assertGreater(width["start"], width["score"])

        # S while paused: the score again; nothing else can change the line now.
        x.key("s")
        again = self.next_line(player, paused)
        self.assertEqual(again, self.expected[4])
        self.assertEqual(again, score)

        game.close(main)
        self.assertEqual(game.program.wait_exit(), 0, game.program.output()[1])


if __name__ == "__main__":
    xh.main()
