"""Checks that the desktop entry and the metainfo describe the same program: the validators
look at each file alone, and a desktop would lose the link between them or the window."""

import configparser
import os
import sys
import xml.etree.ElementTree as ET


def check(desktop_path, metainfo_path, component_id):
    entry = configparser.ConfigParser(interpolation=None)
    entry.optionxform = str
    entry.read(desktop_path, encoding="utf-8")
    desktop = entry["Desktop Entry"]
    root = ET.parse(metainfo_path).getroot()
    launchable = root.find("launchable[@type='desktop-id']")
    binaries = [b.text for b in root.findall("provides/binary")]
    categories = [c.text for c in root.findall("categories/category")]

    # Each case: what is checked, the value found, the value wanted.
    cases = [
        ("desktop Name", desktop.get("Name"), "Vorns of Tarnvel"),
        ("desktop Exec", desktop.get("Exec"), "tarnvel"),
        ("desktop Icon", desktop.get("Icon"), "tarnvel"),
        ("desktop Categories", desktop.get("Categories"), "Game;ArcadeGame;"),
        ("desktop StartupWMClass", desktop.get("StartupWMClass"), "Tarnvel"),
        ("metainfo type", root.get("type"), "desktop-application"),
        ("metainfo id", root.findtext("id"), component_id),
        ("metainfo name", root.findtext("name"), desktop.get("Name")),
        ("metainfo launchable",
         launchable.text if launchable is not None else None, os.path.basename(desktop_path)),
        ("metainfo provided binaries", binaries, [desktop.get("Exec")]),
        ("metainfo categories", ";".join(categories) + ";", desktop.get("Categories")),
        ("metainfo metadata licence", root.findtext("metadata_license"), "CC0-1.0"),
        ("metainfo has a screenshot", root.find("screenshots/screenshot/image") is not None,
         True),
        ("metainfo has a content rating", root.find("content_rating") is not None, True),
    ]
    return [f"{what}: {found!r}, expected {wanted!r}"
            for what, found, wanted in cases if found != wanted]


def main():
    failures = check(*sys.argv[1:4])
    for failure in failures:
        print("FAIL:", failure)
    print(f"desktop entry and metainfo: {len(failures)} problems")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
