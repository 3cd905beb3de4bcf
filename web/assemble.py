#!/usr/bin/python3
"""Lays out the browser build in one folder: the game's module (horde.js, horde.wasm, horde.data),
the page, its manifest and icons, and the offline worker with the list of files it keeps."""
import argparse
import hashlib
import json
import os
import shutil
import subprocess
import sys

PAGE_FILES = ["index.html", "page.js", "manifest.webmanifest"]
GAME_FILES = ["horde.js", "horde.wasm", "horde.data"]
# (file, size, maskable)
ICONS = [("icon-192.png", 192, False), ("icon-512.png", 512, False), ("icon-maskable-512.png", 512, True)]


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--game", required=True, help="the web build folder holding horde.js/.wasm/.data")
    ap.add_argument("--icon-tool", required=True, help="the desktop icon painter (horde_app_icon)")
    ap.add_argument("--out", required=True)
    a = ap.parse_args()
    here = os.path.dirname(os.path.abspath(__file__))
    os.makedirs(a.out, exist_ok=True)
    for name in GAME_FILES:
        src = os.path.join(a.game, name)
        if not os.path.isfile(src):
            sys.exit(f"assemble: {src} is missing; the game's web build did not finish")
        shutil.copyfile(src, os.path.join(a.out, name))
    for name in PAGE_FILES:
        shutil.copyfile(os.path.join(here, name), os.path.join(a.out, name))
    for name, size, maskable in ICONS:
        cmd = [a.icon_tool, str(size), os.path.join(a.out, name)] + (["--maskable"] if maskable else [])
        if subprocess.run(cmd).returncode != 0:
            sys.exit(f"assemble: the icon painter failed for {name}")
    files = PAGE_FILES + GAME_FILES + [i[0] for i in ICONS]
    digest = hashlib.sha256()
    for name in sorted(files):
        with open(os.path.join(a.out, name), "rb") as f:
            digest.update(name.encode() + b"\0" + f.read())
    with open(os.path.join(here, "sw.js")) as f:
        worker = f.read()
    worker = worker.replace("@VERSION@", digest.hexdigest()[:16]).replace("@FILES@", json.dumps(["./"] + files))
    with open(os.path.join(a.out, "sw.js"), "w") as f:
        f.write(worker)


if __name__ == "__main__":
    main()
