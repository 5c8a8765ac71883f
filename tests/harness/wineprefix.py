"""A wine prefix for the tests: made once, quiet, with wine's services kept running while the
tests use it, and without the wait that unmanaged windows otherwise add to each exit."""
import argparse
import os
import pathlib
import subprocess
import sys
import unittest

from harness import xharness as xh

WINE_ENV = {"WINEDEBUG": "-all", "WINEDLLOVERRIDES": "mscoree,mshtml="}


class WinePrefix:
    def __init__(self, path):
        self.path = pathlib.Path(path).resolve()

    def env(self, base=None):
        env = dict(base if base is not None else os.environ)
        env.update(WINE_ENV)
        env["WINEPREFIX"] = str(self.path)
        return env

    def _quiet(self, args, env, timeout=300):
        subprocess.run(args, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=timeout, check=False)

    def prepare(self, env, dpi=96):
        """Makes the prefix if need be, sets the display's dots per inch (100 % is 96) and
        starts wine's services. They keep the X server's settings that they started with, so
        each X server needs its own start."""
        self.stop(env)
        marker = self.path / ".tarnvel-ready"
        if not marker.exists():
            self._quiet(["wineboot", "--init"], env)
            # Without a window manager, wine waits ~2 s at each exit for every window it showed
            # to be withdrawn, unless its windows are unmanaged.
            self._quiet(["wine", "reg", "add", r"HKCU\Software\Wine\X11 Driver", "/v", "Managed",
                         "/d", "N", "/f"], env)
            marker.touch()
        for key in (r"HKCU\Control Panel\Desktop", r"HKCC\Software\Fonts"):
            self._quiet(["wine", "reg", "add", key, "/v", "LogPixels", "/t", "REG_DWORD", "/d",
                         str(dpi), "/f"], env)
        # The services write the registry out as they end, a few seconds after their last
        # client; the next ones read it from there.
        self._quiet(["wineserver", "-w"], env, timeout=60)
        self._quiet(["wineserver", "-p"], env)
        self._quiet(["wine", "cmd", "/c", "exit"], env)

    def stop(self, env):
        self._quiet(["wineserver", "-k"], env, timeout=60)


class Wine:
    """What a wine test's command line gives besides the game's paths: tarnvel_wintool.exe, the
    prefix, and for the exe's own checks the version that it must carry and the zip it ships in."""
    wintool = None
    prefix = None
    version = None
    zip = None


def main(needs=()):
    """Entry of a wine test module: reads the paths into xharness' Config and Wine, then runs
    the module's tests. needs names the options that the module cannot do without, besides
    --exe, --wintool and --prefix."""
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", required=True)
    parser.add_argument("--wintool", required=True)
    parser.add_argument("--prefix", required=True)
    parser.add_argument("--assets", required="assets" in needs)
    parser.add_argument("--frames", required="frames" in needs,
                        help="a host build's tarnvel_e2e_frames")
    parser.add_argument("--version", required="version" in needs,
                        help="the version the exe must carry")
    parser.add_argument("--zip", required="zip" in needs, help="the zip that make windows packs")
    parser.add_argument("--keep")
    args, rest = parser.parse_known_args()
    xh.Config.exe, xh.Config.assets = args.exe, args.assets
    xh.Config.frames, xh.Config.keep = args.frames, args.keep
    Wine.wintool, Wine.prefix, Wine.version, Wine.zip = (args.wintool, args.prefix, args.version,
                                                         args.zip)
    unittest.main(module="__main__", argv=[sys.argv[0], "-v"] + rest)
