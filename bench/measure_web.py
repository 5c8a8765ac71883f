#!/usr/bin/env python3
"""Measures the game's page in headless Chromium beside a bare page, in the same run.

    python3 bench/measure_web.py [--site DIR] [--runs N] [--idle-seconds S] [--play-seconds S]

DIR is the site that `make web` builds (default: build-web/site). Printed:
  - the renderer's CPU while the game waits for Esc, beside about:blank's, in per cent of one
    core (the renderer processes' CPU time, as the browser reports it);
  - the renderer's CPU while playing (after Esc, Shift pressed now and then);
  - start-up: from the start of the page's loading to its first frame drawn (performance.now()
    at the first putImageData), the game's page beside a bare page that draws one gray 521 by
    271 canvas with putImageData, alternately, the median of N runs each, and their ratio. The
    game's page first draws its picture of the program's first frame; when the program drew
    its own is printed too. Twice: each page loaded over the other, in the renderer that the
    other had (a reload or a return), and each loaded over about:blank, in a renderer of its
    own (a new tab);
  - the size of tarnvel.wasm and tarnvel.js, each gzipped at level 9, and their sum.
"""

import argparse
import gzip
import os
import statistics
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "web"))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))

import devtools as dt  # noqa: E402
import pagedesktop as pd  # noqa: E402

BARE_PAGE = """<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>bare</title></head>
<body style="margin:0;background:#3a3a3a">
<canvas id="c" width="521" height="271"></canvas>
<script>
  const canvas = document.getElementById('c');
  const context = canvas.getContext('2d', {alpha: false});
  const image = context.createImageData(521, 271);
  image.data.fill(0x80);
  context.putImageData(image, 0, 0);
  window.firstFrameAt = performance.now();
</script>
</body></html>
"""


def renderer_cpu_seconds(browser):
    """The CPU time that the browser's renderer processes have used, as the browser counts it."""
    processes = browser.browser_call("SystemInfo.getProcessInfo")["processInfo"]
    return sum(p["cpuTime"] for p in processes if p["type"] == "renderer")


def renderer_cpu(browser, seconds, during=None):
    """Per cent of one core that the renderers used over the next `seconds`."""
    before = renderer_cpu_seconds(browser)
    start = time.monotonic()
    while time.monotonic() - start < seconds:
        if during:
            during()
        time.sleep(0.5)
    elapsed = time.monotonic() - start
    return 100.0 * (renderer_cpu_seconds(browser) - before) / elapsed


def first_frame_ms(browser, url, expression, fresh):
    if fresh:
        browser.navigate("about:blank")
        dt.wait_for(lambda: browser.evaluate("location.href") == "about:blank",
                    what="a blank page")
        time.sleep(0.1)
    browser.navigate(url)
    return dt.wait_for(lambda: browser.evaluate(expression), interval=0.005,
                       what="the first frame")


def start_up(browser, game_url, bare_url, runs, fresh):
    """Medians of the page's first frame, the program's own and the bare page's, in ms."""
    game_first = "typeof TarnvelDesktop !== 'undefined' && TarnvelDesktop.firstFrameAt"
    program_first = "TarnvelDesktop.programFrameAt"
    bare_first = "window.firstFrameAt"
    # One of each first, to fill the browser's cache as a player's second visit has it.
    first_frame_ms(browser, game_url, game_first, fresh)
    first_frame_ms(browser, bare_url, bare_first, fresh)
    game, program, bare = [], [], []
    for _ in range(runs):
        game.append(first_frame_ms(browser, game_url, game_first, fresh))
        program.append(dt.wait_for(lambda: browser.evaluate(program_first), interval=0.005,
                                   what="the program's first frame"))
        bare.append(first_frame_ms(browser, bare_url, bare_first, fresh))
    return statistics.median(game), statistics.median(program), statistics.median(bare)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--site", default=os.path.join(ROOT, "build-web", "site"))
    parser.add_argument("--runs", type=int, default=15)
    parser.add_argument("--idle-seconds", type=float, default=10.0)
    parser.add_argument("--play-seconds", type=float, default=10.0)
    args = parser.parse_args()

    site = dt.Site(args.site)
    bare_folder = tempfile.TemporaryDirectory()
    with open(os.path.join(bare_folder.name, "index.html"), "w") as f:
        f.write(BARE_PAGE)
    bare = dt.Site(bare_folder.name)
    browser = dt.Browser()
    try:
        browser.call("Emulation.setFocusEmulationEnabled", enabled=True)
        # The CPU first: the start-up's loads over about:blank leave renderers that are still
        # going away for a while.
        browser.navigate("about:blank")
        time.sleep(3)
        blank = renderer_cpu(browser, args.idle_seconds)
        game = pd.PageGame(browser, site.url)
        main_window = game.start_through_prompt("Mabel")
        game.main_frame(main_window)
        time.sleep(1)
        waiting = renderer_cpu(browser, args.idle_seconds)
        print(f"renderer CPU waiting for Esc: {waiting:.2f} %, about:blank {blank:.2f} %, "
              f"difference {waiting - blank:+.2f} points ({args.idle_seconds:.0f} s each)")
        game.x.key("Escape")
        jumps = [0]

        def jump_now_and_then():
            jumps[0] += 1
            if jumps[0] % 4 == 0 and not game.x.search("^tarnvel$"):
                game.x.key("Shift_L")

        playing = renderer_cpu(browser, args.play_seconds, jump_now_and_then)
        print(f"renderer CPU while playing: {playing:.2f} % ({args.play_seconds:.0f} s)")

        for fresh, how in ((False, "over the other page"), (True, "over about:blank")):
            page, program, bare_page = start_up(browser, site.url, bare.url, args.runs, fresh)
            print(f"start to first frame, {how}: page {page:.1f} ms, bare page "
                  f"{bare_page:.1f} ms, ratio {page / bare_page:.2f}; the program's own "
                  f"{program:.1f} ms, ratio {program / bare_page:.2f} (medians of {args.runs})")
    finally:
        browser.close()
        site.close()
        bare.close()
        bare_folder.cleanup()

    sizes = {}
    for name in ("tarnvel.wasm", "tarnvel.js"):
        with open(os.path.join(args.site, name), "rb") as f:
            data = f.read()
        sizes[name] = (len(data), len(gzip.compress(data, 9)))
    total = sum(z for _, z in sizes.values())
    print("gzipped: " + ", ".join(f"{n} {raw / 1024:.0f} KiB -> {z / 1024:.0f} KiB"
                                  for n, (raw, z) in sizes.items()) +
          f"; together {total / 1024:.0f} KiB ({total / 1048576:.2f} MiB)")


if __name__ == "__main__":
    main()
