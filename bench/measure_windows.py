#!/usr/bin/env python3
"""Measures tarnvel.exe under wine in Xvfb beside the bare Win32 program, in the same run.

    python3 bench/measure_windows.py --build DIR [--runs N] [--idle-seconds S] [--play-seconds S]

It imports the package tests/harness: run it with PYTHONPATH=tests, as the Makefile does.

DIR is the Windows build folder (make windows), holding app/windows/tarnvel.exe and
bench/windows/bare_win32.exe, and the wine prefix that make test-windows made.

Printed, each as the game's figure, the bare program's and their ratio:
  - start-up: from spawning wine to the first window being mapped (polled with xdotool every
    few milliseconds), the median of spaced-out runs; for the game the first window is the
    name prompt;
  - CPU while waiting for Esc, both programs idle side by side;
  - CPU while playing, against the bare program presenting its whole frame at 20 Hz; stretches
    with a box on the screen, the one before it and the sequence after it (until the tick
    counter runs again) are left out;
  - the executable's size;
  - the pacing of the frames while the car drives, idle and with every core busy at the lowest
    priority (bench/measure.py says how).
CPU is the scheduler's run time of the program's process (wine runs each Windows program in a
process of its own; wine's shared services are left out), in per cent of one core.
"""

import argparse
import json
import os
import statistics
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

import measure
from harness import wineprefix
from harness import xharness as xh

PROMPT = "^Tarnvel County Registrar$"
MAIN = "^Vorns of Tarnvel$"
BARE = "^bare_win32$"
BOX = r"^tarnvel\.exe$"
CLASS = r"\.exe$"


def mapped(server, name, timeout=xh.READY_TIMEOUT):
    """The window once it is mapped, and when that was seen (monotonic ns)."""
    found = xh.wait_for(lambda: server.search(name, CLASS), timeout, interval=0.002,
                        what=f"a window named {name!r}")
    return found[0], time.monotonic_ns()


def start(server, env, exe, *args):
    return xh.Program(["wine", exe, *args], env).start()


def close(server, program, window):
    # A box that comes up as the keys are sent takes them: it closes and the game goes on, so
    # the window is asked again.
    for _ in range(5):
        server.key("alt+F4", window=window)
        try:
            code = program.wait_exit(12)
            break
        except xh.HarnessError:
            continue
    else:
        raise xh.HarnessError(f"{program.args[1]} did not end after Alt+F4")
    program.stop()
    if code != 0:
        raise xh.HarnessError(f"{program.args[1]} exited with {code}")


def measure_startup(server, env, args):
    game, bare = [], []
    for _ in range(args.runs):
        program = start(server, env, args.bare)
        window, at = mapped(server, BARE)
        bare.append((at - program.started_at) * 1e-6)
        close(server, program, window)
        time.sleep(args.spacing)
        program = start(server, env, args.exe)
        window, at = mapped(server, PROMPT)
        game.append((at - program.started_at) * 1e-6)
        server.key("Return", window=window)
        main, _ = mapped(server, MAIN)
        close(server, program, main)
        time.sleep(args.spacing)
    return game, bare


def counter_runs(server, main, timeout=5):
    """Whether the tick counter in the main window's top left corner changes."""
    def corner():
        return server.screenshot(main).crop(0, 0, 80, 60)
    first = corner()
    try:
        xh.wait_for(lambda: corner() != first, timeout=timeout, what="the counter to change")
        return True
    except xh.HarnessError:
        return False


def start_game_to_main(server, env, args):
    game = start(server, env, args.exe)
    prompt, _ = mapped(server, PROMPT)
    server.key("Return", window=prompt)
    main, _ = mapped(server, MAIN)
    return game, main


def measure_running(server, env, args):
    """Each phase with the bare program started first: wine gives the keyboard to the window
    shown last, which must be the game's."""
    results = {}
    with start(server, env, args.bare) as idle_bare:
        mapped(server, BARE)
        game, main = start_game_to_main(server, env, args)
        with game:
            time.sleep(args.settle)
            sample = measure.Sample([game.pid, idle_bare.pid]).start()
            time.sleep(args.idle_seconds)
            taken = sample.stop()
            results["idle"] = (measure.percent(taken[game.pid]),
                               measure.percent(taken[idle_bare.pid]))
            close(server, game, main)

    with start(server, env, args.bare, "--redraw-hz", "20") as busy_bare:
        mapped(server, BARE)
        game, main = start_game_to_main(server, env, args)
        with game:
            server.key("Escape", window=main)
            if not counter_runs(server, main):
                raise xh.HarnessError("the game did not start with Esc")
            time.sleep(args.settle)
            totals = {game.pid: [0.0, 0, 0.0], busy_bare.pid: [0.0, 0, 0.0]}
            deadline = time.monotonic() + max(60.0, args.play_seconds * 6)
            # A stretch counts once the next one shows no box: the crash that ends in a box
            # plays its first steps before the box is seen.
            held = None
            while totals[game.pid][2] < args.play_seconds and time.monotonic() < deadline:
                sample = measure.Sample(list(totals)).start()
                time.sleep(0.5)
                taken = sample.stop()
                boxes = server.search(BOX, CLASS)
                if boxes:
                    for box in boxes:
                        server.run("xdotool", "windowfocus", str(box), "key", "Return",
                                   check=False)
                    # The car's replacement runs with the counter stopped.
                    counter_runs(server, main, timeout=args.sequence_seconds)
                    held = None
                    continue
                if held:
                    for pid in totals:
                        for i in range(3):
                            totals[pid][i] += held[pid][i]
                held = taken
            if totals[game.pid][2] == 0:
                raise xh.HarnessError("a box was up at every look: no steady play was measured")
            results["play"] = (measure.percent(totals[game.pid]),
                               measure.percent(totals[busy_bare.pid]))
            results["play_wakeups"] = (measure.per_second(totals[game.pid]),
                                       measure.per_second(totals[busy_bare.pid]))
            close(server, game, main)
    return results


def measure_pacing(server, env, args, loaded):
    """The tick counter's frames while the car drives, as wine's window shows them."""
    with measure.every_core_busy(loaded):
        game, main = start_game_to_main(server, env, args)
        with game:
            server.key("Escape", window=main)
            if not counter_runs(server, main):
                raise xh.HarnessError("the game did not start with Esc")

            def answer_boxes():
                for box in server.search(BOX, CLASS):
                    server.run("xdotool", "windowfocus", str(box), "key", "Return", check=False)

            intervals, stops = measure.presented_intervals(server, args.x11probe, main,
                                                           args.pacing_seconds, answer_boxes)
            close(server, game, main)
    return measure.pacing_figures(intervals, stops)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default="build-windows")
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--spacing", type=float, default=0.3)
    parser.add_argument("--settle", type=float, default=1.0)
    parser.add_argument("--idle-seconds", type=float, default=10.0)
    parser.add_argument("--play-seconds", type=float, default=10.0)
    parser.add_argument("--sequence-seconds", type=float, default=20.0,
                        help="the longest wait for the game to go on after a box")
    parser.add_argument("--pacing-seconds", type=float, default=20.0)
    parser.add_argument("--x11probe", default=os.path.join(ROOT, "build-bench", "tests", "e2e",
                                                           "tarnvel_x11probe"),
                        help="a host build's tarnvel_x11probe (make bench builds it)")
    parser.add_argument("--json", help="also write the figures to this file, for bench/table.py")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    args.exe = os.path.join(build, "app", "windows", "tarnvel.exe")
    args.bare = os.path.join(build, "bench", "windows", "bare_win32.exe")
    prefix = wineprefix.WinePrefix(os.path.join(build, "wineprefix"))
    # Large enough for both windows side by side: one covered would not be drawn.
    with xh.XServer(width=1600, height=1200) as server:
        env = prefix.env(server.env())
        prefix.prepare(env)
        try:
            game, bare = measure_startup(server, env, args)
            running = measure_running(server, env, args)
            running["pacing_idle"] = measure_pacing(server, env, args, loaded=False)
            running["pacing_load"] = measure_pacing(server, env, args, loaded=True)
        finally:
            prefix.stop(env)
    g, b = statistics.median(game), statistics.median(bare)
    print(f"start-up to the first window (median of {args.runs}): tarnvel.exe {g:.0f} ms, "
          f"bare_win32.exe {b:.0f} ms, ratio {measure.ratio(g, b)}")
    g, b = running["idle"]
    print(f"CPU waiting for Esc ({args.idle_seconds:.0f} s): tarnvel.exe {g:.2f} %, "
          f"bare_win32.exe {b:.2f} %")
    g, b = running["play"]
    gw, bw = running["play_wakeups"]
    print(f"CPU while playing ({args.play_seconds:.0f} s): tarnvel.exe {g:.2f} % "
          f"({gw:.0f} wake-ups a second), bare_win32.exe at 20 Hz {b:.2f} % ({bw:.0f} wake-ups "
          f"a second), ratio {measure.ratio(g, b)}")
    size = os.path.getsize(args.exe)
    print(f"tarnvel.exe: {size} bytes ({size / 1024:.0f} KiB), "
          f"bare_win32.exe: {os.path.getsize(args.bare)} bytes")
    for label, key in (("idle", "pacing_idle"), ("every core busy", "pacing_load")):
        median, p99, count, stops = running[key]
        print(f"tick frames while driving, {label}: median interval {median:.1f} ms, 99th "
              f"percentile of |interval - 50| {p99:.1f} ms, of {count} intervals ({stops} "
              f"stop(s) of the counter left out)")
    if args.json:
        figures = {
            "platform": "Windows (Win32 under wine, Xvfb)",
            "game": "tarnvel.exe",
            "comparator": "bare_win32.exe",
            "startup_ms": [statistics.median(game), statistics.median(bare)],
            "idle_cpu": list(running["idle"]),
            "play_cpu": list(running["play"]),
            "size_kib": [size / 1024, os.path.getsize(args.bare) / 1024],
            "pacing_idle": running["pacing_idle"],
            "pacing_load": running["pacing_load"],
        }
        with open(args.json, "w") as f:
            json.dump(figures, f, indent=1)


if __name__ == "__main__":
    main()
