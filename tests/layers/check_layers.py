#!/usr/bin/env python3
"""Checks that every #include follows the layers' arrows: app -> game -> ui, and within ui each
layer sees only the layers below it, the back ends only the seam and what it stands on."""
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]
ORDER = ["runtime", "text", "graphics", "desktop", "forms", "dialogs"]
# What each folder of ui/ may include, besides itself.
ALLOWED = {layer: set(ORDER[:i]) for i, layer in enumerate(ORDER)}
ALLOWED["text/glyphs"] = {"runtime", "text", "text/ttf"}  # the build-time renderer uses ttf
ALLOWED["text/ttf"] = {"runtime", "text"}
ALLOWED["sdl"] = set(ORDER[:4])
ALLOWED["headless"] = set(ORDER[:4])
ALLOWED["win32"] = set(ORDER[:4])
ALLOWED["web"] = set(ORDER[:4])
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]', re.M)


def folder_of(path):
    parts = path.relative_to(ROOT / "ui").parts[:-1]
    if parts[:2] == ("text", "glyphs") or parts[:2] == ("text", "ttf"):
        return "/".join(parts[:2])
    return parts[0] if parts else ""


def ui_folder_of_include(name):
    parts = name.split("/")
    if parts[0] != "ui" or len(parts) < 3:
        return None
    if parts[1] == "text" and len(parts) > 3:
        return "text/" + parts[2]
    return parts[1]


def check():
    faults = []
    for path in sorted((ROOT / "ui").rglob("*")):
        if path.suffix not in (".h", ".cpp"):
            continue
        own = folder_of(path)
        if own not in ALLOWED:
            faults.append(f"{path.relative_to(ROOT)}: ui/{own} is not a known layer")
            continue
        for quote, name in INCLUDE.findall(path.read_text()):
            if quote == "<":
                if name.startswith("SDL") and own not in ("sdl", "text/ttf", "text/glyphs"):
                    faults.append(f"{path.relative_to(ROOT)}: SDL outside a back end: {name}")
                continue
            target = ui_folder_of_include(name)
            if target is None:
                faults.append(f"{path.relative_to(ROOT)}: includes {name}, not from ui/")
            elif target != own and target not in ALLOWED[own]:
                faults.append(f"{path.relative_to(ROOT)}: ui/{own} must not include {name}")
    for path in sorted((ROOT / "game").rglob("*")):
        if path.suffix not in (".h", ".cpp"):
            continue
        for quote, name in INCLUDE.findall(path.read_text()):
            if name.startswith(("SDL", "ui/sdl/", "ui/headless/", "ui/text/")) or \
                    name in ("Tarnvel.h", "DesktopProgram.h"):
                faults.append(f"{path.relative_to(ROOT)}: the game must not include {name}")
    return faults


if __name__ == "__main__":
    found = check()
    for fault in found:
        print(fault)
    print(f"{len(found)} include(s) against the layers" if found else "the layers hold")
    sys.exit(1 if found else 0)
