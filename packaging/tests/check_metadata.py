"""Checks that the desktop entry and the metainfo describe the same program, and that the
metainfo's newest release is the Debian changelog's and the build's version: the validators
look at each file alone, and a desktop would lose the link between them or the window."""

import configparser
import email.utils
import os
import re
import sys
import xml.etree.ElementTree as ET


def newest_changelog_entry(changelog_path):
    """The version and the date (YYYY-MM-DD) of the changelog's first entry."""
    with open(changelog_path, encoding="utf-8") as changelog:
        text = changelog.read()
    heading = re.match(r"tarnvel \(([^)]+)\) ", text)
    trailer = re.search(r"^ -- .+ <.+>  (.+)$", text, re.MULTILINE)
    date = email.utils.parsedate_to_datetime(trailer.group(1)) if trailer else None
    return (heading.group(1) if heading else None,
            date.strftime("%Y-%m-%d") if date else None)


def check(desktop_path, metainfo_path, component_id, changelog_path, version):
    entry = configparser.ConfigParser(interpolation=None)
    entry.optionxform = str
    entry.read(desktop_path, encoding="utf-8")
    desktop = entry["Desktop Entry"]
    root = ET.parse(metainfo_path).getroot()
    launchable = root.find("launchable[@type='desktop-id']")
    binaries = [b.text for b in root.findall("provides/binary")]
    categories = [c.text for c in root.findall("categories/category")]
    release = root.find("releases/release")
    changelog_version, changelog_date = newest_changelog_entry(changelog_path)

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
        ("metainfo newest release", release.get("version") if release is not None else None,
         version),
        ("metainfo newest release's date", release.get("date") if release is not None else None,
         changelog_date),
        ("changelog newest version", changelog_version, version),
    ]
    return [f"{what}: {found!r}, expected {wanted!r}"
            for what, found, wanted in cases if found != wanted]


def main():
    failures = check(*sys.argv[1:6])
    for failure in failures:
        print("FAIL:", failure)
    print(f"desktop entry and metainfo: {len(failures)} problems")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
