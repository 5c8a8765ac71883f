#!/usr/bin/env python3
"""Serves the game's site on this computer, each file compressed where the browser takes it.

    python3 serve.py [--port 8000] [--bind 127.0.0.1] [--directory DIR]

DIR is the folder this script is in unless given. Then open http://127.0.0.1:8000/. A file
NAME is sent as NAME.gz, with Content-Encoding gzip, to a browser that accepts gzip; else as
it is. Nothing else is done: any static web server can serve the folder as well."""

import argparse
import functools
import http.server
import os


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript",
                      ".html": "text/html; charset=utf-8"}

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        # A cache between here and the browser keeps the two forms of the file apart.
        self.varies = os.path.isfile(path + ".gz")
        accepted = [part.split(";")[0].strip()
                    for part in self.headers.get("Accept-Encoding", "").split(",")]
        if self.varies and "gzip" in accepted and os.path.isfile(path):
            try:
                f = open(path + ".gz", "rb")
            except OSError:
                return super().send_head()
            self.send_response(200)
            self.send_header("Content-Type", self.guess_type(path))
            self.send_header("Content-Encoding", "gzip")
            self.send_header("Content-Length", str(os.fstat(f.fileno()).st_size))
            self.end_headers()
            return f
        return super().send_head()

    def end_headers(self):
        if getattr(self, "varies", False):
            self.send_header("Vary", "Accept-Encoding")
        super().end_headers()


def make_server(directory, port=0, bind="127.0.0.1", quiet=False):
    handler = functools.partial(QuietHandler if quiet else Handler, directory=directory)
    return http.server.ThreadingHTTPServer((bind, port), handler)


class QuietHandler(Handler):
    def log_message(self, *args):
        pass


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--port", type=int, default=8000)
    parser.add_argument("--bind", default="127.0.0.1")
    parser.add_argument("--directory", default=os.path.dirname(os.path.abspath(__file__)))
    args = parser.parse_args()
    server = make_server(args.directory, args.port, args.bind)
    host, port = server.server_address[:2]
    print(f"Serving {args.directory} at http://{host}:{port}/ (Ctrl+C ends)", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()


if __name__ == "__main__":
    main()
