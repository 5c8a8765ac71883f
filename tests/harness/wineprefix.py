"""A wine prefix for the tests: made once, quiet, with wine's services kept running while the
tests use it, and without the wait that unmanaged windows otherwise add to each exit."""
import os
import pathlib
import subprocess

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
