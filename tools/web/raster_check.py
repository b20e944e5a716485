#!/usr/bin/env python3
"""Checks that the page's smaller fonts and pictures draw byte for byte what the fuller ones draw,
through the page's own SDL_ttf, FreeType and SDL_image (tools/web/raster_compare.cpp, built for node
with the page's libraries).

  raster_check.py fonts --font BUILT.ttf --source SRC [--font-number N] [--latin] ROOTS...
      BUILT (the page's subset, font_subset.py make) against a subset of SRC for the same characters
      with every table the subsetter keeps: every text of ROOTS that the font draws (--latin: the
      texts without CJK) at the sizes the game's texts take on a phone and a desktop, and each of
      their characters alone at every size from 6 to 128 pixels
  raster_check.py svgs [--copies COPIES] DIR...
      every picture under DIR against its copy made by svg_minify.py (or the one at the same path
      under COPIES), rasterised at scales from an eighth to three times its own size and at the
      64-pixel thumbnail the renderer looks at
Exit 0 when every job draws the same, 1 when one differs (each is named), 2 when the check cannot run.
The tool is built into $VELMORA_WEB_BUILD_DIR/tools (default build-web/tools) for the page's libraries
as tools/web/libs.sh has them, when missing or older than its source.
"""
import argparse
import json
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)

import font_subset  # noqa: E402
import svg_minify  # noqa: E402

GLYPH_SIZES = range(6, 129)
# The texts' sizes in the content run from 16 to 48 design points, drawn at 0.5 to 2 pixels a point:
# the whole texts at a spread of those (their glyphs alone are drawn at every size).
TEXT_SIZES = (10, 14, 17, 21, 26, 31, 34, 40, 48, 62, 75, 88)
SVG_SCALES = (1 / 8, 1 / 4, 1 / 3, 1 / 2, 2 / 3, 3 / 4, 1, 5 / 4, 3 / 2, 1.83, 2, 5 / 2, 3)
THUMB = 64


def tool():
    build = os.environ.get("VELMORA_WEB_BUILD_DIR", os.path.join(ROOT, "build-web"))
    # The libraries' folder is named by their versions and flags: a tool of other libraries is not used.
    prefix = subprocess.run([os.path.join(HERE, "libs.sh"), os.path.join(build, "libs")], check=True,
                            stdout=subprocess.PIPE, text=True).stdout.strip()
    out = os.path.join(build, "tools", "raster_compare-%s.js" % os.path.basename(prefix))
    source = os.path.join(HERE, "raster_compare.cpp")
    if os.path.exists(out) and os.path.getmtime(out) >= os.path.getmtime(source):
        return out
    os.makedirs(os.path.dirname(out), exist_ok=True)
    env = dict(os.environ, NODE_PATH=os.environ.get("NODE_PATH", "/usr/share/nodejs"))
    subprocess.run(["em++", "-O2", "-std=c++20", "-fexceptions", source, "-I" + os.path.join(prefix, "include", "SDL2"),
                    "-I" + os.path.join(prefix, "include"), "-L" + os.path.join(prefix, "lib"), "-lSDL2_ttf",
                    "-lfreetype", "-lSDL2_image", "-lSDL2", "-sENVIRONMENT=node", "-sNODERAWFS=1",
                    "-sALLOW_MEMORY_GROWTH=1", "-sEXIT_RUNTIME=1", "-o", out], check=True, env=env)
    return out


def run(jobs, folder):
    path = os.path.join(folder, "jobs.txt")
    with open(path, "w", encoding="utf-8") as f:
        f.writelines("\t".join(str(x) for x in job) + "\n" for job in jobs)
    # node's own fetch would take the module's file for a URL.
    r = subprocess.run(["node", "--no-experimental-fetch", tool(), path])
    return r.returncode


def json_strings(value):
    if isinstance(value, str):
        yield value
    elif isinstance(value, dict):
        for v in value.values():
            yield from json_strings(v)
    elif isinstance(value, list):
        for v in value:
            yield from json_strings(v)


def drawn_texts(roots):
    """The texts of the content as the game shows them: JSON string values, lines of text files, the
    string literals of the sources (font_subset.texts reads the same files)."""
    out = set()
    for path, _, text in font_subset.texts(roots):
        if path.endswith(".json"):
            continue
        out.add(text)
    for root in roots:
        for folder, dirs, names in os.walk(root):
            dirs[:] = [d for d in dirs if d not in font_subset.SKIPPED_DIRS]
            for name in names:
                if name.endswith(".json"):
                    try:
                        with open(os.path.join(folder, name), encoding="utf-8") as f:
                            data = json.load(f)
                    except (ValueError, OSError):
                        continue
                    for s in json_strings(data):
                        out.update(line for line in s.split("\n"))
    return sorted(t for t in out if t.strip() and "\t" not in t)


def fonts(args):
    from fontTools.ttLib import TTFont

    chars = sorted(chr(c) for c in TTFont(args.font, lazy=True).getBestCmap())
    with tempfile.TemporaryDirectory(prefix="velmora-fonts-") as folder:
        reference = os.path.join(folder, "reference.ttf")
        font_subset.subset(args.source, args.font_number, chars, reference, lean=False)
        texts = [t for t in drawn_texts(args.roots) if not args.latin or not font_subset.has_cjk(t)]
        # Only what the font can draw: a text of another face's characters is not its to draw.
        have = set(chars)
        texts = [t for t in texts if all(ch in have or not font_subset.drawn(ch) for ch in t)]
        # With printable ASCII, which the subset always keeps for the numbers and names composed at run time.
        shown = {chr(c) for c in range(0x21, 0x7F)} & have
        shown = sorted(shown | {ch for t in texts for ch in t if ch.strip() and font_subset.drawn(ch)})
        jobs = [("font", reference, args.font, px, ch) for px in GLYPH_SIZES for ch in shown]
        jobs += [("font", reference, args.font, px, t) for px in TEXT_SIZES for t in texts]
        jobs.sort(key=lambda j: j[3])
        print("raster check: %s: %d characters, %d texts" % (args.font, len(shown), len(texts)))
        return run(jobs, folder)


def svg_size(path):
    import re

    with open(path, encoding="utf-8") as f:
        head = re.search(r"<svg\b[^>]*>", f.read())
    w = re.search(r'\swidth="([\d.]+)', head.group(0)) if head else None
    h = re.search(r'\sheight="([\d.]+)', head.group(0)) if head else None
    return (float(w.group(1)), float(h.group(1))) if w and h else (None, None)


def svgs(args):
    with tempfile.TemporaryDirectory(prefix="velmora-svgs-") as folder:
        jobs = []
        for root in args.dirs:
            for base, dirs, names in os.walk(root):
                dirs[:] = sorted(d for d in dirs if d not in font_subset.SKIPPED_DIRS)
                for name in sorted(names):
                    if not name.endswith(".svg"):
                        continue
                    old = os.path.join(base, name)
                    if args.copies:
                        new = os.path.join(args.copies, os.path.relpath(old, root))
                    else:
                        new = os.path.join(folder, os.path.relpath(old, root).replace(os.sep, "_"))
                        with open(old, encoding="utf-8") as f:
                            small = svg_minify.minify(f.read())
                        with open(new, "w", encoding="utf-8") as f:
                            f.write(small)
                    w, h = svg_size(old)
                    if not w or not h:
                        print("raster check: %s: no width and height in its <svg>" % old)
                        return 2
                    sizes = {(max(1, int(w * s)), max(1, int(h * s))) for s in SVG_SCALES}
                    sizes.add((max(4, round(THUMB * w / max(w, h))), max(4, round(THUMB * h / max(w, h)))))
                    jobs += [("svg", old, new, sw, sh) for sw, sh in sorted(sizes)]
        print("raster check: %d pictures at %d sizes" % (len({j[1] for j in jobs}), len(jobs)))
        return run(jobs, folder)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    sub = parser.add_subparsers(dest="command", required=True)
    f = sub.add_parser("fonts")
    f.add_argument("--font", required=True, help="the page's subset")
    f.add_argument("--source", required=True, help="the font it was made from")
    f.add_argument("--font-number", type=int, default=0)
    f.add_argument("--latin", action="store_true", help="the Latin face: it draws the texts without CJK")
    f.add_argument("roots", nargs="+")
    s = sub.add_parser("svgs")
    s.add_argument("--copies", help="the smaller copies, at the same paths as under each DIR")
    s.add_argument("dirs", nargs="+")
    args = parser.parse_args()
    return fonts(args) if args.command == "fonts" else svgs(args)


if __name__ == "__main__":
    sys.exit(main())
