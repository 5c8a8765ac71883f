#!/usr/bin/env python3
"""tarnvel.exe under wine in Xvfb with an input method: IBus, reached through its XIM server as
wine reaches input methods, composes a Japanese name in the prompt; the field, copied to the
clipboard, holds it as text.

    test_exe_input_method.py --exe tarnvel.exe --wintool tarnvel_wintool.exe --prefix PREFIX

Wine shows nothing of the composition in the program's own field (the input method draws it
itself), and places the input method's candidates where it likes: only the name typed is seen.
"""
import subprocess
import unittest

from harness import imrig
from harness import tarnvelgame as tg
from harness import wineprefix
from harness import xharness as xh


class InputMethodUnderWine(unittest.TestCase):
    def test_a_name_composed_with_ibus_reaches_the_field(self):
        with xh.XServer() as x, imrig.IBus(x, "anthy", xim=True) as im:
            prefix = wineprefix.WinePrefix(wineprefix.Wine.prefix)
            # Xlib finds an input method only in a locale that it knows.
            env = prefix.env(im.env(LANG="C.UTF-8", LC_ALL="C.UTF-8"))
            prefix.prepare(env)
            self.addCleanup(prefix.stop, env)
            program = xh.Program(["wine", xh.Config.exe], env)
            self.addCleanup(program.stop)
            program.start()
            prompt = x.wait_window(tg.PROMPT)
            x.focus(prompt)
            seen = []

            def copied():
                x.key("ctrl+a", "ctrl+c", window=prompt)
                done = subprocess.run(["wine", wineprefix.Wine.wintool, "clipboard"], env=env,
                                      capture_output=True, text=True, timeout=120,
                                      stdin=subprocess.DEVNULL)
                try:
                    seen.append(bytes.fromhex(done.stdout.strip()).decode(errors="replace"))
                except ValueError:
                    seen.append(done.stdout)
                return seen[-1] == "日本" or (seen[-1].startswith("日本") and len(seen) > 2)

            # On a busy machine the input method now and then hands on a Ctrl+A of the copy
            # without its Ctrl, and the field takes an "a": the name is composed again in a
            # field made empty, a few times before the check fails.
            for _ in range(3):
                x.run("xdotool", "type", "--delay", "80", "nihon")
                x.key("space", "Return", window=prompt)
                seen.clear()
                try:
                    xh.wait_for(copied, interval=0.3, what="the field to hold 日本")
                except xh.HarnessError as error:
                    raise AssertionError(f"{error}; it held {seen[-3:]!r}") from None
                if seen[-1] == "日本":
                    break
                x.key(*["BackSpace"] * (len(seen[-1]) + 2), window=prompt)
            self.assertEqual(seen[-1], "日本", f"the field held {seen[-3:]!r}")
            x.key("Return", window=prompt)
            x.wait_window(tg.MAIN)


if __name__ == "__main__":
    wineprefix.main()
