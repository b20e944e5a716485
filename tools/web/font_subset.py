#!/usr/bin/env python3
"""The packaged font: a subset of the CJK font holding only the glyphs the game's texts use.

The texts are read generically: every text file under the content folders (JSON, plain text, any
language a later catalogue adds) and the string literals of the game's C++ sources (log lines and
texts the code composes, such as the level label). Printable ASCII is always kept, since numbers and
names are composed at run time.

  font_subset.py make --font SRC.ttc --out Velmora.ttf DIR...
  font_subset.py make --latin --font DejaVuSans.ttf --out VelmoraLatin.ttf DIR...
  font_subset.py check --font Velmora.ttf [--latin-font VelmoraLatin.ttf] DIR...
      exit 1, naming file, line and character, for every text character the CJK font has no glyph
      for, and for every character of a text without CJK that the Latin font lacks (the game draws
      such texts in it)

--latin keeps the characters of the texts without CJK characters only: the Latin face draws those.
"""
import argparse
import os
import re
import sys

TEXT_SUFFIXES = {".json", ".txt"}
SOURCE_SUFFIXES = {".cpp", ".h"}
# Folders of content that no player sees as text.
SKIPPED_DIRS = {"Solutions"}
STRING_LITERAL = re.compile(r'"(?:[^"\\\n]|\\.)*"')


def drawn(ch):
    """Characters that need a glyph: not controls, not marks of formatting (joiners, selectors)."""
    code = ord(ch)
    if code < 0x20 or code == 0x7F or 0x80 <= code < 0xA0:
        return False
    return not (0x200B <= code <= 0x200F or 0xFE00 <= code <= 0xFE0F or code == 0xFEFF)


def texts(roots):
    """Yields (file, line number, text) for every text of the given folders and files."""
    for root in roots:
        files = [root] if os.path.isfile(root) else []
        for folder, dirs, names in os.walk(root):
            dirs[:] = sorted(d for d in dirs if d not in SKIPPED_DIRS)
            files.extend(os.path.join(folder, n) for n in sorted(names))
        for path in files:
            suffix = os.path.splitext(path)[1]
            if suffix not in TEXT_SUFFIXES and suffix not in SOURCE_SUFFIXES:
                continue
            try:
                with open(path, encoding="utf-8") as f:
                    lines = f.read().split("\n")
            except (UnicodeDecodeError, OSError):
                continue
            for number, line in enumerate(lines, 1):
                if suffix in SOURCE_SUFFIXES:
                    for literal in STRING_LITERAL.findall(line):
                        yield path, number, literal[1:-1]
                else:
                    yield path, number, line


def has_cjk(text):
    """As the engine decides (Text::HasCjk): a text with any CJK character is drawn in the CJK font."""
    for ch in text:
        c = ord(ch)
        if 0x3000 <= c <= 0x9FFF or 0xAC00 <= c <= 0xD7AF or 0xF900 <= c <= 0xFAFF or 0xFF00 <= c <= 0xFFEF \
                or c >= 0x20000:
            return True
    return False


def characters(roots, latin=False):
    chars = {chr(c) for c in range(0x20, 0x7F)}
    for _, _, text in texts(roots):
        if latin and has_cjk(text):
            continue
        chars.update(ch for ch in text if drawn(ch))
    return chars


def make(args):
    from fontTools import subset
    from fontTools.ttLib import TTFont

    chars = characters(args.roots, args.latin)
    font = TTFont(args.font, fontNumber=args.font_number, lazy=False)
    cmap = font.getBestCmap()
    missing = sorted(ch for ch in chars if ord(ch) not in cmap)
    options = subset.Options()
    options.hinting = False
    options.desubroutinize = True
    options.name_IDs = ["*"]
    options.notdef_outline = True
    options.font_number = args.font_number
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=sorted(ord(ch) for ch in chars))
    subsetter.subset(font)
    os.makedirs(os.path.dirname(os.path.abspath(args.out)), exist_ok=True)
    part = args.out + ".part"
    font.save(part)
    os.replace(part, args.out)
    print(f"font subset: {len(chars) - len(missing)} characters, {os.path.getsize(args.out)} bytes: {args.out}")
    for ch in missing:
        print(f"font subset: warning: {ch!r} (U+{ord(ch):04X}) is not in {args.font}", file=sys.stderr)
    return 0


def check(args):
    from fontTools.ttLib import TTFont

    cmap = TTFont(args.font, fontNumber=args.font_number, lazy=True).getBestCmap()
    latin = TTFont(args.latin_font, lazy=True).getBestCmap() if args.latin_font else None
    faults = 0
    seen = set()
    for path, number, text in texts(args.roots):
        fonts = [(args.font, cmap)]
        if latin is not None and not has_cjk(text):
            fonts.append((args.latin_font, latin))
        for ch in text:
            for name, table in fonts:
                if drawn(ch) and ord(ch) not in table and (path, ch, name) not in seen:
                    seen.add((path, ch, name))
                    faults += 1
                    print(f"{path}:{number}: {ch!r} (U+{ord(ch):04X}) has no glyph in the packaged font {name}")
    if faults:
        print(f"font check: {faults} characters without a glyph", file=sys.stderr)
        return 1
    print(f"font check: every text character has a glyph in {args.font}" + (f" and {args.latin_font}" if latin else ""))
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("command", choices=["make", "check"])
    parser.add_argument("--font", required=True)
    parser.add_argument("--font-number", type=int, default=0, help="the face inside a collection (.ttc)")
    parser.add_argument("--out", help="make: the subset font to write")
    parser.add_argument("--latin", action="store_true", help="make: only the characters of texts without CJK")
    parser.add_argument("--latin-font", help="check: the Latin subset too")
    parser.add_argument("roots", nargs="+", help="content folders and source folders whose texts are drawn")
    args = parser.parse_args()
    if args.command == "make" and not args.out:
        parser.error("make needs --out")
    return make(args) if args.command == "make" else check(args)


if __name__ == "__main__":
    sys.exit(main())
