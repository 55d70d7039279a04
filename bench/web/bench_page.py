"""The browser version's figures, in the benchmarks' format: ticks and their intervals inside
games (from the measuring page, served by a plain static server and isolated by its service
worker), the whole browser's CPU while the games run against the browser's floor measured in
the same run (a page whose worker wakes 1000 times a second and whose canvas changes about
300 pixels a frame), the time from opening the game's page to its first window drawn, and
the size of what the page loads.

Usage: bench_page.py BENCH_SITE GAME_SITE"""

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
FLOOR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "floor")
FLOOR_SECONDS = 10.0
# The game's page may cost this much more than the floor.
FLOOR_RATIO = 1.3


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


def floor():
    """The whole browser's CPU, in % of one core, while the floor page runs."""
    page = Page(FLOOR)
    try:
        page.open()
        wait_for(lambda: page.evaluate("window.floor && window.floor.ticks() > 1000"),
                 "the floor's worker to wake")
        cpu0, wall0 = tree_cpu_seconds(page.browser_pid()), time.monotonic()
        ticks0 = page.evaluate("window.floor.ticks()")
        time.sleep(FLOOR_SECONDS)
        cpu1, wall1 = tree_cpu_seconds(page.browser_pid()), time.monotonic()
        ticks = (page.evaluate("window.floor.ticks()") - ticks0) / (wall1 - wall0)
    finally:
        page.close()
    info("floor: its worker's wakes per second", ticks, "/s")
    return 100 * (cpu1 - cpu0) / (wall1 - wall0)


def play(site):
    """Prints the measuring page's figures; returns the whole browser's CPU while they ran."""
    page = Page(site, plain=True)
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
    print("Served by a plain static server (python3 -m http.server):")
    for line in lines[start:]:
        if not line.startswith("= "):
            print(line)
    return 100 * (cpu1 - cpu0) / (wall1 - wall0)


def cost(site):
    """The game's CPU between two measures of the floor, and their ratio."""
    before = floor()
    playing = play(site)
    after = floor()
    base = (before + after) / 2
    print("The whole browser's CPU, of one core:")
    info("the floor: 1000 wakes a second, 300 pixels a frame (mean)", base, "%")
    info("the floor, before and after the games: spread", abs(before - after), "%")
    info("while games run", playing, "%")
    ratio = playing / base
    print("  %-58s %10.3f %-5s target <= %g x     %s" % (
        "games against the floor", ratio, "x", FLOOR_RATIO,
        "PASS" if ratio <= FLOOR_RATIO else "MISS"))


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
    """Each file and the precompressed copy a host sends in its place."""
    print("What the game's page loads:")
    total = packed = 0
    for name in sorted(os.listdir(site)):
        if name.endswith((".gz", ".br")):
            continue
        path = os.path.join(site, name)
        plain = os.path.getsize(path)
        sent = os.path.getsize(path + ".br") if os.path.exists(path + ".br") else plain
        total, packed = total + plain, packed + sent
        info("%s (sent %.1f KB)" % (name, sent / 1000), plain / 1000, "KB")
    info("all of it (sent %.1f KB with br)" % (packed / 1000), total / 1000, "KB")


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    cost(sys.argv[1])
    startup(sys.argv[2])
    size(sys.argv[2])
    return 0


if __name__ == "__main__":
    sys.exit(main())
