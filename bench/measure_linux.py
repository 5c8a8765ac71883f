#!/usr/bin/env python3
"""Measures the game on X11 and on Wayland, beside the bare SDL2 comparator on each.

    python3 bench/measure_linux.py [--build DIR] [--runs N] [--idle-seconds S]

It imports the package tests/harness: run it with PYTHONPATH=tests, as the Makefile does.

DIR is a build folder configured with -DTARNVEL_TESTS=ON -DTARNVEL_BENCH=ON (default: build),
holding app/tarnvel, bench/comparator/bare_sdl, tests/e2e/tarnvel_x11tool and
tests/wayland/tarnvel_waylandtool.

The desktops: Xvfb without a window manager, and sway headless (waylandrig.py) through SDL's
Wayland driver. The game draws through the window surface on X11 and through shared memory of
its own on Wayland; the comparator draws through the window surface on X11 and, on Wayland,
where SDL 2.26 gives it no window surface without OpenGL, through SDL's OpenGL framebuffer
(SDL_FRAMEBUFFER_ACCELERATION=1, Mesa's software rasteriser here). Printed for each, the median
of spaced-out runs:
  - start-up: from spawning the process to its first window being shown (X11: the server's
    MapNotify through tarnvel_x11tool watch; Wayland: sway's window event "new", which comes
    with the first picture);
  - peak memory (VmHWM) with the first window up, and of it the memory of the process's own
    (RssAnon: heap and the like, without the libraries' pages, which processes share);
  - CPU while idle at the first window, in per cent of one core, over --idle-seconds;
  - CPU at 20 Hz: the game for two seconds after Esc (before any crash can come), the
    comparator redrawing its whole frame 20 times a second.
The compositor's and the X server's own CPU are not counted.
"""

import argparse
import json
import os
import queue
import statistics
import subprocess
import sys
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

import measure
from harness import waylandrig
from harness import xharness as xh

PROMPT = "Tarnvel County Registrar"
MAIN = "Vorns of Tarnvel"
COMPARATOR = "bare_sdl"


class SwayWatcher:
    """sway's window events ("new", with the title) as they come, read on a thread."""

    def __init__(self, server):
        self.process = subprocess.Popen(
            ["swaymsg", "-s", server.ipc, "-t", "subscribe", "-m", '["window"]'], text=True,
            stdout=subprocess.PIPE, stdin=subprocess.DEVNULL)
        self.events = queue.Queue()
        self.shown = {}
        threading.Thread(target=self._read, daemon=True).start()
        # The subscription is in place once sway answers another request after it.
        server.message("get_version")
        time.sleep(0.2)

    def _read(self):
        decoder = json.JSONDecoder()
        text = ""
        for line in self.process.stdout:
            text += line
            while text.strip():
                try:
                    event, end = decoder.raw_decode(text.lstrip())
                except json.JSONDecodeError:
                    break
                text = text.lstrip()[end:]
                # A window is new before it has its title, which a later event brings.
                container = event["container"]
                if event.get("change") == "new":
                    self.shown[container["id"]] = time.monotonic_ns()
                elif container.get("name") and container["id"] in self.shown:
                    self.events.put((self.shown.pop(container["id"]), container["name"]))

    def drain(self):
        while not self.events.empty():
            self.events.get_nowait()

    def wait(self, name, timeout=xh.READY_TIMEOUT):
        deadline = time.monotonic() + timeout
        while True:
            try:
                at, shown = self.events.get(timeout=max(deadline - time.monotonic(), 0))
            except queue.Empty:
                raise xh.HarnessError(f"no window {name!r} was shown") from None
            if shown == name:
                return at

    def stop(self):
        self.process.terminate()
        self.process.wait()


class X11Watcher:
    def __init__(self, server, tool):
        self.watcher = measure.MapWatcher(server, tool)

    def drain(self):
        self.watcher.drain()

    def wait(self, name):
        return self.watcher.wait(name)[1]

    def stop(self):
        self.watcher.stop()


def cpu_percent(pid, seconds):
    before = measure.cpu_seconds(pid)
    time.sleep(seconds)
    return 100.0 * (measure.cpu_seconds(pid) - before) / seconds


def anonymous_mib(pid):
    return int(measure.status(pid)["RssAnon"].split()[0]) / 1024.0


def run_once(server, watcher, args, command, env, first_window, playing):
    """(start-up ms, peak MiB, own MiB, idle CPU %, CPU % at 20 Hz) of one run."""
    watcher.drain()
    with xh.Program(command, env) as program:
        shown = watcher.wait(first_window)
        startup = (shown - program.started_at) * 1e-6
        time.sleep(1.0)
        idle = cpu_percent(program.pid, args.idle_seconds)
        peak = measure.peak_memory_mib(program.pid)
        own = anonymous_mib(program.pid)
        busy = playing(server, program)
    time.sleep(args.spacing)
    return startup, peak, own, idle, busy


def game_playing(server, program):
    # Enter answers the prompt (it has the keyboard), Esc starts the game.
    server.key("Return")
    window = server.wait_window("^" + MAIN + "$", "^Tarnvel$")
    server.key("Escape", window=window)
    return cpu_percent(program.pid, 2.0)


def comparator_playing(args, env_extra):
    def playing(server, program):
        # The comparator idle says nothing of a redraw: a second one redraws at 20 Hz.
        with xh.Program([args.comparator, "--redraw-hz", "20"],
                        server.env(**env_extra)) as redrawing:
            time.sleep(1.0)
            return cpu_percent(redrawing.pid, 2.0)

    return playing


def measure_desktop(name, server, watcher, args, comparator_env):
    rows = {}
    game, bare = [], []
    for _ in range(args.runs):
        game.append(run_once(server, watcher, args, [args.game], server.env(), PROMPT,
                             game_playing))
        bare.append(run_once(server, watcher, args, [args.comparator],
                             server.env(**comparator_env), COMPARATOR,
                             comparator_playing(args, comparator_env)))
    rows[f"game on {name}"] = game
    rows[f"bare SDL on {name}" + (" (OpenGL)" if comparator_env else "")] = bare
    return rows


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--idle-seconds", type=float, default=5.0)
    parser.add_argument("--spacing", type=float, default=0.5)
    args = parser.parse_args()
    args.game = os.path.join(args.build, "app", "tarnvel")
    args.comparator = os.path.join(args.build, "bench", "comparator", "bare_sdl")
    x11tool = os.path.join(args.build, "tests", "e2e", "tarnvel_x11tool")
    xh.Config.waylandtool = os.path.join(args.build, "tests", "wayland", "tarnvel_waylandtool")
    for path in (args.game, args.comparator, x11tool, xh.Config.waylandtool):
        if not os.path.exists(path):
            sys.exit(f"missing {path}: build with -DTARNVEL_TESTS=ON -DTARNVEL_BENCH=ON")

    rows = {}
    with xh.XServer() as server:
        watcher = X11Watcher(server, x11tool)
        try:
            rows.update(measure_desktop("X11 (Xvfb)", server, watcher, args, {}))
        finally:
            watcher.stop()
    with waylandrig.SwayServer() as server:
        watcher = SwayWatcher(server)
        try:
            rows.update(measure_desktop("Wayland (sway)", server, watcher, args,
                                        {"SDL_FRAMEBUFFER_ACCELERATION": "1"}))
        finally:
            watcher.stop()

    print(f"median of {args.runs} runs; CPU in per cent of one core")
    print(f"{'':36} {'start-up ms':>11} {'peak MiB':>9} {'own MiB':>8} {'idle CPU':>9} "
          f"{'20 Hz CPU':>10}")
    for name, runs in rows.items():
        c = [statistics.median(r[i] for r in runs) for i in range(5)]
        print(f"{name:36} {c[0]:11.1f} {c[1]:9.1f} {c[2]:8.1f} {c[3]:8.2f}% {c[4]:9.2f}%")


if __name__ == "__main__":
    main()
