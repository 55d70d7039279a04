#!/usr/bin/python3
"""What each make target installs: playing needs no test tool, and every target installs the
list of its purpose.

Usage: deps_test.py SOURCE_DIR [unittest arguments]"""

import os
import subprocess
import sys
import unittest

SOURCE = None

# Tools only the tests, the linters, the benchmarks and the package checks use.
TEST_TOOLS = ["xvfb", "weston", "sway", "openbox", "fluxbox", "metacity", "xdotool", "xclip",
              "x11-xkb-utils", "x11-utils", "imagemagick", "valgrind", "gdb", "lintian",
              "libgtest-dev", "libgmock-dev", "libbenchmark-dev", "clang", "clang-format",
              "clang-tidy", "flake8", "python3-xlib", "desktop-file-utils", "appstream"]
# What building and showing the game cannot do without.
PLAY_NEEDS = ["build-essential", "cmake", "pkg-config", "libsdl2-dev", "libfreetype-dev",
              "libfontconfig-dev", "fonts-dejavu-core"]

# The purposes whose lists each target installs, as `make -n` shows them.
TARGETS = [
    ("run", {"play"}),
    ("install", {"play"}),
    ("package", {"package", "play"}),
    ("test", {"test", "play"}),
    ("test-asan", {"test"}),
    ("leaks", {"test", "play"}),
    ("bench", {"test"}),
]


def listed(purpose):
    result = subprocess.run([os.path.join(SOURCE, "scripts", "install-deps"), "--list",
                             purpose], capture_output=True, text=True, check=True, timeout=30)
    return result.stdout.split()


class Lists(unittest.TestCase):
    def test_playing_installs_no_test_tool(self):
        play = listed("play")
        self.assertEqual([tool for tool in TEST_TOOLS if tool in play], [])
        self.assertEqual([need for need in PLAY_NEEDS if need not in play], [])

    def test_each_purpose_holds_playing_and_testing_holds_them_all(self):
        play, package, test = listed("play"), listed("package"), listed("test")
        self.assertEqual([p for p in play if p not in package], [])
        self.assertEqual([p for p in package + TEST_TOOLS if p not in test], [])

    def test_an_unknown_purpose_is_refused(self):
        result = subprocess.run([os.path.join(SOURCE, "scripts", "install-deps"), "--list",
                                 "everything"], capture_output=True, text=True, timeout=30)
        self.assertEqual(result.returncode, 2)
        self.assertIn("no such purpose", result.stderr)


class Targets(unittest.TestCase):
    def test_each_target_installs_the_lists_of_its_purpose(self):
        for target, purposes in TARGETS:
            with self.subTest(target=target):
                shown = subprocess.run(["make", "-n", "-C", SOURCE, target],
                                       capture_output=True, text=True, timeout=60).stdout
                asked = {line.split("install-deps", 1)[1].split()[0]
                         for line in shown.splitlines() if "scripts/install-deps" in line}
                self.assertEqual(asked, purposes, shown[-500:])


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    SOURCE = sys.argv[1]
    result = unittest.main(argv=[sys.argv[0]] + sys.argv[2:], exit=False).result
    sys.exit(0 if result.wasSuccessful() else 1)
