"""The page as people open it: double-clicked from disk, from the server that the README names,
which sends it compressed, and started again within the page after a start that failed."""

import base64
import gzip
import os
import shutil
import tempfile
import threading
import urllib.request

from harness import webharness as wh
from harness import devtools as dt
from harness import pagedesktop as pd
from harness import tarnvelgame as tg

NAME = "Mabel"
NOTICE_JS = ("(() => { const over = document.getElementById('tarnvel-over'); "
             "return !over || over.hidden ? null : [document.getElementById('tarnvel-over-text')"
             ".textContent, document.getElementById('tarnvel-over-help').textContent]; })()")


class OpeningTest(wh.PageTestCase):
    def plays(self, game):
        """Through the prompt to a running game."""
        main = game.start_through_prompt(NAME)
        game.main_frame(main)
        player = tg.Player(game, main)
        player.press("Escape")
        player.until(lambda s: tg.counter_width(s.frame) > 0, "the counter to run")

    def test_opened_from_disk_the_game_plays_or_the_page_says_how_to_open_it(self):
        self.plays(pd.PageGame(self.browser, "file://" + os.path.abspath(wh.Site.folder) +
                               "/index.html"))
        # A browser that will not load the program beside the page from disk: the page says
        # so at once, and how to open it.
        copy = tempfile.mkdtemp(prefix="tarnvel-site-")
        self.addCleanup(shutil.rmtree, copy)
        for name in ("index.html", "tarnvel.js", "tarnvel.wasm"):
            shutil.copy(os.path.join(wh.Site.folder, name), copy)
        pd.PageGame(self.browser, "file://" + copy + "/index.html")
        text, help = dt.wait_for(lambda: self.browser.evaluate(NOTICE_JS),
                                 what="the page to say that the game cannot start")
        self.assertEqual(text, "The game could not start.")
        self.assertIn("python3 serve.py", help)

    def test_the_readmes_server_sends_every_file_compressed_and_the_page_plays(self):
        serve = wh.site_server(wh.Site.folder)
        server = serve.make_server(wh.Site.folder, quiet=True)
        threading.Thread(target=server.serve_forever, daemon=True).start()
        self.addCleanup(server.server_close)
        self.addCleanup(server.shutdown)
        url = "http://127.0.0.1:%d/" % server.server_address[1]
        for name, kind in (("", "text/html"), ("tarnvel.js", "text/javascript"),
                           ("tarnvel.wasm", "application/wasm")):
            with open(os.path.join(wh.Site.folder, name or "index.html"), "rb") as f:
                plain = f.read()
            for accepts in ("gzip, deflate, br", None):
                with self.subTest(name=name, accepts=accepts):
                    request = urllib.request.Request(
                        url + name, headers={"Accept-Encoding": accepts} if accepts else {})
                    with urllib.request.urlopen(request) as answer:
                        body = answer.read()
                        headers = answer.headers
                    self.assertTrue(headers["Content-Type"].startswith(kind))
                    self.assertEqual(headers["Vary"], "Accept-Encoding")
                    if accepts:
                        self.assertEqual(headers["Content-Encoding"], "gzip")
                        self.assertLess(len(body), len(plain) / 2)
                        self.assertEqual(gzip.decompress(body), plain)
                    else:
                        self.assertIsNone(headers["Content-Encoding"])
                        self.assertEqual(body, plain)
        self.browser.call("Network.enable")
        self.plays(pd.PageGame(self.browser, url))
        self.browser.evaluate("0")
        sizes = {e["params"]["requestId"]: e["params"]["encodedDataLength"]
                 for e in self.browser.events if e["method"] == "Network.loadingFinished"}
        wasm = [e["params"]["requestId"] for e in self.browser.events
                if e["method"] == "Network.responseReceived" and
                e["params"]["response"]["url"].endswith("tarnvel.wasm")]
        self.assertTrue(wasm)
        wasm_size = os.path.getsize(os.path.join(wh.Site.folder, "tarnvel.wasm"))
        self.assertLess(sizes[wasm[0]], wasm_size / 2, "tarnvel.wasm came uncompressed")

    def test_a_start_that_failed_starts_again_within_the_page(self):
        self.browser.call("Fetch.enable", patterns=[{"urlPattern": "*tarnvel.wasm*"}])
        self.addCleanup(self.browser.call, "Fetch.disable")
        game = pd.PageGame(self.browser, self.site.url)

        def failed():
            self.browser.evaluate("0")
            for event in [e for e in self.browser.events if e["method"] == "Fetch.requestPaused"]:
                self.browser.call("Fetch.failRequest", requestId=event["params"]["requestId"],
                                  errorReason="InternetDisconnected")
            self.browser.events = [e for e in self.browser.events
                                   if e["method"] != "Fetch.requestPaused"]
            return self.browser.evaluate(NOTICE_JS)

        self.assertEqual(dt.wait_for(failed, what="the start to fail")[0],
                         "The game could not start.")
        self.browser.call("Fetch.disable")
        self.browser.evaluate("window.samePage = true")
        left, top, width, height = self.browser.evaluate(
            "(() => { const r = document.getElementById('tarnvel-again')"
            ".getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; })()")
        for kind in ("mousePressed", "mouseReleased"):
            self.browser.call("Input.dispatchMouseEvent", type=kind, x=left + width / 2,
                              y=top + height / 2, button="left", clickCount=1)
        self.plays(game)
        self.assertTrue(self.browser.evaluate("window.samePage"), "the page was loaded again")


if __name__ == "__main__":
    wh.main()
