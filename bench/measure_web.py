#!/usr/bin/env python3
"""Measures the game's page beside bare pages, in headless Chromium and in headless Firefox, in
the same run.

    python3 bench/measure_web.py [--site DIR] [--runs N] [--idle-seconds S] [--play-seconds S]
                                 [--browsers chromium,firefox]

It imports the package tests/harness: run it with PYTHONPATH=tests, as the Makefile does.

DIR is the site that `make web` builds (default: build-web/site), served as serve.py serves it
(compressed). Printed, for each browser:
  - CPU while the game waits for Esc, beside about:blank's, in per cent of one core;
  - CPU while playing (Esc, Shift now and then, every box that comes up answered at once),
    beside a bare page that redraws a 521 by 271 canvas 20 times a second (one putImageData of
    the whole canvas, shown at the game's scale) in a second browser at the same time, so
    that the machine's load weighs on both alike, and their ratio, medians of a few rounds;
  each twice: the page's own processes (Chromium's renderers, Firefox's content processes),
  and the whole browser (every process of it, its compositor and GPU process included);
  - start-up: from the start of the page's loading to its first frame drawn (performance.now()
    at the first putImageData), the game's page beside a bare page that draws one gray 521 by
    271 canvas, alternately, the median of N runs each, and their ratio; the game's page first
    draws its picture of the program's first frame, the program's own comes when it has loaded.
    Loaded over the other page (a reload or a return) and over about:blank (a new tab);
  - the weight: every file of the site, as it is and as serve.py sends it (gzip), and what a
    visit fetches with the game shown at 1, 2 and 3 (index.html, tarnvel.js, tarnvel.wasm, and
    at 2 and 3 that scale's glyph table); --weight-only prints this alone.
"""

import argparse
import gzip
import json
import os
import statistics
import tempfile
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

import measure as linux
from harness import devtools as dt
from harness import firefox as ff
from harness import pagedesktop as pd
from harness import webharness as wh

FIRST_FRAME_PAGE = """<!DOCTYPE html>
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

# Redraws the whole canvas 20 times a second, each time in another gray, at the scale that
# the game's page has in the same viewport.
REDRAWING_PAGE = """<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>bare</title></head>
<body style="margin:0;background:#3a3a3a">
<canvas id="c" width="521" height="271" style="position:absolute;image-rendering:pixelated">
</canvas>
<script>
  const canvas = document.getElementById('c');
  const scale = Math.max(1, Math.floor(Math.min(innerWidth / 521, innerHeight / 271)));
  Object.assign(canvas.style, {width: 521 * scale + 'px', height: 271 * scale + 'px',
                               left: Math.floor((innerWidth - 521 * scale) / 2) + 'px',
                               top: Math.floor((innerHeight - 271 * scale) / 2) + 'px'});
  const context = canvas.getContext('2d', {alpha: false});
  const image = context.createImageData(521, 271);
  let shade = 0;
  setInterval(() => {
    shade = (shade + 1) % 64;
    image.data.fill(0x60 + shade);
    context.putImageData(image, 0, 0);
  }, 50);
</script>
</body></html>
"""

CLOCK_TICKS = os.sysconf("SC_CLK_TCK")

# Notes the time of every frame that the program hands the page with the tick counter (the
# main window's top left corner) in it.
COUNT_FRAMES_JS = """(() => {
  const desktop = TarnvelDesktop;
  window.tarnvelCounterFrames = [];
  if (!desktop.presentUncounted) {
    desktop.presentUncounted = desktop.present;
    desktop.present = function(id, rgba, width, height, rects) {
      for (let i = 0; i < rects.length; i += 4) {
        if (rects[i] < 80 && rects[i + 1] < 60) {
          window.tarnvelCounterFrames.push(performance.now());
          break;
        }
      }
      return desktop.presentUncounted(id, rgba, width, height, rects);
    };
  }
  return true;
})()"""


def process_tree(root):
    """The process ids of root and all of its descendants."""
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        children.setdefault(int(fields[1]), []).append(int(entry))
    found, todo = [], [root]
    while todo:
        pid = todo.pop()
        found.append(pid)
        todo += children.get(pid, [])
    return found


def cpu_of(pids):
    total = 0
    for pid in pids:
        try:
            with open(f"/proc/{pid}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
            total += int(fields[11]) + int(fields[12])
        except OSError:
            pass
    return total / CLOCK_TICKS


def command_line(pid):
    """The process's command line as one text (Chromium rewrites its own so)."""
    try:
        with open(f"/proc/{pid}/cmdline", "rb") as f:
            return f.read().replace(b"\0", b" ")
    except OSError:
        return b""


class Measured:
    """A browser with the two ways to count its CPU: the page's processes, the whole."""

    def __init__(self, name):
        self.name = name
        if name == "chromium":
            self.browser = dt.Browser()
            self.browser.call("Emulation.setFocusEmulationEnabled", enabled=True)
        else:
            self.browser = ff.Firefox()

    def page_pids(self):
        pids = process_tree(self.browser.process.pid)
        kinds = [b"--type=renderer"] if self.name == "chromium" else [b"-contentproc", b" tab"]
        return [p for p in pids if all(kind in command_line(p) for kind in kinds)]

    def cpu(self):
        return cpu_of(self.page_pids()), cpu_of(process_tree(self.browser.process.pid))

    def over(self, seconds, during=None):
        """Per cent of one core over the next `seconds`: the page's processes, the whole."""
        before = self.cpu()
        start = time.monotonic()
        while time.monotonic() - start < seconds:
            if during:
                during()
            time.sleep(0.25)
        elapsed = time.monotonic() - start
        after = self.cpu()
        return tuple(100.0 * (a - b) / elapsed for a, b in zip(after, before))

    def close(self):
        self.browser.close()


def safely(browser, expression):
    """The expression's value, or None while a navigation leaves no page to evaluate in."""
    try:
        return browser.evaluate(expression)
    except dt.DevToolsError:
        return None


def first_frame_ms(browser, url, expression, fresh):
    if fresh:
        browser.navigate("about:blank")
        dt.wait_for(lambda: safely(browser, "location.href") == "about:blank",
                    what="a blank page")
        time.sleep(0.1)
    browser.navigate(url)
    return dt.wait_for(lambda: safely(browser, expression), interval=0.005,
                       what="the first frame")


def start_up(browser, game_url, bare_url, runs, fresh):
    """Medians of the page's first frame, the program's own and the bare page's, in ms."""
    game_first = ("typeof TarnvelDesktop !== 'undefined' && location.href === '%s' && "
                  "TarnvelDesktop.firstFrameAt" % game_url)
    program_first = "TarnvelDesktop.programFrameAt"
    bare_first = "location.href === '%s' && window.firstFrameAt" % bare_url
    # One of each first, to fill the browser's cache as a player's second visit has it.
    first_frame_ms(browser, game_url, game_first, fresh)
    first_frame_ms(browser, bare_url, bare_first, fresh)
    game, program, bare = [], [], []
    for _ in range(runs):
        game.append(first_frame_ms(browser, game_url, game_first, fresh))
        program.append(dt.wait_for(lambda: safely(browser, program_first), interval=0.005,
                                   what="the program's first frame"))
        bare.append(first_frame_ms(browser, bare_url, bare_first, fresh))
    return statistics.median(game), statistics.median(program), statistics.median(bare)


def page_pacing(browser, game, seconds):
    """The pacing of the tick counter's frames over `seconds` of play, every box answered."""
    browser.evaluate(COUNT_FRAMES_JS)
    start = time.monotonic()
    while time.monotonic() - start < seconds:
        if game.x.search("^tarnvel$"):
            game.x.key("Return")
        time.sleep(0.25)
    times = browser.evaluate("window.tarnvelCounterFrames")
    intervals, stops = [], 0
    for interval in (b - a for a, b in zip(times, times[1:])):
        if interval >= linux.COUNTER_STOPPED_MS:
            stops += 1
        else:
            intervals.append(interval)
    if not intervals:
        raise dt.DevToolsError("the tick counter was not seen to run in the page")
    return linux.pacing_figures(intervals, stops)


def measure(name, args, game_url, first_url, redrawing_url):
    """Prints the browser's figures; returns those that bench/table.py shows."""
    figures = {}
    measured = Measured(name)
    browser = measured.browser
    try:
        # The CPU first: the start-up's loads over about:blank leave renderers that are still
        # going away for a while.
        browser.navigate("about:blank")
        time.sleep(3)
        blank = measured.over(args.idle_seconds)
        game = pd.PageGame(browser, game_url)
        main_window = game.start_through_prompt("Mabel")
        game.main_frame(main_window)
        time.sleep(1)
        waiting = measured.over(args.idle_seconds)
        for i, what in enumerate(("its own processes", "the whole browser")):
            print(f"{name}, {what}: waiting for Esc {waiting[i]:.2f} %, about:blank "
                  f"{blank[i]:.2f} % ({waiting[i] - blank[i]:+.2f} points)", flush=True)
        figures["idle_cpu"] = [waiting[1], blank[1]]

        # Playing, beside the bare page in a browser of its own at the same time, so that the
        # machine's load weighs on both alike; a few rounds, and their medians.
        bare = Measured(name)
        try:
            bare.browser.navigate(redrawing_url)
            game.x.key("Escape")
            steps = [0]

            def play():
                steps[0] += 1
                # The bare page is asked as much as the game's page is looked at.
                bare.browser.evaluate(pd.WINDOWS_JS)
                if game.x.search("^tarnvel$"):
                    game.x.key("Return")  # a crash's box, answered at once
                elif steps[0] % 8 == 0:
                    game.x.key("Shift_L")

            rounds = []
            for _ in range(args.rounds):
                before = measured.cpu(), bare.cpu()
                start = time.monotonic()
                while time.monotonic() - start < args.play_seconds / args.rounds:
                    play()
                    time.sleep(0.25)
                elapsed = time.monotonic() - start
                after = measured.cpu(), bare.cpu()
                rounds.append([[100.0 * (after[b][i] - before[b][i]) / elapsed
                                for i in range(2)] for b in range(2)])
        finally:
            bare.close()
        for i, what in enumerate(("its own processes", "the whole browser")):
            playing = statistics.median(r[0][i] for r in rounds)
            redrawing = statistics.median(r[1][i] for r in rounds)
            ratio = statistics.median(r[0][i] / r[1][i] for r in rounds)
            print(f"{name}, {what}: playing {playing:.2f} %, the bare page redrawing "
                  f"{redrawing:.2f} % at the same time, ratio {ratio:.2f} (medians of "
                  f"{args.rounds} rounds, {args.play_seconds:.0f} s in all)", flush=True)
            figures["play_cpu"] = [playing, redrawing, ratio]

        pacing = {}
        for loaded, how in ((False, "idle"), (True, "every core busy")):
            with linux.every_core_busy(loaded):
                pacing[how] = page_pacing(browser, game, args.pacing_seconds)
            median, p99, count, stops = pacing[how]
            print(f"{name}, tick frames while driving, {how}: median interval {median:.1f} ms, "
                  f"99th percentile of |interval - 50| {p99:.1f} ms, of {count} intervals "
                  f"({stops} stop(s) of the counter left out)", flush=True)
        figures["pacing_idle"], figures["pacing_load"] = pacing["idle"], pacing["every core busy"]

        for fresh, how in ((False, "over the other page"), (True, "over about:blank")):
            page, program, bare_page = start_up(browser, game_url, first_url, args.runs,
                                                fresh)
            print(f"{name}, start to first frame, {how}: page {page:.1f} ms, bare page "
                  f"{bare_page:.1f} ms, ratio {page / bare_page:.2f}; the program's own "
                  f"{program:.1f} ms, ratio {program / bare_page:.2f} (medians of "
                  f"{args.runs})", flush=True)
            figures["startup_ms"] = [page, bare_page]
            figures["program_frame_ms"] = program
    finally:
        measured.close()
    return figures


VISIT = ("index.html", "tarnvel.js", "tarnvel.wasm")


def weight(site):
    """Prints the site's files and what a visit fetches at each scale; returns what a visit
    at 1 fetches, sent compressed, in KiB."""
    rows = {}
    for folder, _, files in os.walk(site):
        for name in sorted(files):
            if name.endswith(".gz"):
                continue
            path = os.path.join(folder, name)
            size = os.path.getsize(path)
            sent = os.path.getsize(path + ".gz") if os.path.exists(path + ".gz") else size
            rows[os.path.relpath(path, site)] = (size, sent)
    for name, (size, sent) in rows.items():
        print(f"  {name}: {size} bytes, sent {sent} bytes")
    # The game shown at 2 or 3 (the largest whole scale at which it fits the viewport's device
    # pixels) also fetches that scale's glyph table, where the site keeps it apart.
    for scale in (1, 2, 3):
        files = [n for n in VISIT + (f"tarnvel-glyphs-{scale}.bin",) if n in rows]
        size = sum(rows[n][0] for n in files)
        sent = sum(rows[n][1] for n in files)
        print(f"a visit at {scale} fetches {', '.join(files)}: {size} bytes, "
              f"sent compressed {sent} bytes")
    print(f"the whole site: {sum(r[0] for r in rows.values())} bytes")
    return sum(rows[n][1] for n in VISIT if n in rows) / 1024


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--site", default=os.path.join(ROOT, "build-web", "site"))
    parser.add_argument("--runs", type=int, default=15)
    parser.add_argument("--idle-seconds", type=float, default=10.0)
    parser.add_argument("--play-seconds", type=float, default=30.0)
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--browsers", default="chromium,firefox")
    parser.add_argument("--pacing-seconds", type=float, default=20.0)
    parser.add_argument("--json", help="also write the figures to this file, for bench/table.py")
    parser.add_argument("--weight-only", action="store_true",
                        help="print the weight of the site and of a visit, nothing else")
    args = parser.parse_args()
    if args.weight_only:
        weight(args.site)
        return

    serve = wh.site_server(args.site)  # the site's own server, which sends its files compressed

    servers = []

    def start(folder):
        server = serve.make_server(folder, quiet=True)
        threading.Thread(target=server.serve_forever, daemon=True).start()
        servers.append(server)
        return "http://127.0.0.1:%d/" % server.server_address[1]

    bare = tempfile.TemporaryDirectory()
    os.mkdir(os.path.join(bare.name, "first"))
    os.mkdir(os.path.join(bare.name, "redrawing"))
    for folder, page in (("first", FIRST_FRAME_PAGE), ("redrawing", REDRAWING_PAGE)):
        with open(os.path.join(bare.name, folder, "index.html"), "w") as f:
            f.write(page)
    results = {}
    try:
        game_url = start(args.site)
        first_url = start(os.path.join(bare.name, "first"))
        redrawing_url = start(os.path.join(bare.name, "redrawing"))
        for name in args.browsers.split(","):
            if name == "firefox" and not ff.firefox_path():
                print("firefox: not installed, not measured")
                continue
            results[name] = measure(name, args, game_url, first_url, redrawing_url)
    finally:
        for server in servers:
            server.shutdown()
            server.server_close()
        bare.cleanup()
    sent = weight(args.site)
    if args.json:
        # The bare pages weigh next to nothing: their size is left out.
        platforms = [dict(figures, platform=f"web ({name}, headless)", game="the page",
                          comparator="bare page", size_kib=[sent, None])
                     for name, figures in results.items()]
        with open(args.json, "w") as f:
            json.dump(platforms, f, indent=1)


if __name__ == "__main__":
    main()
