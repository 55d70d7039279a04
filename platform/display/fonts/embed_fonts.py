"""Writes a C++ source that holds font files as byte arrays, for a text engine that must work
on every thread without a file system.

Usage: embed_fonts.py OUTPUT NAME=FILE..."""

import sys


def main():
    out, pairs = sys.argv[1], sys.argv[2:]
    lines = ["// Made by embed_fonts.py from the fonts' files.", "#include <cstddef>", "",
             "namespace BPrivate {", ""]
    for pair in pairs:
        name, path = pair.split("=", 1)
        with open(path, "rb") as font:
            data = font.read()
        lines.append("extern const unsigned char %s[] = {" % name)
        for start in range(0, len(data), 24):
            lines.append(",".join(str(b) for b in data[start:start + 24]) + ",")
        lines.append("};")
        lines.append("extern const size_t %sSize = %d;" % (name, len(data)))
        lines.append("")
    lines.append("} // namespace BPrivate")
    with open(out, "w") as source:
        source.write("\n".join(lines) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
