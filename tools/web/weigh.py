#!/usr/bin/env python3
"""What each library and our own code weigh in the page's module.

  weigh.py MODULE.wasm NAME=ARCHIVE_OR_OBJECT... [--system DIR]

MODULE.wasm must keep its function names (linked with --profiling-funcs; the names do not change the
code). Each function body is put to the first NAME whose archive defines that symbol; what no archive
names goes to "emscripten runtime" when DIR's archives (libc, libc++, ...) define it, else to "other".
Prints the bytes of code per NAME, gzip -9 of each share's bodies, and the module's other sections.
"""
import argparse
import glob
import gzip
import os
import subprocess
import sys


def leb(b, at):
    value = shift = 0
    while True:
        byte = b[at]
        at += 1
        value |= (byte & 0x7F) << shift
        shift += 7
        if byte < 0x80:
            return value, at


def sections(b):
    if b[:4] != b"\0asm":
        sys.exit("weigh.py: not a wasm module")
    at = 8
    while at < len(b):
        sid = b[at]
        size, body = leb(b, at + 1)
        yield sid, b[body:body + size]
        at = body + size


def name_of(payload):
    n, at = leb(payload, 0)
    return payload[at:at + n].decode(), at + n


def module_parts(b):
    imported = 0
    bodies = []
    names = {}
    other = {}
    kinds = {1: "types", 2: "imports", 3: "function list", 4: "tables", 5: "memory", 6: "globals", 7: "exports",
             8: "start", 9: "elements", 11: "data", 12: "data count", 13: "tags"}
    for sid, p in sections(b):
        if sid == 2:
            count, at = leb(p, 0)
            for _ in range(count):
                for _ in range(2):
                    n, at = leb(p, at)
                    at += n
                kind = p[at]
                at += 1
                if kind == 0:
                    imported += 1
                    _, at = leb(p, at)
                elif kind == 1:
                    at += 1
                    flags, at = leb(p, at)
                    _, at = leb(p, at)
                    if flags & 1:
                        _, at = leb(p, at)
                elif kind == 2:
                    flags, at = leb(p, at)
                    _, at = leb(p, at)
                    if flags & 1:
                        _, at = leb(p, at)
                elif kind == 3:
                    at += 2
                elif kind == 4:
                    at += 1
                    _, at = leb(p, at)
            other["imports"] = len(p)
        elif sid == 10:
            count, at = leb(p, 0)
            for _ in range(count):
                size, start = leb(p, at)
                bodies.append(p[start:start + size])
                at = start + size
        elif sid == 0:
            cname, at = name_of(p)
            if cname == "name":
                while at < len(p):
                    sub = p[at]
                    size, start = leb(p, at + 1)
                    if sub == 1:
                        count, k = leb(p, start)
                        for _ in range(count):
                            idx, k = leb(p, k)
                            n, k = leb(p, k)
                            names[idx] = p[k:k + n].decode(errors="replace")
                            k += n
                    at = start + size
            else:
                other["custom " + cname] = len(p)
        else:
            other[kinds.get(sid, str(sid))] = len(p)
    return imported, bodies, names, other


def defined(path):
    out = subprocess.run(["llvm-nm", "--defined-only", "-j", "-C", path], capture_output=True, text=True).stdout
    return {line.strip() for line in out.splitlines() if line.strip() and not line.endswith(":")}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("module")
    ap.add_argument("parts", nargs="+", help="NAME=archive (several with the same NAME add up)")
    ap.add_argument("--system", help="folder of the toolchain's own archives")
    args = ap.parse_args()
    owner = {}
    order = []
    for part in args.parts:
        name, path = part.split("=", 1)
        if name not in order:
            order.append(name)
        for sym in defined(path):
            owner.setdefault(sym, name)
    runtime = "emscripten runtime"
    if args.system:
        for path in sorted(glob.glob(os.path.join(args.system, "*.a")) + glob.glob(os.path.join(args.system, "*.o"))):
            for sym in defined(path):
                owner.setdefault(sym, runtime)
    order += [runtime, "other"]
    b = open(args.module, "rb").read()
    imported, bodies, names, other = module_parts(b)
    code = {k: bytearray() for k in order}
    for i, body in enumerate(bodies):
        name = names.get(imported + i, "")
        code[owner.get(name, "other")] += body
    total = sum(len(v) for v in code.values())
    print(f"{'part':28} {'code bytes':>11} {'share':>6} {'gzip -9':>9}")
    for k in sorted(order, key=lambda k: -len(code[k])):
        if code[k]:
            print(f"{k:28} {len(code[k]):11d} {100 * len(code[k]) / total:5.1f}% {len(gzip.compress(bytes(code[k]), 9)):9d}")
    print(f"{'all code':28} {total:11d}")
    for k, v in sorted(other.items(), key=lambda kv: -kv[1]):
        if not k.startswith("custom name"):
            print(f"{k:28} {v:11d}")


if __name__ == "__main__":
    main()
