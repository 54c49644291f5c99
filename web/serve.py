#!/usr/bin/env python3
"""Serves the web build's page files (and nothing else of the build folder) over HTTP.

Compressible files go out gzip-compressed to browsers that accept it (compressed once and kept in memory),
the WebAssembly with its own MIME type so the browser compiles it while it downloads, and the page itself
uncached so a rebuild shows on the next reload.

Usage: serve.py FOLDER [--host HOST] [--port PORT] [--quiet]"""
import argparse
import gzip
import http.server
import os
import sys

TYPES = {".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8",
         ".wasm": "application/wasm", ".data": "application/octet-stream",
         ".png": "image/png", ".ico": "image/x-icon", ".webmanifest": "application/manifest+json"}
COMPRESS = {".html", ".js", ".wasm", ".data", ".webmanifest"}


def make_handler(folder, quiet):
    cache = {}

    class Handler(http.server.BaseHTTPRequestHandler):
        server_version = "spire-serve"

        def log_message(self, fmt, *args):
            if not quiet:
                sys.stderr.write("serve-web: " + (fmt % args) + "\n")

        def do_HEAD(self):
            self.respond(head=True)

        def do_GET(self):
            self.respond(head=False)

        def respond(self, head):
            name = self.path.split("?", 1)[0].split("#", 1)[0].lstrip("/") or "index.html"
            ext = os.path.splitext(name)[1]
            # Only top-level page files: no folders, no hidden files, nothing else of the build tree.
            if "/" in name or name.startswith(".") or ext not in TYPES:
                self.send_error(404)
                return
            path = os.path.join(folder, name)
            try:
                stat = os.stat(path)
                key = (name, stat.st_mtime_ns, stat.st_size)
                if key not in cache:
                    with open(path, "rb") as f:
                        body = f.read()
                    cache[key] = (body, gzip.compress(body, 9) if ext in COMPRESS else None)
            except OSError:
                self.send_error(404)
                return
            body, packed = cache[key]
            use_gzip = packed is not None and "gzip" in self.headers.get("Accept-Encoding", "")
            data = packed if use_gzip else body
            self.send_response(200)
            self.send_header("Content-Type", TYPES[ext])
            self.send_header("Content-Length", str(len(data)))
            if use_gzip:
                self.send_header("Content-Encoding", "gzip")
            self.send_header("Cache-Control", "no-cache")
            self.end_headers()
            if not head:
                self.wfile.write(data)

    return Handler


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("folder")
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=8080)
    parser.add_argument("--quiet", action="store_true")
    args = parser.parse_args()
    if not os.path.isfile(os.path.join(args.folder, "index.html")):
        sys.exit(f"serve-web: {args.folder} holds no index.html: build it with scripts/build-web")
    server = http.server.ThreadingHTTPServer((args.host, args.port), make_handler(args.folder, args.quiet))
    print(f"serve-web: serving {args.folder} on http://{args.host}:{server.server_address[1]}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
