#!/usr/bin/env python3
"""Runs a program and compares what it prints with a file, line by line.

Usage: same_output.py EXPECTED COMMAND..."""

import difflib
import subprocess
import sys


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    with open(sys.argv[1], encoding="utf-8") as f:
        expected = f.read().splitlines()
    result = subprocess.run(sys.argv[2:], capture_output=True, text=True, timeout=240)
    if result.returncode != 0:
        sys.exit("%s exited with %d: %s" % (sys.argv[2], result.returncode, result.stderr))
    printed = result.stdout.replace("\r\n", "\n").splitlines()
    if printed != expected:
        sys.stdout.writelines(line + "\n" for line in difflib.unified_diff(
            expected, printed, sys.argv[1], "what the program printed", lineterm=""))
        sys.exit(1)


if __name__ == "__main__":
    main()
