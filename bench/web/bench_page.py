"""The browser version's figures, in the benchmarks' format: ticks and their intervals inside
games (from the measuring page), the whole browser's CPU while the games run, the time from
opening the game's page to its first window drawn, and the size of what the page loads.

Usage: bench_page.py BENCH_SITE GAME_SITE"""

import gzip
import os
import statistics
import sys
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                "tests", "web"))

from browser import Page, wait_for  # noqa: E402

STARTUP_RUNS = 5
PLAY_DEADLINE = 120.0


def info(name, value, unit):
    print("  %-58s %10.3f %-5s" % (name, value, unit))


def tree_cpu_seconds(root):
    """User and system time of a process and all its descendants."""
    parents, times = {}, {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        parents[int(entry)] = int(fields[1])
        times[int(entry)] = int(fields[11]) + int(fields[12])
    family, grew = {root}, True
    while grew:
        grew = False
        for pid, parent in parents.items():
            if parent in family and pid not in family:
                family.add(pid)
                grew = True
    return sum(times.get(pid, 0) for pid in family) / os.sysconf("SC_CLK_TCK")


def console_has(page, text):
    page.evaluate("1")  # collects what the page logged meanwhile
    return any(line.startswith(text) for line in page.console())


def play(site):
    page = Page(site)
    try:
        page.open()
        wait_for(lambda: console_has(page, "= web.playing"), "the first counted game",
                 deadline=PLAY_DEADLINE)
        cpu0, wall0 = tree_cpu_seconds(page.browser_pid()), time.monotonic()
        wait_for(lambda: console_has(page, "= web.done"), "the end of play",
                 deadline=PLAY_DEADLINE, interval=0.2)
        cpu1, wall1 = tree_cpu_seconds(page.browser_pid()), time.monotonic()
        lines = page.console()
    finally:
        page.close()
    start = next(i for i, line in enumerate(lines) if line.startswith("Play in the browser"))
    for line in lines[start:]:
        if not line.startswith("= "):
            print(line)
    info("whole browser CPU while games run (of one core)", 100 * (cpu1 - cpu0) / (wall1 - wall0),
         "%")


def startup(site):
    times = []
    for _ in range(STARTUP_RUNS):
        page = Page(site)
        try:
            page.open()
            first = "window.varnok && window.varnok.firstFrame"
            times.append(wait_for(lambda: page.evaluate(first), "the first window drawn"))
        finally:
            page.close()
    times.sort()
    print("The game's page, %d loads in a fresh browser each:" % STARTUP_RUNS)
    info("page opened to the first window drawn, median", statistics.median(times), "ms")
    info("page opened to the first window drawn, fastest", times[0], "ms")
    info("page opened to the first window drawn, slowest", times[-1], "ms")


def size(site):
    print("What the game's page loads:")
    total = packed = 0
    for name in sorted(os.listdir(site)):
        with open(os.path.join(site, name), "rb") as f:
            data = f.read()
        zipped = len(gzip.compress(data, 9))
        total, packed = total + len(data), packed + zipped
        info("%s (gzipped %.1f KB)" % (name, zipped / 1000), len(data) / 1000, "KB")
    info("all of it (gzipped %.1f KB)" % (packed / 1000), total / 1000, "KB")


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    play(sys.argv[1])
    startup(sys.argv[2])
    size(sys.argv[2])
    return 0


if __name__ == "__main__":
    sys.exit(main())
