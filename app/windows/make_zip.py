#!/usr/bin/env python3
"""Packs the zip a Windows player downloads: every file in one folder, in the order of their
names, each dated SOURCE_DATE_EPOCH (else the last commit's time, else the start of 1980) and
with no owner or permissions of the build machine, so that the same files always give the same
bytes. Text files (.txt) get Windows line endings.

    make_zip.py OUTPUT.zip FOLDER SOURCE_DIR NAME=FILE...

NAME is the path in FOLDER, FILE the file to pack there; SOURCE_DIR is asked for the last
commit's time.
"""
import os
import subprocess
import sys
import time
import zipfile

EARLIEST = 315532800  # 1980-01-01, the first time a zip can hold


def archive_time(source_dir):
    epoch = os.environ.get("SOURCE_DATE_EPOCH")
    if epoch:
        return int(epoch)
    try:
        commit = subprocess.run(["git", "-C", source_dir, "log", "-1", "--format=%ct"],
                                capture_output=True, text=True, check=True).stdout.strip()
        return int(commit)
    except (OSError, subprocess.CalledProcessError, ValueError):
        return EARLIEST


def entry(name, when, directory=False):
    info = zipfile.ZipInfo(name, date_time=time.gmtime(max(when, EARLIEST))[:6])
    info.create_system = 0  # MS-DOS: the attributes below are the only ones
    info.external_attr = 0x10 if directory else 0x20
    info.compress_type = zipfile.ZIP_STORED if directory else zipfile.ZIP_DEFLATED
    return info


def windows_text(data):
    return data.replace(b"\r\n", b"\n").replace(b"\n", b"\r\n")


def main():
    output, folder, source_dir, *pairs = sys.argv[1:]
    files = dict(pair.split("=", 1) for pair in pairs)
    when = archive_time(source_dir)
    folders = {folder + "/"}
    for name in files:
        parts = name.split("/")[:-1]
        for depth in range(1, len(parts) + 1):
            folders.add(folder + "/" + "/".join(parts[:depth]) + "/")
    with zipfile.ZipFile(output + ".part", "w") as archive:
        for path in sorted(folders | {folder + "/" + name for name in files}):
            if path.endswith("/"):
                archive.writestr(entry(path, when, directory=True), b"")
                continue
            with open(files[path[len(folder) + 1:]], "rb") as file:
                data = file.read()
            if path.lower().endswith(".txt"):
                data = windows_text(data)
            archive.writestr(entry(path, when), data, compresslevel=9)
    os.replace(output + ".part", output)


if __name__ == "__main__":
    main()
