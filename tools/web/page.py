#!/usr/bin/env python3
"""Finishes the page folder after the module is linked.

  page.py icons --tool "node icon_png.js" --svg app_icon.svg DIR
      the installable page's icons in DIR/icons/, rasterised from the game's own icon
  page.py stamp [--no-compress] --web WEB_DIR --svg app_icon.svg DIR
      the manifest, index.html and sw.js from their sources in WEB_DIR, stamped with the version (a
      hash of every file of DIR) and each file's hash and size, then gzip and brotli copies beside
      the files that shrink

Every file of DIR is the page's, whichever step of the build put it there, except the build's own
(CMakeFiles/, cmake_install.cmake), hidden files and the compressed copies.
"""
import argparse
import gzip
import hashlib
import json
import os
import re
import shlex
import subprocess
import sys
import tempfile

try:
    import brotli
except ImportError:
    brotli = None

# The icons a phone or browser asks for: (file, size, maskable).
ICONS = [("icon-192.png", 192, False), ("icon-512.png", 512, False), ("icon-maskable-512.png", 512, True),
         ("apple-touch-icon.png", 180, True), ("favicon-32.png", 32, False)]
# The loading screen's colour, the manifest's background and the maskable icon's full bleed.
BACKGROUND = "#3B82D6"
GENERATED = {"index.html", "sw.js"}
# Formats that are compressed already.
STORED = {".png", ".jpg", ".jpeg", ".webp", ".ogg", ".gz", ".br", ".woff2"}


def fail(message):
    print(f"page.py: {message}", file=sys.stderr)
    sys.exit(1)


def maskable_svg(svg):
    """The icon shrunk into the middle 80 % (the circle a launcher's mask always keeps) over a
    full-bleed square of the tile's colour."""
    start = svg.find(">", svg.find("<svg")) + 1
    end = svg.rfind("</svg>")
    if start <= 0 or end < start:
        fail("the icon is not an <svg> element")
    head = svg[:start]
    for attribute in ("width", "height"):
        if f'{attribute}="256"' not in head:
            fail(f"the icon's {attribute} is not 256: the maskable copy's frame assumes it")
    return (f'{head}<rect width="256" height="256" fill="{BACKGROUND}"/>'
            f'<g transform="translate(25.6 25.6) scale(0.8)">{svg[start:end]}</g></svg>\n')


def icons(args):
    out = os.path.join(args.dir, "icons")
    os.makedirs(out, exist_ok=True)
    with open(args.svg, encoding="utf-8") as f:
        svg = f.read()
    with tempfile.TemporaryDirectory() as work:
        masked = os.path.join(work, "maskable.svg")
        with open(masked, "w", encoding="utf-8") as f:
            f.write(maskable_svg(svg))
        for name, size, is_maskable in ICONS:
            target = os.path.join(out, name)
            subprocess.run(shlex.split(args.tool) + [masked if is_maskable else args.svg, str(size), target], check=True)


def page_files(folder):
    """The page's files under `folder`, as sorted relative paths with "/"."""
    found = []
    for here, dirs, files in os.walk(folder):
        dirs[:] = [d for d in dirs if not d.startswith(".") and d != "CMakeFiles"]
        for name in files:
            if name.startswith(".") or name == "cmake_install.cmake" or name.endswith((".gz", ".br")):
                continue
            found.append(os.path.relpath(os.path.join(here, name), folder).replace(os.sep, "/"))
    return sorted(found)


def sha256(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def write_if_changed(path, text):
    data = text.encode("utf-8")
    try:
        with open(path, "rb") as f:
            if f.read() == data:
                return
    except FileNotFoundError:
        pass
    with open(path, "wb") as f:
        f.write(data)


def fill(template, path, marks):
    """`template` with each placeholder replaced; a placeholder that is not there is a build error."""
    for mark, value in marks.items():
        if template.count(mark) != 1:
            fail(f"{path}: expected the placeholder {mark} once")
        template = template.replace(mark, value)
    return template


def compress(folder, files):
    """gzip (and brotli) copies of the files that shrink by a tenth, remade only when the file is newer."""
    for rel in files:
        path = os.path.join(folder, rel)
        kinds = [(".gz", lambda b: gzip.compress(b, 9, mtime=0))]
        if brotli:
            kinds.append((".br", lambda b: brotli.compress(b, quality=11)))
        skip = os.path.splitext(rel)[1].lower() in STORED
        data = None
        for suffix, packer in kinds:
            copy = path + suffix
            if skip:
                if os.path.exists(copy):
                    os.remove(copy)
                continue
            if os.path.exists(copy) and os.path.getmtime(copy) >= os.path.getmtime(path):
                continue
            if data is None:
                with open(path, "rb") as f:
                    data = f.read()
            packed = packer(data)
            if len(packed) < 0.9 * len(data):
                with open(copy, "wb") as f:
                    f.write(packed)
            elif os.path.exists(copy):
                os.remove(copy)
    # A copy whose file is gone would be served for a name the page no longer has.
    for here, _, names in os.walk(folder):
        for name in names:
            if name.endswith((".gz", ".br")) and not os.path.exists(os.path.join(here, name[:-3])):
                os.remove(os.path.join(here, name))


def stamp(args):
    folder = args.dir
    with open(os.path.join(args.web, "manifest.webmanifest"), encoding="utf-8") as f:
        manifest = json.load(f)
    for icon in manifest.get("icons", []):
        if not os.path.exists(os.path.join(folder, icon["src"])):
            fail(f"manifest.webmanifest names {icon['src']}, which the build did not make")
    write_if_changed(os.path.join(folder, "manifest.webmanifest"), json.dumps(manifest, ensure_ascii=False, indent=2) + "\n")
    with open(os.path.join(args.web, "index.html"), encoding="utf-8") as f:
        html = f.read()
    with open(os.path.join(args.web, "sw.js"), encoding="utf-8") as f:
        worker = f.read()
    with open(args.svg, encoding="utf-8") as f:
        icon = f.read()
    # The inline icon: without its comment and XML prolog; ids prefixed so the page's own stay unique.
    icon = re.sub(r"<!--.*?-->\s*", "", icon[icon.find("<svg"):], flags=re.S)
    icon = icon.replace('id="', 'id="loader-').replace("url(#", "url(#loader-").strip()

    files = [f for f in page_files(folder) if f not in GENERATED]
    hashes = {f: sha256(os.path.join(folder, f)) for f in files}
    sizes = {f: os.path.getsize(os.path.join(folder, f)) for f in files}
    # The version: every file of the page and the sources of the two files made from them.
    version = hashlib.sha256(json.dumps([hashes, html, worker, icon], sort_keys=True).encode()).hexdigest()[:16]
    page = {"version": version, "sizes": sizes}
    html = fill(html, "web/index.html", {"<!--velmora:icon-->": icon, "/*velmora:page*/null": json.dumps(page, sort_keys=True)})
    write_if_changed(os.path.join(folder, "index.html"), html)
    hashes["index.html"] = hashlib.sha256(html.encode("utf-8")).hexdigest()
    worker = fill(worker, "web/sw.js", {'"velmora:version"': json.dumps(version), "/*velmora:files*/null": json.dumps(hashes, sort_keys=True, indent=1)})
    write_if_changed(os.path.join(folder, "sw.js"), worker)
    if not args.no_compress:
        compress(folder, files + sorted(GENERATED))
    print(f"page {version}: {len(files) + 1} files")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    sub = parser.add_subparsers(dest="step", required=True)
    p = sub.add_parser("icons")
    p.add_argument("--tool", required=True, help="the command that runs tools/icon_png.cpp")
    p.add_argument("--svg", required=True)
    p.add_argument("dir")
    p = sub.add_parser("stamp")
    p.add_argument("--web", required=True, help="the folder of index.html, sw.js and manifest.webmanifest")
    p.add_argument("--svg", required=True, help="the game's icon, drawn inline by the loading screen")
    p.add_argument("--no-compress", action="store_true", help="no .gz and .br copies")
    p.add_argument("dir")
    args = parser.parse_args()
    icons(args) if args.step == "icons" else stamp(args)


if __name__ == "__main__":
    main()
