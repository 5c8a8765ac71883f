#!/usr/bin/env python3
"""Finishes the built site: the program for a page opened from disk, and every file also
compressed beside itself, for the servers that send it so.

    pack_site.py SITE

SITE/tarnvel-wasm.js carries tarnvel.wasm as text in a script, which a page opened from disk
may load where it may not fetch the wasm; pages that a server sends never load it. So does
tarnvel-glyphs-N.js for each table of glyphs at a larger scale, tarnvel-glyphs-N.bin, which the
program loads when a window is first shown at that scale: from disk, it costs no download, and
the text there is as sharp as from a server. Each file
NAME of the site also gets NAME.gz (gzip at level 9, no time stamp, so that a build gives the
same bytes each time), which serve.py, nginx's gzip_static and the like send to browsers that
take gzip. The licences stay as they are."""

import base64
import glob
import gzip
import os
import re
import sys

COMPRESSED = ("index.html", "tarnvel.js", "tarnvel.wasm", "tarnvel-wasm.js")


def write_if_changed(path, data):
    try:
        with open(path, "rb") as f:
            if f.read() == data:
                return
    except FileNotFoundError:
        pass
    with open(path, "wb") as f:
        f.write(data)


def main():
    site = sys.argv[1]
    with open(os.path.join(site, "tarnvel.wasm"), "rb") as f:
        wasm = f.read()
    script = ("TarnvelDesktop.programOnDisk('" + base64.b64encode(wasm).decode() + "');\n")
    write_if_changed(os.path.join(site, "tarnvel-wasm.js"), script.encode())
    compressed = list(COMPRESSED)
    for path in sorted(glob.glob(os.path.join(site, "tarnvel-glyphs-*.bin"))):
        name = os.path.basename(path)
        scale = int(re.fullmatch(r"tarnvel-glyphs-(\d+)\.bin", name).group(1))
        with open(path, "rb") as f:
            table = f.read()
        script = (f"TarnvelGlyphTableOnDisk({scale}, '" + base64.b64encode(table).decode() +
                  "');\n")
        write_if_changed(os.path.join(site, name[:-len(".bin")] + ".js"), script.encode())
        compressed += [name, name[:-len(".bin")] + ".js"]
    for name in compressed:
        with open(os.path.join(site, name), "rb") as f:
            data = f.read()
        write_if_changed(os.path.join(site, name + ".gz"),
                         gzip.compress(data, compresslevel=9, mtime=0))


if __name__ == "__main__":
    main()
