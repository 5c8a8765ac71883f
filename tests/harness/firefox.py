"""Headless Firefox driven over WebDriver BiDi, with Python's standard library only, in the shape
of devtools.Browser: evaluate, navigate, and the few DevTools commands that the page's harness
sends (keys, clicks, a script for each new page), translated into BiDi's."""

import json
import os
import re
import shutil
import subprocess
import tempfile
import threading
import time

from harness import devtools as dt

# WebDriver's code points for the keys that the harness names by their KeyboardEvent.key.
SPECIAL_KEYS = {"Escape": "\ue00c", "Enter": "\ue007", "Shift": "\ue008", "Backspace": "\ue003",
                "Tab": "\ue004", "Alt": "\ue00a", "Control": "\ue009", "ArrowLeft": "\ue012",
                "ArrowRight": "\ue014", "ArrowUp": "\ue013", "ArrowDown": "\ue015",
                "Home": "\ue011", "End": "\ue010", "PageDown": "\ue00f", "Delete": "\ue017"}


def firefox_path():
    for name in ("firefox-esr", "firefox"):
        path = shutil.which(name)
        if path:
            return path
    return None


def value_of(remote):
    """A BiDi RemoteValue as Python's value."""
    kind = remote.get("type")
    value = remote.get("value")
    if kind in ("undefined", "null"):
        return None
    if kind == "number":
        return {"NaN": float("nan"), "-0": -0.0, "Infinity": float("inf"),
                "-Infinity": float("-inf")}.get(value, value)
    if kind in ("string", "boolean"):
        return value
    if kind in ("array", "set"):
        return [value_of(v) for v in value]
    if kind in ("object", "map"):
        return {(k if isinstance(k, str) else value_of(k)): value_of(v) for k, v in value}
    return value


class Firefox:
    """Headless Firefox with one page."""

    def __init__(self, width=1280, height=800):
        path = firefox_path()
        if not path:
            raise dt.DevToolsError("no Firefox found (Debian: apt-get install firefox-esr)")
        self.profile = tempfile.mkdtemp(prefix="tarnvel-firefox-")
        # A quiet profile: no first-run pages, no updates, no network of its own.
        with open(os.path.join(self.profile, "user.js"), "w") as f:
            for pref, value in (("browser.shell.checkDefaultBrowser", False),
                                ("browser.startup.homepage_override.mstone", "ignore"),
                                ("datareporting.policy.dataSubmissionEnabled", False),
                                ("app.update.disabledForTesting", True),
                                ("browser.aboutwelcome.enabled", False),
                                ("remote.prefs.recommended", True)):
                f.write(f"user_pref({json.dumps(pref)}, {json.dumps(value)});\n")
        env = dict(os.environ, MOZ_HEADLESS_WIDTH=str(width), MOZ_HEADLESS_HEIGHT=str(height))
        self.process = subprocess.Popen(
            [path, "--headless", "--no-remote", "--remote-debugging-port=0", "--profile",
             self.profile, "about:blank"], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
            stderr=subprocess.PIPE, env=env)
        self.events = []
        self.next_id = 0
        url = self._bidi_url()
        self.ws = dt.WebSocket(url + "/session")
        self.command("session.new", capabilities={})
        contexts = self.command("browsingContext.getTree")["contexts"]
        self.context = contexts[0]["context"]
        self.command("browsingContext.setViewport", context=self.context,
                     viewport={"width": width, "height": height})

    def _bidi_url(self):
        deadline = time.monotonic() + dt.READY_TIMEOUT
        lines = []
        while time.monotonic() < deadline:
            line = self.process.stderr.readline().decode(errors="replace")
            if not line and self.process.poll() is not None:
                break
            lines.append(line)
            match = re.search(r"WebDriver BiDi listening on (ws://\S+)", line)
            if match:
                threading.Thread(target=self._drain, daemon=True).start()
                return match.group(1)
        self.close()
        raise dt.DevToolsError("Firefox did not start: " + "".join(lines[-20:]))

    def _drain(self):
        try:
            for _ in iter(self.process.stderr.readline, b""):
                pass
        except (OSError, ValueError):
            pass

    def command(self, method, **params):
        self.next_id += 1
        request = self.next_id
        self.ws.send(json.dumps({"id": request, "method": method, "params": params}))
        while True:
            message = json.loads(self.ws.receive())
            if message.get("id") == request:
                if message.get("type") == "error":
                    raise dt.DevToolsError(f"{method}: {message.get('error')}: "
                                           f"{message.get('message')}")
                return message.get("result", {})
            if message.get("type") == "event":
                self.events.append(message)

    # --- devtools.Browser's interface ---

    def evaluate(self, expression, await_promise=False):
        result = self.command("script.evaluate", expression=expression,
                              target={"context": self.context}, awaitPromise=await_promise,
                              resultOwnership="none",
                              serializationOptions={"maxObjectDepth": 20})
        if result.get("type") == "exception":
            details = result.get("exceptionDetails", {})
            raise dt.DevToolsError(f"{expression[:60]}...: {details.get('text')}")
        return value_of(result["result"])

    def navigate(self, url):
        self.command("browsingContext.navigate", context=self.context, url=url, wait="none")

    def call(self, method, **params):
        if method in ("Emulation.setFocusEmulationEnabled", "Page.enable", "Runtime.enable"):
            return {}
        if method == "Page.addScriptToEvaluateOnNewDocument":
            return self.command("script.addPreloadScript",
                                functionDeclaration="() => { %s }" % params["source"])
        if method == "Input.dispatchKeyEvent":
            key = params["key"]
            value = SPECIAL_KEYS.get(key, key)
            kind = "keyUp" if params["type"] == "keyUp" else "keyDown"
            return self.command("input.performActions", context=self.context, actions=[
                {"type": "key", "id": "keyboard", "actions": [{"type": kind, "value": value}]}])
        if method == "Input.dispatchMouseEvent":
            kind = {"mousePressed": "pointerDown", "mouseReleased": "pointerUp"}[params["type"]]
            return self.command("input.performActions", context=self.context, actions=[
                {"type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"},
                 "actions": [{"type": "pointerMove", "x": int(params["x"]),
                              "y": int(params["y"])}, {"type": kind, "button": 0}]}])
        raise dt.DevToolsError(f"{method} has no WebDriver BiDi counterpart here")

    def close(self):
        if getattr(self, "ws", None):
            try:
                self.command("session.end")
            except (dt.DevToolsError, OSError):
                pass
            self.ws.close()
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        if self.process.stderr:
            self.process.stderr.close()
        shutil.rmtree(self.profile, ignore_errors=True)
