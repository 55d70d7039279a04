#!/usr/bin/env python3
"""What the Windows zip ships: the program without debugging sections, its licence and
read-me with Windows' line ends, in a folder of the version's name; and the program's icon
with the sizes Explorer, the Start menu and the task bar ask for.

Usage: shipped_test.py OBJDUMP ZIP ICON [unittest arguments]"""

import os
import struct
import subprocess
import sys
import tempfile
import unittest
import zipfile

OBJDUMP = ZIP = ICON = None
ICON_SIZES = [16, 32, 48, 256]


def icon_entries(data):
    """[(width, height) of the directory entry, (width, height) of its PNG]."""
    reserved, kind, count = struct.unpack_from("<HHH", data, 0)
    if (reserved, kind) != (0, 1):
        raise AssertionError("not an icon file")
    entries = []
    for i in range(count):
        width, height, _, _, _, _, size, offset = struct.unpack_from("<BBBBHHII", data,
                                                                     6 + 16 * i)
        png = data[offset:offset + size]
        if png[:8] != b"\x89PNG\r\n\x1a\n":
            raise AssertionError("entry %d is not a PNG picture" % i)
        # 0 in the directory stands for 256.
        entries.append(((width or 256, height or 256), struct.unpack(">II", png[16:24])))
    return entries


class Shipped(unittest.TestCase):
    def test_the_zip_holds_the_stripped_program_and_texts_with_windows_line_ends(self):
        folder = os.path.splitext(os.path.basename(ZIP))[0]
        with zipfile.ZipFile(ZIP) as archive:
            names = sorted(n for n in archive.namelist() if not n.endswith("/"))
            self.assertEqual(names, [folder + "/" + name for name in
                                     ("LICENSE.txt", "README.txt", "varnok.exe")])
            for name in ("LICENSE.txt", "README.txt"):
                text = archive.read(folder + "/" + name)
                self.assertGreater(text.count(b"\r\n"), 1, name)
                self.assertEqual(text.count(b"\n"), text.count(b"\r\n"), name + ": bare LF")
            with tempfile.TemporaryDirectory() as scratch:
                program = archive.extract(folder + "/varnok.exe", scratch)
                sections = subprocess.run([OBJDUMP, "-h", program], check=True, text=True,
                                          capture_output=True, timeout=60).stdout
        self.assertIn(".text", sections)
        self.assertNotIn(".debug", sections, "debugging sections in the shipped program")

    def test_the_icon_has_each_size_the_desktop_asks_for(self):
        with open(ICON, "rb") as f:
            entries = icon_entries(f.read())
        for listed, picture in entries:
            self.assertEqual(listed, picture, "an entry's size is not its picture's")
        self.assertEqual(sorted(w for (w, h), _ in entries), ICON_SIZES)
        self.assertTrue(all(w == h for (w, h), _ in entries), entries)


if __name__ == "__main__":
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    OBJDUMP, ZIP, ICON = sys.argv[1:4]
    unittest.main(argv=[sys.argv[0]] + sys.argv[4:])
