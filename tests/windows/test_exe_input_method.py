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
            x.run("xdotool", "type", "--delay", "80", "nihon")
            x.key("space", "Return", window=prompt)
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
                return seen[-1] == "日本"

            try:
                xh.wait_for(copied, interval=0.3, what="the field to hold 日本")
            except xh.HarnessError as error:
                raise AssertionError(f"{error}; it held {seen[-3:]!r}") from None
            x.key("Return", window=prompt)
            x.wait_window(tg.MAIN)


if __name__ == "__main__":
    wineprefix.main()
