"""Makes the page's folder from the linked program and the page's sources: every file that
does not change its address gets its content's hash in its name (so a host may keep it for
good and a new build is a new address), the page's sources learn those names, the service
worker the whole list, and every file that shrinks gets .gz and .br copies beside it.

Usage: make_site.py PROGRAM_DIR PAGE_DIR ICONS_DIR SITE_DIR"""

import gzip
import hashlib
import json
import os
import re
import shutil
import struct
import subprocess
import sys

import brotli

PROGRAM = ("varnok.js", "varnok.wasm", "varnok.worker.js")
ICON_SIZES = (192, 512)
ICON_SVG = "org.pandrillo.varnok.svg"
ICON_48 = "org.pandrillo.varnok-48.png"
# Addresses that stay: the entry page, the worker that keeps the site, the manifest a browser
# installs from and the icon it asks for by itself. Hosts must revalidate these.
FIXED = ("index.html", "sw.js", "varnok.webmanifest", "favicon.ico")
COMPRESSED = (".html", ".js", ".wasm", ".webmanifest", ".svg")


def hashed(name, data):
    stem, dot, extension = name.partition(".")
    return "%s.%s.%s" % (stem, hashlib.sha256(data).hexdigest()[:12], extension)


def fill(text, names, **values):
    """Replaces @name@ by the address of that file and @KEY@ by the value given for it."""
    def one(match):
        key = match.group(1)
        if key in values:
            return values[key]
        if key in names:
            return names[key]
        raise KeyError("make_site: nothing is called @%s@" % key)
    return re.sub(r"@([A-Za-z0-9_.-]+)@", one, text)


def favicon(png):
    """An .ico file holding one PNG picture, as every browser reads it."""
    width, height = struct.unpack(">II", png[16:24])
    header = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 32, len(png), 22)
    return header + entry + png


def icon(svg, size):
    return subprocess.run(["rsvg-convert", "-w", str(size), "-h", str(size), svg],
                          check=True, stdout=subprocess.PIPE).stdout


def main():
    if len(sys.argv) != 5:
        print(__doc__, file=sys.stderr)
        return 2
    program_dir, page_dir, icons_dir, site = sys.argv[1:]
    files = {}  # address: bytes
    names = {}  # source name: address

    def add(name, data):
        address = name if name in FIXED else hashed(name, data)
        files[address] = data
        names[name] = address

    for name in PROGRAM:
        with open(os.path.join(program_dir, name), "rb") as f:
            add(name, f.read())
    with open(os.path.join(icons_dir, ICON_SVG), "rb") as f:
        add("icon.svg", f.read())
    for size in ICON_SIZES:
        add("icon-%d.png" % size, icon(os.path.join(icons_dir, ICON_SVG), size))
    with open(os.path.join(icons_dir, ICON_48), "rb") as f:
        small = f.read()
    add("icon-48.png", small)
    add("favicon.ico", favicon(small))

    def source(name):
        with open(os.path.join(page_dir, name), encoding="utf-8") as f:
            return f.read()

    program_names = json.dumps({name: names[name] for name in PROGRAM})
    program_sizes = json.dumps({name: len(files[names[name]]) for name in PROGRAM})
    add("varnok.webmanifest", fill(source("varnok.webmanifest"), names).encode())
    add("page.js", fill(source("page.js"), names, FILES=program_names,
                        SIZES=program_sizes).encode())
    add("index.html", fill(source("index.html"), names).encode())
    # The entry page is kept under the folder's own address, which is how it is visited.
    everything = sorted(name for name in files if name != "index.html") + ["./"]
    version = hashlib.sha256("\n".join(sorted(names.values())).encode()).hexdigest()[:12]
    add("sw.js", fill(source("sw.js"), names, VERSION=version,
                      FILES=json.dumps(everything)).encode())

    os.makedirs(site, exist_ok=True)
    wanted = set(files)
    for address, data in files.items():
        with open(os.path.join(site, address), "wb") as f:
            f.write(data)
        if address.endswith(COMPRESSED):
            for suffix, packed in ((".gz", gzip.compress(data, 9, mtime=0)),
                                   (".br", brotli.compress(data, quality=11))):
                if len(packed) < len(data):
                    with open(os.path.join(site, address + suffix), "wb") as f:
                        f.write(packed)
                    wanted.add(address + suffix)
    # What an earlier build left goes, so the folder holds one site.
    for entry in os.listdir(site):
        path = os.path.join(site, entry)
        if entry not in wanted:
            if os.path.isdir(path):
                shutil.rmtree(path)
            else:
                os.remove(path)
    return 0


if __name__ == "__main__":
    sys.exit(main())
