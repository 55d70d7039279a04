#!/usr/bin/python3
"""Lists the cases of an end-to-end script, so that CTest runs each as a test of its own: one
line per test method of the script's own test classes, its name without "test_" and then the
name unittest runs it by, Class.method. A name that two classes share is refused.

usage: list_cases.py SCRIPT"""

import importlib.util
import os
import sys
import unittest

sys.dont_write_bytecode = True  # keep the source tree clean


def tests_of(suite):
    for test in suite:
        if isinstance(test, unittest.TestSuite):
            yield from tests_of(test)
        else:
            yield test


def cases(path):
    """(short name, Class.method) of every test the script's own classes hold."""
    sys.path.insert(0, os.path.dirname(os.path.abspath(path)))
    name = os.path.splitext(os.path.basename(path))[0]
    spec = importlib.util.spec_from_file_location(name, path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    found = {}
    for test in tests_of(unittest.defaultTestLoader.loadTestsFromModule(module)):
        cls = type(test)
        if cls.__module__ != name:
            continue  # imported from another script, which lists it itself
        method = test._testMethodName
        short = method[len("test_"):]
        full = "%s.%s" % (cls.__name__, method)
        if short in found:
            raise RuntimeError("%s and %s share the name %s" % (found[short], full, short))
        found[short] = full
    return sorted(found.items())


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    try:
        listed = cases(sys.argv[1])
    except Exception as error:
        sys.exit("list_cases.py: %s: %s" % (sys.argv[1], error))
    if not listed:
        sys.exit("list_cases.py: %s has no test methods" % sys.argv[1])
    for short, full in listed:
        print(short, full)


if __name__ == "__main__":
    main()
