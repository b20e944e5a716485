#!/usr/bin/env python3
"""Serves the page's folder on 127.0.0.1 until Ctrl-C, as a static host does: the build's brotli or
gzip copy of a file (file.br, file.gz) where the browser accepts it, with Content-Encoding and Vary,
an ETag on every answer and 304 to a request whose If-None-Match names it.

  serve.py DIR [PORT]      (PORT 0: any free port; the first line printed names the address)
"""
import email.utils
import functools
import hashlib
import http.server
import os
import sys

TYPES = {".wasm": "application/wasm", ".js": "text/javascript", ".data": "application/octet-stream",
         ".html": "text/html; charset=utf-8", ".webmanifest": "application/manifest+json",
         ".png": "image/png", ".svg": "image/svg+xml", ".json": "application/json"}
# Best first: what a browser names in Accept-Encoding, and the copy's suffix.
ENCODINGS = [("br", ".br"), ("gzip", ".gz")]


def accepted(header):
    """The codings an Accept-Encoding header allows (q=0 refuses one)."""
    codings = set()
    for part in (header or "").split(","):
        name, _, params = part.strip().partition(";")
        q = params.strip()
        try:
            if q.startswith("q=") and float(q[2:] or 0) == 0:
                continue
        except ValueError:
            pass  # a weight that is no number refuses nothing
        if name.strip():
            codings.add(name.strip().lower())
    return codings


class Handler(http.server.SimpleHTTPRequestHandler):
    # Connections kept open between requests, as a host's are: a round trip each, not two.
    protocol_version = "HTTP/1.1"

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            if not self.path.split("?", 1)[0].endswith("/"):
                return super().send_head()
            path = os.path.join(path, "index.html")
        name = os.path.basename(path)
        if not os.path.isfile(path) or name.startswith("."):
            self.send_error(404, "File not found")
            return None
        encoding, served = None, path
        offered = accepted(self.headers.get("Accept-Encoding"))
        for coding, suffix in ENCODINGS:
            if coding in offered and os.path.isfile(path + suffix):
                encoding, served = coding, path + suffix
                break
        stat = os.stat(served)
        # Per copy: the gzip and the plain answer of one file are different bytes.
        tag = '"%s"' % hashlib.sha256(f"{served}:{stat.st_size}:{stat.st_mtime_ns}".encode()).hexdigest()[:20]
        tags = [t.strip() for t in (self.headers.get("If-None-Match") or "").split(",")]
        has_variants = any(os.path.isfile(path + s) for _, s in ENCODINGS)
        if tag in tags or "*" in tags:
            self.send_response(304)
            self.send_common(tag, has_variants)
            self.end_headers()
            return None
        f = open(served, "rb")
        self.send_response(200)
        self.send_header("Content-Type", TYPES.get(os.path.splitext(path)[1].lower(), "application/octet-stream"))
        if encoding:
            self.send_header("Content-Encoding", encoding)
        self.send_header("Content-Length", str(stat.st_size))
        self.send_header("Last-Modified", email.utils.formatdate(stat.st_mtime, usegmt=True))
        self.send_common(tag, has_variants)
        self.end_headers()
        return f

    def send_common(self, tag, has_variants):
        self.send_header("ETag", tag)
        # Asked again each time: a new build is seen at once, and an unchanged file costs a 304.
        self.send_header("Cache-Control", "no-cache")
        if has_variants:
            self.send_header("Vary", "Accept-Encoding")

    def log_message(self, format, *args):
        pass


def main():
    if len(sys.argv) < 2 or not os.path.isdir(sys.argv[1]):
        sys.exit("usage: serve.py DIR [PORT] (DIR: the page's folder)")
    folder = sys.argv[1]
    port = int(sys.argv[2]) if len(sys.argv) > 2 else 8080
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), functools.partial(Handler, directory=folder))
    print(f"velmora: the web version is at http://127.0.0.1:{server.server_address[1]}/ (Ctrl-C stops)", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()


if __name__ == "__main__":
    main()
