"""Names composed with an input method (Fcitx, the compositor's input method) in the real
executable's name prompt on sway through SDL's Wayland driver, without X: Japanese and Korean,
typed by the input method or still composed as OK is clicked, each greeted in the pause line as
the reference frames show it."""

import unittest

from harness import fieldpixels as fp
from harness import imrig
from harness import tarnvelgame as tg
from harness import xharness as xh
from harness.xharness import Config


class InputMethodOnWayland(unittest.TestCase):
    def setUp(self):
        if Config.rig != "sway":
            self.skipTest("these are checks of the Wayland rig (--rig sway)")

    def test_names_composed_in_japanese_and_korean_are_the_names_greeted(self):
        cases = [
            # engine, keys typed, then keys that convert and commit, the name; OK is pressed
            # by Enter once the name is typed, or clicked while the name is still composed.
            ("anthy", "nihon", ["space", "Return"], "日本", "Return"),
            # One key, one composition: "あ", not yet typed, in the default's place once the
            # field shows it. OK takes what the field shows.
            ("anthy", "a", [], "あ", "click"),
            # The first syllable is typed as the second begins, the second as Enter comes.
            ("hangul", "gksrmf", [], "한글", "Return"),
        ]
        for engine, keys, finish, name, ok in cases:
            with self.subTest(name=name), xh.desktop() as x, imrig.Fcitx(x, engine) as im:
                # The names are compared with frames whose missing letters are boxes.
                game = tg.Game(x, self, **tg.without_system_fonts(self))
                prompt = game.wait_prompt()
                x.focus(prompt)
                xh.wait_for(im.active, what="the field to take the input method")
                # Typed once the input method has the field: it takes the keys in order, and
                # what it lets through, Enter among them, comes after what it made of those
                # before.
                x.key(*keys, *finish)
                if ok == "click":

                    def composed():
                        shot = game.screenshot(prompt)
                        return tg.HIGHLIGHT not in {c for _, _, c in shot.pixels()} and \
                            fp.ok_button(shot)

                    button = xh.wait_for(composed, what="the composition in the default's place")
                    x.click(prompt, button[0] + 10, button[1] + 10)
                else:
                    x.key(ok)
                main = game.wait_main()
                x.wait_gone(prompt)
                game.main_frame(main)
                line = tg.panel(tg.reference_frames(name, ["Escape", "Escape"])[2])
                x.key("Escape", "Escape", window=main)
                xh.wait_for(lambda: tg.panel(game.screenshot(main)) == line,
                            what=f"the pause line greeting {name}")


if __name__ == "__main__":
    xh.main()
