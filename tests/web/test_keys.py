"""Keys as players type them into the page: typed ahead over a slow load, every character of
any layout, and the browser's own keys left to the browser."""

from harness import webharness as wh
from harness import devtools as dt
from harness import pagedesktop as pd
from harness import tarnvelgame as tg

# The page at 50 kB/s, as a poor mobile connection gives it.
SLOW = {"offline": False, "latency": 100, "downloadThroughput": 50000,
        "uploadThroughput": 50000}


class KeysTest(wh.PageTestCase):
    def start(self):
        game = pd.PageGame(self.browser, self.site.url)
        self.game, self.x = game, game.x
        return game

    def paused_line(self, name):
        """The message line of a game paused at once, as the headless desktop composes it for
        that name."""
        return tg.panel(tg.reference_frames(name, ["Escape", "Escape"])[2])

    def given_line(self, name):
        """The message line of a game paused at once, as the page shows it for the name given
        whole to the prompt's field: where the browser's fonts draw what the embedded glyphs
        lack, the headless desktop's line has boxes."""
        self.start()
        self.game.wait_prompt()
        dt.wait_for(lambda: self.browser.evaluate(
            "!!document.activeElement && document.activeElement.localName === 'input'"),
            what="the prompt's field to have the focus")
        self.browser.call("Input.insertText", text=name)
        self.x.key("Return")
        main = self.game.wait_main()
        self.x.key("Escape")
        return self.pause_and_read(main)

    def pause_and_read(self, main):
        """Pauses the running game; the message line it then shows."""
        player = tg.Player(self.game, main)
        player.until(lambda s: tg.counter_width(s.frame) > 0, "the counter to run")
        self.x.key("Escape")
        line = dt.wait_for(lambda: (lambda p: p if tg.text_pixels(p) else None)(
            tg.panel(self.game.screenshot(main))), what="the pause's line")
        return line

    def test_keys_typed_over_a_slow_load_go_where_a_desktop_sends_them(self):
        # The name, Return for the prompt, and Esc, which the main window takes once the
        # prompt has gone: the game starts without another key.
        expected = self.paused_line("Zoe")
        self.browser.call("Network.enable")
        self.browser.call("Network.emulateNetworkConditions", **SLOW)
        self.browser.call("Fetch.enable", patterns=[{"urlPattern": "*tarnvel.wasm*"}])
        self.addCleanup(self.browser.call, "Fetch.disable")
        self.start()
        held = dt.wait_for(lambda: self.held_requests() and self.browser.evaluate(
            "!!document.getElementById('tarnvel-picture')") and self.held_requests(),
            what="the page's picture with the program held back")
        self.x.type("Zoe")
        self.x.key("Return", "Escape")
        self.assertEqual(self.browser.evaluate("TarnvelDesktop.windows.size"), 0,
                         "the program came before the keys were typed")
        for request in held:
            self.browser.call("Fetch.continueRequest", requestId=request)
        self.browser.call("Fetch.disable")
        main = self.game.wait_main()
        self.assertEqual(self.pause_and_read(main), expected)

    def hold_the_program(self):
        """Loads the page with tarnvel.wasm held back; returns the held requests."""
        self.browser.call("Fetch.enable", patterns=[{"urlPattern": "*tarnvel.wasm*"}])
        self.addCleanup(self.browser.call, "Fetch.disable")
        self.start()
        return dt.wait_for(lambda: self.browser.evaluate(
            "!!document.getElementById('tarnvel-picture')") and self.held_requests(),
            what="the page's picture with the program held back")

    def let_the_program_come(self, held):
        for request in held:
            self.browser.call("Fetch.continueRequest", requestId=request)
        self.browser.call("Fetch.disable")

    def send(self, key, code, virtual=0, modifiers=0, text=None):
        down = {"type": "keyDown", "key": key, "code": code, "modifiers": modifiers,
                "windowsVirtualKeyCode": virtual}
        if text:
            down["text"] = down["unmodifiedText"] = text
        self.browser.call("Input.dispatchKeyEvent", **down)
        self.browser.call("Input.dispatchKeyEvent", type="keyUp", key=key, code=code,
                          modifiers=modifiers, windowsVirtualKeyCode=virtual)

    def test_every_character_a_key_event_gives_reaches_the_name(self):
        # (key, code, shifted): on-screen keyboards and scripted input name no physical key;
        # a Brazilian keyboard's "/" and "?" key, a Japanese one's yen and ro keys and the
        # numeric keypad's comma and equals are not on a US keyboard.
        keys = [("W", "KeyW", True), ("ł", "", False), ("o", "KeyO", False),
                ("d", "KeyD", False), ("e", "KeyE", False), ("k", "KeyK", False),
                (" ", "Space", False), ("M", "KeyM", True), ("ü", "", False),
                ("l", "KeyL", False), ("l", "KeyL", False), ("e", "KeyE", False),
                ("r", "KeyR", False), (" ", "", False), ("ゲ", "", False), (" ", "Space", False),
                ("/", "IntlRo", False), ("?", "IntlRo", True), ("¥", "IntlYen", False),
                ("|", "IntlYen", True), ("\\", "IntlRo", False), ("_", "IntlRo", True),
                (",", "NumpadComma", False), ("=", "NumpadEqual", False)]
        name = "".join(key for key, _, _ in keys)
        expected = self.given_line(name)
        self.start()
        self.game.wait_prompt()
        for key, code, shifted in keys:
            self.send(key, code, modifiers=pd.SHIFT_MODIFIER if shifted else 0, text=key)
        self.x.key("Return")
        main = self.game.wait_main()
        self.x.key("Escape")
        self.assertEqual(self.pause_and_read(main), expected, f"the name {name!r}")

    def test_an_input_method_composes_in_the_prompts_field_and_types_what_it_composed(self):
        expected = self.given_line("ゲーム")
        self.start()
        self.game.wait_prompt()
        field = "document.activeElement.getAttribute('aria-label')"
        self.assertEqual(dt.wait_for(lambda: self.browser.evaluate(field),
                                     what="the field to have the focus"),
                         "Please enter your name below.")
        # As an input method does: the keys it takes, a composition shown as it grows, and
        # the text chosen at the end.
        for text in ("げ", "げー", "げーむ"):
            self.browser.call("Input.dispatchKeyEvent", type="rawKeyDown", key="Process",
                              code="KeyG", windowsVirtualKeyCode=229)
            self.browser.call("Input.imeSetComposition", text=text,
                              selectionStart=len(text), selectionEnd=len(text))
            self.browser.call("Input.dispatchKeyEvent", type="keyUp", key="g", code="KeyG",
                              windowsVirtualKeyCode=71)
        self.browser.call("Input.insertText", text="ゲーム")
        self.x.key("Return")
        main = self.game.wait_main()
        self.x.key("Escape")
        self.assertEqual(self.pause_and_read(main), expected)

    def test_the_browsers_own_keys_are_left_to_it_and_type_nothing(self):
        # (key, code, virtual key) with Alt: back, forward and home, the address bar, the
        # browser's menus; and Alt alone.
        with_alt = [("ArrowLeft", "ArrowLeft", 37), ("ArrowRight", "ArrowRight", 39),
                    ("Home", "Home", 36), ("d", "KeyD", 68), ("f", "KeyF", 70),
                    ("e", "KeyE", 69), (None, None, None)]
        expected = self.paused_line("Zed")
        alt = 1

        def browser_keys():
            self.browser.evaluate("window.prevented = []")
            for key, code, virtual in with_alt:
                self.browser.call("Input.dispatchKeyEvent", type="rawKeyDown", key="Alt",
                                  code="AltLeft", windowsVirtualKeyCode=18, modifiers=alt,
                                  location=1)
                if key:
                    self.send(key, code, virtual, modifiers=alt)
                self.browser.call("Input.dispatchKeyEvent", type="keyUp", key="Alt",
                                  code="AltLeft", windowsVirtualKeyCode=18, location=1)
            return self.browser.evaluate("prevented")

        held = self.hold_the_program()
        self.browser.evaluate("addEventListener('keydown', e => prevented.push(["
                              "e.type, e.key, e.defaultPrevented])); addEventListener("
                              "'keyup', e => prevented.push([e.type, e.key, "
                              "e.defaultPrevented]))")
        for when in ("while the program loads", "in the prompt"):
            with self.subTest(when=when):
                seen = browser_keys()
                self.assertEqual(len(seen), 2 * (2 * len(with_alt) - 1))
                self.assertEqual([s for s in seen if s[2]], [], "keys kept from the browser")
            if held:
                self.let_the_program_come(held)
                held = None
                self.game.wait_prompt()
                dt.wait_for(lambda: self.browser.evaluate("TarnvelDesktop.programFrameAt"),
                            what="the program's first frame")
        # Nothing was typed: the name is the one typed now, in place of the default.
        self.x.type("Zed")
        self.x.key("Return")
        main = self.game.wait_main()
        self.x.key("Escape")
        self.assertEqual(self.pause_and_read(main), expected)

    def held_requests(self):
        self.browser.evaluate("0")  # takes the browser's events in
        return [e["params"]["requestId"] for e in self.browser.events
                if e["method"] == "Fetch.requestPaused"]


if __name__ == "__main__":
    wh.main()
