"""Running the real executable in a real X server, as a player would, and looking at it.

Standard library only. The X server is Xvfb on a display number of its own choosing; input
goes through XTEST (so the program sees real key presses), with xdotool for the focus and held
keys; screenshots come from xwd, whose format is read here, so that pixels are compared exactly;
sprites are found by their pixels as the XPM files in assets/ give them.
"""

import argparse
import ctypes
import os
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
import unittest

# Generous: a loaded machine running the whole suite in parallel is slow to start programs.
READY_TIMEOUT = 30.0
POLL_INTERVAL = 0.05


class HarnessError(Exception):
    pass


def wait_for(condition, timeout=READY_TIMEOUT, interval=POLL_INTERVAL, what="a condition"):
    """Polls until condition() returns something true, and returns that; raises on timeout."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() >= deadline:
            raise HarnessError(f"timed out after {timeout:.0f} s waiting for {what}")
        time.sleep(interval)


# --- pictures ------------------------------------------------------------------------------


class Image:
    """An RGB picture: width, height and 3 bytes a pixel, row after row."""

    def __init__(self, width, height, rgb):
        if len(rgb) != width * height * 3:
            raise ValueError("pixel data does not match the size")
        self.width = width
        self.height = height
        self.rgb = bytes(rgb)

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.rgb[i:i + 3])

    def row(self, y, x0=0, x1=None):
        x1 = self.width if x1 is None else x1
        start = (y * self.width) * 3
        return self.rgb[start + x0 * 3:start + x1 * 3]

    def crop(self, x, y, width, height):
        if x < 0 or y < 0 or x + width > self.width or y + height > self.height:
            raise ValueError("crop outside the picture")
        return Image(width, height, b"".join(self.row(r, x, x + width)
                                             for r in range(y, y + height)))

    def pixels(self):
        """Yields (x, y, (r, g, b)) for every pixel."""
        for y in range(self.height):
            row = self.row(y)
            for x in range(self.width):
                yield x, y, tuple(row[x * 3:x * 3 + 3])

    def positions_of(self, colour):
        """The set of (x, y) whose pixel has exactly this colour."""
        return {(x, y) for x, y, c in self.pixels() if c == colour}

    def __eq__(self, other):
        return (isinstance(other, Image) and self.width == other.width
                and self.height == other.height and self.rgb == other.rgb)

    def __repr__(self):
        return f"Image({self.width}x{self.height})"

    def differing_pixels(self, other):
        """How many pixels differ from another picture of the same size."""
        if (self.width, self.height) != (other.width, other.height):
            raise ValueError(f"sizes differ: {self!r} and {other!r}")
        a, b = self.rgb, other.rgb
        return sum(1 for i in range(0, len(a), 3) if a[i:i + 3] != b[i:i + 3])

    def write_ppm(self, path):
        with open(path, "wb") as out:
            out.write(f"P6\n{self.width} {self.height}\n255\n".encode() + self.rgb)

    def write_png(self, path):
        """Writes the picture as a PNG, through ImageMagick's convert."""
        require_tools("convert")
        with tempfile.TemporaryDirectory() as folder:
            ppm = os.path.join(folder, "picture.ppm")
            self.write_ppm(ppm)
            result = subprocess.run(["convert", ppm, "-strip", "png:" + path],
                                    capture_output=True, timeout=60)
            if result.returncode != 0:
                raise HarnessError("convert failed: " + result.stderr.decode(errors="replace"))


def read_ppm(path):
    with open(path, "rb") as f:
        return parse_ppm(f.read(), path)


def parse_ppm(data, what="the picture"):
    # P6, width, height, maximum, then one whitespace byte before the pixels.
    match = re.match(rb"P6\s+(\d+)\s+(\d+)\s+(\d+)\s", data)
    if not match or int(match.group(3)) != 255:
        raise HarnessError(f"{what} is not an 8-bit binary PPM")
    width, height = int(match.group(1)), int(match.group(2))
    return Image(width, height, data[match.end():match.end() + width * height * 3])


def parse_xwd(data):
    """Reads an xwd dump of a TrueColor window (the X server's 24-bit visual)."""
    if len(data) < 100:
        raise HarnessError("xwd gave no picture")
    fields = [int.from_bytes(data[i * 4:i * 4 + 4], "big") for i in range(25)]
    (header_size, version, pixmap_format, _depth, width, height, _xoffset, byte_order,
     _unit, _bit_order, _pad, bits_per_pixel, bytes_per_line, _visual_class, red_mask,
     green_mask, blue_mask, _bits_per_rgb, _entries, ncolors) = fields[:20]
    if version != 7 or pixmap_format != 2 or bits_per_pixel not in (24, 32):
        raise HarnessError(f"unexpected xwd dump: version {version}, format {pixmap_format}, "
                           f"{bits_per_pixel} bits a pixel")
    offset = header_size + ncolors * 12
    pixels = data[offset:offset + bytes_per_line * height]
    if len(pixels) < bytes_per_line * height:
        raise HarnessError("xwd dump is cut short")
    step = bits_per_pixel // 8
    order = "little" if byte_order == 0 else "big"
    # The common case, 32-bit pixels 0x00RRGGBB, is unpacked with slices rather than per pixel.
    fast = (step == 4 and (red_mask, green_mask, blue_mask) == (0xFF0000, 0xFF00, 0xFF))
    out = bytearray(width * height * 3)
    for y in range(height):
        line = pixels[y * bytes_per_line:y * bytes_per_line + width * step]
        dest = y * width * 3
        if fast:
            r, g, b = (2, 1, 0) if order == "little" else (1, 2, 3)
            out[dest:dest + width * 3:3] = line[r::4]
            out[dest + 1:dest + width * 3:3] = line[g::4]
            out[dest + 2:dest + width * 3:3] = line[b::4]
            continue
        for x in range(width):
            value = int.from_bytes(line[x * step:x * step + step], order)
            for k, mask in enumerate((red_mask, green_mask, blue_mask)):
                shift = (mask & -mask).bit_length() - 1
                out[dest + x * 3 + k] = (value & mask) >> shift
    return Image(width, height, out)


class Sprite:
    """A picture from an XPM file, with the colour of every pixel (None where transparent)."""

    def __init__(self, name, width, height, pixels):
        self.name = name
        self.width = width
        self.height = height
        self.pixels = pixels  # rows of (r, g, b) or None

    @classmethod
    def from_xpm(cls, path):
        with open(path, encoding="ascii") as f:
            strings = re.findall(r'"((?:[^"\\]|\\.)*)"', f.read())
        width, height, ncolors, cpp = (int(v) for v in strings[0].split()[:4])
        colours = {}
        for entry in strings[1:1 + ncolors]:
            key, words = entry[:cpp], entry[cpp:].split()
            value = words[words.index("c") + 1]
            if value.lower() == "none":
                colours[key] = None
            elif re.fullmatch(r"#[0-9A-Fa-f]{6}", value):
                colours[key] = tuple(int(value[i:i + 2], 16) for i in (1, 3, 5))
            else:
                raise HarnessError(f"{path}: colour {value!r} is not #RRGGBB")
        rows = strings[1 + ncolors:1 + ncolors + height]
        pixels = [[colours[row[x * cpp:x * cpp + cpp]] for x in range(width)] for row in rows]
        if len(pixels) != height or any(len(r) != width for r in pixels):
            raise HarnessError(f"{path}: rows do not match the size {width}x{height}")
        return cls(os.path.splitext(os.path.basename(path))[0], width, height, pixels)

    def positions_of(self, colour):
        return {(x, y) for y, row in enumerate(self.pixels) for x, c in enumerate(row)
                if c == colour}


def find_sprite(image, sprite, hidden=()):
    """Every place (left, top) where the sprite's pixels are seen exactly in the image.

    hidden lists rectangles (left, top, width, height) in the image's coordinates that something
    else is drawn over: the sprite's pixels there are not compared.
    """

    def is_hidden(x, y):
        return any(hx <= x < hx + hw and hy <= y < hy + hh for hx, hy, hw, hh in hidden)

    # A row of the sprite with many colours and no transparency is a rare string in a frame:
    # search for its bytes, then compare the whole sprite at each place it was found. A few
    # such rows are tried, so that something drawn over one of them does not hide the sprite.
    rows = [y for y, row in enumerate(sprite.pixels) if None not in row]
    if not rows:
        raise HarnessError(f"{sprite.name} has no opaque row to search by")
    anchors = sorted(rows, key=lambda y: (-len(set(sprite.pixels[y])), y))[:3]

    def matches(left, top):
        return all(c is None or is_hidden(left + x, top + y) or
                   image.pixel(left + x, top + y) == c
                   for y, row in enumerate(sprite.pixels) for x, c in enumerate(row))

    def anchor_seen(left, y):
        # A row found where something else is drawn over the place is not the sprite's: a
        # picture covered by another with the same row would otherwise be found under it.
        return not any(is_hidden(left + x, y) for x in range(sprite.width))

    found = set()
    for anchor in anchors:
        needle = b"".join(bytes(c) for c in sprite.pixels[anchor])
        # One search through the whole picture is much faster than one per row; a match that
        # runs from one row into the next is no match.
        start = image.rgb.find(needle)
        while start != -1:
            if start % 3 == 0:
                left, y = (start // 3) % image.width, (start // 3) // image.width
                top = y - anchor
                if (left + sprite.width <= image.width and 0 <= top and
                        top + sprite.height <= image.height and (left, top) not in found and
                        anchor_seen(left, y) and matches(left, top)):
                    found.add((left, top))
            start = image.rgb.find(needle, start + 1)
    return sorted(found)


# --- processes and the X server ------------------------------------------------------------


def _die_with_parent():
    """Runs in a child before it executes: the kernel stops the child when this process ends,
    so that a test killed by a timeout leaves no X server or game behind."""
    PR_SET_PDEATHSIG = 1
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGTERM)


def _stop_process(process, grace=5.0):
    if process is None or process.poll() is not None:
        return
    process.send_signal(signal.SIGTERM)
    try:
        process.wait(grace)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


class XServer:
    """Xvfb on a free display number, 1024x768 at 24 bits; a context manager."""

    def __init__(self, width=1024, height=768, depth=24):
        self.screen = f"{width}x{height}x{depth}"
        self.display = None
        self.process = None
        self.log = tempfile.TemporaryFile()

    def __enter__(self):
        self.start()
        return self

    def __exit__(self, *exc):
        self.stop()

    def start(self):
        require_tools("Xvfb", "xdotool", "xwd", "xwininfo")
        read_end, write_end = os.pipe()
        try:
            # -displayfd: the server takes the first free number and writes it when it is
            # ready to accept clients, so no lock files need probing and no sleep is needed.
            self.process = subprocess.Popen(
                ["Xvfb", "-displayfd", str(write_end), "-screen", "0", self.screen,
                 "-nolisten", "tcp", "-noreset"],
                pass_fds=(write_end,), stdin=subprocess.DEVNULL, stdout=self.log,
                stderr=self.log, start_new_session=True, preexec_fn=_die_with_parent)
            os.close(write_end)
            write_end = None
            text = b""
            deadline = time.monotonic() + READY_TIMEOUT
            while not text.endswith(b"\n"):
                remaining = deadline - time.monotonic()
                ready, _, _ = select.select([read_end], [], [], max(remaining, 0))
                if not ready:
                    raise HarnessError("Xvfb did not report a display in time" + self._tail())
                chunk = os.read(read_end, 64)
                if not chunk:
                    raise HarnessError("Xvfb exited before it was ready" + self._tail())
                text += chunk
            self.display = ":" + text.decode().strip()
        except BaseException:
            self.stop()
            raise
        finally:
            os.close(read_end)
            if write_end is not None:
                os.close(write_end)

    def _tail(self):
        self.log.seek(0)
        return ": " + self.log.read()[-2000:].decode(errors="replace")

    def stop(self):
        _stop_process(self.process)
        self.process = None
        self.log.close()

    def env(self, **extra):
        """The environment for a client of this server: a player's, with the display set."""
        env = dict(os.environ)
        for name in ("SDL_VIDEODRIVER", "WAYLAND_DISPLAY", "XAUTHORITY", "GDK_SCALE"):
            env.pop(name, None)
        env["DISPLAY"] = self.display
        env.update(extra)
        return env

    def run(self, *args, timeout=20.0, check=True):
        """Runs an X client to its end; returns its standard output."""
        result = subprocess.run(args, env=self.env(), stdin=subprocess.DEVNULL,
                                capture_output=True, timeout=timeout)
        if check and result.returncode != 0:
            raise HarnessError(f"{' '.join(args)} failed ({result.returncode}): "
                               f"{result.stderr.decode(errors='replace').strip()}")
        return result.stdout

    # --- windows ---

    def search(self, name=None, window_class=None, visible=True):
        """Window ids (as ints) whose name and class match the regular expressions."""

        def ids(*criteria):
            args = ["xdotool", "search"] + (["--onlyvisible"] if visible else []) + list(criteria)
            out = self.run(*args, check=False)  # xdotool exits 1 when nothing matches
            return [int(line) for line in out.split()]

        # This xdotool's --all does not combine --name with --class: intersect here instead.
        found = ids("--name", name if name is not None else ".")
        if window_class is not None:
            of_class = set(ids("--class", window_class))
            found = [w for w in found if w in of_class]
        return found

    def wait_window(self, name, window_class=None, timeout=READY_TIMEOUT):
        """Waits until exactly one visible window matches; returns its id."""
        found = wait_for(lambda: self.search(name, window_class), timeout,
                         what=f"a window named {name!r}")
        if len(found) != 1:
            raise HarnessError(f"{len(found)} windows named {name!r}")
        return found[0]

    def wait_gone(self, window, timeout=READY_TIMEOUT):
        wait_for(lambda: not self.is_viewable(window), timeout,
                 what=f"window 0x{window:x} to go")

    def window_name(self, window):
        return self.run("xdotool", "getwindowname", str(window)).decode().strip()

    def geometry(self, window):
        """(left, top, width, height, map state) of a window, as xwininfo reports them."""
        out = self.run("xwininfo", "-id", str(window)).decode()

        def field(label):
            match = re.search(rf"^\s*{label}:\s*(\S+)", out, re.M)
            if not match:
                raise HarnessError(f"xwininfo gave no {label!r}")
            return match.group(1)

        return (int(field("Absolute upper-left X")), int(field("Absolute upper-left Y")),
                int(field("Width")), int(field("Height")), field("Map State"))

    def is_viewable(self, window):
        try:
            return self.geometry(window)[4] == "IsViewable"
        except HarnessError:
            return False  # the window no longer exists

    def screen_size(self):
        out = self.run("xdotool", "getdisplaygeometry").decode().split()
        return int(out[0]), int(out[1])

    def frame_extents(self, window):
        """(left, right, top, bottom): the frame that a window manager put around the window,
        as it told it; none without a manager."""
        out = self.run("xprop", "-id", str(window), "-notype", "_NET_FRAME_EXTENTS",
                       check=False).decode()
        match = re.search(r"=\s*(\d+),\s*(\d+),\s*(\d+),\s*(\d+)", out)
        return tuple(int(v) for v in match.groups()) if match else (0, 0, 0, 0)

    def close(self, window):
        """Closes a window as a window manager's close button does."""
        if not Config.x11tool:
            raise HarnessError("--x11tool (tarnvel_x11tool) is needed to close a window")
        self.run(Config.x11tool, "close", str(window))

    # --- input ---

    def focus(self, window):
        self.run("xdotool", "windowfocus", "--sync", str(window))

    def key(self, *keys, window=None):
        """Presses and releases each key, through XTEST to the window with the keyboard. A key
        may name its modifiers first, as xdotool does: "alt+F4"."""
        if window is not None:
            self.focus(window)
        self._keyboard().strokes([name.split("+") for name in keys])

    def key_down(self, key, window=None):
        """Presses a key and keeps it down, as a player holds it."""
        if window is not None:
            self.focus(window)
        self.run("xdotool", "keydown", key)

    def key_up(self, key):
        self.run("xdotool", "keyup", key)

    def type(self, text, window=None):
        if window is not None:
            self.focus(window)
        self._keyboard().strokes([[character] for character in text])

    def _keyboard(self):
        return XTestKeyboard(self.display)

    # --- pictures ---

    def screenshot(self, window=None):
        """The screen, or one window's area of it, exactly as the X server holds it."""
        target = ["-id", str(window)] if window is not None else ["-root"]
        return parse_xwd(self.run("xwd", "-silent", *target))


class XTestKeyboard:
    """Key strokes through XTEST, all of them sent at once with the pauses between their
    events kept by the X server. A client that pressed a key, slept and then released it could
    be descheduled past the server's repeat delay (660 ms) on a busy machine, and the server
    would repeat the key: a second Esc pauses the game that the first one started."""

    # Milliseconds between one event and the next, as xdotool's --delay 30.
    DELAY_MS = 30
    MODIFIERS = {"alt": "Alt_L", "ctrl": "Control_L", "control": "Control_L",
                 "shift": "Shift_L", "super": "Super_L"}
    _libraries = None
    # Xlib keeps state of its own beside each connection (the table of keysym names): tests
    # that play on several threads send their strokes one at a time.
    _lock = threading.Lock()

    def __init__(self, display):
        self.display = display

    @classmethod
    def libraries(cls):
        if cls._libraries is None:
            try:
                x11 = ctypes.CDLL("libX11.so.6")
                xtst = ctypes.CDLL("libXtst.so.6")
            except OSError as error:
                raise HarnessError(f"no X library for key strokes: {error} "
                                   "(Debian: libx11-6, libxtst6)") from None
            pointer, keysym, keycode = ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ubyte
            x11.XOpenDisplay.restype, x11.XOpenDisplay.argtypes = pointer, [ctypes.c_char_p]
            x11.XStringToKeysym.restype = keysym
            x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
            x11.XKeysymToKeycode.restype = keycode
            x11.XKeysymToKeycode.argtypes = [pointer, keysym]
            x11.XkbKeycodeToKeysym.restype = keysym
            x11.XkbKeycodeToKeysym.argtypes = [pointer, keycode, ctypes.c_int, ctypes.c_int]
            x11.XSync.argtypes = [pointer, ctypes.c_int]
            x11.XCloseDisplay.argtypes = [pointer]
            xtst.XTestFakeKeyEvent.argtypes = [pointer, ctypes.c_uint, ctypes.c_int,
                                               ctypes.c_ulong]
            cls._libraries = x11, xtst
        return cls._libraries

    def strokes(self, strokes):
        """Each stroke is a list of key names (keysyms, or single characters) pressed in turn
        and released in the opposite order; Shift is added where a character needs it."""
        with self._lock:
            self._send(strokes)

    def _send(self, strokes):
        x11, xtst = self.libraries()
        connection = x11.XOpenDisplay(self.display.encode())
        if not connection:
            raise HarnessError(f"cannot open the display {self.display} for key strokes")
        try:
            events = []
            for stroke in strokes:
                codes = []
                for name in stroke:
                    for code in self._codes(x11, connection, name):
                        if code not in codes:
                            codes.append(code)
                events += [(code, True) for code in codes]
                events += [(code, False) for code in reversed(codes)]
            for index, (code, press) in enumerate(events):
                xtst.XTestFakeKeyEvent(connection, code, press, self.DELAY_MS if index else 0)
            # The round trip returns once the server has delivered every event, delays and all.
            x11.XSync(connection, 0)
        finally:
            x11.XCloseDisplay(connection)

    def _codes(self, x11, connection, name):
        """The key codes to hold down for one key name: Shift's as well for a character on a
        key's second level."""
        keysym = x11.XStringToKeysym(self.MODIFIERS.get(name.lower(), name).encode())
        if not keysym and len(name) == 1 and ord(name) < 0x100:
            keysym = ord(name)  # Latin-1 characters are their own keysyms: " " is "space"
        code = x11.XKeysymToKeycode(connection, keysym) if keysym else 0
        if not code:
            raise HarnessError(f"no key on this keyboard gives {name!r}")
        if x11.XkbKeycodeToKeysym(connection, code, 0, 0) == keysym:
            return [code]
        return self._codes(x11, connection, "Shift_L") + [code]


class Program:
    """A program started under an X server; a context manager that never leaves it running."""

    def __init__(self, args, env):
        self.args = [str(a) for a in args]
        self.env = env
        self.process = None
        self.stdout = tempfile.TemporaryFile()
        self.stderr = tempfile.TemporaryFile()
        self.started_at = None

    def __enter__(self):
        if self.process is None:
            self.start()
        return self

    def __exit__(self, *exc):
        self.stop()

    def start(self):
        if self.process is not None:
            raise HarnessError(f"{self.args[0]} is already started")
        self.started_at = time.monotonic_ns()
        self.process = subprocess.Popen(self.args, env=self.env, stdin=subprocess.DEVNULL,
                                        stdout=self.stdout, stderr=self.stderr,
                                        preexec_fn=_die_with_parent)
        return self

    @property
    def pid(self):
        return self.process.pid

    def running(self):
        return self.process.poll() is None

    def wait_exit(self, timeout=READY_TIMEOUT):
        """Waits for the program to end by itself; returns its exit code."""
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise HarnessError(f"{self.args[0]} did not exit within {timeout:.0f} s") from None

    def output(self):
        """(standard output, standard error) so far, as text."""
        texts = []
        for f in (self.stdout, self.stderr):
            f.seek(0)
            texts.append(f.read().decode(errors="replace"))
        return tuple(texts)

    def stop(self):
        _stop_process(self.process)
        self.stdout.close()
        self.stderr.close()


# --- the tests' configuration --------------------------------------------------------------


class Config:
    exe = None       # the game's executable
    assets = None    # the folder of the XPM pictures
    x11tool = None   # tarnvel_x11tool (close, watch)
    frames = None    # tarnvel_e2e_frames (reference frames from the headless back end)
    waylandtool = None  # tarnvel_waylandtool (a keyboard and mouse on Wayland)
    rig = "xvfb"     # the desktop that desktop() gives: "xvfb", or "sway" (waylandrig.py)
    keep = None      # a folder to keep screenshots of failures in, or None
    screenshot = None  # a PNG file for a test to write its best picture of the game to, or None
    clipboard_owner = None  # a program owning the clipboard (tests/sdl/ClipboardOwner.cpp)


RIGS = ("xvfb", "sway", "openbox", "xfwm4", "mutter", "i3")


def desktop(**options):
    """The desktop that the tests of a player's game run on, as --rig names it: Xvfb alone,
    sway (waylandrig.py), or Xvfb under a window manager (wmrig.py); a context manager with
    XServer's methods."""
    if Config.rig == "sway":
        from harness import waylandrig
        return waylandrig.SwayServer(**options)
    if Config.rig in ("openbox", "xfwm4", "mutter", "i3"):
        from harness import wmrig
        return wmrig.ManagedXServer(Config.rig, **options)
    if Config.rig != "xvfb":
        raise HarnessError(f"no rig named {Config.rig!r}")
    return XServer(**options)


def off_centre(desk, window):
    """(dx, dy): how far a window is from the centre of the screen. Where the program places
    its windows (X11), the outer frame is centred; on Wayland the compositor places them, and
    it centres the window's area."""
    left, top, width, height, _ = desk.geometry(window)
    if getattr(desk, "places_windows", True):
        frame_left, frame_right, frame_top, frame_bottom = desk.frame_extents(window)
        left, top = left - frame_left, top - frame_top
        width, height = width + frame_left + frame_right, height + frame_top + frame_bottom
    screen_width, screen_height = desk.screen_size()
    return left - (screen_width - width) / 2, top - (screen_height - height) / 2


def require_tools(*tools):
    missing = [t for t in tools if shutil.which(t) is None]
    if missing:
        raise HarnessError("missing programs: " + ", ".join(missing) +
                           " (Debian: xvfb, xdotool, x11-apps, x11-utils)")


def main():
    """Entry of a test module: reads the paths, then runs the module's tests."""
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", required=True)
    parser.add_argument("--assets", required=True)
    parser.add_argument("--x11tool")
    parser.add_argument("--frames")
    parser.add_argument("--waylandtool")
    parser.add_argument("--rig", default="xvfb", choices=RIGS)
    parser.add_argument("--keep", default=os.environ.get("TARNVEL_E2E_KEEP"))
    parser.add_argument("--screenshot", default=os.environ.get("TARNVEL_E2E_SCREENSHOT"))
    parser.add_argument("--clipboard-owner")
    args, rest = parser.parse_known_args()
    Config.exe, Config.assets = args.exe, args.assets
    Config.x11tool, Config.frames, Config.keep = args.x11tool, args.frames, args.keep
    Config.screenshot, Config.clipboard_owner = args.screenshot, args.clipboard_owner
    Config.waylandtool, Config.rig = args.waylandtool, args.rig
    unittest.main(module="__main__", argv=[sys.argv[0], "-v"] + rest)
