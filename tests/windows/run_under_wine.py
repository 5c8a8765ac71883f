#!/usr/bin/env python3
"""Runs the Windows build's tests under wine in an X server of their own: the cross-built
suite through ctest (whose emulator is wine), then tarnvel.exe played as a person would, then
a name composed in it with an input method.

    run_under_wine.py --build build-windows --frames HOST/tests/e2e/tarnvel_e2e_frames [--jobs N]

The wine prefix lives in the build folder and is made on the first run. Wine's services are
started before ctest and stopped at the end; ctest runs each test through cmake/wine-run.sh,
which keeps the services that a test may start off the output that ctest reads.
"""
import argparse
import os
import pathlib
import subprocess
import sys

HERE = pathlib.Path(__file__).resolve().parent

from harness import xharness
from harness import wineprefix


def project_version(build):
    for line in (build / "CMakeCache.txt").read_text().splitlines():
        if line.startswith("CMAKE_PROJECT_VERSION:"):
            return line.split("=", 1)[1]
    raise SystemExit(f"no project version in {build}/CMakeCache.txt")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True, type=pathlib.Path)
    parser.add_argument("--jobs", type=int, default=4)
    parser.add_argument("--frames", required=True, type=pathlib.Path,
                        help="a host build's tarnvel_e2e_frames")
    args = parser.parse_args()
    build = args.build.resolve()
    prefix = wineprefix.WinePrefix(build / "wineprefix")
    with xharness.XServer() as server:
        env = prefix.env(server.env())
        prefix.prepare(env)
        try:
            # Now and then wine itself dies as it starts a program, before the test runs, with
            # no output at all (one test in some thousands); a test that fails for real fails
            # all three tries.
            ctest = subprocess.run(["ctest", "--test-dir", str(build), "--output-on-failure",
                                    "--repeat", "until-pass:3", f"-j{args.jobs}"],
                                   env=env, stdin=subprocess.DEVNULL)
        finally:
            prefix.stop(env)
    if ctest.returncode != 0:
        return ctest.returncode
    runner = subprocess.run([sys.executable, "-B", str(HERE / "test_wine_run.py"), "--build",
                             str(build)], stdin=subprocess.DEVNULL)
    if runner.returncode != 0:
        return runner.returncode
    exe = build / "app" / "windows" / "tarnvel.exe"
    wintool = build / "tests" / "windows" / "tarnvel_wintool.exe"
    version = project_version(build)
    common = ["--exe", str(exe), "--wintool", str(wintool), "--prefix", str(prefix.path),
              "--assets", str(HERE.parent.parent / "assets"), "--frames", str(args.frames.resolve())]
    played = subprocess.run([sys.executable, "-B", str(HERE / "test_exe.py"), *common,
                             "--version", version,
                             "--zip", str(build / f"tarnvel-{version}-windows.zip")],
                            stdin=subprocess.DEVNULL).returncode
    # Names in other scripts on the pause line, in the fonts that wine finds.
    named = subprocess.run([sys.executable, "-B", str(HERE / "test_names.py"), *common],
                           stdin=subprocess.DEVNULL).returncode
    composed = subprocess.run([sys.executable, "-B", str(HERE / "test_exe_input_method.py"),
                               "--exe", str(exe), "--wintool", str(wintool),
                               "--prefix", str(prefix.path)], stdin=subprocess.DEVNULL).returncode
    return played or named or composed


if __name__ == "__main__":
    sys.exit(main())
