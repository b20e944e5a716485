#!/usr/bin/env python3
"""Makes the page's copies of the pictures smaller, drawing the same pixels.

  svg_minify.py CONTENT_DIR      rewrites every .svg under CONTENT_DIR in place

Only what the rasteriser (SDL_image's SVG parser) never reads goes: comments, metadata, the white
space between elements and inside tags, and digits that do not change a number as the parser reads
it (it reads each number into a float: "7.700000000000001" is the float "7.7" is, "4.0" the one "4"
is). The <svg> element itself is kept as it is: the renderer reads its size and cuts its viewBox into
bands (engine/render/RasterPool). tools/web/raster_check.py svgs rasterises every picture both ways
at the sizes the game draws it and checks that the bytes are the same.
"""
import os
import re
import struct
import sys

COMMENT = re.compile(r"<!--.*?-->", re.S)
# Elements the parser skips with everything inside them.
METADATA = re.compile(r"<(metadata|title|desc)\b[^>]*?(?:/>|>.*?</\1\s*>)", re.S)
PROLOG = re.compile(r"<\?xml.*?\?>|<!DOCTYPE[^>]*>", re.S)
TAG = re.compile(r"<[^>]*>")
ATTRIBUTE = re.compile(r"""\s*([\w:.-]+)\s*=\s*("[^"]*"|'[^']*')""")
NUMBER = re.compile(r"[-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?")
PATH_ITEM = re.compile(r"[-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?|[A-Za-z]|[\s,]+")
# Attributes whose value is numbers (with a unit or a function name between them) for the parser.
NUMERIC = {"x", "y", "x1", "y1", "x2", "y2", "cx", "cy", "fx", "fy", "r", "rx", "ry", "width", "height",
           "stroke-width", "stroke-miterlimit", "stroke-dashoffset", "stroke-dasharray", "opacity",
           "fill-opacity", "stroke-opacity", "stop-opacity", "offset", "transform", "gradientTransform",
           "points"}


def parsed(text):
    """The float the rasteriser reads from a number's text (its own digit-by-digit reading, in
    double, then rounded to float), as the float's bytes; None for a number it reads otherwise."""
    m = re.fullmatch(r"([-+]?)(\d*)(?:\.(\d*))?", text)
    if not m or not (m.group(2) or m.group(3)):
        return None
    value = float(int(m.group(2))) if m.group(2) else 0.0
    if m.group(3):
        value += float(int(m.group(3))) / (10.0 ** len(m.group(3)))
    if m.group(1) == "-":
        value = -value
    return struct.pack("<f", value)


def shortest(text):
    """The shortest text of a number that the rasteriser reads as the same float."""
    want = parsed(text)
    if want is None:
        return text
    value = struct.unpack("<f", want)[0]
    for places in range(0, 18):
        candidate = ("%.*f" % (places, value))
        if "." in candidate:
            candidate = candidate.rstrip("0").rstrip(".")
        if candidate in ("-0", ""):
            candidate = "0"
        if candidate.startswith("0."):
            candidate = candidate[1:]
        elif candidate.startswith("-0."):
            candidate = "-" + candidate[2:]
        if parsed(candidate) == want:
            return candidate if len(candidate) < len(text) else text
    return text


def path_data(value):
    """Path data with the shortest numbers and only the separators the parser needs: none around a
    command letter or before a minus sign, one space between two numbers otherwise."""
    out = []
    last_number = False
    for item in PATH_ITEM.findall(value):
        if item.strip(" \t\r\n,") == "":
            continue
        if item[0].isalpha() and item not in ("e", "E"):
            out.append(item)
            last_number = False
            continue
        number = shortest(item)
        if last_number and not number.startswith("-"):
            out.append(" ")
        out.append(number)
        last_number = True
    # Anything the pattern does not cover (an exponent on its own) keeps the whole value as it is.
    if "".join(PATH_ITEM.findall(value)) != value:
        return value
    return "".join(out)


def attribute_value(name, value):
    if name == "d":
        return path_data(value)
    if name in NUMERIC:
        return NUMBER.sub(lambda m: shortest(m.group(0)), re.sub(r"\s+", " ", value.strip()))
    return value


def tag(text):
    """A start or end tag with single spaces between its attributes and shorter numbers."""
    if text.startswith("</"):
        return "</" + text[2:-1].strip() + ">"
    m = re.match(r"<([\w:.-]+)", text)
    if not m or m.group(1) == "svg":
        return text
    closing = text.endswith("/>")
    body = text[m.end():len(text) - (2 if closing else 1)]
    out = "<" + m.group(1)
    pos = 0
    for a in ATTRIBUTE.finditer(body):
        if body[pos:a.start()].strip():
            return text  # something this does not read: left alone
        quote, value = a.group(2)[0], a.group(2)[1:-1]
        out += " %s=%s%s%s" % (a.group(1), quote, attribute_value(a.group(1), value), quote)
        pos = a.end()
    if body[pos:].strip():
        return text
    return out + ("/>" if closing else ">")


def minify(svg):
    svg = COMMENT.sub("", svg)
    svg = PROLOG.sub("", svg)
    svg = METADATA.sub("", svg)
    out = []
    pos = 0
    for m in TAG.finditer(svg):
        between = svg[pos:m.start()]
        if between.strip():
            out.append(between)  # text content: kept as it is
        out.append(tag(m.group(0)))
        pos = m.end()
    tail = svg[pos:]
    if tail.strip():
        out.append(tail)
    return "".join(out) + "\n"


def main(argv):
    if len(argv) != 1:
        sys.exit("usage: svg_minify.py CONTENT_DIR")
    before = after = count = 0
    for folder, dirs, names in os.walk(argv[0]):
        for name in sorted(names):
            if not name.endswith(".svg"):
                continue
            path = os.path.join(folder, name)
            with open(path, encoding="utf-8") as f:
                text = f.read()
            small = minify(text)
            before += len(text.encode("utf-8"))
            after += len(small.encode("utf-8"))
            count += 1
            with open(path + ".part", "w", encoding="utf-8") as f:
                f.write(small)
            os.replace(path + ".part", path)
    print("svg minify: %d pictures, %d bytes to %d" % (count, before, after), file=sys.stderr)


if __name__ == "__main__":
    main(sys.argv[1:])
