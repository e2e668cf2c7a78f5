#!/usr/bin/env python3
"""Cuts the UI fonts down to the glyphs the game's texts use, for the browser build.

  subset_fonts.py ASSETS_DIR OUT_DIR FONT.ttf...

Keeps every character of every string in the content (ASSETS_DIR/**/*.json) plus the Latin
letters, digits and punctuation that numbers, names and messages written by the code use. Text
outside the subset still draws: the engine falls back to the full font (fetched later on the web).
Writes OUT_DIR/<font file name> with fonttools' pyftsubset.
"""
import json
import pathlib
import subprocess
import sys

# Basic Latin, Latin-1, Latin Extended-A, general punctuation, currency, arrows, check marks and
# the replacement character.
RANGES = "U+0020-007E,U+00A0-017F,U+2010-2027,U+2030-203A,U+20AC,U+2122,U+2190-2193,U+2713-2714,U+FFFD"


def strings(value):
    if isinstance(value, str):
        yield value
    elif isinstance(value, dict):
        for k, v in value.items():
            yield k
            yield from strings(v)
    elif isinstance(value, list):
        for v in value:
            yield from strings(v)


def main():
    assets, out, fonts = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2]), sys.argv[3:]
    chars = set()
    for f in sorted(assets.rglob("*.json")):
        try:
            doc = json.loads(f.read_text(encoding="utf-8"))
        except (ValueError, UnicodeDecodeError) as e:
            sys.exit(f"{f}: not readable JSON: {e}")
        for s in strings(doc):
            chars.update(c for c in s if c.isprintable())
    out.mkdir(parents=True, exist_ok=True)
    text = out / "texts.txt"
    text.write_text("".join(sorted(chars)), encoding="utf-8")
    for font in fonts:
        dest = out / pathlib.Path(font).name
        part = dest.with_suffix(".part")
        # No hinting (stb_truetype does not use it); kerning kept.
        subprocess.run(["pyftsubset", font, f"--output-file={part}", f"--unicodes={RANGES}",
                        f"--text-file={text}", "--layout-features=kern", "--no-hinting",
                        "--notdef-outline", "--name-IDs=*", "--drop-tables+=FFTM"], check=True)
        part.replace(dest)


if __name__ == "__main__":
    main()
