#!/usr/bin/env python3
"""tarnvel.exe played under wine in Xvfb, as a Windows player would: the name prompt first, a
name typed, Esc, a jump, a held Shift jumping again, the crash box answered, Alt+F4 ending the
program with 0; the program on the taskbar as "Tarnvel", minimised, restored and closed from
there; and the windows at 200 % and 300 %, centred to the pixel, showing the frame that the
class library composes at that scale on the headless back end.

    test_exe.py --exe tarnvel.exe --wintool tarnvel_wintool.exe --prefix PREFIX --assets DIR
                --frames tarnvel_e2e_frames --version X.Y.Z --zip tarnvel-X.Y.Z-windows.zip

The executable itself is checked too: its icon and version information, the Windows version in
its header, no time of linking, and that it needs no DLL but Windows' own; and the zip that it
is shipped in, with the player's README.

Keys come through XTEST, except a held key: X gives wine no repeats, so the held Shift is sent
from inside wine with SendInput, which repeats as a keyboard does.
"""
import os
import re
import subprocess
import sys
import time
import unittest
import zipfile

from harness import tarnvelgame as tg
from harness import wineprefix
from harness import xharness as xh
from harness.wineprefix import Wine
from harness.xharness import Config

# Under wine the X window class is the executable's file name, and so is the boxes' caption.
tg.WINDOW_CLASS = r"^tarnvel\.exe$"
tg.BOX = r"^tarnvel\.exe$"
NAME = "Mabel"
VK_SHIFT = 16
# The bound that a car steered right stops at, and the tries that steering there may take: the
# sheriff's car comes along about every other time.
RIGHT_BOUND = 400
STEERING_ATTEMPTS = 12
# How long the held Shift is held for, in milliseconds from the start of the holder in wine.
HOLD_MS = 8000


class WineGame(tg.Game):
    """tarnvel.exe under wine; screenshots of the main window are of its client area."""

    def __init__(self, server, test, dpi=96):
        self.x = server
        self.prefix = wineprefix.WinePrefix(Wine.prefix)
        self.env = self.prefix.env(server.env())
        self.prefix.prepare(self.env, dpi)
        test.addCleanup(self.prefix.stop, self.env)
        self.program = xh.Program(["wine", Config.exe], self.env)
        test.addCleanup(self.program.stop)
        self.main = None
        self.client = None
        self.program.start()

    def wintool(self, *args, timeout=30):
        return xh.Program(["wine", Wine.wintool, *map(str, args)], self.env)

    def ask(self, *args):
        """What tarnvel_wintool prints, as lines. Now and then wine fails to start a program
        at all: each question is asked until it is answered."""
        def answer():
            done = subprocess.run(["wine", Wine.wintool, *map(str, args)], env=self.env,
                                  capture_output=True, text=True, timeout=120,
                                  stdin=subprocess.DEVNULL)
            return (done.stdout.splitlines() or [""]) if done.returncode == 0 else None
        return xh.wait_for(answer, what=f"tarnvel_wintool {' '.join(map(str, args))}")

    def windows(self):
        """{caption: (owner's caption, set of flags)} of the named top-level windows."""
        found = {}
        for line in self.ask("windows"):
            caption, owner, flags = line.split("\t")
            if caption:
                found[caption] = (owner, set(flags.split()))
        return found

    def client_area(self, caption):
        """(left, top, width, height) of a window's client area on the screen."""
        def ask():
            tool = self.wintool("client", caption).start()
            try:
                if tool.wait_exit() != 0:
                    return None
                return tuple(int(v) for v in tool.output()[0].split())
            finally:
                tool.stop()
        return xh.wait_for(ask, what=f"the client area of {caption!r}")

    def wait_main(self):
        self.main = super().wait_main()
        self.client = self.client_area("Vorns of Tarnvel")
        left, top = self.x.geometry(self.main)[:2]
        # Where the client area lies in the window that wine draws its frame in.
        self.client_offset = (self.client[0] - left, self.client[1] - top)
        return self.main

    def screenshot(self, window):
        shot = super().screenshot(window)
        if window != self.main:
            return shot
        return shot.crop(*self.client_offset, *self.client[2:])


class ExeTest(unittest.TestCase):
    def start(self, x, dpi=96):
        game = WineGame(x, self, dpi)
        prompt = game.wait_prompt()
        with self.subTest("the name prompt comes first"):
            self.assertEqual(x.search(tg.MAIN, tg.WINDOW_CLASS), [])
        x.type(NAME, window=prompt)
        x.key("Return")
        main = game.wait_main()
        x.wait_gone(prompt)
        return game, main

    def test_prompt_escape_jump_held_shift_crash_box_then_alt_f4_exits_0(self):
        with xh.XServer() as x:
            game, main = self.start(x)
            self.assertEqual(game.client[2:], tg.CLIENT_SIZE)
            game.main_frame(main)
            player = tg.Player(game, main)
            self.assertEqual(player.look().rook, (72, 224), "the car waits where it starts")
            player.press("Escape")

            def jump():
                player.until(lambda s: tg.on_road(s.rook), "the car on the road")
                player.press("Shift_L")
                player.until(lambda s: tg.in_air(s.rook), "the car in the air after Shift")
                player.until(lambda s: tg.on_road(s.rook), "the car to land")

            player.attempt(jump)

            def held_shift_jumps_again():
                player.until(tg.road_clear, "the road clear of the sheriff's car")
                player.car_at_rest()
                x.focus(main)
                # Long enough for two jumps however slowly wine starts the holder; the watch
                # ends as soon as the car has landed and taken off again.
                holder = game.wintool("hold", VK_SHIFT, HOLD_MS).start()
                try:
                    player.lands_and_jumps_again(held_already=False)
                finally:
                    holder.wait_exit(HOLD_MS / 1000 + xh.READY_TIMEOUT)
                    holder.stop()

            player.attempt(held_shift_jumps_again, tg.HELD_JUMP_ATTEMPTS)

            # Standing still, the car meets the sheriff's: the crash box comes up.
            box = player.wait_box(timeout=120)
            self.assertEqual(x.window_name(box.window), "tarnvel.exe")
            player.answer(box, "Return")
            player.wait_no_box()
            player.until(lambda s: tg.on_road(s.rook) and not s.places["HeadRook"],
                         "the new car after the crash")

            x.key("alt+F4", window=main)
            self.assertEqual(game.program.wait_exit(60), 0, game.program.output()[1])

    def test_through_a_crash_and_tow_at_the_right_bound_it_answers_and_alt_f4_ends_it(self):
        with xh.XServer() as x:
            game, main = self.start(x)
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

            # WM_NULL, as Windows sends it to tell whether a window responds, all the way
            # through the crash, its box, the tow and the drive-in; answered once before the
            # car is steered, as wine may take seconds to start the probe on a busy machine.
            probe = self.answering_probe(game)

            def answers():
                counts = re.findall(r"answered (\d+) longest", probe.output()[0])
                return int(counts[-1]) if counts else 0

            player.attempt(steer_to_the_right_bound, STEERING_ATTEMPTS)
            box = player.wait_box(timeout=120)
            player.answer(box, "Return")
            player.wait_no_box()

            def wreck(scene):
                return scene.place("HeadRook")

            towed = player.until(lambda s: wreck(s) and wreck(s)[0] < RIGHT_BOUND - 80,
                                 "the wreck on its way")
            before = answers()
            further = player.until(lambda s: wreck(s) and wreck(s)[0] < wreck(towed)[0] - 120,
                                   "the wreck further on its way")
            with self.subTest("WM_NULL is answered while the wreck is towed"):
                self.assertGreater(answers(), before,
                                   f"no WM_NULL answered while the wreck went from "
                                   f"{wreck(towed)[0]} to {wreck(further)[0]}")
            sent = time.monotonic()
            x.key("alt+F4", window=main)
            # The window goes at once: the rest of the tow and the new car are never shown.
            scenes = []
            try:
                while x.is_viewable(main):
                    scenes.append(tg.Scene(game.screenshot(main)))
            except xh.HarnessError:
                pass  # it went while it was looked at
            self.assertEqual(game.program.wait_exit(60), 0, game.program.output()[1])
            exited = time.monotonic() - sent
            longest = probe.output()[0].split()[-1] if answers() else "none"
            print(f"\nWM_NULL answered {answers()} times, the longest wait {longest} ms; "
                  f"Alt+F4 to exit {exited * 1000:.0f} ms", file=sys.stderr)
            towed_on = [wreck(s)[0] for s in scenes if wreck(s)]
            self.assertFalse([left for left in towed_on if left < wreck(further)[0] - 150],
                             f"the tow went on after Alt+F4: the wreck at {towed_on}")
            self.assertFalse([s.rook for s in scenes if s.rook],
                             "the new car drove in after Alt+F4")

    def answering_probe(self, game):
        """tarnvel_wintool's WM_NULL probe of the main window, once it has had an answer. Now
        and then wine fails to start a program at all: a probe that ends unanswered is
        started again."""
        probes = []

        def answered():
            if not probes or not probes[-1].running():
                probes.append(game.wintool("probe", "Vorns of Tarnvel", 600000).start())
                self.addCleanup(probes[-1].stop)
            return probes[-1] if "answered" in probes[-1].output()[0] else None

        return xh.wait_for(answered, timeout=2 * xh.READY_TIMEOUT, what="the WM_NULL probe")

    def test_the_game_goes_on_while_the_window_is_dragged_by_its_caption(self):
        with xh.XServer() as x:
            game, main = self.start(x)
            game.main_frame(main)
            player = tg.Player(game, main)
            player.press("Escape")

            def counter_runs_while_held():
                left, top = x.geometry(main)[:2]
                grip = (left + 150, top + game.client_offset[1] // 2)
                x.run("xdotool", "mousemove", *map(str, grip), "mousedown", "1")
                try:
                    x.run("xdotool", "mousemove", str(grip[0] + 40), str(grip[1] + 30))
                    player.until(lambda s: x.geometry(main)[:2] == (left + 40, top + 30),
                                 "the window to follow the pointer")
                    # Still held: the counter must go on changing.
                    seen = set()
                    player.until(lambda s: seen.add(s.counter.rgb) or len(seen) >= 3,
                                 "the counter to run while the window is held")
                finally:
                    x.run("xdotool", "mouseup", "1")

            # A crash box or the dog stops the counter: the window is let go and taken again.
            player.attempt(counter_runs_while_held)
            x.key("alt+F4", window=main)
            self.assertEqual(game.program.wait_exit(60), 0, game.program.output()[1])

    def test_at_200_and_300_percent_windows_are_centred_and_show_the_frame_drawn_at_it(self):
        for dpi, scale in ((192, 2), (288, 3)):
            with self.subTest(scale=f"{100 * scale} %"), xh.XServer(width=2400,
                                                                   height=1400) as x:
                game = WineGame(x, self, dpi)
                prompt = game.wait_prompt()
                self.assertCentredToThePixel(x, prompt, "the name prompt")
                x.type(NAME, window=prompt)
                x.key("Return")
                main = game.wait_main()
                x.wait_gone(prompt)
                self.assertEqual(game.client[2:], (521 * scale, 271 * scale))
                self.assertCentredToThePixel(x, main, "the main window")
                self.assertShowsTheFrameDrawnAt(game, main, scale)
                x.key("alt+F4", window=main)
                self.assertEqual(game.program.wait_exit(60), 0, game.program.output()[1])

    def assertCentredToThePixel(self, x, window, what):
        # Without a window manager wine draws the frame itself: the X window is all of it.
        left, top, width, height, _ = x.geometry(window)
        screen_width, screen_height = x.screen_size()
        self.assertEqual((left, top), ((screen_width - width) // 2, (screen_height - height) // 2),
                         f"{what}, {width} by {height}, on a screen of {screen_width} by "
                         f"{screen_height}")

    def assertShowsTheFrameDrawnAt(self, game, main, scale):
        reference = tg.reference_frames(NAME, [], scale=scale)[0]
        # The message line is drawn at the finer resolution, not the 100 % line enlarged.
        line = (0, (271 - 27) * scale, 521 * scale, 27 * scale)
        first = tg.enlarged(tg.reference_frames(NAME, [])[0], scale)
        self.assertGreater(reference.crop(*line).differing_pixels(first.crop(*line)), 0)
        shots = []

        def same():
            shots.append(game.screenshot(main))
            return not tg.scaled_frame_faults(shots[-1], reference, scale)

        try:
            xh.wait_for(same, what=f"the main window's first frame at {scale * 100} %")
        except xh.HarnessError:
            self.fail("; ".join(tg.scaled_frame_faults(shots[-1], reference, scale)) +
                      tg.keep(shots[-1], f"wine-{scale * 100}"))

    def test_the_taskbar_shows_tarnvel_which_minimises_restores_and_closes_the_game(self):
        with xh.XServer() as x:
            game = WineGame(x, self)
            game.wait_prompt()
            windows = game.windows()
            # The program's title on a window that owns the others and has the one button.
            self.assertEqual(windows.get("Tarnvel County Registrar", ("",))[0], "Tarnvel")
            self.assertIn("taskbar", windows["Tarnvel"][1])
            x.type(NAME)
            x.key("Return")
            main = game.wait_main()
            windows = game.windows()
            self.assertEqual(windows["Vorns of Tarnvel"], ("Tarnvel", {"visible"}),
                             "the main window, owned, with no button of its own")
            self.assertEqual(windows["Tarnvel"], ("", {"visible", "taskbar"}))
            on_taskbar = sorted(c for c, (_, flags) in windows.items() if "taskbar" in flags)
            self.assertNotIn("Vorns of Tarnvel", on_taskbar)
            self.assertTrue(x.search("^Tarnvel$", tg.WINDOW_CLASS), "no X window is Tarnvel")

            # The minimise button minimises the program: wine shows it captioned Tarnvel at
            # the foot of the screen, and the main window goes.
            game.ask("command", "Vorns of Tarnvel", "minimize")
            xh.wait_for(lambda: not x.is_viewable(main), what="the main window to go")
            self.assertEqual(game.windows()["Tarnvel"], ("", {"visible", "iconic", "taskbar"}))
            label = x.search("^Tarnvel$", tg.WINDOW_CLASS)
            self.assertEqual(len(label), 1)
            self.assertGreater(x.geometry(label[0])[2], 1, "the minimised program has no label")

            # Its taskbar button restores it, with the keyboard on the main window.
            game.ask("command", "Tarnvel", "restore")
            xh.wait_for(lambda: x.is_viewable(main), what="the main window to come back")
            xh.wait_for(lambda: game.ask("foreground") == ["Vorns of Tarnvel"],
                        what="the keyboard on the main window after the restore")
            # Chosen with Alt+Tab or on the taskbar, the program hands the keyboard on too.
            game.ask("activate", "Tarnvel")
            xh.wait_for(lambda: game.ask("foreground") == ["Vorns of Tarnvel"],
                        what="the keyboard on the main window after activating Tarnvel")
            # And the game plays on in it.
            game.main_frame(main)
            x.key("Escape", window=main)

            def counter():
                return game.screenshot(main).crop(*tg.COUNTER).rgb

            first = counter()
            xh.wait_for(lambda: counter() != first, what="the counter to run after the restore")
            # The taskbar's Close ends the game as closing its window does.
            game.ask("command", "Tarnvel", "close")
            self.assertEqual(game.program.wait_exit(60), 0, game.program.output()[1])


# DLLs that every Windows has; anything else would have to lie beside the executable.
SYSTEM_DLLS = {"advapi32.dll", "dwmapi.dll", "gdi32.dll", "imm32.dll", "kernel32.dll",
               "msvcrt.dll", "shell32.dll", "user32.dll", "winmm.dll"}


class ZipTest(unittest.TestCase):
    def test_the_zip_holds_the_exe_the_readme_and_the_licences_in_one_folder(self):
        with zipfile.ZipFile(Wine.zip) as archive:
            names = set(archive.namelist())
            folder = f"tarnvel-{Wine.version}-windows/"
            for name in ("tarnvel.exe", "README.txt", "licences/tarnvel-and-fonts.txt",
                         "licences/mingw-w64-runtime.txt", "licences/gcc-runtime.txt"):
                self.assertIn(folder + name, names)
            self.assertTrue(all(n.startswith(folder) for n in names), names)
            self.assertFalse([n for n in names if n.lower().endswith(".dll")])
            with open(Config.exe, "rb") as exe:
                self.assertEqual(archive.read(folder + "tarnvel.exe"), exe.read())
            # The player's README, for Notepad: how to start the program, past SmartScreen.
            readme = archive.read(folder + "README.txt")
            self.assertNotIn(b"@", readme, "a name left unconfigured")
            self.assertEqual(readme.count(b"\n"), readme.count(b"\r\n"), "a line ends in LF alone")
            text = readme.decode("ascii")
            for words in ("tarnvel.exe", "Extract All", "More info", "Run anyway",
                          Wine.version):
                self.assertIn(words, text)


class ExeFileTest(unittest.TestCase):
    def test_it_carries_its_icon_and_version_and_needs_no_dll_of_its_own(self):
        prefix = wineprefix.WinePrefix(Wine.prefix)
        windows_path = "Z:" + os.path.abspath(Config.exe).replace("/", "\\")
        info = subprocess.run(["wine", Wine.wintool, "exeinfo", windows_path],
                              env=prefix.env(), capture_output=True, text=True, timeout=120,
                              stdin=subprocess.DEVNULL)
        self.assertEqual(info.returncode, 0, info.stderr)
        lines = info.stdout.splitlines()
        self.assertIn("icon 16 24 32 48 64 256", lines)
        for line in ("ProductName=Vorns of Tarnvel", "OriginalFilename=tarnvel.exe",
                     "FileVersion=" + Wine.version):
            self.assertIn(line, lines)
        dump = subprocess.run(["x86_64-w64-mingw32-objdump", "-p", Config.exe],
                              capture_output=True, text=True, check=True).stdout
        imported = {m.lower() for m in re.findall(r"DLL Name: (\S+)", dump)}
        self.assertTrue(imported, "no imports found")
        self.assertEqual(imported - SYSTEM_DLLS, set())
        # Windows Vista, which has SetProcessDPIAware and GetTickCount64, and no time of linking.
        header = dict(re.findall(r"^(\w+(?:/\w+)?)\s+(.*?)\s*$", dump, re.MULTILINE))
        for field, value in (("MajorSubsystemVersion", "6"), ("MinorSubsystemVersion", "0"),
                             ("MajorOSystemVersion", "6"), ("MinorOSystemVersion", "0")):
            self.assertEqual(header.get(field), value, field)
        self.assertIn("1970", header.get("Time/Date", ""), "the header carries a time of linking")


if __name__ == "__main__":
    wineprefix.main(needs=("assets", "frames", "version", "zip"))
