#!/usr/bin/env python3
"""Splits the page's content into the first pack, a pack of sounds and one pack per later level.

  packs.py CONTENT_DIR PACKS_DIR SOURCE_DIR...

The first pack is what stays in CONTENT_DIR (the file packager's index.data): the game scene, the UI,
the fonts, level 1, and every file that code or more than one place names. A level from 2 on gets a
pack of the files that only its template reaches: the template itself, its pictures, skeletons and
sounds. The other sounds, which nothing before the first screen plays, make the "Sounds" pack, the first
fetched. Those files are moved out of CONTENT_DIR into PACKS_DIR/<name>.<hash>.pack (the files one
after another; the name changes with the bytes, so a cache never serves a stale pack), and
CONTENT_DIR/Packs.json lists each pack's file, length, hash and files in order, for the game to fetch
and unpack (engine/ContentPacks).

What a file names is found generically: every string in a JSON file that is, or with "Sounds/" before
it is, the path of a content file without its extension ("LevelPics/L000/L00/L4/puppy", a template's
"template", a sound name such as "level rain"). The string literals of the C++ sources under
SOURCE_DIR count as named by code, so a picture or sound the code loads by path stays in the first pack.
"""
import json
import os
import re
import sys

STRING = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
LEVEL = re.compile(r"^Levels/Level(\d{5})$")
FIRST_LEVEL = 1


def fnv1a64(data):
    h = 0xCBF29CE484222325
    for byte in data:
        h = ((h ^ byte) * 0x100000001B3) & 0xFFFFFFFFFFFFFFFF
    return h


def content_files(root):
    """Content paths (with extension, '/'-separated) of every file under root."""
    out = []
    for folder, dirs, names in os.walk(root):
        dirs.sort()
        for name in sorted(names):
            out.append(os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/"))
    return out


def strings_of(path):
    """The string literals of a file; in C++, outside // comments (which quote paths as examples)."""
    try:
        with open(path, encoding="utf-8") as f:
            text = f.read()
    except (UnicodeDecodeError, OSError):
        return []
    if path.endswith((".cpp", ".h")):
        text = "\n".join(code_part(line) for line in text.split("\n"))
    return [m.group(1) for m in STRING.finditer(text)]


def code_part(line):
    """The line up to a // that is not inside a string."""
    quoted = False
    i = 0
    while i < len(line):
        c = line[i]
        if quoted and c == "\\":
            i += 2
            continue
        if c == '"':
            quoted = not quoted
        elif not quoted and line.startswith("//", i):
            return line[:i]
        i += 1
    return line


def main(argv):
    if len(argv) < 3:
        sys.exit("usage: packs.py CONTENT_DIR PACKS_DIR SOURCE_DIR...")
    content, packs_dir, sources = argv[0], argv[1], argv[2:]
    files = content_files(content)
    by_stem = {}
    for f in files:
        by_stem.setdefault(os.path.splitext(f)[0], []).append(f)

    def named(strings):
        out = set()
        for s in strings:
            for candidate in (s, "Sounds/" + s):
                out.update(by_stem.get(candidate, []))
        return out

    # What each JSON file names directly.
    names = {f: named(strings_of(os.path.join(content, f))) for f in files if f.endswith(".json")}

    def reach(roots):
        seen, todo = set(), list(roots)
        while todo:
            f = todo.pop()
            if f in seen:
                continue
            seen.add(f)
            todo.extend(names.get(f, ()))
        return seen

    levels = {}
    for f in files:
        m = LEVEL.match(os.path.splitext(f)[0])
        if m and f.endswith(".json") and int(m.group(1)) != FIRST_LEVEL:
            levels[f] = reach([f])
    code = set()
    for root in sources:
        for folder, dirs, found in os.walk(root):
            for name in found:
                if name.endswith((".cpp", ".h")):
                    code |= named(strings_of(os.path.join(folder, name)))
    # The first pack: everything no later level reaches, what code names, and all they reach.
    in_levels = set().union(*levels.values()) if levels else set()
    first = reach([f for f in files if f not in in_levels] + sorted(code))
    users = {}
    for level, reached in levels.items():
        for f in reached:
            users.setdefault(f, []).append(level)

    os.makedirs(packs_dir, exist_ok=True)
    for old in os.listdir(packs_dir):
        os.remove(os.path.join(packs_dir, old))
    # The sounds the first pack would keep come in a pack of their own, the first one fetched: nothing
    # is heard before the first screen, and the sound manager plays a sound once it is in.
    own = {level: sorted(f for f in reached if f not in first and users[f] == [level]) for level, reached in levels.items()}
    in_level_packs = set().union(*own.values()) if own else set()
    groups = [("Sounds", sorted(f for f in files if f.startswith("Sounds/") and f not in in_level_packs))]
    groups += [(os.path.splitext(os.path.basename(level))[0], own[level]) for level in sorted(levels)]
    index = []
    for stem, members in groups:
        blob = bytearray()
        listed = []
        for f in members:
            with open(os.path.join(content, f), "rb") as fh:
                data = fh.read()
            blob += data
            listed.append({"path": f, "size": len(data)})
            os.remove(os.path.join(content, f))
        digest = "%016x" % fnv1a64(blob)
        name = "%s.%s.pack" % (stem, digest)
        with open(os.path.join(packs_dir, name), "wb") as fh:
            fh.write(blob)
        index.append({"url": "packs/" + name, "bytes": len(blob), "hash": digest, "files": listed})
    for folder, dirs, found in os.walk(content, topdown=False):
        if folder != content and not os.listdir(folder):
            os.rmdir(folder)
    with open(os.path.join(content, "Packs.json"), "w", encoding="utf-8") as fh:
        json.dump({"packs": index}, fh, indent=1, ensure_ascii=False)
        fh.write("\n")
    moved = sum(p["bytes"] for p in index)
    print("packs: %d packs, %d bytes moved out of the first pack" % (len(index), moved), file=sys.stderr)


if __name__ == "__main__":
    main(sys.argv[1:])
