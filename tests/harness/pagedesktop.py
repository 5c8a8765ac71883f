"""The game's page in headless Chromium, looked at and typed into as the end-to-end tests of
the desktop look at an X server: the same calls, so that their players play in the page too.

A window is a canvas of the page, named by its caption (the page's title for the main window);
its geometry is its outer frame's (a box's caption bar and border included), in the game's
pixels from the main window's top left corner; screenshots are the canvas's own pixels, the
device pixels of the window at the page's scale; keys are real key events, dispatched by the
browser to the page."""

import base64
import re
import time

from harness import devtools as dt
from harness import tarnvelgame as tg
from harness import xharness as xh

# xdotool's key names, as the desktop's tests use them: (key, code, virtual key, text).
NAMED_KEYS = {
    "Escape": ("Escape", "Escape", 27, None),
    "Return": ("Enter", "Enter", 13, "\r"),
    "Shift_L": ("Shift", "ShiftLeft", 16, None),
    "BackSpace": ("Backspace", "Backspace", 8, None),
    "Tab": ("Tab", "Tab", 9, None),
    "space": (" ", "Space", 32, " "),
}
SHIFT_MODIFIER = 8

# The page's windows as [id, caption, shown] and one window's RGB pixels in base64.
WINDOWS_JS = """typeof TarnvelDesktop === 'undefined' ? [] : [...TarnvelDesktop.windows].map(([id, w]) =>
    [id, w === TarnvelDesktop.main ? document.title : w.title.textContent,
     w.frame.dataset.shown === 'yes'])"""
PIXELS_JS = """(() => {
  const w = TarnvelDesktop.windows.get(%d);
  if (!w) return null;
  const data = w.context.getImageData(0, 0, w.width, w.height).data;
  const rgb = new Uint8Array(w.width * w.height * 3);
  for (let i = 0, j = 0; i < data.length; i += 4, j += 3) {
    rgb[j] = data[i]; rgb[j + 1] = data[i + 1]; rgb[j + 2] = data[i + 2];
  }
  let text = '';
  for (let i = 0; i < rgb.length; i += 0x8000)
    text += String.fromCharCode.apply(null, rgb.subarray(i, i + 0x8000));
  return [w.width, w.height, btoa(text)];
})()"""
RECT_JS = """(() => {
  const w = TarnvelDesktop.windows.get(%d);
  const main = TarnvelDesktop.main || w;
  if (!w) return null;
  const r = w.frame.getBoundingClientRect(), m = main.canvas.getBoundingClientRect();
  const s = TarnvelDesktop.scale / TarnvelDesktop.ratio;
  return [(r.left - m.left) / s, (r.top - m.top) / s, r.width / s, r.height / s, s,
          r.left, r.top];
})()"""


def key_event(name):
    if name in NAMED_KEYS:
        return NAMED_KEYS[name]
    if len(name) == 1:
        if name.isalpha() and name.isascii():
            return name, "Key" + name.upper(), ord(name.upper()), name
        if name.isdigit():
            return name, "Digit" + name, ord(name), name
        return name, "", 0, name
    raise xh.HarnessError(f"no key event for {name!r}")


class PageDesktop:
    """The page's windows, in the shape of the desktop tests' X server."""

    def __init__(self, browser):
        self.browser = browser
        self.shift = False

    # --- windows ---

    def windows(self):
        return self.browser.evaluate(WINDOWS_JS)

    def search(self, name=None, window_class=None, visible=True):
        pattern = re.compile(name) if name else None
        return [id for id, caption, shown in self.windows()
                if (shown or not visible) and (pattern is None or pattern.search(caption))]

    def wait_window(self, name, window_class=None, timeout=dt.READY_TIMEOUT):
        found = dt.wait_for(lambda: self.search(name), timeout, what=f"a window {name}")
        return found[0]

    def wait_gone(self, window, timeout=dt.READY_TIMEOUT):
        dt.wait_for(lambda: not self.is_viewable(window), timeout, what="a window to go")

    def window_name(self, window):
        for id, caption, _ in self.windows():
            if id == window:
                return caption
        raise xh.HarnessError(f"no window {window}")

    def is_viewable(self, window):
        return any(id == window and shown for id, _, shown in self.windows())

    def geometry(self, window):
        rect = self.browser.evaluate(RECT_JS % window)
        if rect is None:
            raise xh.HarnessError(f"no window {window}")
        return tuple(round(v) for v in rect[:4])

    def scale(self):
        """Device pixels to each of the game's."""
        return self.browser.evaluate("TarnvelDesktop.scale")

    def screen_size(self):
        return tuple(self.browser.evaluate("TarnvelDesktop.screenSize()"))

    def screenshot(self, window=None):
        if window is None:
            window = self.browser.evaluate("TarnvelDesktop.main ? " +
                                           "[...TarnvelDesktop.windows].find(" +
                                           "([i, w]) => w === TarnvelDesktop.main)[0] : 0")
        found = self.browser.evaluate(PIXELS_JS % window)
        if found is None:
            raise xh.HarnessError(f"no window {window}")
        width, height, rgb = found
        return xh.Image(width, height, base64.b64decode(rgb))

    # --- keys: the page sends them to the newest box, else to the main window ---

    def focus(self, window):
        if not self.is_viewable(window):
            raise xh.HarnessError(f"window {window} is not shown")

    def _dispatch(self, kind, name, repeat=False):
        key, code, virtual, text = key_event(name)
        if key == "Shift":
            self.shift = kind == "keyDown"
        params = {"type": kind, "key": key, "code": code, "windowsVirtualKeyCode": virtual,
                  "modifiers": SHIFT_MODIFIER if self.shift else 0, "autoRepeat": repeat}
        if key == "Shift":
            params["location"] = 1
        if kind == "keyDown" and text:
            params["text"] = text.upper() if self.shift and text.isalpha() else text
        self.browser.call("Input.dispatchKeyEvent", **params)

    def key(self, *keys, window=None):
        if window is not None:
            self.focus(window)
        for name in keys:
            self._dispatch("keyDown", name)
            self._dispatch("keyUp", name)

    def key_down(self, name, window=None, repeat=False):
        if window is not None:
            self.focus(window)
        self._dispatch("keyDown", name, repeat)

    def key_up(self, name):
        self._dispatch("keyUp", name)

    def type(self, text, window=None):
        self.key(*text, window=window)


class PageProgram:
    """The program in the page, as the desktop tests' Program: it has ended when the page says
    the game is over."""

    def __init__(self, browser):
        self.browser = browser

    def exit_code(self):
        return self.browser.evaluate("window.tarnvelExitCode === undefined ? null : " +
                                     "window.tarnvelExitCode")

    @property
    def process(self):
        return self

    def poll(self):
        return self.exit_code()

    def wait_exit(self, timeout=dt.READY_TIMEOUT):
        dt.wait_for(lambda: self.exit_code() is not None, timeout, what="the program's end")
        return self.exit_code()

    def output(self):
        messages = [e["params"] for e in self.browser.events
                    if e["method"] in ("Runtime.consoleAPICalled", "Runtime.exceptionThrown")]
        return "", repr(messages[-10:])

    def stop(self):
        pass


class PageGame(tg.Game):
    """The game loaded in a fresh page: the desktop tests' Game, over the page (its waits for
    the prompt, the main window and its first frame are the desktop's)."""

    def __init__(self, browser, site_url):
        # Not the desktop's: the page starts the program, there is no process to start.
        self.browser = browser
        self.x = PageDesktop(browser)
        self.program = PageProgram(browser)
        # Tell the page it has the focus, as a browser window in front does.
        browser.call("Emulation.setFocusEmulationEnabled", enabled=True)
        browser.call("Page.addScriptToEvaluateOnNewDocument",
                     source="addEventListener('tarnvel-ended', e => " +
                            "{ window.tarnvelExitCode = e.detail; }); " +
                            "addEventListener('tarnvel-started', () => " +
                            "{ window.tarnvelExitCode = undefined; })")
        browser.navigate(site_url)

    def state(self):
        code = self.program.exit_code()
        return "the game is running" if code is None else f"the game ended with {code}"
