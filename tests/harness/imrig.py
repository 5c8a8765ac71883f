"""An input method for the programs of one X server, private to a test: IBus with one engine.

Everything it uses is its own: a session bus, a home folder with the input method's settings,
IBus's address file in it (a program finds IBus through $XDG_CONFIG_HOME and the display, as on
a desktop), and a panel of its own (ibuspanel.py) that draws nothing and writes down where
programs ask for their candidates. It runs as root on a bare X server, with no desktop.
"""

import os
import re
import select
import shutil
import signal
import subprocess
import tempfile
import time

from harness import xharness as xh

# Each engine's settings, so that it composes from the first key: the key file that GLib's
# settings read (GSETTINGS_BACKEND=keyfile), by the schemas' paths. The Korean engine gives back
# the keys it does not take (Enter, Backspace, Ctrl) by default as keys of its own, which SDL
# 2.26 drops: here it leaves them to the program, as other engines do.
ENGINES = {
    "anthy": "[org/freedesktop/ibus/engine/anthy/common]\ninput-mode=0\n",
    "hangul": ("[org/freedesktop/ibus/engine/hangul]\ninitial-input-mode='hangul'\n"
               "use-event-forwarding=false\n"),
    "libpinyin": "[com/github/libpinyin/ibus-libpinyin/libpinyin]\ninit-chinese=true\n",
}
PACKAGES = {"anthy": "ibus-anthy", "hangul": "ibus-hangul", "libpinyin": "ibus-libpinyin"}
PANEL = os.path.join(os.path.dirname(os.path.abspath(__file__)), "ibuspanel.py")


def system_python():
    """The Debian python3, which has the GObject bindings that IBus's engines and our panel
    use (a python3 of one's own earlier on the PATH may not)."""
    for candidate in ("/usr/bin/python3", shutil.which("python3")):
        if candidate and subprocess.run([candidate, "-c", "import gi"],
                                        capture_output=True).returncode == 0:
            return candidate
    raise xh.HarnessError("no python3 with the GObject bindings (Debian: python3-gi)")


class IBus:
    """ibus-daemon with one engine for the X server's programs; a context manager."""

    def __init__(self, server, engine, xim=False):
        if engine not in ENGINES:
            raise ValueError(f"no settings for the engine {engine!r}")
        self.server = server
        self.engine = engine
        # IBus's XIM server too, for programs that reach input methods through XIM (wine).
        self.xim = xim
        self.folder = None
        self.bus = None
        self.daemon = None
        self.bus_address = None

    def __enter__(self):
        try:
            self.start()
        except BaseException:
            self.stop()
            raise
        return self

    def __exit__(self, *exc):
        self.stop()

    def start(self):
        xh.require_tools("ibus-daemon", "ibus", "dbus-daemon")
        component = f"/usr/share/ibus/component/{self.engine}.xml"
        if not os.path.exists(component):
            raise xh.HarnessError(f"no IBus engine {self.engine} (Debian: "
                                  f"{PACKAGES[self.engine]})")
        self.folder = tempfile.mkdtemp(prefix="tarnvel-ibus-")
        home = os.path.join(self.folder, "home")
        settings = os.path.join(home, ".config", "glib-2.0", "settings")
        os.makedirs(settings)
        with open(os.path.join(settings, "keyfile"), "w", encoding="ascii") as out:
            out.write(ENGINES[self.engine])
        self.home = home
        self.candidates = os.path.join(self.folder, "candidates")
        self.log = open(os.path.join(self.folder, "ibus.log"), "wb")
        self.start_bus()
        python = system_python()
        self.daemon = subprocess.Popen(
            ["ibus-daemon", "--panel", f"{python} {PANEL} {self.candidates}",
             "--emoji-extension", "disable", "--cache", "none", *(["--xim"] if self.xim else [])],
            env=self.own_env(python), stdin=subprocess.DEVNULL, stdout=self.log,
            stderr=self.log, start_new_session=True, preexec_fn=xh._die_with_parent)
        xh.wait_for(lambda: os.path.exists(self.candidates) or self.died(),
                    what="IBus's panel")
        self.died()
        self.ibus("engine", self.engine)
        xh.wait_for(lambda: self.ibus("engine").strip() == self.engine,
                    what=f"IBus to take the engine {self.engine}")

    def start_bus(self):
        read_end, write_end = os.pipe()
        try:
            self.bus = subprocess.Popen(
                ["dbus-daemon", "--session", "--nofork", "--nopidfile",
                 f"--address=unix:path={self.folder}/bus", f"--print-address={write_end}"],
                pass_fds=(write_end,), stdin=subprocess.DEVNULL, stdout=self.log,
                stderr=self.log, start_new_session=True, preexec_fn=xh._die_with_parent)
            os.close(write_end)
            write_end = None
            text = b""
            deadline = time.monotonic() + xh.READY_TIMEOUT
            while not text.endswith(b"\n"):
                ready, _, _ = select.select([read_end], [], [],
                                            max(deadline - time.monotonic(), 0))
                chunk = os.read(read_end, 256) if ready else b""
                if not chunk:
                    raise xh.HarnessError("the session bus did not start: " + self.tail())
                text += chunk
            self.bus_address = text.decode().strip()
        finally:
            os.close(read_end)
            if write_end is not None:
                os.close(write_end)

    def own_env(self, python=None):
        """The environment of IBus and of the programs that use it."""
        env = self.server.env(HOME=self.home, XDG_CONFIG_HOME=os.path.join(self.home, ".config"),
                              XDG_CACHE_HOME=os.path.join(self.home, ".cache"),
                              XDG_DATA_HOME=os.path.join(self.home, ".local", "share"),
                              DBUS_SESSION_BUS_ADDRESS=self.bus_address,
                              GSETTINGS_BACKEND="keyfile")
        for name in ("IBUS_ADDRESS", "SDL_IM_MODULE", "GTK_IM_MODULE", "QT_IM_MODULE"):
            env.pop(name, None)
        if python:
            # The engines are Python programs started by name.
            env["PATH"] = os.path.dirname(python) + os.pathsep + env.get("PATH", "")
        return env

    def env(self, **extra):
        """The environment of a program that uses this input method, as a desktop sets it."""
        env = self.own_env()
        env["XMODIFIERS"] = "@im=ibus"
        env.update(extra)
        return env

    def ibus(self, *args):
        result = subprocess.run(["ibus", *args], env=self.own_env(), stdin=subprocess.DEVNULL,
                                capture_output=True, timeout=20)
        return result.stdout.decode(errors="replace")

    def died(self):
        if self.daemon.poll() is not None:
            raise xh.HarnessError(f"ibus-daemon exited with {self.daemon.returncode}: " +
                                  self.tail())
        return False

    def tail(self):
        self.log.flush()
        with open(self.log.name, "rb") as f:
            return f.read()[-2000:].decode(errors="replace")

    def candidate_places(self):
        """Where programs asked for their candidates, oldest first: (x, y, width, height) on
        the screen."""
        try:
            with open(self.candidates, encoding="ascii") as f:
                return [tuple(int(v) for v in line.split()) for line in f if line.strip()]
        except FileNotFoundError:
            return []

    def stop(self):
        # IBus's own helpers (its engine, config and portal, our panel) are in its group.
        if self.daemon is not None and self.daemon.poll() is None:
            try:
                os.killpg(self.daemon.pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
        for process in (self.daemon, self.bus):
            xh._stop_process(process)
        self.daemon = self.bus = None
        if getattr(self, "log", None):
            self.log.close()
        if self.folder:
            shutil.rmtree(self.folder, ignore_errors=True)
            self.folder = None


# Fcitx's engines for Wayland, by the packages that have them.
FCITX_ENGINES = {"anthy": "fcitx5-anthy", "hangul": "fcitx5-hangul"}


class Fcitx:
    """Fcitx 5 with one engine for the programs of a Wayland compositor (waylandrig.SwayServer);
    a context manager. It is the compositor's input method (input-method-v2), which a program
    reaches through the compositor's text-input: a program needs nothing of it in its
    environment. Its home and runtime folder are its own; it runs without a session bus."""

    # Fcitx's parts that need a desktop or another window system; the rest stays as shipped.
    NOT_HERE = ("dbus", "dbusfrontend", "fcitx4frontend", "ibusfrontend", "xim", "xcb",
                "classicui", "kimpanel", "notificationitem", "notifications", "clipboard",
                "spell", "emoji")

    def __init__(self, desktop, engine):
        if engine not in FCITX_ENGINES:
            raise ValueError(f"no Fcitx engine {engine!r}")
        self.desktop = desktop
        self.engine = engine
        self.folder = None
        self.process = None
        self.log = None

    def __enter__(self):
        try:
            self.start()
        except BaseException:
            self.stop()
            raise
        return self

    def __exit__(self, *exc):
        self.stop()

    def start(self):
        xh.require_tools("fcitx5")
        package = FCITX_ENGINES[self.engine]
        if not os.path.exists(f"/usr/share/fcitx5/inputmethod/{self.engine}.conf"):
            raise xh.HarnessError(f"no Fcitx engine {self.engine} (Debian: {package})")
        self.folder = tempfile.mkdtemp(prefix="tarnvel-fcitx-")
        home = os.path.join(self.folder, "home")
        config = os.path.join(home, ".config", "fcitx5")
        os.makedirs(config)
        runtime = os.path.join(self.folder, "runtime")
        os.mkdir(runtime, 0o700)
        # The engine is the group's second: the first is the keyboard that is there when the
        # input method is off, and it is on from the start.
        with open(os.path.join(config, "profile"), "w", encoding="ascii") as out:
            out.write("[Groups/0]\nName=Default\nDefault Layout=us\n"
                      f"DefaultIM={self.engine}\n\n"
                      "[Groups/0/Items/0]\nName=keyboard-us\nLayout=\n\n"
                      f"[Groups/0/Items/1]\nName={self.engine}\nLayout=\n\n"
                      "[GroupOrder]\n0=Default\n")
        with open(os.path.join(config, "config"), "w", encoding="ascii") as out:
            out.write("[Behavior]\nActiveByDefault=True\nShareInputState=No\n")
        self.log_path = os.path.join(self.folder, "fcitx.log")
        self.log = open(self.log_path, "wb")
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": home,
               "XDG_CONFIG_HOME": os.path.join(home, ".config"),
               "XDG_DATA_HOME": os.path.join(home, ".local", "share"),
               "XDG_CACHE_HOME": os.path.join(home, ".cache"),
               "XDG_RUNTIME_DIR": runtime, "WAYLAND_DISPLAY": self.desktop.socket}
        # Its Wayland input method writes when a text field takes it and lets it go: the rig
        # waits on that to know the field is the input method's.
        self.process = subprocess.Popen(
            ["fcitx5", "--disable=" + ",".join(self.NOT_HERE), "--verbose", "waylandim=5"],
            env=env, stdin=subprocess.DEVNULL, stdout=self.log, stderr=self.log,
            start_new_session=True, preexec_fn=xh._die_with_parent)
        xh.wait_for(lambda: "Loaded addon waylandim" in self.tail() or self.died(),
                    what="Fcitx's Wayland input method")

    def active(self):
        """Whether a text field has the input method now."""
        self.died()
        states = re.findall(r"\] (ACTIVATE|DEACTIVATE)$", self.tail(100000), re.M)
        return bool(states) and states[-1] == "ACTIVATE"

    def env(self, **extra):
        return self.desktop.env(**extra)

    def died(self):
        if self.process.poll() is not None:
            raise xh.HarnessError(f"fcitx5 exited with {self.process.returncode}: " +
                                  self.tail())
        return False

    def tail(self, size=2000):
        self.log.flush()
        with open(self.log_path, "rb") as f:
            return f.read()[-size:].decode(errors="replace")

    def stop(self):
        xh._stop_process(self.process)
        self.process = None
        if self.log:
            self.log.close()
            self.log = None
        if self.folder:
            shutil.rmtree(self.folder, ignore_errors=True)
            self.folder = None
