#!/usr/bin/env python3
"""Measures the real game under Xvfb beside the bare SDL2 comparator, in the same run.

    python3 bench/measure.py [--build DIR] [--runs N] [--idle-seconds S] [--play-seconds S]
                             [--dialogue-seconds S] [--pacing-seconds S] [--startup-only]
                             [--json FILE]

It imports the package tests/harness: run it with PYTHONPATH=tests, as the Makefile does.

DIR is a build folder configured with -DTARNVEL_TESTS=ON -DTARNVEL_BENCH=ON (default: build),
holding app/tarnvel, bench/tarnvel_dog_episode, bench/comparator/bare_sdl and
tests/e2e/tarnvel_x11tool.

Both programs run with a session bus of their own (a private dbus-daemon, its address set), as
on every desktop. Printed, each as the game's figure, the comparator's and their ratio:
  - start-up: from spawning the process to its first window being mapped (the X server's
    MapNotify, seen by tarnvel_x11tool watch), the median of spaced-out runs, the game's
    alternated with the comparator's. For the game, the
    first window is the name prompt; the main window is also timed, with Enter sent as soon as
    the prompt is mapped;
  - CPU while waiting for Esc, both programs idle side by side;
  - CPU while playing (the game started with Esc), against the comparator redrawing its whole
    frame at 20 Hz; stretches with a box on the screen, and the crash sequences after one, are
    left out (they are not the game's steady play);
  - CPU during the dog's episode, in bench/tarnvel_dog_episode (the game with the dog's draw
    forced on the first tick of play, so that the approach starts from the car's place at the
    start, Left 72): the approach, from the first sight of the dog in the window to its stop at
    Left 185, and the dialogue, the dialogue-seconds after that; the comparator idle beside it
    for reference;
  - peak memory (VmHWM);
  - key to frame: S pressed through XTEST while the game is paused, to the first frame of the
    message line with the score (tarnvel_x11probe latency), median and worst of --key-presses,
    on an idle machine and with a niced busy loop on every core;
  - the pacing of the frames while the car drives, idle and with a niced busy loop on every
    core: the intervals between the frames in which the tick counter changed (the window's
    corner looked at every millisecond by tarnvel_x11probe frames), their median and the 99th
    percentile of |interval - 50 ms|; the counter's stops of a second or more (a crash, its box
    and the car's replacement) are left out.
With --json, the figures that bench/table.py sets beside the other platforms' are written too.
CPU is the scheduler's run time of all the process's threads (/proc/PID/task/*/sched), in per
cent of one core; wake-ups are context switches a second.
"""

import argparse
import contextlib
import json
import os
import queue
import statistics
import subprocess
import sys
import tempfile
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

from harness import xharness as xh

PROMPT = "Tarnvel County Registrar"
MAIN = "Vorns of Tarnvel"
COMPARATOR = "bare_sdl"
BOX = "^tarnvel$"
WINDOW_CLASS = "^Tarnvel$"

# The main window's client area: the dog runs along the road at this top and, coming towards
# the car from its place at the start, stops at this left; the message line is the green strip
# at the bottom.
BISCUIT_TOP = 239
BISCUIT_STOP = 185
PANEL_HEIGHT = 27
PANEL_GREEN = (0x00, 0x80, 0x00)


# --- what /proc says about a process -------------------------------------------------------


def cpu_seconds(pid):
    """Run time of all the process's threads so far, in seconds."""
    total = 0.0
    task_dir = f"/proc/{pid}/task"
    for tid in os.listdir(task_dir):
        try:
            with open(f"{task_dir}/{tid}/sched") as f:
                for line in f:
                    if line.startswith("se.sum_exec_runtime"):
                        total += float(line.split(":")[1]) / 1000.0
                        break
        except FileNotFoundError:
            pass  # the thread has just ended
    if total == 0.0:
        # Without the scheduler's figures: utime + stime, in clock ticks.
        with open(f"/proc/{pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        total = (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")
    return total


def status(pid):
    values = {}
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            key, _, value = line.partition(":")
            values[key] = value.strip()
    return values


def context_switches(pid):
    s = status(pid)
    return int(s["voluntary_ctxt_switches"]) + int(s["nonvoluntary_ctxt_switches"])


def peak_memory_mib(pid):
    return int(status(pid)["VmHWM"].split()[0]) / 1024.0


class Sample:
    """CPU and wake-ups of several processes between start() and stop()."""

    def __init__(self, pids):
        self.pids = pids

    def start(self):
        self.t0 = time.monotonic()
        self.cpu0 = {p: cpu_seconds(p) for p in self.pids}
        self.cs0 = {p: context_switches(p) for p in self.pids}
        return self

    def stop(self):
        elapsed = time.monotonic() - self.t0
        return {p: ((cpu_seconds(p) - self.cpu0[p]), (context_switches(p) - self.cs0[p]),
                    elapsed) for p in self.pids}


# --- windows as they are mapped ------------------------------------------------------------


class MapWatcher:
    """tarnvel_x11tool watch, its lines read on a thread into a queue."""

    def __init__(self, server, tool):
        self.process = subprocess.Popen([tool, "watch"], env=server.env(), text=True,
                                        stdout=subprocess.PIPE, stdin=subprocess.DEVNULL)
        self.events = queue.Queue()
        if self.process.stdout.readline().strip() != "ready":
            raise xh.HarnessError("tarnvel_x11tool watch did not start")
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.process.stdout:
            parts = line.rstrip("\n").split(" ", 3)
            if len(parts) >= 3 and parts[0] == "map":
                self.events.put((int(parts[1], 16), int(parts[2]),
                                 parts[3] if len(parts) > 3 else ""))

    def drain(self):
        while not self.events.empty():
            self.events.get_nowait()

    def wait(self, name, timeout=xh.READY_TIMEOUT):
        """(window, monotonic ns) of the next window mapped with this name."""
        deadline = time.monotonic() + timeout
        while True:
            try:
                window, at, mapped = self.events.get(timeout=max(deadline - time.monotonic(), 0))
            except queue.Empty:
                raise xh.HarnessError(f"no window {name!r} was mapped") from None
            if mapped == name:
                return window, at

    def stop(self):
        self.process.terminate()
        self.process.wait()


# --- the measurements ----------------------------------------------------------------------


def close_and_wait(server, args, program, window):
    server.run(args.x11tool, "close", str(window))
    code = program.wait_exit()
    error = program.output()[1].strip()
    # SDL 2 may wake its event loop for the window it is just destroying, over its second
    # connection, as the program ends; Xlib's default handler then ends the program with 1.
    # That is the library's, after everything measured here, and the bare program's alone.
    if code == 1 and os.path.basename(program.args[0]) == COMPARATOR and \
            "BadWindow" in error and "X_SendEvent" in error:
        return
    if code != 0:
        raise xh.HarnessError(f"{program.args[0]} exited with {code}: {error}")


def start_game_to_main(server, args, watcher, executable=None):
    """Starts the game, answers the prompt at once; returns (program, prompt ms, main ms,
    main after Enter ms, main window)."""
    watcher.drain()
    game = xh.Program([executable or args.game], server.env()).start()
    prompt, prompt_at = watcher.wait(PROMPT)
    # The prompt takes the keyboard when it is shown; focusing it again only makes sure.
    enter_at = time.monotonic_ns()
    server.run("xdotool", "windowfocus", str(prompt), "key", "Return")
    main, main_at = watcher.wait(MAIN)
    ms = 1e-6
    return (game, (prompt_at - game.started_at) * ms, (main_at - game.started_at) * ms,
            (main_at - enter_at) * ms, main)


def measure_startup(server, args, watcher):
    bare, prompt, main, after_enter = [], [], [], []
    for _ in range(args.runs):
        watcher.drain()
        with xh.Program([args.comparator], server.env()) as comparator:
            window, at = watcher.wait(COMPARATOR)
            bare.append((at - comparator.started_at) * 1e-6)
            close_and_wait(server, args, comparator, window)
        time.sleep(args.spacing)
        game, p, m, a, window = start_game_to_main(server, args, watcher)
        with game:
            prompt.append(p)
            main.append(m)
            after_enter.append(a)
            close_and_wait(server, args, game, window)
        time.sleep(args.spacing)
    return {"bare": bare, "prompt": prompt, "main": main, "after_enter": after_enter}


def measure_running(server, args, watcher):
    results = {}
    game, _, _, _, main = start_game_to_main(server, args, watcher)
    with game, xh.Program([args.comparator], server.env()) as idle_bare:
        watcher.wait(COMPARATOR)
        time.sleep(args.settle)
        sample = Sample([game.pid, idle_bare.pid]).start()
        time.sleep(args.idle_seconds)
        taken = sample.stop()
        results["idle_game"], results["idle_bare"] = taken[game.pid], taken[idle_bare.pid]
        results["hwm_bare"] = peak_memory_mib(idle_bare.pid)
        results["hwm_game_idle"] = peak_memory_mib(game.pid)

        with xh.Program([args.comparator, "--redraw-hz", "20"], server.env()) as busy_bare:
            watcher.wait(COMPARATOR)
            server.focus(main)
            server.key("Escape")
            time.sleep(args.settle)
            results["play_game"], results["play_bare"], results["boxes"] = \
                sample_play(server, args, game.pid, busy_bare.pid)
            results["hwm_bare_20hz"] = peak_memory_mib(busy_bare.pid)
        results["hwm_game"] = peak_memory_mib(game.pid)
    return results


@contextlib.contextmanager
def every_core_busy(loaded=True):
    """A busy loop at the lowest priority on every core while the block runs (if loaded)."""
    loops = []
    if loaded:
        loops = [subprocess.Popen(["timeout", "600", "nice", "-n", "19", "sh", "-c",
                                   "while :; do :; done"], stdin=subprocess.DEVNULL)
                 for _ in range(os.cpu_count() or 2)]
    try:
        yield
    finally:
        for loop in loops:
            loop.terminate()
            loop.wait()


@contextlib.contextmanager
def session_bus():
    """A session bus of its own, its address set in this process's environment (and so in the
    programs' that it starts), as a desktop sets it for every program."""
    with tempfile.TemporaryDirectory() as folder:
        address = "unix:path=" + os.path.join(folder, "bus")
        daemon = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address",
                                   "--address=" + address], stdin=subprocess.DEVNULL,
                                  stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        before = os.environ.get("DBUS_SESSION_BUS_ADDRESS")
        try:
            if not daemon.stdout.readline():
                raise xh.HarnessError("dbus-daemon did not start")
            os.environ["DBUS_SESSION_BUS_ADDRESS"] = address
            yield address
        finally:
            if before is None:
                os.environ.pop("DBUS_SESSION_BUS_ADDRESS", None)
            else:
                os.environ["DBUS_SESSION_BUS_ADDRESS"] = before
            daemon.terminate()
            daemon.wait()


TICK_MS = 50.0


# The tick counter in the main window's top left corner: it changes with every tick's frame, and
# stops while a crash, its box and the car's replacement run.
COUNTER = (0, 0, 80, 60)
COUNTER_STOPPED_MS = 1000.0


def presented_intervals(server, x11probe, window, seconds, answer_boxes, chunk=4.0,
                        give_up=120.0):
    """Milliseconds between the frames in which the tick counter changed, over `seconds`, looked
    at in chunks, every box that came up answered by answer_boxes between them; with how many
    stops of the counter (a crash and what follows it) were left out."""
    intervals, stops, taken = [], 0, 0.0
    deadline = time.monotonic() + give_up
    while taken < seconds and time.monotonic() < deadline:
        out = server.run(x11probe, "frames", str(window), *(str(v) for v in COUNTER),
                         str(chunk), timeout=chunk + 30).decode().split()
        times = [float(t) for t in out]
        for interval in (b - a for a, b in zip(times, times[1:])):
            if interval >= COUNTER_STOPPED_MS:
                stops += 1
            else:
                intervals.append(interval)
                taken += interval / 1000.0
        answer_boxes()
    if not intervals:
        raise xh.HarnessError("the tick counter was not seen to run")
    return intervals, stops


def pacing_figures(intervals, stops):
    """[median interval, 99th percentile of |interval - tick|, intervals, stops left out], ms."""
    off = sorted(abs(i - TICK_MS) for i in intervals)
    p99 = off[min(len(off) - 1, int(0.99 * len(off)))]
    return [statistics.median(intervals), p99, len(intervals), stops]


def measure_pacing(server, args, watcher, loaded):
    game, _, _, _, main = start_game_to_main(server, args, watcher)
    with game, every_core_busy(loaded):
        server.focus(main)
        server.key("Escape")
        time.sleep(args.settle)

        def answer_boxes():
            boxes = server.search(BOX, WINDOW_CLASS)
            for box in boxes:
                server.run("xdotool", "windowfocus", str(box), "key", "Return", check=False)
            if boxes:
                server.focus(main)

        intervals, stops = presented_intervals(server, args.x11probe, main,
                                               args.pacing_seconds, answer_boxes)
        close_and_wait(server, args, game, main)
    return pacing_figures(intervals, stops)


def key_to_frame(server, args, window, key, seconds=10.0):
    """Milliseconds from a key sent through XTEST to the message line changing, or None."""
    client_height = 271
    out = server.run(args.x11probe, "latency", str(window), key, "0",
                     str(client_height - PANEL_HEIGHT), "521", str(PANEL_HEIGHT), str(seconds),
                     timeout=seconds + 20).decode().strip()
    return None if out == "none" else float(out)


def measure_key_latency(server, args, watcher, loaded):
    """S while paused, to the frame with the score, key_presses times; between presses the game
    runs for a moment and is paused again. A crash's box stops a run: the game is started anew."""
    taken = []
    with every_core_busy(loaded):
        for _ in range(10):
            game, _, _, _, main = start_game_to_main(server, args, watcher)
            with game:
                server.focus(main)
                time.sleep(args.settle)
                while len(taken) < args.key_presses:
                    # Esc starts (or resumes) the game, Esc pauses it: the pause line.
                    if key_to_frame(server, args, main, "Escape") is None or \
                            key_to_frame(server, args, main, "Escape") is None:
                        break
                    ms = key_to_frame(server, args, main, "s")
                    if ms is None:
                        break
                    taken.append(ms)
                if len(taken) >= args.key_presses:
                    return taken
    raise xh.HarnessError(f"only {len(taken)} key presses could be timed")


def sample_play(server, args, game_pid, bare_pid, chunk=0.5):
    """CPU of both over play_seconds of the game's steady play, in short chunks; a chunk that
    ends with a box on the screen is dropped, the box answered, and its sequence waited out."""
    totals = {game_pid: [0.0, 0, 0.0], bare_pid: [0.0, 0, 0.0]}
    boxes = 0
    deadline = time.monotonic() + max(60.0, args.play_seconds * 6)
    while totals[game_pid][2] < args.play_seconds and time.monotonic() < deadline:
        sample = Sample([game_pid, bare_pid]).start()
        time.sleep(chunk)
        taken = sample.stop()
        if server.search(BOX, WINDOW_CLASS):
            boxes += 1
            # The head-on box: Enter answers it, then the wrecks are towed and a new car drives
            # in at the display's frame rate, which is not steady play either.
            for box in server.search(BOX, WINDOW_CLASS):
                server.run("xdotool", "windowfocus", str(box), "key", "Return", check=False)
            time.sleep(args.sequence_seconds)
            continue
        for pid in totals:
            for i in range(3):
                totals[pid][i] += taken[pid][i]
    return tuple(totals[game_pid]), tuple(totals[bare_pid]), boxes


def biscuit_left(server, window, biscuit):
    """The dog's left in the main window when the whole of it is seen on the road, else None."""
    places = [left for left, top in xh.find_sprite(server.screenshot(window), biscuit)
              if top == BISCUIT_TOP]
    return places[0] if len(places) == 1 else None


def measure_dog_episode(server, args, watcher):
    """CPU of the game during the dog's approach and its dialogue, with the comparator idle
    beside it; the window's pixels show where the approach ends and that the dialogue ran."""
    biscuit = xh.Sprite.from_xpm(os.path.join(ROOT, "assets", "Biscuit.xpm"))
    results = {"notes": []}
    # Both windows are centred on the screen: the game's is mapped last, so that it is on top
    # and the screenshots see its pixels.
    watcher.drain()
    with xh.Program([args.comparator], server.env()) as bare:
        watcher.wait(COMPARATOR)
        game, _, _, _, main = start_game_to_main(server, args, watcher, args.dog_game)
        with game:
            time.sleep(args.settle)
            if biscuit_left(server, main, biscuit) is not None:
                raise xh.HarnessError("the dog is on the road before the game has started")
            pids = [game.pid, bare.pid]
            server.focus(main)
            server.key("Escape")
            # The dog comes in from the right, 10 pixels every 55 ms, and is wholly in the
            # window a few steps after the approach has begun: from there to its stop is what
            # is measured of the approach.
            first = xh.wait_for(lambda: biscuit_left(server, main, biscuit), timeout=10,
                                interval=0.01, what="the dog to come along the road")
            sample = Sample(pids).start()
            xh.wait_for(lambda: biscuit_left(server, main, biscuit) == BISCUIT_STOP,
                        timeout=10, interval=0.02, what=f"the dog to stop at {BISCUIT_STOP}")
            taken = sample.stop()
            results["approach_game"], results["approach_bare"] = taken[game.pid], taken[bare.pid]
            results["approach_from"] = first

            # The dialogue lasts 29.4 s from "It's Biscuit!", the last 0.6 s of it with an
            # empty message line; the dog is put in the trunk, out of sight, after 24 s.
            sample = Sample(pids).start()
            time.sleep(args.dialogue_seconds)
            taken = sample.stop()
            results["dialogue_game"], results["dialogue_bare"] = taken[game.pid], taken[bare.pid]
            shot = server.screenshot(main)
            strip = shot.crop(0, shot.height - PANEL_HEIGHT, shot.width, PANEL_HEIGHT)
            if any(c != PANEL_GREEN for _, _, c in strip.pixels()):
                results["notes"].append("the message line was not empty at the dialogue's end")
            if biscuit_left(server, main, biscuit) is not None:
                results["notes"].append("the dog was still on the road at the dialogue's end")
            close_and_wait(server, args, game, main)
    return results


# --- the report ----------------------------------------------------------------------------


def percent(taken):
    cpu, _, elapsed = taken
    return 100.0 * cpu / elapsed if elapsed else float("nan")


def per_second(taken):
    _, switches, elapsed = taken
    return switches / elapsed if elapsed else float("nan")


def ratio(a, b):
    return f"{a / b:.2f}" if b > 0 else "-"


def report(startup, running, args):
    med = {k: statistics.median(v) for k, v in startup.items()}
    idle_game, idle_bare = percent(running["idle_game"]), percent(running["idle_bare"])
    play_game, play_bare = percent(running["play_game"]), percent(running["play_bare"])
    rows = [
        ("start-up to first window, ms", med["prompt"], med["bare"],
         ratio(med["prompt"], med["bare"]), "<= 1.1"),
        ("  to the main window, Enter at once, ms", med["main"], med["bare"],
         ratio(med["main"], med["bare"]), ""),
        ("  main window after sending Enter, ms", med["after_enter"], None, "", ""),
        ("CPU waiting for Esc, % of a core", idle_game, idle_bare, ratio(idle_game, idle_bare),
         "< 0.5 %"),
        ("  wake-ups a second", per_second(running["idle_game"]),
         per_second(running["idle_bare"]), "", ""),
        ("CPU playing vs bare at 20 Hz, %", play_game, play_bare, ratio(play_game, play_bare),
         "<= 1.0"),
        ("  wake-ups a second", per_second(running["play_game"]),
         per_second(running["play_bare"]), "", ""),
        ("peak memory (VmHWM), MiB", running["hwm_game"], running["hwm_bare"],
         ratio(running["hwm_game"], running["hwm_bare"]), "<= 1.5"),
        ("  game before play; bare at 20 Hz, MiB", running["hwm_game_idle"],
         running["hwm_bare_20hz"], "", ""),
    ]
    dog = running["dog"]
    for part in ("approach", "dialogue"):
        game, bare = dog[f"{part}_game"], dog[f"{part}_bare"]
        rows += [
            (f"CPU in the dog's {part} (bare idle), %", percent(game), percent(bare), "",
             "< 2 %"),
            ("  wake-ups a second", per_second(game), per_second(bare), "", ""),
        ]
    print(f"\nVorns of Tarnvel (tarnvel) beside bare_sdl, Xvfb 1024x768x24, "
          f"{time.strftime('%Y-%m-%d %H:%M %Z')}")
    print(f"machine: {machine()}")
    print(f"start-up: median of {args.runs} runs, {args.spacing} s apart; idle over "
          f"{args.idle_seconds} s; play over {running['play_game'][2]:.1f} s "
          f"({running['boxes']} box(es) left out)")
    print(f"dog episode (tarnvel_dog_episode): approach over {dog['approach_game'][2]:.2f} s, "
          f"from the dog's first sight at Left {dog['approach_from']} to its stop at "
          f"{BISCUIT_STOP}; dialogue over {dog['dialogue_game'][2]:.1f} s after it\n")
    header = ("measure", "tarnvel", "bare_sdl", "ratio", "target")
    print(f"{header[0]:<42} {header[1]:>9} {header[2]:>9} {header[3]:>6}  {header[4]}")
    print("-" * 80)
    for name, game, bare, r, target in rows:
        g = f"{game:9.2f}" if game is not None else f"{'-':>9}"
        b = f"{bare:9.2f}" if bare is not None else f"{'-':>9}"
        print(f"{name:<42} {g} {b} {r:>6}  {target}")
    print(f"\nstart-up runs, ms: bare {fmt(startup['bare'])}; prompt {fmt(startup['prompt'])}; "
          f"main {fmt(startup['main'])}")
    for label, values in (("idle", running["keys_idle"]), ("every core busy", running["keys_load"])):
        print(f"key to frame (S while paused), {label}: median {statistics.median(values):.1f} ms, "
              f"worst {max(values):.1f} ms of {len(values)}")
    for label, key in (("idle", "pacing_idle"), ("every core busy", "pacing_load")):
        median, p99, count, stops = running[key]
        print(f"tick frames while driving, {label}: median interval {median:.1f} ms, 99th "
              f"percentile of |interval - {TICK_MS:.0f}| {p99:.1f} ms, of {count} intervals "
              f"({stops} stop(s) of the counter left out)")
    for note in dog["notes"]:
        print(f"dog episode: {note}: the figures above may not cover what they say")


def report_startup(startup, args):
    med = {k: statistics.median(v) for k, v in startup.items()}
    print(f"start-up to the first window, with a session bus, median of {args.runs} runs "
          f"alternated: tarnvel {med['prompt']:.1f} ms, bare_sdl {med['bare']:.1f} ms, ratio "
          f"{ratio(med['prompt'], med['bare'])}")
    print(f"machine: {machine()}")
    print(f"runs, ms: bare {fmt(startup['bare'])}; tarnvel {fmt(startup['prompt'])}")


def write_figures(path, startup, running, args):
    """The figures that bench/table.py sets beside the other platforms'."""
    med = {k: statistics.median(v) for k, v in startup.items()}
    figures = {
        "platform": "Linux (SDL on X11, Xvfb)",
        "game": "tarnvel",
        "comparator": "bare_sdl",
        "startup_ms": [med["prompt"], med["bare"]],
        "idle_cpu": [percent(running["idle_game"]), percent(running["idle_bare"])],
        "play_cpu": [percent(running["play_game"]), percent(running["play_bare"])],
        "memory_mib": [running["hwm_game"], running["hwm_bare"]],
        "size_kib": [os.path.getsize(args.game) / 1024, os.path.getsize(args.comparator) / 1024],
        "pacing_idle": list(running["pacing_idle"]),
        "pacing_load": list(running["pacing_load"]),
        "key_ms": [statistics.median(running["keys_idle"]), max(running["keys_idle"]),
                   statistics.median(running["keys_load"]), max(running["keys_load"])],
        "machine": machine(),
    }
    with open(path, "w") as f:
        json.dump(figures, f, indent=1)


def machine():
    """The processor count, the processor's model, the kernel and the load when measured."""
    model = "unknown processor"
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                if line.startswith("model name"):
                    model = line.split(":", 1)[1].strip()
                    break
    except OSError:
        pass
    load = " ".join(f"{v:.2f}" for v in os.getloadavg())
    return f"{os.cpu_count()} CPUs, {model}, Linux {os.uname().release}, load average {load}"


def fmt(values):
    return " ".join(f"{v:.1f}" for v in values)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--game")
    parser.add_argument("--dog-game")
    parser.add_argument("--comparator")
    parser.add_argument("--x11tool")
    parser.add_argument("--x11probe")
    parser.add_argument("--key-presses", type=int, default=100)
    parser.add_argument("--runs", type=int, default=15)
    parser.add_argument("--spacing", type=float, default=0.5)
    parser.add_argument("--settle", type=float, default=1.0)
    parser.add_argument("--idle-seconds", type=float, default=8.0)
    parser.add_argument("--play-seconds", type=float, default=8.0)
    parser.add_argument("--sequence-seconds", type=float, default=8.0)
    parser.add_argument("--dialogue-seconds", type=float, default=29.0)
    parser.add_argument("--pacing-seconds", type=float, default=20.0)
    parser.add_argument("--startup-only", action="store_true",
                        help="measure the start-up alone, and print its runs")
    parser.add_argument("--json", help="also write the figures to this file, for bench/table.py")
    args = parser.parse_args()
    args.game = args.game or os.path.join(args.build, "app", "tarnvel")
    args.dog_game = args.dog_game or os.path.join(args.build, "bench", "tarnvel_dog_episode")
    args.comparator = args.comparator or os.path.join(args.build, "bench", "comparator",
                                                      "bare_sdl")
    args.x11tool = args.x11tool or os.path.join(args.build, "tests", "e2e", "tarnvel_x11tool")
    args.x11probe = args.x11probe or os.path.join(args.build, "tests", "e2e",
                                                  "tarnvel_x11probe")
    for path in (args.game, args.dog_game, args.comparator, args.x11tool, args.x11probe):
        if not os.access(path, os.X_OK):
            sys.exit(f"measure.py: {path} is missing: configure with -DTARNVEL_TESTS=ON "
                     f"-DTARNVEL_BENCH=ON and build, or pass --build")

    with session_bus(), xh.XServer() as server:
        watcher = MapWatcher(server, args.x11tool)
        try:
            startup = measure_startup(server, args, watcher)
            if args.startup_only:
                report_startup(startup, args)
                return
            running = measure_running(server, args, watcher)
            running["dog"] = measure_dog_episode(server, args, watcher)
            running["keys_idle"] = measure_key_latency(server, args, watcher, loaded=False)
            running["keys_load"] = measure_key_latency(server, args, watcher, loaded=True)
            running["pacing_idle"] = measure_pacing(server, args, watcher, loaded=False)
            running["pacing_load"] = measure_pacing(server, args, watcher, loaded=True)
        finally:
            watcher.stop()
    report(startup, running, args)
    if args.json:
        write_figures(args.json, startup, running, args)


if __name__ == "__main__":
    main()
