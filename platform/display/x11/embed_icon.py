#!/usr/bin/env python3
"""Writes a C++ header with the window icons: each PNG (8-bit RGBA, not interlaced) as the
width, the height and the pixels, 0xAARRGGBB each, in the order a window manager reads an
icon list.

Usage: embed_icon.py OUTPUT PNG..."""

import struct
import sys
import zlib


def rgba_rows(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise SystemExit("%s: not a PNG" % path)
    pos, header, packed = 8, None, b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            packed += body
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour != 6 or interlace != 0:
        raise SystemExit("%s: not 8-bit RGBA without interlacing" % path)
    raw, stride, rows, previous = zlib.decompress(packed), width * 4, [], bytes(width * 4)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            left = line[x - 4] if x >= 4 else 0
            up = previous[x]
            corner = previous[x - 4] if x >= 4 else 0
            if kind == 1:
                line[x] = (line[x] + left) & 255
            elif kind == 2:
                line[x] = (line[x] + up) & 255
            elif kind == 3:
                line[x] = (line[x] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                guess = left if pa <= pb and pa <= pc else (up if pb <= pc else corner)
                line[x] = (line[x] + guess) & 255
        rows.append(bytes(line))
        previous = line
    return width, height, rows


def main():
    if len(sys.argv) < 3:
        raise SystemExit(__doc__)
    values = []
    for path in sys.argv[2:]:
        width, height, rows = rgba_rows(path)
        values += [width, height]
        for row in rows:
            for x in range(0, len(row), 4):
                r, g, b, a = row[x:x + 4]
                values.append(a << 24 | r << 16 | g << 8 | b)
    with open(sys.argv[1], "w") as out:
        out.write("// Made from the icons' PNGs by embed_icon.py.\n")
        out.write("static const unsigned long kWindowIcons[] = {\n")
        for i in range(0, len(values), 8):
            out.write("    " + ", ".join("0x%x" % v for v in values[i:i + 8]) + ",\n")
        out.write("};\n")


main()
