#!/usr/bin/env python3
"""Builds tarnvel.exe and its zip twice from this tree, in two folders of different paths, with
a different time zone and umask, and fails unless both builds give the same bytes.

    check_reproducible.py --work DIR --glyphs HOST_GLYPH_GENERATOR [--jobs N]

DIR receives the two build folders (emptied first). SOURCE_DATE_EPOCH is passed on as it is
set: unset, the zip is dated by the last commit.
"""
import argparse
import hashlib
import os
import pathlib
import shutil
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent.parent


def build(folder, glyphs, jobs, zone, umask):
    shutil.rmtree(folder, ignore_errors=True)
    env = dict(os.environ, TZ=zone)
    old = os.umask(umask)
    try:
        subprocess.run(["cmake", "-S", str(ROOT), "-B", str(folder), "--toolchain",
                        str(ROOT / "cmake" / "mingw-w64-x86_64.cmake"),
                        "-DCMAKE_BUILD_TYPE=Release", "-DTARNVEL_TESTS=OFF",
                        f"-DTARNVEL_HOST_GLYPH_GENERATOR={glyphs}"],
                       env=env, check=True, stdout=subprocess.DEVNULL)
        subprocess.run(["cmake", "--build", str(folder), f"-j{jobs}", "--target",
                        "tarnvel_windows_zip"], env=env, check=True, stdout=subprocess.DEVNULL)
    finally:
        os.umask(old)
    version = next(line.split("=", 1)[1] for line in
                   (folder / "CMakeCache.txt").read_text().splitlines()
                   if line.startswith("CMAKE_PROJECT_VERSION:"))
    return {"tarnvel.exe": folder / "app" / "windows" / "tarnvel.exe",
            "the zip": folder / f"tarnvel-{version}-windows.zip"}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--work", required=True, type=pathlib.Path)
    parser.add_argument("--glyphs", required=True)
    parser.add_argument("--jobs", type=int, default=4)
    args = parser.parse_args()
    work = args.work.resolve()
    first = build(work / "one", args.glyphs, args.jobs, "UTC", 0o022)
    second = build(work / "second-build", args.glyphs, args.jobs, "Pacific/Kiritimati", 0o077)
    differing = []
    for name in first:
        digests = [hashlib.sha256(built[name].read_bytes()).hexdigest()
                   for built in (first, second)]
        print(f"{name}: {digests[0]}" + ("" if digests[0] == digests[1] else
                                         f" against {digests[1]}"))
        if digests[0] != digests[1]:
            differing.append(name)
    if differing:
        print("not reproducible: " + ", ".join(differing), file=sys.stderr)
        return 1
    print("two builds gave the same bytes")
    return 0


if __name__ == "__main__":
    sys.exit(main())
