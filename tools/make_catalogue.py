#!/usr/bin/env python3
"""Assembles the level roster: resources/levels.json from the per-level entry files
tools/catalogue/LevelNNNNN.json, and the rotation's size (the game scene's ParameterSet "maxLevel" in
resources/Scenes/Game.json) from the number of levels it holds; and beside the catalogue each
translation resources/levels_LANG.json from tools/catalogue/LANG/LevelNNNNN.json.

Entry i of the catalogue belongs to level i + 1, so the levels are written in number order and the
first missing number ends the list: every later entry would otherwise land at the wrong index. Each
missing or left-out level gets its own error line; the game's guarded catalogue access then names
the absent entry when such a level is loaded. A level of the catalogue without its template
resources/Levels/LevelNNNNN.json or its solution resources/Solutions/LevelNNNNN.txt, and a template
without a catalogue entry, get an error line naming the file to add.

A translation entry holds only texts ("answer", "tips", "note", "says"), and only those translated: a
text left out stays Chinese in the game, which names it in a warning line. A level of the catalogue
without a translation entry gets a warning line here and no entry in the translation, which the game
matches by "lv": the level stays Chinese with one warning naming it.

Usage: make_catalogue.py [--check] [--committed]
  --check      exit 1 when resources/levels.json, a translation or the rotation's size is not what
               the entries give (nothing is written)
  --committed  read only the entry files git tracks, so that a commit does not carry entries of
               levels still being written in the same tree
"""
import json
import pathlib
import re
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
ENTRIES = ROOT / "tools" / "catalogue"
OUTPUT = ROOT / "resources" / "levels.json"
SCENE = ROOT / "resources" / "Scenes" / "Game.json"
TEMPLATES = ROOT / "resources" / "Levels"
SOLUTIONS = ROOT / "resources" / "Solutions"
# The rotation's size sits on the scene's ParameterSet; the scene is hand-written, so only the number
# is replaced and the rest of the file keeps its layout.
MAX_LEVEL = re.compile(r'("type": "ParameterSet"[^}]*?"maxLevel": )(-?\d+)')
NAME = re.compile(r"^Level(\d{5})\.json$")
SAY_KEYS = ["say0", "say1", "say2", "say3", "say4"]
COLOR_KEYS = ["r", "g", "b", "a"]
NOTE = "关卡目录：第 i 项属于第 i+1 关（答案、提示、说明、背景色、角色台词）"
TRANSLATIONS = ["en"]
TRANSLATION_NOTES = {"en": "Level catalogue in English: each entry belongs to the level its lv names; a text left out stays Chinese"}


def level_name(number):
    """The name of a level's template, solution and entry files, as the game names them: Level00007."""
    return f"Level{number:05d}"


class EntryError(Exception):
    pass


def read_entry(path, number):
    """Reads and checks one entry file; returns it with its keys in the catalogue's order."""
    try:
        data = json.loads(path.read_text(encoding="utf-8"))
    except (OSError, UnicodeDecodeError, json.JSONDecodeError) as e:
        raise EntryError(f"{path.name}: cannot read: {e}")
    if not isinstance(data, dict):
        raise EntryError(f"{path.name}: expected an object")
    lv = data.get("lv", number)
    if lv != number:
        raise EntryError(f"{path.name}: \"lv\" is {lv!r}, the file name says {number}")
    for key in ("answer", "tips", "note"):
        if not isinstance(data.get(key, ""), str):
            raise EntryError(f"{path.name}: \"{key}\" must be a text")
    color = data.get("color")
    if not isinstance(color, dict):
        raise EntryError(f"{path.name}: \"color\" must be an object with r, g, b, a")
    for key in COLOR_KEYS:
        v = color.get(key, 255 if key == "a" else None)
        if not isinstance(v, int) or isinstance(v, bool) or not 0 <= v <= 255:
            raise EntryError(f"{path.name}: color.{key} must be a whole number 0..255, got {v!r}")
    says = data.get("says", {})
    if not isinstance(says, dict):
        raise EntryError(f"{path.name}: \"says\" must be an object")
    for key in says:
        if key not in SAY_KEYS:
            raise EntryError(f"{path.name}: says.{key} is not one of {', '.join(SAY_KEYS)}")
        if not isinstance(says[key], str):
            raise EntryError(f"{path.name}: says.{key} must be a text")
    unknown = sorted(set(data) - {"lv", "color", "answer", "tips", "note", "says"})
    if unknown:
        raise EntryError(f"{path.name}: unknown keys {', '.join(unknown)}")
    return {
        "lv": number,
        "color": {k: color.get(k, 255) for k in COLOR_KEYS},
        "answer": data.get("answer", ""),
        "tips": data.get("tips", ""),
        "note": data.get("note", ""),
        "says": {k: says.get(k, "") for k in SAY_KEYS},
    }


def render(levels):
    """The catalogue text: one line per colour and per speech record so diffs stay per level."""
    lines = ["{", f"  \"note\": {json.dumps(NOTE, ensure_ascii=False)},", "  \"levels\": ["]
    for i, e in enumerate(levels):
        dump = lambda v: json.dumps(v, ensure_ascii=False)
        color = ", ".join(f"\"{k}\": {e['color'][k]}" for k in COLOR_KEYS)
        says = ", ".join(f"\"{k}\": {dump(e['says'][k])}" for k in SAY_KEYS)
        lines += [
            "    {",
            f"      \"lv\": {e['lv']},",
            f"      \"color\": {{ {color} }},",
            f"      \"answer\": {dump(e['answer'])},",
            f"      \"tips\": {dump(e['tips'])},",
            f"      \"note\": {dump(e['note'])},",
            f"      \"says\": {{ {says} }}",
            "    }" + ("," if i + 1 < len(levels) else ""),
        ]
    lines += ["  ]", "}"]
    return "\n".join(lines) + "\n"


def read_translation(path, number):
    """Reads and checks one translation entry; returns its texts in the catalogue's key order."""
    try:
        data = json.loads(path.read_text(encoding="utf-8"))
    except (OSError, UnicodeDecodeError, json.JSONDecodeError) as e:
        raise EntryError(f"{path.parent.name}/{path.name}: cannot read: {e}")
    if not isinstance(data, dict):
        raise EntryError(f"{path.parent.name}/{path.name}: expected an object")
    if data.get("lv", number) != number:
        raise EntryError(f"{path.parent.name}/{path.name}: \"lv\" is {data['lv']!r}, the file name says {number}")
    unknown = sorted(set(data) - {"lv", "answer", "tips", "note", "says"})
    if unknown:
        raise EntryError(f"{path.parent.name}/{path.name}: unknown keys {', '.join(unknown)} (a translation holds texts only)")
    out = {}
    for key in ("answer", "tips", "note"):
        if key in data:
            if not isinstance(data[key], str):
                raise EntryError(f"{path.parent.name}/{path.name}: \"{key}\" must be a text")
            out[key] = data[key]
    says = data.get("says", {})
    if not isinstance(says, dict) or any(k not in SAY_KEYS or not isinstance(v, str) for k, v in says.items()):
        raise EntryError(f"{path.parent.name}/{path.name}: \"says\" must map {', '.join(SAY_KEYS)} to texts")
    if says:
        out["says"] = {k: says[k] for k in SAY_KEYS if k in says}
    return out


def render_translation(language, levels, entry_paths):
    """The translation of `levels` into `language` and its error and warning lines."""
    errors = []
    entries = []
    by_number = {}
    for path in entry_paths:
        m = NAME.match(path.name)
        if not m:
            errors.append(f"error: {language}/{path.name}: not named LevelNNNNN.json, ignored")
            continue
        try:
            by_number[int(m.group(1))] = read_translation(path, int(m.group(1)))
        except EntryError as e:
            errors.append(f"error: {e}")
    for e in levels:
        # A level without a translation has no entry: the game names it once and keeps its Chinese.
        if e["lv"] not in by_number:
            errors.append(f"warning: level {e['lv']}: no {language} entry tools/catalogue/{language}/{level_name(e['lv'])}.json; its texts stay Chinese")
            continue
        entries.append({"lv": e["lv"], **by_number[e["lv"]]})
    dump = lambda v: json.dumps(v, ensure_ascii=False)
    lines = ["{", f"  \"note\": {dump(TRANSLATION_NOTES[language])},", "  \"levels\": ["]
    for i, e in enumerate(entries):
        fields = [f"\"lv\": {e['lv']}"] + [f"\"{k}\": {dump(e[k])}" for k in ("answer", "tips", "note", "says") if k in e]
        lines += ["    { " + ", ".join(fields) + " }" + ("," if i + 1 < len(entries) else "")]
    lines += ["  ]", "}"]
    return "\n".join(lines) + "\n", errors


def translation_outputs(levels, committed):
    """(path, text) of every translation, and their error and warning lines."""
    outputs, errors = [], []
    for language in TRANSLATIONS:
        paths = [p for p in entry_files(committed, ENTRIES / language)]
        text, found = render_translation(language, levels, paths)
        outputs.append((ROOT / "resources" / f"levels_{language}.json", text))
        errors += found
    return outputs, errors


def entry_files(committed, folder=ENTRIES):
    if not committed:
        return sorted(folder.glob("*.json"))
    listed = subprocess.run(["git", "-C", str(ROOT), "ls-files", "--", f"{folder.relative_to(ROOT)}/*.json"],
                            check=True, capture_output=True, text=True).stdout.split()
    return sorted(ROOT / name for name in listed)


def with_rotation_size(scene_text, size):
    """The scene text with the ParameterSet's maxLevel set to `size`; raises EntryError without one."""
    found = MAX_LEVEL.findall(scene_text)
    if len(found) != 1:
        raise EntryError(f"{SCENE.relative_to(ROOT)}: expected one ParameterSet with a \"maxLevel\", found {len(found)}")
    return MAX_LEVEL.sub(lambda m: m.group(1) + str(size), scene_text)


def missing_files(levels):
    """Error lines for the levels of the catalogue without a template or solution, and the reverse."""
    errors = []
    numbers = {e["lv"] for e in levels}
    for n in sorted(numbers):
        name = level_name(n)
        if not (TEMPLATES / f"{name}.json").exists():
            errors.append(f"error: level {n}: no template: add resources/Levels/{name}.json")
        if not (SOLUTIONS / f"{name}.txt").exists():
            errors.append(f"error: level {n}: no solution: add resources/Solutions/{name}.txt")
    for path in sorted(TEMPLATES.glob("Level*.json")):
        m = NAME.match(path.name)
        if m and int(m.group(1)) not in numbers:
            errors.append(f"error: level {int(m.group(1))}: a template without a place in the rotation: "
                          f"add tools/catalogue/{path.name}")
    return errors


def main(argv):
    unknown = [a for a in argv[1:] if a not in ("--check", "--committed")]
    if unknown:
        print(f"error: unknown option {unknown[0]}; see the usage at the top of this file", file=sys.stderr)
        return 2
    check = "--check" in argv[1:]
    found = {}
    errors = []
    for path in entry_files("--committed" in argv[1:]):
        m = NAME.match(path.name)
        if not m:
            errors.append(f"error: {path.name}: not named LevelNNNNN.json, ignored")
            continue
        number = int(m.group(1))
        if number < 1:
            errors.append(f"error: {path.name}: level numbers start at 1, ignored")
            continue
        try:
            found[number] = read_entry(path, number)
        except EntryError as e:
            errors.append(f"error: {e}")
    levels = []
    last = max(found) if found else 0
    gap = None
    for number in range(1, last + 1):
        if number not in found:
            errors.append(f"error: level {number}: no entry file tools/catalogue/{level_name(number)}.json")
            if gap is None:
                gap = number
        elif gap is None:
            levels.append(found[number])
        else:
            errors.append(f"error: level {number}: left out, it would sit at the index of level {gap}")
    errors += missing_files(levels)
    scene = SCENE.read_text(encoding="utf-8")
    try:
        new_scene = with_rotation_size(scene, len(levels))
    except EntryError as e:
        print(f"error: {e}", file=sys.stderr)
        return 1
    translations, translation_errors = translation_outputs(levels, "--committed" in argv[1:])
    for line in errors + translation_errors:
        print(line, file=sys.stderr)
    errors += [line for line in translation_errors if line.startswith("error:")]
    text = render(levels)
    if check:
        outputs = [(OUTPUT, text), (SCENE, new_scene)] + translations
        stale = [path for path, want in outputs if (path.read_text(encoding="utf-8") if path.exists() else "") != want]
        for path in stale:
            print(f"error: {path.relative_to(ROOT)} is out of date; run tools/make_catalogue.py", file=sys.stderr)
        return 1 if stale or errors else 0
    OUTPUT.write_text(text, encoding="utf-8")
    if new_scene != scene:
        SCENE.write_text(new_scene, encoding="utf-8")
    print(f"{OUTPUT.relative_to(ROOT)}: {len(levels)} levels; the rotation's size in {SCENE.relative_to(ROOT)}: {len(levels)}")
    for path, want in translations:
        path.write_text(want, encoding="utf-8")
        print(f"{path.relative_to(ROOT)}: {len(levels)} levels")
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
