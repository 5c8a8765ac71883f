"""Keys as players type them into the page: typed ahead over a slow load, every character of
any layout, and the browser's own keys left to the browser."""

import webharness as wh  # first: it finds the desktop tests' modules
import devtools as dt
import pagedesktop as pd
import tarnvelgame as tg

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

    def held_requests(self):
        self.browser.evaluate("0")  # takes the browser's events in
        return [e["params"]["requestId"] for e in self.browser.events
                if e["method"] == "Fetch.requestPaused"]


if __name__ == "__main__":
    wh.main()
