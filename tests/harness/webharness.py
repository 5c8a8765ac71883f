"""What the page's tests share: the site, the browser, and the desktop tests' configuration."""

import argparse
import importlib.util
import os
import sys
import unittest

from harness import devtools as dt
from harness import xharness as xh


def site_server(folder):
    """The serve module that ships in the built site folder, loaded from its file."""
    spec = importlib.util.spec_from_file_location("serve", os.path.join(folder, "serve.py"))
    serve = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(serve)
    return serve


class Site:
    folder = None  # the built site: index.html, tarnvel.js, tarnvel.wasm


class PageTestCase(unittest.TestCase):
    """A test with its own browser and the site served on a loopback port. The window fits
    the game at 1 only, so that the desktop's players read it in the game's pixels."""

    width, height = 1000, 600

    def setUp(self):
        self.site = dt.Site(Site.folder)
        self.addCleanup(self.site.close)
        self.browser = dt.Browser(self.width, self.height)
        self.addCleanup(self.browser.close)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--site", required=True)
    parser.add_argument("--assets", required=True)
    parser.add_argument("--frames")
    parser.add_argument("--keep", default=os.environ.get("TARNVEL_E2E_KEEP"))
    args, rest = parser.parse_known_args()
    Site.folder = args.site
    xh.Config.assets, xh.Config.frames, xh.Config.keep = args.assets, args.frames, args.keep
    unittest.main(module="__main__", argv=[sys.argv[0], "-v"] + rest)
