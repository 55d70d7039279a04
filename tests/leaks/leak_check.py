#!/usr/bin/env python3
"""Plays the real program under valgrind's memcheck: start, two games, the settings opened
and closed, quit. Passes when memcheck finds no invalid access and no byte definitely lost,
and the program exits with 0.

usage: leak_check.py PROGRAM WORK_DIR"""

import os
import re
import stat
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import xsession  # noqa: E402

# Everything is some fifty times slower under memcheck.
xsession.DEADLINE = 120.0

SUPPRESSIONS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "valgrind.supp")


def settings_visible(session):
    try:
        return bool(session.xdotool("search", "--onlyvisible", "--name",
                                    "^Varnok! Settings$").strip())
    except AssertionError:
        return False  # xdotool answers 1 when it finds nothing


def main():
    program, work = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    os.makedirs(work, exist_ok=True)
    log = os.path.join(work, "memcheck.log")
    with tempfile.TemporaryDirectory() as scratch:
        wrapper = os.path.join(scratch, "varnok-under-memcheck")
        with open(wrapper, "w") as out:
            out.write("#!/bin/sh\nexec valgrind --tool=memcheck --leak-check=full "
                      "--show-leak-kinds=definite --errors-for-leak-kinds=definite "
                      "--suppressions=%s --log-file=%s %s\n" % (SUPPRESSIONS, log, program))
        os.chmod(wrapper, stat.S_IRWXU)

        session = xsession.Session(wrapper, work)
        try:
            session.find_window()
            session.focus()
            for game in range(2):
                before = session.shot()
                session.key("ctrl+n")
                session.settled_shot("game%d" % game, before=before)
            # New Set is the first item of the Game menu; Done sits at (150..250, 180..210)
            # of the settings window, whose content starts at (100, 100).
            session.click_content(30, 9)
            time.sleep(1)
            session.click_content(40, 28)
            xsession.wait_for(lambda: settings_visible(session), "the settings window")
            session.xdotool("mousemove", "300", "295", "click", "1")
            xsession.wait_for(lambda: not settings_visible(session), "the settings window to hide")
            session.focus()
            session.key("ctrl+q")
            code = session.exit_code()
        finally:
            session.close()

    report = open(log).read()
    definitely = re.search(r"definitely lost: ([\d,]+) bytes", report)
    errors = re.search(r"ERROR SUMMARY: ([\d,]+) errors", report)
    print("memcheck: %s; %s" % (definitely.group(0) if definitely else "no leak summary",
                                errors.group(0) if errors else "no error summary"))
    if code != 0 or errors is None or errors.group(1) != "0" or (
            definitely is not None and definitely.group(1) != "0"):
        print("exit code %r; memcheck's log: %s" % (code, log))
        sys.exit(1)


if __name__ == "__main__":
    main()
