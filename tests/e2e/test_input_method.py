"""Names composed with an input method (IBus) in the real executable's name prompt under Xvfb:
Japanese, Chinese and Korean, each read back from the field as text through the clipboard; the
composition shown in the field with its caret, and the input method's candidates asked for at
that caret; a name still composed as OK is clicked greeted in the pause line."""

import unittest

from harness import fieldpixels as fp
from harness import imrig
from harness import tarnvelgame as tg
from harness import xharness as xh
from harness.xharness import Config

class InputMethod(unittest.TestCase):
    def start(self, x, im):
        # The names are compared with frames whose missing letters are boxes.
        program = xh.Program([Config.exe], {**im.env(), **tg.without_system_fonts(self)})
        self.addCleanup(program.stop)
        program.start()
        self.program = program
        prompt = x.wait_window(tg.PROMPT, tg.WINDOW_CLASS)
        x.focus(prompt)
        return prompt

    def field_text(self, x, prompt):
        """The field's whole text, copied from it to the clipboard and read from there."""
        x.key("ctrl+a", "ctrl+c", window=prompt)
        out = x.run(Config.x11tool, "clipboard", "10", check=False)
        return out.decode("utf-8", errors="replace")

    def wait_field_text(self, x, prompt, text):
        seen = []

        def copied():
            seen.append(self.field_text(x, prompt))
            return seen[-1] == text

        try:
            xh.wait_for(copied, what=f"the field to hold {text!r}", interval=0.3)
        except xh.HarnessError as error:
            raise AssertionError(f"{error}; it held {seen[-3:]!r}") from None

    def type(self, x, keys):
        # Slowly enough for the input method to take each key as a person types it.
        x.run("xdotool", "type", "--delay", "80", "--", keys)

    def test_a_name_composed_in_japanese_and_chinese_and_korean_reaches_the_field(self):
        cases = [
            # engine, keys typed, keys that convert and commit, the name
            ("anthy", "nihon", ["space", "Return"], "日本"),
            ("libpinyin", "zhongwen", ["space"], "中文"),
            # The last syllable is typed as the next key (Ctrl, to copy the field) comes.
            ("hangul", "gksrmf", [], "한글"),
        ]
        for engine, keys, finish, name in cases:
            with self.subTest(engine=engine), xh.XServer() as x, imrig.IBus(x, engine) as im:
                prompt = self.start(x, im)
                self.type(x, keys)
                if finish:
                    x.key(*finish, window=prompt)
                self.wait_field_text(x, prompt, name)
                x.key("Return")
                x.wait_window(tg.MAIN, tg.WINDOW_CLASS)
                x.wait_gone(prompt)

    def test_the_composition_shows_at_the_caret_where_the_candidates_are_asked_for(self):
        with xh.XServer() as x, imrig.IBus(x, "anthy") as im:
            prompt = self.start(x, im)
            before = x.screenshot(prompt)
            left, top = x.geometry(prompt)[:2]
            places = []
            for keys in ("ni", "ho", "n"):
                self.type(x, keys)

                def composed():
                    shot = x.screenshot(prompt)
                    place = im.candidate_places()[-1:] or [None]
                    caret = fp.caret_in_field(shot)
                    # Settled: the caret seen is where the input method was last told.
                    if place[0] and place[0][:2] == (left + caret[0], top + caret[1]):
                        return shot, place[0], caret
                    return None

                shot, place, caret = xh.wait_for(composed, what=f"the caret after {keys!r} "
                                                 "where the candidates are asked for")
                places.append(place)
                self.assertEqual(place[2:], (1, caret[2]), "the caret's size")
            self.assertNotEqual(shot, before)
            self.assertNotIn(tg.HIGHLIGHT, {c for _, _, c in shot.pixels()},
                             "the composition took the selected default's place")
            xs = [p[0] for p in places]
            self.assertEqual(xs, sorted(set(xs)), "the caret moves on as the composition grows")

    def test_a_name_still_composed_as_ok_is_clicked_is_the_name_greeted_in_the_pause_line(self):
        with xh.XServer() as x, imrig.IBus(x, "anthy") as im:
            prompt = self.start(x, im)
            # One key, one composition: "あ", not yet typed, in the default's place once the
            # field shows it. OK takes what the field shows.
            self.type(x, "a")

            def composed():
                shot = x.screenshot(prompt)
                return tg.HIGHLIGHT not in {c for _, _, c in shot.pixels()} and \
                    fp.ok_button(shot)

            ok = xh.wait_for(composed, what="the composition in the default's place")
            x.run("xdotool", "mousemove", "--window", str(prompt), str(ok[0] + 10),
                  str(ok[1] + 10), "click", "1")
            main = x.wait_window(tg.MAIN, tg.WINDOW_CLASS)
            x.wait_gone(prompt)
            line = tg.panel(tg.reference_frames("あ", ["Escape", "Escape"])[2])
            x.focus(main)
            x.key("Escape", "Escape")
            xh.wait_for(lambda: tg.panel(x.screenshot(main)) == line,
                        what="the pause line greeting あ")


if __name__ == "__main__":
    xh.main()
