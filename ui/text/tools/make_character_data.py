#!/usr/bin/env python3
"""Writes ui/text/CharacterData.cpp, the character properties that the class library lays text
out by (CharacterData.h), from the Unicode Character Database that Debian's unicode-data
package installs:

    make_character_data.py [UCD] | clang-format --assume-filename=CharacterData.cpp \
        > ui/text/CharacterData.cpp

UCD is the database's folder, /usr/share/unicode by default. The tests check the algorithms
against the same database's test files (tests/UnicodeConformanceTest.cpp).
"""
import os
import re
import sys

LAST = 0x10FFFF
# The order of Bidi::TClass (Bidi.h), with the long names that @missing lines use.
BIDI_CLASSES = ["L", "R", "AL", "EN", "ES", "ET", "AN", "CS", "NSM", "BN", "B", "S", "WS", "ON",
                "LRE", "LRO", "RLE", "RLO", "PDF", "LRI", "RLI", "FSI", "PDI"]
BIDI_LONG_NAMES = {
    "Left_To_Right": "L", "Right_To_Left": "R", "Arabic_Letter": "AL",
    "European_Number": "EN", "European_Separator": "ES", "European_Terminator": "ET",
    "Arabic_Number": "AN", "Common_Separator": "CS", "Nonspacing_Mark": "NSM",
    "Boundary_Neutral": "BN", "Paragraph_Separator": "B", "Segment_Separator": "S",
    "White_Space": "WS", "Other_Neutral": "ON",
}
# The order of Graphemes::TBreak (Graphemes.h).
GRAPHEME_BREAKS = ["Other", "CR", "LF", "Control", "Extend", "ZWJ", "Regional_Indicator",
                   "Prepend", "SpacingMark", "L", "V", "T", "LV", "LVT"]
LINE = re.compile(r"^([0-9A-F]+)(?:\.\.([0-9A-F]+))?\s*;\s*([^#;]+?)\s*(?:[;#].*)?$")


def entries(path, missing=False):
    """(first, last, value) of each line of a UCD file; with missing, of its @missing lines."""
    with open(path, encoding="utf-8") as f:
        for line in f:
            if missing:
                if not line.startswith("# @missing:"):
                    continue
                line = line[len("# @missing:"):].strip()
            elif line.startswith("#") or not line.strip():
                continue
            match = LINE.match(line.strip())
            if match:
                first = int(match.group(1), 16)
                last = int(match.group(2), 16) if match.group(2) else first
                yield first, last, match.group(3)


def ranges(values):
    """The list of (first, value) where the value changes, over every code point."""
    out = []
    for c, value in enumerate(values):
        if not out or out[-1][1] != value:
            out.append((c, value))
    return out


def bidi_classes(ucd):
    values = [0] * (LAST + 1)
    path = os.path.join(ucd, "extracted", "DerivedBidiClass.txt")
    for lines in (entries(path, missing=True), entries(path)):
        for first, last, name in lines:
            kind = BIDI_CLASSES.index(BIDI_LONG_NAMES.get(name, name))
            values[first:last + 1] = [kind] * (last - first + 1)
    return ranges(values)


def grapheme_breaks(ucd):
    values = [0] * (LAST + 1)
    for first, last, name in entries(os.path.join(ucd, "auxiliary", "GraphemeBreakProperty.txt")):
        values[first:last + 1] = [GRAPHEME_BREAKS.index(name)] * (last - first + 1)
    return ranges(values)


def emoji_ranges(ucd, property_name):
    """The ranges, merged, of the code points that have a property of emoji-data.txt."""
    spans = sorted((first, last) for first, last, name in
                   entries(os.path.join(ucd, "emoji", "emoji-data.txt")) if name == property_name)
    merged = []
    for first, last in spans:
        if merged and merged[-1][1] + 1 >= first:
            merged[-1] = (merged[-1][0], max(merged[-1][1], last))
        else:
            merged.append((first, last))
    return merged


def canonical_singletons(ucd):
    """Characters whose canonical decomposition is one other character."""
    out = {}
    with open(os.path.join(ucd, "UnicodeData.txt"), encoding="utf-8") as f:
        for line in f:
            fields = line.split(";")
            decomposition = fields[5].split()
            if len(decomposition) == 1 and not decomposition[0].startswith("<"):
                out[int(fields[0], 16)] = int(decomposition[0], 16)
    return out


def mirrors(ucd):
    return sorted((first, int(value, 16)) for first, _, value in
                  entries(os.path.join(ucd, "BidiMirroring.txt")))


def brackets(ucd):
    singletons = canonical_singletons(ucd)
    out = []
    path = os.path.join(ucd, "BidiBrackets.txt")
    with open(path, encoding="utf-8") as f:
        for line in f:
            fields = [x.strip() for x in line.split("#")[0].split(";")]
            if len(fields) != 3:
                continue
            c, paired, kind = int(fields[0], 16), int(fields[1], 16), fields[2]
            opening = c if kind == "o" else paired
            out.append((c, singletons.get(opening, opening), kind == "o"))
    return sorted(out)


def version(ucd):
    with open(os.path.join(ucd, "extracted", "DerivedBidiClass.txt"), encoding="utf-8") as f:
        match = re.search(r"DerivedBidiClass-([0-9.]+)\.txt", f.readline())
    return match.group(1) if match else "unknown"


def rows(items):
    return ["    " + item for item in items]


def table(ctype, name, items, count_name):
    return ([f"const {ctype} {name}[{len(items)}] = {{"] + rows(items) +
            ["};", f"const std::size_t {count_name} = {len(items)};", ""])


def main():
    ucd = sys.argv[1] if len(sys.argv) > 1 else "/usr/share/unicode"
    out = ["// Generated by ui/text/tools/make_character_data.py from the Unicode Character",
           f"// Database {version(ucd)}; do not edit.",
           '#include "ui/text/CharacterData.h"', ""]
    out += table("std::uint32_t", "BidiClassRanges",
                 [f"0x{first << 5 | kind:x}," for first, kind in bidi_classes(ucd)],
                 "BidiClassRangeCount")
    out += table("TCharacterPair", "BidiMirrors",
                 [f"{{0x{a:x}, 0x{b:x}}}," for a, b in mirrors(ucd)], "BidiMirrorCount")
    out += table("TBidiBracket", "BidiBrackets",
                 [f"{{0x{c:x}, 0x{b:x}, {'true' if o else 'false'}}}," for c, b, o in brackets(ucd)],
                 "BidiBracketCount")
    out += table("std::uint32_t", "GraphemeBreakRanges",
                 [f"0x{first << 5 | kind:x}," for first, kind in grapheme_breaks(ucd)],
                 "GraphemeBreakRangeCount")
    for name, prop in (("ExtendedPictographic", "Extended_Pictographic"),
                       ("EmojiPresentation", "Emoji_Presentation")):
        out += table("TCharacterPair", name + "Ranges",
                     [f"{{0x{a:x}, 0x{b:x}}}," for a, b in emoji_ranges(ucd, prop)],
                     name + "RangeCount")
    sys.stdout.write("\n".join(out))


if __name__ == "__main__":
    main()
