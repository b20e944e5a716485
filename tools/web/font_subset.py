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
The subsets leave out what the page's text drawing never reads (UNREAD_TABLES, composite glyphs as
such: see subset()).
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


# Tables the page's text drawing never reads: the page's SDL_ttf, built without HarfBuzz, lays out by
# the horizontal metrics and a 'kern' table alone (which the subsets have never had: the subsetter
# leaves it out of a font with GPOS), so the OpenType layout tables, the vertical metrics and the
# maths table go; FreeType, built without HarfBuzz too, finds each script's glyphs for its auto-hinter
# through the character map. tools/web/raster_check.py fonts checks that every text draws byte for
# byte as with these tables kept.
UNREAD_TABLES = ["GSUB", "GPOS", "GDEF", "JSTF", "BASE", "MATH", "vhea", "vmtx", "VORG"]


def decompose(font):
    """Composite glyphs as the outlines they stand for; the parts no other glyph shares then go.

    The auto-hinter reads a glyph's outline in font units, where a composite's parts are only moved by
    whole units, so it hints and draws the same outline either way; and in the CJK subset the records
    of 640 parts, most of them used by one glyph, cost more than the points they share (gzip: 75.5 KB
    with them, 71.3 KB without)."""
    from fontTools.ttLib.tables import ttProgram
    from fontTools.ttLib.tables._g_l_y_f import Glyph

    glyf = font["glyf"]
    for name in font.getGlyphOrder():
        g = glyf[name]
        if not g.isComposite():
            continue
        coordinates, ends, flags = g.getCoordinates(glyf)
        flat = Glyph()
        flat.numberOfContours = len(ends)
        flat.coordinates = coordinates
        flat.endPtsOfContours = list(ends)
        flat.flags = flags
        flat.program = ttProgram.Program()
        flat.program.fromBytecode(b"")
        flat.recalcBounds(glyf)
        glyf[name] = flat


def subset(source, number, chars, out, lean=True):
    """Writes the subset of the face `number` of `source` holding `chars` to `out`. lean: without
    what the page never reads (UNREAD_TABLES, composite glyphs)."""
    from fontTools import subset as subsetting
    from fontTools.ttLib import TTFont

    font = TTFont(source, fontNumber=number, lazy=False)
    options = subsetting.Options()
    options.hinting = False
    options.desubroutinize = True
    options.name_IDs = ["*"]
    options.notdef_outline = True
    options.font_number = number
    if lean:
        options.drop_tables += UNREAD_TABLES
        options.layout_features = []
    subsetter = subsetting.Subsetter(options)
    unicodes = sorted(ord(ch) for ch in chars)
    subsetter.populate(unicodes=unicodes)
    subsetter.subset(font)
    if lean and "glyf" in font:
        decompose(font)
        # Again, so that the parts no glyph points to any more are left out.
        subsetter = subsetting.Subsetter(options)
        subsetter.populate(unicodes=unicodes)
        subsetter.subset(font)
    os.makedirs(os.path.dirname(os.path.abspath(out)), exist_ok=True)
    part = out + ".part"
    font.save(part)
    os.replace(part, out)


def make(args):
    from fontTools.ttLib import TTFont

    chars = characters(args.roots, args.latin)
    cmap = TTFont(args.font, fontNumber=args.font_number, lazy=True).getBestCmap()
    missing = sorted(ch for ch in chars if ord(ch) not in cmap)
    subset(args.font, args.font_number, chars, args.out)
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
