"""A Wayland desktop for the end-to-end tests: sway, headless, with the X server's interface.

sway runs with the headless and pixman back ends, without XWayland, so that nothing of X is
there; it refuses to run as root, so under root it runs as nobody, with a runtime folder of
its own. Windows are sway's containers, named by their con_id; input goes through
tarnvel_waylandtool, which keeps one virtual keyboard and pointer for the whole desktop;
`swaymsg -t get_tree` tells where the windows are, and grim takes the screenshots.
"""

import json
import os
import re
import select
import shutil
import subprocess
import tempfile
import time

from harness import xharness as xh

# The desktop's repeat delay and rate, unlike both SDL's and the class library's defaults, so
# that a test sees whose are used.
REPEAT_DELAY_MS = 300
REPEAT_RATE = 10
# sway refuses root: it runs as this user then.
NOBODY = 65534


class SwayServer:
    """sway on a socket of its own, 1024x768; a context manager, as xharness.XServer."""

    # A Wayland client cannot place its windows: the compositor does.
    places_windows = False

    def __init__(self, width=1024, height=768, depth=24):
        del depth  # the compositor's buffers are 32-bit
        self.size = (width, height)
        self.process = None
        self.tool = None
        self.folder = None
        self.socket = None
        self.ipc = None
        self.log = tempfile.TemporaryFile()

    def __enter__(self):
        self.start()
        return self

    def __exit__(self, *exc):
        self.stop()

    # --- the compositor ---

    def start(self):
        require_tools("sway", "swaymsg", "grim")
        if not xh.Config.waylandtool:
            raise xh.HarnessError("--waylandtool (tarnvel_waylandtool) is needed on Wayland")
        try:
            self.folder = tempfile.mkdtemp(prefix="tarnvel-sway-")
            runtime = os.path.join(self.folder, "sway")
            os.mkdir(runtime, 0o700)
            # The players' own runtime folder, which SDL is given beside the socket's path.
            os.mkdir(os.path.join(self.folder, "player"), 0o700)
            config = os.path.join(self.folder, "config")
            width, height = self.size
            with open(config, "w") as f:
                f.write("xwayland disable\n"
                        f"output HEADLESS-1 resolution {width}x{height} position 0 0\n"
                        f"input type:keyboard repeat_delay {REPEAT_DELAY_MS}\n"
                        f"input type:keyboard repeat_rate {REPEAT_RATE}\n"
                        # The left button with Super held resizes a floating window.
                        "floating_modifier Mod4 inverse\n")
            as_user = []
            if os.geteuid() == 0:
                os.chown(runtime, NOBODY, NOBODY)
                os.chmod(self.folder, 0o755)
                os.chmod(config, 0o644)
                as_user = ["setpriv", f"--reuid={NOBODY}", f"--regid={NOBODY}",
                           "--clear-groups"]
            env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": runtime,
                   "XDG_RUNTIME_DIR": runtime, "WLR_BACKENDS": "headless",
                   "WLR_LIBINPUT_NO_DEVICES": "1", "WLR_RENDERER": "pixman"}
            self.process = subprocess.Popen(
                as_user + ["sway", "--config", config], env=env, stdin=subprocess.DEVNULL,
                stdout=self.log, stderr=self.log, start_new_session=True,
                preexec_fn=xh._die_with_parent)

            def sockets():
                if self.process.poll() is not None:
                    raise xh.HarnessError("sway exited before it was ready" + self._tail())
                names = os.listdir(runtime)
                wayland = [n for n in names if re.fullmatch(r"wayland-\d+", n)]
                ipc = [n for n in names if n.startswith("sway-ipc.")]
                return (wayland[0], ipc[0]) if wayland and ipc else None

            wayland, ipc = xh.wait_for(sockets, what="sway's sockets")
            self.socket = os.path.join(runtime, wayland)
            self.ipc = os.path.join(runtime, ipc)
            xh.wait_for(self._outputs_ready, what="sway's output")
            self.tool = subprocess.Popen(
                [xh.Config.waylandtool], env=self.env(), stdin=subprocess.PIPE,
                stdout=subprocess.PIPE, stderr=self.log, text=True, bufsize=1,
                preexec_fn=xh._die_with_parent)
            if self._answer() != "ready":
                raise xh.HarnessError("tarnvel_waylandtool did not start" + self._tail())
        except BaseException:
            self.stop()
            raise

    def _outputs_ready(self):
        try:
            return any(o.get("active") for o in self.message("get_outputs"))
        except xh.HarnessError:
            return False

    def _tail(self):
        self.log.seek(0)
        return ": " + self.log.read()[-2000:].decode(errors="replace")

    def stop(self):
        if self.tool is not None:
            self.tool.stdin.close()
            xh._stop_process(self.tool)
            self.tool.stdout.close()
            self.tool = None
        xh._stop_process(self.process)
        self.process = None
        if self.folder:
            shutil.rmtree(self.folder, ignore_errors=True)
            self.folder = None
        self.log.close()

    def kill(self):
        """Ends the compositor at once, as a crash does."""
        self.process.kill()
        self.process.wait()
        # The input tool's connection went with it.
        self.tool.stdin.close()
        xh._stop_process(self.tool)
        self.tool.stdout.close()
        self.tool = None

    def env(self, **extra):
        """The environment for a client: a player's in a Wayland session without X."""
        env = dict(os.environ)
        for name in ("SDL_VIDEODRIVER", "DISPLAY", "XAUTHORITY", "WAYLAND_DISPLAY"):
            env.pop(name, None)
        env["WAYLAND_DISPLAY"] = self.socket
        env["XDG_RUNTIME_DIR"] = os.path.join(self.folder, "player")
        env.update(extra)
        return env

    def run(self, *args, timeout=20.0, check=True):
        """Runs a client to its end; returns its standard output."""
        result = subprocess.run(args, env=self.env(), stdin=subprocess.DEVNULL,
                                capture_output=True, timeout=timeout)
        if check and result.returncode != 0:
            raise xh.HarnessError(f"{' '.join(map(str, args))} failed ({result.returncode}): "
                                  f"{result.stderr.decode(errors='replace').strip()}")
        return result.stdout

    def message(self, kind, *command):
        """A sway IPC message's answer, as JSON."""
        out = subprocess.run(["swaymsg", "-s", self.ipc, "-r", "-t", kind, "--", *command],
                             stdin=subprocess.DEVNULL, capture_output=True, timeout=20)
        if out.returncode != 0 and not out.stdout:
            raise xh.HarnessError(f"swaymsg -t {kind} failed: {out.stderr.decode().strip()}")
        return json.loads(out.stdout)

    def command(self, text):
        results = self.message("command", text)
        if not all(r.get("success") for r in results):
            raise xh.HarnessError(f"sway refused {text!r}: {results}")

    # --- windows ---

    def views(self):
        """Every window (view) in the tree, with whether it floats and its parent's name."""
        found = []

        def walk(node, floating):
            if node.get("pid") and node.get("type") in ("con", "floating_con"):
                found.append(dict(node, floating=floating))
            for child in node.get("nodes", []):
                walk(child, floating)
            for child in node.get("floating_nodes", []):
                walk(child, True)

        walk(self.message("get_tree"), False)
        return found

    def view(self, window):
        for node in self.views():
            if node["id"] == window:
                return node
        return None

    def search(self, name=None, window_class=None, visible=True):
        """The con_ids of the windows whose title and app_id match the regular expressions;
        visible ones are also laid out: sway first shows a new window with no title bar, at
        a place that it changes as soon as the title bar is there."""
        return [node["id"] for node in self.views()
                if (name is None or re.search(name, node.get("name") or ""))
                and (window_class is None or re.search(window_class, node.get("app_id") or ""))
                and (not visible or (node.get("visible") and node["deco_rect"]["height"] > 0))]

    def wait_window(self, name, window_class=None, timeout=xh.READY_TIMEOUT):
        found = xh.wait_for(lambda: self.search(name, window_class), timeout,
                            what=f"a window named {name!r}")
        if len(found) != 1:
            raise xh.HarnessError(f"{len(found)} windows named {name!r}")
        return found[0]

    def wait_gone(self, window, timeout=xh.READY_TIMEOUT):
        xh.wait_for(lambda: not self.is_viewable(window), timeout,
                    what=f"window {window} to go")

    def window_name(self, window):
        node = self.view(window)
        if node is None:
            raise xh.HarnessError(f"no window {window}")
        return node.get("name") or ""

    def geometry(self, window):
        """(left, top, width, height, map state) of a window's client area on the output."""
        node = self.view(window)
        if node is None:
            raise xh.HarnessError(f"no window {window}")
        rect, inner = node["rect"], node["window_rect"]
        state = "IsViewable" if node.get("visible") else "IsUnMapped"
        return (rect["x"] + inner["x"], rect["y"] + inner["y"], inner["width"],
                inner["height"], state)

    def is_viewable(self, window):
        node = self.view(window)
        return bool(node and node.get("visible"))

    def screen_size(self):
        output = next(o for o in self.message("get_outputs") if o.get("active"))
        return output["rect"]["width"], output["rect"]["height"]

    def close(self, window):
        """Closes a window as the compositor's close binding does."""
        self.command(f"[con_id={window}] kill")

    # --- input ---

    def _answer(self):
        ready, _, _ = select.select([self.tool.stdout], [], [], xh.READY_TIMEOUT)
        if not ready:
            raise xh.HarnessError("tarnvel_waylandtool did not answer")
        return self.tool.stdout.readline().strip()

    def _input(self, line):
        self.tool.stdin.write(line + "\n")
        self.tool.stdin.flush()
        answer = self._answer()
        if answer != "ok":
            raise xh.HarnessError(f"tarnvel_waylandtool {line!r}: {answer}" + self._tail())

    def focus(self, window):
        self.command(f"[con_id={window}] focus")
        xh.wait_for(lambda: (self.view(window) or {}).get("focused"),
                    what=f"window {window} to have the keyboard")

    def key(self, *keys, window=None):
        if window is not None:
            self.focus(window)
        for key in keys:
            self._input(f"tap {key}")
            time.sleep(0.03)

    def key_down(self, key, window=None):
        if window is not None:
            self.focus(window)
        self._input(f"down {key}")

    def key_up(self, key):
        self._input(f"up {key}")

    def type(self, text, window=None):
        if window is not None:
            self.focus(window)
        self._input(f"type {text}")

    def move_pointer(self, x, y):
        width, height = self.screen_size()
        self._input(f"move {x} {y} {width} {height}")

    def drag_resize(self, window, dx, dy):
        """Drags the window's bottom right corner by (dx, dy), as a user resizes a floating
        window with the mouse and Super held."""
        left, top, width, height, _ = self.geometry(window)
        x, y = left + width * 3 // 4, top + height * 3 // 4
        self.move_pointer(x, y)
        self.key_down("Super_L")
        try:
            self._input("press")
            steps = 5
            for step in range(1, steps + 1):
                self.move_pointer(x + dx * step // steps, y + dy * step // steps)
            self._input("release")
        finally:
            self.key_up("Super_L")

    def click(self, window, x, y):
        """The left button pressed and released at a place in a window's client area."""
        left, top = self.geometry(window)[:2]
        self.move_pointer(left + x, top + y)
        self._input("press")
        self._input("release")

    # --- pictures ---

    def screenshot(self, window=None):
        """The output, or one window's client area of it, as the compositor shows it."""
        if window is not None:
            left, top, width, height, _ = self.geometry(window)
        else:
            left, top = 0, 0
            width, height = self.screen_size()
        out = subprocess.run(["grim", "-t", "ppm", "-g", f"{left},{top} {width}x{height}", "-"],
                             env=self.env(), stdin=subprocess.DEVNULL, capture_output=True,
                             timeout=20)
        if out.returncode != 0:
            raise xh.HarnessError("grim failed: " + out.stderr.decode(errors="replace"))
        return xh.parse_ppm(out.stdout)


def require_tools(*tools):
    missing = [t for t in tools if shutil.which(t) is None]
    if missing:
        raise xh.HarnessError("missing programs: " + ", ".join(missing) +
                              " (Debian: sway, grim)")
