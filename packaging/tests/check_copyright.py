"""Checks the machine-readable copyright file: every paragraph has the fields the format asks
for, every licence named has its text, and the font's licence text is the whole SIL Open Font
License as Debian ships it with the font. lintian reads only the file's presence in a binary
package, so a licence cut short would otherwise go out unnoticed."""

import re
import sys

FORMAT = "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"


def paragraphs(text):
    """The file's paragraphs as lists of (field, value) with continuation lines joined."""
    result = []
    for block in re.split(r"\n\s*\n", text.strip("\n")):
        fields = []
        for line in block.split("\n"):
            if line[:1] in (" ", "\t") and fields:
                name, value = fields[-1]
                fields[-1] = (name, value + "\n" + line[1:])
            else:
                name, _, value = line.partition(":")
                fields.append((name, value.strip()))
        result.append(fields)
    return result


def licence_words(text):
    """The words of a licence text, so that line breaks and the blank-line dots do not count,
    nor the characters that one copy or the other lost to its encoding."""
    return re.findall(r"[A-Za-z0-9]+", text)


def check(copyright_path, font_copyright_path):
    with open(copyright_path, encoding="utf-8") as file:
        ours = paragraphs(file.read())
    with open(font_copyright_path, encoding="utf-8", errors="replace") as file:
        font_paragraphs = paragraphs(file.read())
    failures = []
    header = dict(ours[0])
    if header.get("Format") != FORMAT:
        failures.append(f"the header's Format is {header.get('Format')!r}, not {FORMAT!r}")
    texts, named, holders = {}, [], {}
    for number, fields in enumerate(ours[1:], start=2):
        values = dict(fields)
        licence = values.get("License", "")
        short, _, text = licence.partition("\n")
        if not short:
            failures.append(f"paragraph {number} has no License")
        if "Files" in values:
            if not values.get("Copyright", "").strip():
                failures.append(f"paragraph {number} has Files but no Copyright")
            named.append(short)
            holders[short] = values.get("Copyright", "").split()
        if text.strip():
            texts[short] = text
    failures += [f"the licence {name!r} has no text" for name in named if name not in texts]

    font = [dict(fields) for fields in font_paragraphs
            if "OFL" in dict(fields).get("License", "").partition("\n")[0]]
    if not font:
        failures.append(f"{font_copyright_path} holds no OFL text to compare with")
        return failures
    font_text = font[0]["License"].partition("\n")[2]
    if licence_words(texts.get("OFL-1.1", "")) != licence_words(font_text):
        failures.append("the OFL-1.1 text differs from the one Debian ships with the font")
    if holders.get("OFL-1.1") != font[0].get("Copyright", "").split():
        failures.append("the font's copyright notice differs from the one Debian ships with it")
    return failures


def main():
    failures = check(*sys.argv[1:3])
    for failure in failures:
        print("FAIL:", failure)
    print(f"copyright file: {len(failures)} problems")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
