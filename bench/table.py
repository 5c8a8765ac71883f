#!/usr/bin/env python3
"""Sets the figures of every platform beside its bare comparator in one table, each with its
ratio and its target, and says which miss their target.

    python3 bench/table.py FIGURES.json ...

Each file is what bench/measure.py, bench/measure_windows.py or bench/measure_web.py wrote with
--json: one platform's figures, or a list of them. A figure that was not measured on a platform
is shown as "-". The table is printed in Markdown, as the README shows it.
"""

import json
import sys

TICK_MS = 50.0
FRAME_MS = 17.0


def number(value, unit):
    return "-" if value is None else f"{value:.1f}{unit}" if value >= 10 else f"{value:.2f}{unit}"


def ratio_of(game, bare):
    return game / bare if game is not None and bare else None


def rows(figures):
    """(measure, game, comparator, ratio, target, met or None) for one platform."""
    out = []

    def pair(key, name, unit, limit, target):
        values = figures.get(key)
        if not values:
            out.append((name, "-", "-", "-", target, None))
            return
        game, bare = values[0], values[1]
        r = values[2] if len(values) > 2 else ratio_of(game, bare)
        met = None if r is None or limit is None else r <= limit
        out.append((name, number(game, unit), number(bare, unit),
                    "-" if r is None else f"{r:.2f}", target, met))

    pair("startup_ms", "start-up to the first window (web: frame)", " ms", 1.1,
         "ratio at most 1.1")
    idle = figures.get("idle_cpu")
    if idle:
        met = idle[0] - idle[1] <= 0.5
        out.append(("CPU waiting for Esc", number(idle[0], " %"), number(idle[1], " %"),
                    f"{idle[0] - idle[1]:+.2f} pt", "at most 0.5 points over", met))
    else:
        out.append(("CPU waiting for Esc", "-", "-", "-", "at most 0.5 points over", None))
    pair("play_cpu", "CPU playing (bare: whole frame at 20 Hz)", " %", 1.1, "ratio at most 1.1")
    pair("memory_mib", "peak memory", " MiB", 1.5, "ratio at most 1.5")
    pair("size_kib", "size", " KiB", None, "-")
    for key, name in (("pacing_idle", "tick frames, idle"),
                      ("pacing_load", "tick frames, every core busy")):
        pacing = figures.get(key)
        target = f"median {TICK_MS:.0f} ms, p99 off at most {FRAME_MS:.0f} ms"
        if not pacing:
            out.append((name, "-", "-", "-", target, None))
            continue
        median, p99, count = pacing[0], pacing[1], pacing[2]
        met = abs(median - TICK_MS) <= 1.0 and p99 <= FRAME_MS
        out.append((name, f"{median:.1f} / p99 off {p99:.1f} ms ({count})", "-", "-", target,
                    met))
    keys = figures.get("key_ms")
    target = f"median at most {FRAME_MS:.0f} ms"
    if keys:
        out.append(("key to frame, idle / every core busy",
                    f"{keys[0]:.1f} (worst {keys[1]:.1f}) / {keys[2]:.1f} (worst {keys[3]:.1f}) ms",
                    "-", "-", target, keys[0] <= FRAME_MS and keys[2] <= FRAME_MS))
    else:
        out.append(("key to frame", "-", "-", "-", target, None))
    return out


def main():
    platforms = []
    for path in sys.argv[1:]:
        with open(path) as f:
            loaded = json.load(f)
        platforms += loaded if isinstance(loaded, list) else [loaded]
    if not platforms:
        sys.exit("table.py: no figures given")
    print("| platform | measure | game | bare | ratio | target | |")
    print("|---|---|---|---|---|---|---|")
    misses = []
    for figures in platforms:
        name = f"{figures['platform']}: {figures['game']} / {figures['comparator']}"
        for measure, game, bare, r, target, met in rows(figures):
            verdict = "" if met is None else "met" if met else "MISSES"
            if met is False:
                misses.append(f"{figures['platform']}: {measure}")
            print(f"| {name} | {measure} | {game} | {bare} | {r} | {target} | {verdict} |")
            name = ""
    machines = {f["machine"] for f in platforms if f.get("machine")}
    for machine in sorted(machines):
        print(f"\nmachine: {machine}")
    print("\nmissing their target: " + ("; ".join(misses) if misses else "none"))


if __name__ == "__main__":
    main()
