#!/usr/bin/env python3
"""The Windows program starts on Windows 7 SP1: every function it imports is in the list of
Windows 7's exports it may use, its header names Windows 7 (6.1) as the oldest it runs on,
and its manifest knows Windows 7.

Usage: check_imports.py OBJDUMP PROGRAM LIST"""

import subprocess
import sys
import unittest

OBJDUMP = PROGRAM = LIST = None
WINDOWS_7 = b"{35138b9a-5d96-4fbd-8e2d-a2440225f93a}"


def allowed(path):
    """{dll: {function}} from the list, the DLLs' names in lower case."""
    table, dll = {}, None
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            if line.startswith("["):
                dll = line.strip("[]").lower()
                table[dll] = set()
            else:
                table[dll].add(line)
    return table


def dump():
    return subprocess.run([OBJDUMP, "-p", PROGRAM], check=True, capture_output=True,
                          text=True, timeout=60).stdout


def imports(text):
    """[(dll, function)] from objdump's import tables."""
    found, dll = [], None
    for line in text.splitlines():
        if "DLL Name:" in line:
            dll = line.split("DLL Name:")[1].strip().lower()
        elif dll and not line.strip():
            dll = None
        elif dll:
            fields = line.split()
            if len(fields) >= 3 and all(c in "0123456789abcdef" for c in fields[0]):
                found.append((dll, fields[2]))
    return found


def header(text, name):
    for line in text.splitlines():
        fields = line.split()
        if fields and fields[0] == name:
            return int(fields[1])
    raise AssertionError("no %s in the header" % name)


class Imports(unittest.TestCase):
    def test_every_import_is_one_windows_7_exports(self):
        table = allowed(LIST)
        found = imports(dump())
        self.assertGreater(len(found), 0, "no imports read from " + PROGRAM)
        newer = ["%s!%s" % (dll, name) for dll, name in found
                 if name not in table.get(dll, set())]
        self.assertEqual(newer, [], "imports not among Windows 7's exports in " + LIST)

    def test_the_header_and_manifest_name_windows_7(self):
        text = dump()
        for field in ("MajorSubsystemVersion", "MajorOSystemVersion"):
            self.assertEqual(header(text, field), 6, field)
        for field in ("MinorSubsystemVersion", "MinorOSystemVersion"):
            self.assertEqual(header(text, field), 1, field)
        with open(PROGRAM, "rb") as f:
            self.assertIn(WINDOWS_7, f.read(), "the manifest's supportedOS for Windows 7")


if __name__ == "__main__":
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    OBJDUMP, PROGRAM, LIST = sys.argv[1:4]
    unittest.main(argv=[sys.argv[0]] + sys.argv[4:])
