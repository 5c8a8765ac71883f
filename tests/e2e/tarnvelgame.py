"""What the end-to-end tests know about the game: its windows, its layout, its pictures."""

import os
import subprocess
import tempfile

import xharness as xh
from xharness import Config

WINDOW_CLASS = "^Tarnvel$"
PROMPT = "^Tarnvel County Registrar$"
MAIN = "^Vorns of Tarnvel$"
CLIENT_SIZE = (521, 271)
PANEL_HEIGHT = 27
PANEL_TOP = CLIENT_SIZE[1] - PANEL_HEIGHT

GRAY = (0x80, 0x80, 0x80)
GREEN = (0x00, 0x80, 0x00)
RED = (0xFF, 0x00, 0x00)
# The input box shows its selected text on the desktop's highlight colour.
HIGHLIGHT = (10, 36, 106)


def sprite(name):
    return xh.Sprite.from_xpm(os.path.join(Config.assets, name + ".xpm"))


def panel(frame):
    """The message line: the bottom rows of the main window's client area."""
    return frame.crop(0, PANEL_TOP, frame.width, PANEL_HEIGHT)


def text_pixels(panel_image):
    """The pixels of the panel that are not its green: the caption's glyphs."""
    return {(x, y) for x, y, c in panel_image.pixels() if c != GREEN}


def bounding_box(points):
    """(left, top, right, bottom), inclusive, of a non-empty set of points."""
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    return min(xs), min(ys), max(xs), max(ys)


def reference_frames(name, keys):
    """The main window's frames composed on the headless back end: the first frame after the
    prompt was answered with name, then one after each key (without any game tick between)."""
    if not Config.frames:
        raise xh.HarnessError("--frames (tarnvel_e2e_frames) is needed for reference frames")
    with tempfile.TemporaryDirectory() as folder:
        result = subprocess.run([Config.frames, folder, name, *keys], capture_output=True,
                                timeout=60)
        if result.returncode != 0:
            raise xh.HarnessError("tarnvel_e2e_frames failed: " +
                                  result.stderr.decode(errors="replace"))
        return [xh.read_ppm(os.path.join(folder, f"{i}.ppm")) for i in range(len(keys) + 1)]


def keep(image, label):
    """Saves a screenshot for a person to look at after a failure, when --keep is given."""
    if Config.keep:
        os.makedirs(Config.keep, exist_ok=True)
        path = os.path.join(Config.keep, label + ".ppm")
        image.write_ppm(path)
        return f" (saved as {path})"
    return ""


class Game:
    """The game running under an X server, and the steps that every test begins with."""

    def __init__(self, server, test):
        self.x = server
        self.program = xh.Program([Config.exe], server.env())
        test.addCleanup(self.program.stop)
        self.program.start()

    def state(self):
        """How the program stands, for a failure's message."""
        code = self.program.process.poll()
        if code is None:
            return "the game is running"
        return f"the game exited with {code}: {self.program.output()[1].strip()!r}"

    def screenshot(self, window):
        """A window's pixels; if the window is gone, the error says what became of the game."""
        try:
            return self.x.screenshot(window)
        except xh.HarnessError as error:
            raise xh.HarnessError(f"{error} ({self.state()})") from None

    def wait_prompt(self):
        return self.x.wait_window(PROMPT, WINDOW_CLASS)

    def wait_main(self):
        return self.x.wait_window(MAIN, WINDOW_CLASS)

    def main_frame(self, window):
        """The main window's client area once it has been presented and holds still."""
        shots = []

        def settled():
            shot = self.screenshot(window)
            shots.append(shot)
            presented = all(shot.pixel(x, shot.height - 1) == GREEN
                            for x in (0, shot.width // 2, shot.width - 1))
            return shot if presented and len(shots) > 1 and shots[-2] == shot else None

        return xh.wait_for(settled, what="the main window's first frame")

    def start_through_prompt(self, name):
        """Types the name into the prompt, presses Enter, and waits for the main window."""
        prompt = self.wait_prompt()
        # The default name is selected, so typing replaces it.
        self.x.type(name, window=prompt)
        self.x.key("Return")
        main = self.wait_main()
        self.x.wait_gone(prompt)
        return main

    def close(self, window):
        """Closes a window as a window manager's close button does."""
        if not Config.x11tool:
            raise xh.HarnessError("--x11tool (tarnvel_x11tool) is needed to close a window")
        self.x.run(Config.x11tool, "close", str(window))
