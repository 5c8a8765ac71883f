"""The real executable on a desktop that does its worst: closes, whole games and key presses
with every core busy, an X server and a session bus that never answer, no session bus address,
8- and 30-bit screens, an expose storm, clipboard owners that never answer or send in pieces,
and a window destroyed by another client.

How soon the game acts is printed, not asserted: a slower machine is no fault of the game's.
What is asserted is that it acts at all, with exit code 0 where it ends.
"""

import concurrent.futures
import contextlib
import os
import random
import signal
import socket
import statistics
import subprocess
import tempfile
import time
import unittest

from harness import tarnvelgame as tg
from harness import xharness as xh
from harness.xharness import Config

NAME = "Mabel"
# The games run side by side in the load tests, each on an X server of its own.
WORKERS = 5
CLOSES = 100
ESCAPES = 100
# Idle periods before an Esc, in seconds: long enough for the program to be asleep.
IDLE = (0.05, 0.2, 0.5, 1.0)
# A generous bound: a program that has not acted by then never will.
ACTS_WITHIN = 10.0
STORM = 50000
# Storms in a row. What a storm queues at its peak (some 12 MiB at most: each of its events in
# Xlib's queue and in SDL's at once) comes to less than 4 MiB for each of four.
STORMS = 4
# Whole games, each on a worker of its own: 2001 ticks of 50 ms, longer by every crash.
GAMES = 10
GAME_SECONDS = 400.0


# Under load an xdotool can be descheduled between a key's press and its release for longer
# than the X server's first repeat (660 ms), and the game takes a repeated Esc as a second one:
# pausing, then going on. The servers of the load tests repeat a held key only after a minute;
# the game reads that delay for the repeats that it makes up itself as well.
REPEAT_DELAY_MS = 60000


def probe():
    return os.path.join(os.path.dirname(Config.x11tool), "tarnvel_x11probe")


class Load:
    """A niced busy loop on every core while the block runs; timeout(1) ends each loop after
    ten minutes at the latest, so that none outlives a test that is killed."""

    def __enter__(self):
        self.loops = [subprocess.Popen(["timeout", "600", "nice", "-n", "19", "sh", "-c",
                                        "while :; do :; done"], stdin=subprocess.DEVNULL)
                      for _ in range(os.cpu_count() or 2)]
        return self

    def __exit__(self, *exc):
        for loop in self.loops:
            loop.terminate()
        for loop in self.loops:
            loop.wait()


def held_keys_wait(x):
    """Makes the server's keys repeat only after REPEAT_DELAY_MS; before any game starts."""
    xh.require_tools("xset")
    x.run("xset", "r", "rate", str(REPEAT_DELAY_MS), "25")


class Cleanups:
    """Stands in for a test case where a game runs on a worker thread."""

    def __init__(self):
        self.calls = []

    def addCleanup(self, call, *args):
        self.calls.append((call, args))

    def run(self):
        for call, args in reversed(self.calls):
            call(*args)


def paused_line():
    return tg.panel(tg.reference_frames(NAME, ["Escape", "Escape"])[2])


def pause(x, game, main, shown, line):
    """Starts the game with Esc and pauses it with Esc once the counter has moved."""
    x.focus(main)
    x.key("Escape")
    xh.wait_for(lambda: tg.counter_text(game.screenshot(main)) != tg.counter_text(shown),
                interval=0, what="the counter to start")
    pause_running(tg.Player(game, main), line)


# Readings of the counter after an Esc with no pause line, by which the Esc surely went astray.
ESC_ASTRAY_AFTER = 20


def pause_running(player, line, tries=5):
    """Pauses the running game with Esc and waits for the pause line. A crash box that came up
    first takes the Esc or waits for an answer, and the game ignores Esc while the dog lies on
    the road: the box is answered, or the dog waited for, and Esc pressed again once the game
    runs. An Esc that a box took and closed with leaves the counter running on."""
    for _ in range(tries):
        player.press("Escape")
        readings = []

        def paused(scene):
            if scene.counter not in readings:
                readings.append(scene.counter)
            if len(readings) > ESC_ASTRAY_AFTER:
                raise EscAstray()
            return scene.panel == line

        try:
            player.until(paused, "the pause line")
            return
        except tg.Interruption as interruption:
            player.recover(interruption)
        except EscAstray:
            pass
    raise AssertionError(f"the game was not paused by {tries} presses of Esc")


class EscAstray(Exception):
    """The counter ran on after an Esc, without the pause line."""


def close_runs(count, paused, line):
    """Starts the game count times, leaves it waiting for Esc (or paused), closes the window;
    gives (exit code, seconds from the close to the exit, standard error) for each."""
    results = []
    with xh.XServer() as x:
        held_keys_wait(x)
        for _ in range(count):
            owner = Cleanups()
            try:
                game = tg.Game(x, owner)
                main = game.start_through_prompt(NAME)
                shown = game.main_frame(main)
                if paused:
                    pause(x, game, main, shown, line)
                closed = time.monotonic()
                game.close(main)
                try:
                    code = game.program.process.wait(ACTS_WITHIN)
                except subprocess.TimeoutExpired:
                    code = None
                results.append((code, time.monotonic() - closed, game.program.output()[1]))
            finally:
                owner.run()
    return results


def escapes_after_idle(count, seed, line):
    """Esc after an idle period, count times, each time timed from the press to the counter
    starting (None when it did not), then paused again; the game is closed at the end."""
    rng = random.Random(seed)
    taken = []
    with xh.XServer() as x:
        held_keys_wait(x)
        owner = Cleanups()
        try:
            game = tg.Game(x, owner)
            main = game.start_through_prompt(NAME)
            game.main_frame(main)
            player = tg.Player(game, main)
            x.focus(main)
            for _ in range(count):
                time.sleep(rng.choice(IDLE))
                out = x.run(probe(), "latency", str(main), "Escape", *map(str, tg.COUNTER),
                            str(ACTS_WITHIN)).decode().strip()
                taken.append(None if out == "none" else float(out) / 1000)
                pause_running(player, line)
            game.close(main)
            code = game.program.wait_exit()
        finally:
            owner.run()
    return taken, code


def games_to_the_summary(count, worker):
    """Plays count games standing on the road: Esc, then every box answered with Enter, but
    "Play again?" with N; the summary's Enter ends the program. Gives each game's exit code
    (None when it did not end)."""
    codes = []
    with xh.XServer() as x:
        held_keys_wait(x)
        for _ in range(count):
            owner = Cleanups()
            try:
                game = tg.Game(x, owner)
                main = game.start_through_prompt(NAME)
                game.main_frame(main)
                player = tg.Player(game, main)
                x.focus(main)
                x.key("Escape")
                previous = None
                deadline = time.monotonic() + GAME_SECONDS
                while game.program.running() and time.monotonic() < deadline:
                    try:
                        box = player.wait_box(previous, timeout=5)
                    except xh.HarnessError:
                        continue
                    player.answer(box, "n" if len(box.buttons) == 2 else "Return")
                    previous = box
                    try:
                        # A box that comes back alike is a new one once the old has gone.
                        player.wait_no_box(timeout=2)
                        previous = None
                    except xh.HarnessError:
                        pass
                try:
                    codes.append(game.program.process.wait(ACTS_WITHIN))
                except subprocess.TimeoutExpired:
                    codes.append(None)
            finally:
                owner.run()
    return codes


def figures(seconds):
    return (f"median {statistics.median(seconds) * 1000:.1f} ms, "
            f"worst {max(seconds) * 1000:.1f} ms of {len(seconds)}")


class UnderLoadTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.line = paused_line()

    def run_workers(self, job, total, workers=WORKERS):
        """job(count, worker) on every worker, with the total shared out; their results."""
        shares = [total // workers + (i < total % workers) for i in range(workers)]
        with Load(), concurrent.futures.ThreadPoolExecutor(workers) as pool:
            return list(pool.map(job, shares, range(workers)))

    def test_every_close_while_waiting_or_paused_ends_the_program_with_0(self):
        for paused in (False, True):
            with self.subTest(paused=paused):
                runs = [r for rs in self.run_workers(
                    lambda count, index: close_runs(count, paused, self.line), CLOSES)
                    for r in rs]
                self.assertEqual(len(runs), CLOSES)
                failed = [(code, err) for code, _, err in runs if code != 0]
                self.assertEqual(failed, [], "closes that did not end with 0")
                print(f"\nclose {'while paused' if paused else 'waiting for Esc'} to exit: " +
                      figures([s for _, s, _ in runs]))

    def test_every_game_ended_through_the_summary_exits_with_0(self):
        codes = [c for cs in self.run_workers(games_to_the_summary, GAMES, workers=GAMES)
                 for c in cs]
        self.assertEqual(codes, [0] * GAMES)

    def test_every_escape_after_idle_starts_the_counter(self):
        results = self.run_workers(
            lambda count, index: escapes_after_idle(count, index, self.line), ESCAPES)
        taken = [t for ts, _ in results for t in ts]
        self.assertEqual(len(taken), ESCAPES)
        self.assertNotIn(None, taken, "an Esc the counter did not answer")
        self.assertEqual([code for _, code in results], [0] * WORKERS)
        print("\nEsc after idle to the counter starting: " + figures(taken))


class HostileDesktopTest(unittest.TestCase):
    def run_program(self, env, signal_after=None):
        program = subprocess.Popen([Config.exe], env=env, stdin=subprocess.DEVNULL,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        if signal_after is not None:
            time.sleep(signal_after)
            program.terminate()
        try:
            _, err = program.communicate(timeout=30)
        except subprocess.TimeoutExpired:
            program.kill()
            program.communicate()
            self.fail("the program did not end")
        return program.returncode, err.decode(errors="replace").splitlines()

    def test_an_x_server_that_never_answers_is_named_and_sigterm_obeyed(self):
        # No bus address, as in a session over SSH: the bus library would start a bus through
        # the display, and that waits on it for ever. The game must give up on the display
        # with no bus started. A display on TCP and one on this machine's sockets are checked
        # in different ways.
        xh.require_tools("dbus-launch")
        for where in ("TCP", "a local socket"):
            with self.subTest(where=where), silent_display(where == "TCP") as display:
                mark = f"tarnvel-silent-display-{os.getpid()}-{time.monotonic_ns()}"
                env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "DISPLAY": display,
                       MARK: mark}
                started = time.monotonic()
                code, lines = self.run_program(env)
                print(f"\nthe silent display on {where} given up after "
                      f"{time.monotonic() - started:.2f} s")
                self.assertEqual(code, 1, lines)
                self.assertEqual(len(lines), 1, lines)
                self.assertIn("cannot open a display", lines[0])
                self.assertIn(f"X server {display} does not answer", lines[0])
                # Looked for while the display still takes connections: a bus started through
                # it would be waiting on it yet.
                self.assertEqual(processes_marked(mark), [], "left running after the game")
                code, lines = self.run_program(env, signal_after=1.0)
                self.assertEqual(code, -15, lines)

    def test_sigterm_and_sigint_end_the_game_with_0_while_the_x_server_is_stopped(self):
        # Whatever the game does next waits on the server: while playing it presents every
        # tick, and quitting from the prompt hides the prompt first.
        for place in ("playing", "at the prompt"):
            for number in (signal.SIGTERM, signal.SIGINT):
                with self.subTest(place=place, signal=number.name), xh.XServer() as x:
                    game = tg.Game(x, self)
                    if place == "playing":
                        main = game.start_through_prompt(NAME)
                        shown = game.main_frame(main)
                        x.focus(main)
                        x.key("Escape")
                        xh.wait_for(lambda: tg.counter_text(game.screenshot(main)) !=
                                    tg.counter_text(shown), what="the counter to start")
                    else:
                        game.wait_prompt()
                    os.kill(x.process.pid, signal.SIGSTOP)
                    try:
                        signalled = time.monotonic()
                        os.kill(game.program.pid, number)
                        try:
                            code = game.program.process.wait(ACTS_WITHIN)
                        except subprocess.TimeoutExpired:
                            code = None
                        taken = time.monotonic() - signalled
                    finally:
                        os.kill(x.process.pid, signal.SIGCONT)
                    self.assertEqual(code, 0, "the game did not end while the server was stopped"
                                     if code is None else game.program.output()[1])
                    print(f"\n{number.name} {place} with the X server stopped to the exit: "
                          f"{taken * 1000:.0f} ms")

    def test_without_a_bus_address_the_desktops_bus_or_none_and_never_a_new_one(self):
        xh.require_tools("dbus-launch", "dbus-daemon", "dbus-send")
        for desktop_bus in (False, True):
            with self.subTest(desktop_bus=desktop_bus), xh.XServer() as x, \
                    tempfile.TemporaryDirectory() as runtime:
                mark = f"tarnvel-bus-{os.getpid()}-{time.monotonic_ns()}"
                bus = os.path.join(runtime, "bus")
                if desktop_bus:
                    daemon = start_bus(bus)
                    self.addCleanup(daemon.wait)
                    self.addCleanup(daemon.terminate)
                game = GameWithEnvironment(x, self, XDG_RUNTIME_DIR=runtime, **{MARK: mark},
                                           DBUS_SESSION_BUS_ADDRESS=None)
                main = game.start_through_prompt(NAME)
                if desktop_bus:
                    self.assertIn(game.program.pid, bus_clients(bus),
                                  "the game is not on the desktop's bus")
                game.close(main)
                self.assertEqual(game.program.wait_exit(), 0, game.program.output()[1])
                self.assertEqual(game.program.output()[1], "")
                self.assertEqual(processes_marked(mark), [], "left running after the game")

    def test_a_session_bus_that_never_answers_is_not_waited_for(self):
        for where in ("the address", "the runtime folder"):
            with self.subTest(where=where), tempfile.TemporaryDirectory() as folder, \
                    socket.socket(socket.AF_UNIX) as bus, xh.XServer() as x:
                path = os.path.join(folder, "bus")
                bus.bind(path)
                bus.listen(8)
                if where == "the address":
                    environment = {"DBUS_SESSION_BUS_ADDRESS": "unix:path=" + path}
                else:
                    environment = {"DBUS_SESSION_BUS_ADDRESS": None, "XDG_RUNTIME_DIR": folder}
                game = GameWithEnvironment(x, self, **environment)
                main = game.start_through_prompt(NAME)
                game.close(main)
                self.assertEqual(game.program.wait_exit(), 0)
                self.assertIn("session bus does not answer", game.program.output()[1])

    def screenshot_any_depth(self, x, window):
        """A window's pixels as 8-bit RGB, whatever the screen's depth, through ImageMagick."""
        dump = x.run("xwd", "-silent", "-root")
        result = subprocess.run(["convert", "xwd:-", "+set", "comment", "-depth", "8", "ppm:-"],
                                input=dump, capture_output=True, timeout=60, check=True)
        with tempfile.NamedTemporaryFile(suffix=".ppm") as picture:
            picture.write(result.stdout)
            picture.flush()
            left, top, width, height, _ = x.geometry(window)
            return xh.read_ppm(picture.name).crop(left, top, width, height)

    def test_a_30_bit_screen_shows_the_sprites_and_an_8_bit_one_is_refused(self):
        rook, spark = tg.sprite("Rook"), tg.sprite("Spark")
        with xh.XServer(depth=30) as x:
            game = tg.Game(x, self)
            main = game.start_through_prompt(NAME)

            def car_seen():
                frame = self.screenshot_any_depth(x, main)
                return xh.find_sprite(frame, rook, hidden=[(100, 226, spark.width,
                                                            spark.height)]) == [(72, 224)]

            xh.wait_for(car_seen, what="the car on the 30-bit screen")
            game.close(main)
            self.assertEqual(game.program.wait_exit(), 0, game.program.output()[1])
        # A window with a palette of its own shows its colours only once a window manager
        # installs it: the game says it cannot use such a screen.
        with xh.XServer(depth=8) as x:
            code, lines = self.run_program(x.env())
            self.assertEqual(code, 1, lines)
            self.assertEqual(len(lines), 1, lines)
            self.assertIn("8-bit colour; the game needs 15-bit colour or more", lines[0])

    def test_after_an_expose_storm_memory_is_back_and_a_close_obeyed(self):
        with xh.XServer() as x:
            game = tg.Game(x, self)
            main = game.start_through_prompt(NAME)
            game.main_frame(main)
            # The pointer in the window too: every map and unmap crosses it.
            left, top, _, _, _ = x.geometry(main)
            x.run("xdotool", "mousemove", str(left + 20), str(top + 20))
            # The events that a storm queues faster than the program reads them stay as memory
            # that it keeps for the next such peak, more of it on a busy machine; what it keeps
            # for good grows with every storm alike. The least that one storm adds is that.
            resident = [resident_mib(game.program.pid)]
            cpu = cpu_seconds(game.program.pid)
            for _ in range(STORMS):
                x.run(probe(), "storm", str(main), str(STORM), timeout=300)
                # The window shows the frame again once the storm's exposes are answered.
                game.main_frame(main)
                resident.append(resident_mib(game.program.pid))
            used = (cpu_seconds(game.program.pid) - cpu) / STORMS
            closed = time.monotonic()
            game.close(main)
            self.assertEqual(game.program.process.wait(ACTS_WITHIN), 0)
            taken = time.monotonic() - closed
            print(f"\nexpose storm of {STORM}: {used:.2f} s of processor, MiB "
                  f"{' -> '.join(f'{r:.1f}' for r in resident)}, close to exit "
                  f"{taken * 1000:.0f} ms")
            kept = min(after - before for before, after in zip(resident, resident[1:]))
            self.assertLess(kept, 4.0, "memory kept after each storm")

    def prompt_text_after_paste(self, x, owner_args, name_after):
        """Pastes into the prompt while an owner runs, and gives the pause line of the game that
        the prompt then starts, with the CPU seconds the paste cost."""
        game = tg.Game(x, self)
        prompt = game.wait_prompt()
        xh.wait_for(lambda: tg.HIGHLIGHT in {c for _, _, c in x.screenshot(prompt).pixels()},
                    what="the selected default name")
        owner = subprocess.Popen([probe(), *owner_args], env=x.env(), stdout=subprocess.PIPE,
                                 stdin=subprocess.DEVNULL)
        self.addCleanup(owner.wait)
        self.addCleanup(owner.terminate)
        self.assertEqual(owner.stdout.readline().strip(), b"ready")
        cpu = cpu_seconds(game.program.pid)
        x.key("ctrl+v", window=prompt)
        # The name typed after the paste replaces the selection only if the paste left it.
        if name_after:
            x.type(name_after, window=prompt)
        x.key("Return")
        main = game.wait_main()
        used = cpu_seconds(game.program.pid) - cpu
        game.main_frame(main)
        x.focus(main)
        x.key("Escape")
        x.key("Escape")
        return game, main, used

    def test_a_stuck_clipboard_leaves_the_field_and_a_long_paste_arrives_whole(self):
        cases = [
            # owner, what is typed after the paste, the name that the game must greet
            (["stuck-clipboard", "20"], "Opal", "Opal"),
            (["serve-clipboard", "Orchard", "3", "20"], "", "Orchard"),
            (["serve-clipboard", "Hollis", "1000", "20"], "e", "Hollise"),
        ]
        for owner_args, typed, name in cases:
            with self.subTest(owner=owner_args[0], name=name), xh.XServer() as x:
                game, main, used = self.prompt_text_after_paste(x, owner_args, typed)
                line = tg.panel(tg.reference_frames(name, ["Escape", "Escape"])[2])
                xh.wait_for(lambda: tg.panel(game.screenshot(main)) == line,
                            what=f"the pause line greeting {name}")
                # A wait for the owner that spins costs as much processor as it waits.
                self.assertLess(used, 0.5, "CPU seconds while pasting")
                game.close(main)
                self.assertEqual(game.program.wait_exit(), 0, game.program.output()[1])
                game.program.stop()

    def test_a_window_destroyed_by_another_client_ends_the_program_with_0(self):
        with xh.XServer() as x:
            game = tg.Game(x, self)
            main = game.start_through_prompt(NAME)
            game.main_frame(main)
            x.run("xdotool", "windowclose", str(main))
            self.assertEqual(game.program.wait_exit(ACTS_WITHIN), 0, game.program.output()[1])


def proc_fields(pid):
    with open(f"/proc/{pid}/stat") as stat:
        return stat.read().rsplit(")", 1)[1].split()


def cpu_seconds(pid):
    fields = proc_fields(pid)
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def resident_mib(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024
    return 0.0


# Put into a game's environment, so that whatever it starts can be found by it afterwards.
MARK = "TARNVEL_TEST_MARK"


def processes_marked(mark):
    """The processes (pid and command line) that carry MARK=mark in their environment."""
    found = []
    for name in os.listdir("/proc"):
        if not name.isdigit():
            continue
        try:
            with open(f"/proc/{name}/environ", "rb") as environ:
                if f"{MARK}={mark}".encode() not in environ.read().split(b"\0"):
                    continue
            with open(f"/proc/{name}/cmdline", "rb") as cmdline:
                found.append((int(name), cmdline.read().replace(b"\0", b" ").decode().strip()))
        except OSError:
            continue  # gone meanwhile, or another user's
    return found


@contextlib.contextmanager
def silent_display(tcp):
    """A display whose server takes connections and never answers: on a TCP port of
    127.0.0.1, or at an abstract socket where Xlib looks first for a display on this machine;
    its DISPLAY, on a number that nothing else uses."""
    family = socket.AF_INET if tcp else socket.AF_UNIX
    with socket.socket(family) as server:
        for number in range(60, 160):
            path = f"/tmp/.X11-unix/X{number}"
            if not tcp and os.path.lexists(path):
                continue
            try:
                server.bind(("127.0.0.1", 6000 + number) if tcp else "\0" + path)
                break
            except OSError:
                continue
        else:
            raise xh.HarnessError("no free display number")
        server.listen(8)
        yield f"127.0.0.1:{number}" if tcp else f":{number}"


def start_bus(path):
    """A session bus listening at path, as a desktop's user bus does; once it is ready."""
    daemon = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address",
                               "--address=unix:path=" + path], stdin=subprocess.DEVNULL,
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    ready = daemon.stdout.readline()
    daemon.stdout.close()
    if not ready:
        raise xh.HarnessError("dbus-daemon did not start")
    return daemon


def bus_clients(path):
    """The process ids of the connections on the bus at path."""

    def call(method, *args):
        return subprocess.run(
            ["dbus-send", "--bus=unix:path=" + path, "--print-reply", "--dest=org.freedesktop.DBus",
             "/org/freedesktop/DBus", "org.freedesktop.DBus." + method, *args],
            capture_output=True, text=True, timeout=20).stdout

    names = [line.split('"')[1] for line in call("ListNames").splitlines()
             if line.strip().startswith('string ":')]
    pids = []
    for name in names:
        reply = call("GetConnectionUnixProcessID", "string:" + name).split()
        if reply and reply[-1].isdigit():
            pids.append(int(reply[-1]))
    return pids


class GameWithEnvironment(tg.Game):
    """The game started with more in its environment; a variable given as None is left out."""

    def __init__(self, server, test, **environment):
        self.x = server
        env = server.env(**{k: v for k, v in environment.items() if v is not None})
        for name in [k for k, v in environment.items() if v is None]:
            env.pop(name, None)
        self.program = xh.Program([Config.exe], env)
        test.addCleanup(self.program.stop)
        self.program.start()


if __name__ == "__main__":
    xh.main()
