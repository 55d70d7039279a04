"""Serves the page's folder on 127.0.0.1 as a host should: with the two headers that make the
page cross-origin isolated (which threads in the browser need), the .br or .gz copy of a
file to a browser that takes it, files whose names carry their content's hash kept for a
year, and the others revalidated on every load (304 when unchanged). Prints the address
once it listens, and with --log a line for each answer: its path, status and body's bytes.

Usage: serve.py FOLDER [PORT] [--log]   (port 0, the default, takes a free one)"""

import email.utils
import functools
import http.server
import os
import re
import sys
import urllib.parse

TYPES = {".html": "text/html; charset=utf-8", ".js": "text/javascript", ".wasm": "application/wasm",
         ".webmanifest": "application/manifest+json", ".png": "image/png",
         ".svg": "image/svg+xml", ".ico": "image/x-icon", ".css": "text/css"}
HASHED = re.compile(r"\.[0-9a-f]{12}\.")
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))


class SiteHandler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def __init__(self, *args, directory, log, **kwargs):
        self.directory = directory
        self.log = log
        super().__init__(*args, **kwargs)

    def do_HEAD(self):
        self.answer(body=False)

    def do_GET(self):
        self.answer(body=True)

    def file(self):
        path = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path)
        parts = [p for p in path.split("/") if p not in ("", ".", "..")]
        name = os.path.join(self.directory, *parts)
        if os.path.isdir(name):
            name = os.path.join(name, "index.html")
        return name if os.path.isfile(name) else None

    def answer(self, body):
        name = self.file()
        if name is None:
            self.send_error(404, "Not found")
            return
        accepted = {e.split(";")[0].strip() for e in self.headers.get("Accept-Encoding", "")
                    .split(",")}
        encoding, served = None, name
        for coding, suffix in ENCODINGS:
            if coding in accepted and os.path.isfile(name + suffix):
                encoding, served = coding, name + suffix
                break
        stat = os.stat(served)
        tag = '"%x-%x-%s"' % (int(stat.st_mtime_ns), stat.st_size, encoding or "identity")
        if self.headers.get("If-None-Match") == tag:
            self.send_response(304)
            self.common(name, tag)
            self.send_header("Content-Length", "0")
            self.end_headers()
            self.logged(304, 0)
            return
        self.send_response(200)
        self.common(name, tag)
        self.send_header("Content-Type", TYPES.get(os.path.splitext(name)[1],
                                                   "application/octet-stream"))
        if encoding:
            self.send_header("Content-Encoding", encoding)
        self.send_header("Content-Length", str(stat.st_size))
        self.send_header("Last-Modified", email.utils.formatdate(stat.st_mtime, usegmt=True))
        self.end_headers()
        if body:
            with open(served, "rb") as f:
                self.wfile.write(f.read())
        self.logged(200, stat.st_size if body else 0)

    def send_error(self, code, message=None, explain=None):
        super().send_error(code, message, explain)
        self.logged(code, 0)

    def logged(self, status, size):
        if self.log:
            print("%s %d %d" % (urllib.parse.urlsplit(self.path).path, status, size), flush=True)

    def common(self, name, tag):
        self.send_header("Cross-Origin-Opener-Policy", "same-origin")
        self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        self.send_header("Cross-Origin-Resource-Policy", "same-origin")
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("ETag", tag)
        forever = HASHED.search(os.path.basename(name))
        self.send_header("Cache-Control",
                         "public, max-age=31536000, immutable" if forever else "no-cache")

    def log_message(self, format, *args):
        pass


def main():
    log = "--log" in sys.argv[1:]
    arguments = [a for a in sys.argv[1:] if a != "--log"]
    if len(arguments) not in (1, 2) or not arguments[-1].isdigit() and len(arguments) == 2:
        print(__doc__, file=sys.stderr)
        return 2
    port = int(arguments[1]) if len(arguments) == 2 else 0
    handler = functools.partial(SiteHandler, directory=arguments[0], log=log)
    try:
        server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
    except OSError as error:
        print("serve: cannot listen on 127.0.0.1:%d: %s" % (port, error), file=sys.stderr)
        return 1
    server.daemon_threads = True
    print("Serving %s at http://127.0.0.1:%d/" % (arguments[0], server.server_address[1]),
          flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
