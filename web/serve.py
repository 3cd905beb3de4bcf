#!/usr/bin/python3
"""Serves the browser build (build/web) over HTTP with the types browsers insist on (a .wasm must
come as application/wasm to be compiled while it downloads). Binds to this machine only unless
told --lan, which lets a phone on the same network open the game."""
import argparse
import functools
import http.server
import os
import socket
import sys

TYPES = {
    ".wasm": "application/wasm",
    ".js": "text/javascript",
    ".data": "application/octet-stream",
    ".webmanifest": "application/manifest+json",
    ".html": "text/html; charset=utf-8",
    ".png": "image/png",
}


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}

    def end_headers(self):
        # The worker script must be checked for a new build on every visit.
        if self.path.split("?")[0].endswith("sw.js"):
            self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, fmt, *args):
        if os.environ.get("HORDE_WEB_QUIET"):
            return
        super().log_message(fmt, *args)


def lan_address():
    # An address of this machine that others on the network can reach (not the loopback).
    try:
        for info in socket.getaddrinfo(socket.gethostname(), None, socket.AF_INET):
            ip = info[4][0]
            if not ip.startswith("127."):
                return ip
    except OSError:
        pass
    return None


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--dir", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "build", "web"))
    ap.add_argument("--port", type=int, default=8021)
    ap.add_argument("--lan", action="store_true", help="also answer other machines on the local network")
    a = ap.parse_args()
    if not os.path.isdir(a.dir) or not os.listdir(a.dir):
        sys.exit(f"serve: {a.dir} holds no build; run scripts/build-web first")
    host = "0.0.0.0" if a.lan else "127.0.0.1"
    handler = functools.partial(Handler, directory=a.dir)
    try:
        server = http.server.ThreadingHTTPServer((host, a.port), handler)
    except OSError as e:
        sys.exit(f"serve: cannot listen on {host}:{a.port}: {e.strerror}")
    port = server.server_address[1]
    print(f"serve: the game is at http://localhost:{port}/", flush=True)
    if a.lan:
        ip = lan_address()
        if ip:
            print(f"serve: on the local network: http://{ip}:{port}/ (a phone's browser may ask for a secure page to install it)", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
