#!/usr/bin/env python3
"""The Windows build's test runner (cmake/wine-run.sh, ctest's emulator) hands back a test's
output as soon as the test ends, even when the test is the one that starts wine's services,
which live on with whatever output they inherited.

    test_wine_run.py --build build-windows
"""
import argparse
import pathlib
import subprocess
import sys
import unittest

HERE = pathlib.Path(__file__).resolve().parent

from harness import wineprefix
from harness import xharness

RUNNER = HERE.parent.parent / "cmake" / "wine-run.sh"
ARGS = None


class WineRunTest(unittest.TestCase):
    def test_a_test_that_starts_the_services_hands_back_its_output_when_it_ends(self):
        build = ARGS.build.resolve()
        exe = build / "tests" / "UiTimerTest.exe"
        prefix = wineprefix.WinePrefix(build / "wineprefix")
        with xharness.XServer() as server:
            env = prefix.env(server.env())
            prefix.prepare(env)
            # A wine server that stays, without its services: the test starts them, and they
            # stay as long as the server does.
            prefix.stop(env)
            subprocess.run(["wineserver", "-p"], env=env, stdin=subprocess.DEVNULL,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120)
            try:
                # Output read through a pipe, as ctest reads it; the wait ends only when every
                # process holding the pipe has let it go.
                run = subprocess.run([str(RUNNER), str(exe), "--gtest_brief=1"], env=env,
                                     stdin=subprocess.DEVNULL, capture_output=True, text=True,
                                     timeout=240)
            except subprocess.TimeoutExpired:
                self.fail("the test's output stayed open after it ended")
            finally:
                prefix.stop(env)
        self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
        self.assertIn("PASSED", run.stdout)


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True, type=pathlib.Path)
    ARGS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest)
