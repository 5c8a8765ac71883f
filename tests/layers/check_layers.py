#!/usr/bin/env python3
"""Checks that every #include follows the layers' arrows: app -> game -> ui -> one back end.
Within ui/ each layer sees only the layers below it, a back end only the seam and what it stands
on; game/ sees the class library's components and no back end, no platform and nothing of app/;
a platform's headers (SDL, X11 and POSIX; Windows; Emscripten) appear only in its back end.

    check_layers.py [ROOT]
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]
ORDER = ["runtime", "text", "graphics", "desktop", "forms", "dialogs"]
SEAM = set(ORDER[:4])
# The platform each back end stands on; headless and the template stand on none.
BACK_ENDS = {"sdl": "sdl", "win32": "win32", "web": "web", "headless": None, "template": None}
# What each folder of ui/ may include, besides itself.
ALLOWED = {layer: set(ORDER[:i]) for i, layer in enumerate(ORDER)}
ALLOWED["text/glyphs"] = {"runtime", "text", "text/ttf"}  # the build-time renderer uses ttf
ALLOWED["text/ttf"] = {"runtime", "text"}
ALLOWED.update({back_end: SEAM for back_end in BACK_ENDS})
# The web loads the glyph tables of the larger scales, which it does not carry, for the engine.
ALLOWED["web"] = SEAM | {"text/glyphs"}
# The layers of the class library that the game uses: its components, not its fonts.
GAME_SEES = {"runtime", "graphics", "desktop", "forms", "dialogs"}
# The folders above the game, which nothing below them may include.
TOP = ("app", "web")

# Each platform's own headers.
PLATFORMS = {
    "sdl": re.compile(r"SDL\w*\.h|X11/.+|(unistd|poll|fcntl|dlfcn|pthread|signal|termios)\.h"
                      r"|sys/.+|wayland-.+|xkbcommon/.+|fontconfig/.+|ft2build\.h|freetype/.+"
                      r"|hb(-ft)?\.h"),
    "win32": re.compile(r"(windows|win\w+|mmsystem|dwmapi|shellapi|shellscalingapi|shlobj"
                        r"|versionhelpers|commctrl|objbase|uxtheme|imm|timeapi|dwrite(_\d)?)\.h",
                        re.I),
    "web": re.compile(r"emscripten(\.h|/.+)"),
}
# The SDL font renderer that renders the glyph tables at build time.
FONT_RENDERER = re.compile(r"SDL(_ttf)?\.h")
FONT_RENDERER_LAYERS = {"text/ttf", "text/glyphs"}
STANDARD = set("""
    algorithm any array atomic barrier bit bitset cassert cctype cerrno cfenv cfloat charconv
    chrono cinttypes climits clocale cmath codecvt compare complex concepts condition_variable
    coroutine csetjmp csignal cstdarg cstddef cstdint cstdio cstdlib cstring ctime cuchar cwchar
    cwctype deque exception execution expected filesystem format forward_list fstream functional
    future initializer_list iomanip ios iosfwd iostream istream iterator latch limits list locale
    map memory memory_resource mutex new numbers numeric optional ostream queue random ranges
    ratio regex scoped_allocator semaphore set shared_mutex source_location span sstream stack
    stdexcept stop_token streambuf string string_view syncstream system_error thread tuple
    type_traits typeindex typeinfo unordered_map unordered_set utility valarray variant vector
    version
""".split())
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]', re.M)


def sources(folder):
    return sorted(p for p in folder.rglob("*") if p.suffix in (".h", ".cpp") and p.is_file())


def folder_of(root, path):
    parts = path.relative_to(root / "ui").parts[:-1]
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


def platform_of(header):
    for platform, pattern in PLATFORMS.items():
        if pattern.fullmatch(header):
            return platform
    return None


def angle_fault(own, header):
    """Why a ui/ folder must not include <header>, or None."""
    if header in STANDARD:
        return None
    if own in FONT_RENDERER_LAYERS and FONT_RENDERER.fullmatch(header):
        return None
    if own in BACK_ENDS:
        platform = platform_of(header)
        if platform is not None and platform != BACK_ENDS[own]:
            return f"the {platform} platform's header <{header}> in ui/{own}"
        if platform is None and BACK_ENDS[own] is None:
            return f"ui/{own} stands on no platform: <{header}>"
        return None
    return f"a platform's header <{header}> outside a back end"


def layer_of_quoted(root, including, name):
    """The top folder (or ui layer, as ui/LAYER) that a quoted include names."""
    if name.startswith("ui/"):
        return "ui/" + (ui_folder_of_include(name) or "")
    if "/" in name:
        return name.split("/")[0]
    if (including.parent / name).exists():
        return "own"
    for folder in ("game", "assets") + TOP:
        if any(p.name == name for p in (root / folder).rglob(name)):
            return folder
    return "unknown"


def check_ui(root):
    faults = []
    for path in sources(root / "ui"):
        where = path.relative_to(root)
        own = folder_of(root, path)
        if own not in ALLOWED:
            faults.append(f"{where}: ui/{own} is not a known layer")
            continue
        for quote, name in INCLUDE.findall(path.read_text()):
            if quote == "<":
                fault = angle_fault(own, name)
                if fault:
                    faults.append(f"{where}: {fault}")
                continue
            target = ui_folder_of_include(name)
            if target is None:
                faults.append(f"{where}: includes {name}, not from ui/")
            elif target != own and target not in ALLOWED[own]:
                faults.append(f"{where}: ui/{own} must not include {name}")
    return faults


def check_game(root):
    faults = []
    for path in sources(root / "game"):
        where = path.relative_to(root)
        for quote, name in INCLUDE.findall(path.read_text()):
            if quote == "<":
                if name not in STANDARD:
                    faults.append(f"{where}: the game must not include the platform's <{name}>")
                continue
            layer = layer_of_quoted(root, path, name)
            if layer in ("own", "game", "assets"):
                continue
            if layer.startswith("ui/") and layer[3:] in GAME_SEES:
                continue
            faults.append(f"{where}: the game must not include {name}")
    return faults


def check(root=ROOT):
    return check_ui(root) + check_game(root)


if __name__ == "__main__":
    found = check(pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else ROOT)
    for fault in found:
        print(fault)
    print(f"{len(found)} include(s) against the layers" if found else "the layers hold")
    sys.exit(1 if found else 0)
