"""Two whole games in the page in headless Firefox, over WebDriver BiDi: the same player as in
Chromium, every box answered, and the game started again within the page with its server
gone."""

import unittest

from harness import webharness as wh
from harness import devtools as dt
from harness import firefox as ff
import test_web_game as web


class FirefoxWholeGameTest(web.WebWholeGameTest):
    def setUp(self):
        if not ff.firefox_path():
            raise unittest.SkipTest("no Firefox here (Debian: apt-get install firefox-esr)")
        self.site = dt.Site(wh.Site.folder)
        self.addCleanup(self.site.close)
        self.browser = ff.Firefox(self.width, self.height)
        self.addCleanup(self.browser.close)

    def go_offline(self):
        # WebDriver BiDi has no network emulation in this Firefox: the server goes instead,
        # and a page that reloaded would find nothing.
        self.site.close()


if __name__ == "__main__":
    wh.main()
