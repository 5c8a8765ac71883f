"""The conformance suite on the web back end: DesktopConformanceTest built with emscripten runs
in a page of headless Chromium, and this harness gives it the browser's real input. The page
asks through a DevTools binding for each key, click or change of focus; the harness sends it as
input events, repeats held keys as a keyboard does, and answers once the browser has them. The
keyboard goes to "another program" by a click into a frame of the page, and comes back by a
click on the page.

    test_conformance.py --page DIR [gtest arguments]
"""

import argparse
import base64
import json
import select
import sys
import time

from harness import devtools as dt

MODIFIERS = {16: ("Shift", "ShiftLeft", 8), 17: ("Control", "ControlLeft", 2),
             18: ("Alt", "AltLeft", 1)}
# The desktop's repeat, as the web back end reports it (the class library's default).
REPEAT_DELAY, REPEAT_INTERVAL = 0.5, 0.033
# A whole run of the suite on a busy machine.
RUN_TIMEOUT = 600


def key_names(code):
    """(key, code) of the KeyboardEvent for a virtual-key code."""
    if code in MODIFIERS:
        return MODIFIERS[code][:2]
    if 65 <= code <= 90:
        return chr(code).lower(), "Key" + chr(code)
    if 48 <= code <= 57:
        return chr(code), "Digit" + chr(code)
    named = {13: ("Enter", "Enter"), 27: ("Escape", "Escape"), 32: (" ", "Space"),
             8: ("Backspace", "Backspace"), 9: ("Tab", "Tab")}
    if code in named:
        return named[code]
    raise dt.DevToolsError(f"the harness has no key for virtual-key code {code}")


class Harness:
    def __init__(self, browser):
        self.browser = browser
        self.held = {}  # virtual-key code -> when it next repeats
        self.modifiers = 0
        self.exit_code = None

    def key(self, kind, code, repeat=False):
        key, name = key_names(code)
        if code in MODIFIERS:
            bit = MODIFIERS[code][2]
            self.modifiers = self.modifiers | bit if kind == "keyDown" else self.modifiers & ~bit
        params = {"type": kind, "key": key, "code": name, "windowsVirtualKeyCode": code,
                  "modifiers": self.modifiers, "autoRepeat": repeat}
        if kind == "keyDown" and len(key) == 1:
            params["text"] = key.upper() if self.modifiers & 8 else key
        self.browser.call("Input.dispatchKeyEvent", **params)

    def canvas_point(self, window, x, y):
        left, top, scale = self.browser.evaluate(
            "(() => { const r = document.getElementById('tarnvel-window-%d')"
            ".getBoundingClientRect(); return [r.left, r.top, "
            "TarnvelDesktop.scale / TarnvelDesktop.ratio]; })()"
            % window)
        return left + (x + 0.5) * scale, top + (y + 0.5) * scale

    def click(self, x, y):
        for kind in ("mousePressed", "mouseReleased"):
            self.browser.call("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left",
                              clickCount=1)

    def focus(self, focused):
        """The keyboard goes to another program, which the page's frame #elsewhere stands for,
        or comes back to the game's page, with real clicks."""
        if focused:
            # The page's background, clear of its windows.
            self.click(5, 5)
        else:
            left, top, width, height = self.browser.evaluate(
                "(() => { const r = document.getElementById('elsewhere')"
                ".getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; })()")
            self.click(left + width / 2, top + height / 2)
            # The other program gets no repeats of a key held in this one.
            self.held.clear()

    def answer(self, request):
        words = request.split()
        op, args = words[0], [int(w) for w in words[1:]]
        if op == "press":
            self.key("keyDown", args[0])
            if args[0] not in MODIFIERS:
                self.held[args[0]] = time.monotonic() + REPEAT_DELAY
        elif op == "release":
            self.held.pop(args[0], None)
            self.key("keyUp", args[0])
        elif op == "click":
            self.click(*self.canvas_point(*args))
        elif op == "away":
            self.focus(False)
        elif op == "back":
            self.focus(True)
        elif op == "pixel":
            x, y = self.canvas_point(*args)
            shot = self.browser.call("Page.captureScreenshot", format="png", clip={
                "x": int(x), "y": int(y), "width": 1, "height": 1, "scale": 1})
            _, _, rgb = dt.decode_png(base64.b64decode(shot["data"]))
            return (rgb[0] << 16) | (rgb[1] << 8) | rgb[2]
        else:
            raise dt.DevToolsError(f"the page asked for {request!r}")
        return 0

    def repeat_held_keys(self):
        now = time.monotonic()
        for code, due in list(self.held.items()):
            if now >= due:
                self.key("keyDown", code, repeat=True)
                self.held[code] = max(due + REPEAT_INTERVAL, now)

    def handle(self, event):
        if event.get("method") == "Runtime.exceptionThrown":
            details = event["params"]["exceptionDetails"]
            print("page error:", details.get("exception", {}).get("description"), flush=True)
            self.exit_code = 1
        if event.get("method") != "Runtime.bindingCalled":
            return
        message = json.loads(event["params"]["payload"])
        if "print" in message:
            print(message["print"], flush=True)
        elif "exit" in message:
            self.exit_code = message["exit"]
        else:
            value = self.answer(message["request"])
            self.browser.evaluate(f"TarnvelDriver.reply({message['id']}, {value})")

    def run(self, url):
        b = self.browser
        b.call("Runtime.addBinding", name="tarnvelDriverBinding")
        # The browser's window is in front, as a player's is.
        b.call("Emulation.setFocusEmulationEnabled", enabled=True)
        b.navigate(url)
        deadline = time.monotonic() + RUN_TIMEOUT
        while self.exit_code is None:
            if time.monotonic() > deadline:
                raise dt.DevToolsError("the suite did not finish")
            while b.events and self.exit_code is None:
                self.handle(b.events.pop(0))
            if self.exit_code is not None:
                break
            # Wait for the page's next message, or the next repeat of a held key.
            due = min(self.held.values(), default=time.monotonic() + 1.0)
            wait = max(0.0, due - time.monotonic())
            if not b.ws.buffer:
                select.select([b.ws.sock], [], [], wait)
            ready = b.ws.buffer or select.select([b.ws.sock], [], [], 0)[0]
            if ready:
                message = json.loads(b.ws.receive())
                if "method" in message:
                    b.events.append(message)
            self.repeat_held_keys()
        return self.exit_code


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--page", required=True)
    args, rest = parser.parse_known_args()
    site = dt.Site(args.page)
    browser = dt.Browser(1280, 800)
    try:
        code = Harness(browser).run(site.url + "index.html" +
                                    ("#" + rest[0] if rest else ""))
    finally:
        browser.close()
        site.close()
    sys.exit(code)


if __name__ == "__main__":
    main()
