"""The browser version's figures, in the benchmarks' format, for headless Chromium and headless
Firefox ESR: ticks and their intervals inside games (from the measuring page, served by a
plain static server and isolated by its service worker), and the whole browser's CPU with the
game's page idle and inside the games (the swaps of windows between them left out, as the
desktop's bench leaves them out), beside what the browser costs with a still page and with
three floors measured in the same run: a page whose worker wakes 1000 times a second, that
page with a canvas changing about 300 pixels a frame, and that canvas drawn by a worker as
the game's windows are. Then, in Chromium, the time from opening the game's page to its
first window drawn, and the size of what the page loads.

Usage: bench_page.py BENCH_SITE GAME_SITE"""

import os
import statistics
import subprocess
import sys
import threading
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                "tests", "web"))

from browser import FirefoxPage, Page, chromium, firefox, wait_for  # noqa: E402

STARTUP_RUNS = 5
PLAY_DEADLINE = 120.0
FLOOR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "floor")
MEASURE_SECONDS = 10.0
# How often the browser's CPU is read while games run, to count only their spans.
SAMPLE_SECONDS = 0.025
# A page's own start is left out of what it costs.
SETTLE_SECONDS = 2.0
# Seconds a fresh browser is left on its blank page before the page is opened, so that its
# own start-up work is left out too: Firefox's, on a fresh profile, lasts about 20 s.
WARM_UP = {"Chromium": 2.0, "Firefox ESR": 20.0}
# The targets: what the idle game's page costs beyond a still page, in % of one core (a
# browser's own cost with a page shown differs: headless Firefox's is several times the
# target), and the games against floor C, which draws the same frames the cheapest way a
# page can: from a worker, straight onto its canvas.
IDLE_TARGET = 1.0
FLOOR_RATIO = 1.15
WAKING = "window.floor && window.floor.ticks() > 1000"
DRAWING = WAKING + " && window.floor.frames > 30"
COUNTS = "[window.floor.ticks(), window.floor.frames]"

# The pages measured around the games, each in a fresh browser: their order before the games,
# reversed after, so that a load that comes and goes weighs on all alike. Each is its site
# (None: the game's), its path there, what shows it ready, and its counts of the floor's
# wakes and frames, if any.
AROUND = [
    ("floor B", FLOOR, "", WAKING, COUNTS),
    ("floor A", FLOOR, "wakes.html", WAKING, COUNTS),
    ("floor C", FLOOR, "offscreen.html", DRAWING, COUNTS),
    ("still", FLOOR, "still.html", "document.readyState === 'complete'", None),
    ("idle", None, "", "window.varnok && window.varnok.firstFrame", None),
]


def info(name, value, unit):
    print("  %-58s %10.3f %-5s" % (name, value, unit))


def judged(name, value, unit, target):
    print("  %-58s %10.3f %-5s target <= %g %-5s %s" % (
        name, value, unit, target, unit, "PASS" if value <= target else "MISS"))


def family(root):
    """A process and all its descendants."""
    parents = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open("/proc/%s/stat" % entry) as stat:
                    parents[int(entry)] = int(stat.read().rsplit(")", 1)[1].split()[1])
            except OSError:
                continue
    members, grew = {root}, True
    while grew:
        grew = False
        for pid, parent in parents.items():
            if parent in members and pid not in members:
                members.add(pid)
                grew = True
    return members


def cpu_seconds(pids):
    """User and system time of these processes, those still there."""
    ticks = 0
    for pid in pids:
        try:
            with open("/proc/%d/stat" % pid) as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        ticks += int(fields[11]) + int(fields[12])
    return ticks / os.sysconf("SC_CLK_TCK")


def tree_cpu_seconds(root):
    """User and system time of a process and all its descendants."""
    return cpu_seconds(family(root))


class Sampler(threading.Thread):
    """The whole browser's CPU time every SAMPLE_SECONDS, on the wall clock, until stopped:
    [(time.time(), cpu seconds)]. Its processes are looked for again every second."""

    def __init__(self, root):
        super().__init__(daemon=True)
        self.root, self.samples, self.done = root, [], threading.Event()

    def run(self):
        members, found = family(self.root), time.monotonic()
        while not self.done.is_set():
            if time.monotonic() - found > 1.0:
                members, found = family(self.root), time.monotonic()
            self.samples.append((time.time(), cpu_seconds(members)))
            self.done.wait(SAMPLE_SECONDS)

    def stop(self):
        self.done.set()
        self.join()

    def inside(self, spans):
        """The CPU, in % of one core, over the samples' intervals that lie inside a span."""
        cpu = wall = 0.0
        for (t0, c0), (t1, c1) in zip(self.samples, self.samples[1:]):
            if any(first <= t0 and t1 <= last for first, last in spans):
                cpu, wall = cpu + c1 - c0, wall + t1 - t0
        return 100 * cpu / wall if wall > 0 else 0.0


def console_has(page, text):
    page.evaluate("1")  # collects what the page logged meanwhile
    return any(line.startswith(text) for line in page.console())


def page_cpu(browser, warm_up, site, path, ready, counts):
    """The whole browser's CPU, in % of one core, and the page's counts per second, over
    MEASURE_SECONDS once the page is ready and the browser has settled."""
    page = browser(site)
    try:
        time.sleep(warm_up)
        page.open(path)
        wait_for(lambda: page.evaluate(ready), "the page %s ready" % (path or "/"))
        time.sleep(SETTLE_SECONDS)
        counts0 = page.evaluate(counts) if counts else []
        cpu0, wall0 = tree_cpu_seconds(page.browser_pid()), time.monotonic()
        time.sleep(MEASURE_SECONDS)
        cpu1, wall1 = tree_cpu_seconds(page.browser_pid()), time.monotonic()
        counts1 = page.evaluate(counts) if counts else []
    finally:
        page.close()
    wall = wall1 - wall0
    return 100 * (cpu1 - cpu0) / wall, [(b - a) / wall for a, b in zip(counts0, counts1)]


def play(browser, warm_up, site, report):
    """Prints the measuring page's figures if `report`; returns the whole browser's CPU inside
    the games and over the whole span of play, the swaps of windows between games included."""
    page = browser(site, plain=True)
    try:
        time.sleep(warm_up)
        page.open()
        wait_for(lambda: console_has(page, "= web.playing"), "the first counted game",
                 deadline=PLAY_DEADLINE)
        sampler = Sampler(page.browser_pid())
        sampler.start()
        try:
            # Each look at the console is work for the page's thread and the browser's.
            wait_for(lambda: console_has(page, "= web.done"), "the end of play",
                     deadline=PLAY_DEADLINE, interval=1.0)
        finally:
            sampler.stop()
        lines = page.console()
    finally:
        page.close()
    if report:
        start = next(i for i, line in enumerate(lines) if line.startswith("Play in the browser"))
        print("Served by a plain static server (python3 -m http.server):")
        for line in lines[start:]:
            if not line.startswith("= "):
                print(line)
    spans = [(float(first) / 1000, float(last) / 1000) for first, last in
             (line.split()[2:4] for line in lines if line.startswith("= web.game "))]
    (t0, c0), (t1, c1) = sampler.samples[0], sampler.samples[-1]
    return sampler.inside(spans), 100 * (c1 - c0) / (t1 - t0)


def cost(browser, warm_up, bench_site, game_site):
    """The games' CPU amid the pages around them, and the ratios with their targets."""
    taken = {}

    def around(order):
        for name, site, path, ready, counts in order:
            taken.setdefault(name, []).append(
                page_cpu(browser, warm_up, site or game_site, path, ready, counts))

    # Play twice, as each page around it is measured twice: one run of it alone moves by
    # a tenth from one run to the next.
    around(AROUND)
    plays = [play(browser, warm_up, bench_site, report) for report in (True, False)]
    around(reversed(AROUND))
    playing = statistics.mean(inside for inside, _ in plays)
    whole = statistics.mean(span for _, span in plays)

    def mean(name):
        return statistics.mean(cpu for cpu, _ in taken[name])

    def spread(name):
        return abs(taken[name][0][0] - taken[name][1][0])

    def rate(name, which):
        return statistics.mean(counts[which] for _, counts in taken[name])

    print("The whole browser's CPU, of one core (the mean of a measure before and one after "
          "the games; the games' of two plays):")
    info("a still page, nothing running", mean("still"), "%")
    info("floor A: a worker waking 1000 times a second", mean("floor A"), "%")
    info("floor A, before and after the games: spread", spread("floor A"), "%")
    info("floor A: its worker's wakes per second", rate("floor A", 0), "/s")
    info("floor B: floor A and 300 pixels a frame", mean("floor B"), "%")
    info("floor B, before and after the games: spread", spread("floor B"), "%")
    info("floor B: its worker's wakes per second", rate("floor B", 0), "/s")
    info("floor B: its frames per second", rate("floor B", 1), "/s")
    info("floor C: floor B drawn by a worker on its own canvas", mean("floor C"), "%")
    info("floor C, before and after the games: spread", spread("floor C"), "%")
    info("floor C: its frames per second", rate("floor C", 1), "/s")
    info("while games run (the swaps of windows between them left out)", playing, "%")
    info("while games run, one play and the next: spread", abs(plays[0][0] - plays[1][0]), "%")
    info("the whole span of play, the swaps of windows included", whole, "%")
    info("the game's page idle, its window drawn", mean("idle"), "%")
    judged("the game's page idle, less the still page", mean("idle") - mean("still"), "%",
           IDLE_TARGET)
    judged("games against floor C", playing / mean("floor C"), "x", FLOOR_RATIO)
    info("games against floor A", playing / mean("floor A"), "x")
    info("games against floor B", playing / mean("floor B"), "x")
    info("the whole span of play against floor B", whole / mean("floor B"), "x")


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
    print("The game's page in headless Chromium, %d loads in a fresh browser each:"
          % STARTUP_RUNS)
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


def version(program):
    return subprocess.run([program, "--version"], capture_output=True, text=True,
                          timeout=60).stdout.strip().split(" built on")[0]


def measured(name, browser, program, bench_site, game_site):
    """The browser's section; False when the browser could not run."""
    print("In headless %s (%s), each page in a fresh browser left %g s to start:"
          % (name, version(program), WARM_UP[name]))
    try:
        cost(browser, WARM_UP[name], bench_site, game_site)
    except (AssertionError, RuntimeError, OSError, StopIteration) as error:
        print("!! headless %s could not run the pages: %s" % (name, error))
        return False
    return True


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    bench_site, game_site = sys.argv[1:]
    ran = measured("Chromium", Page, chromium(), bench_site, game_site)
    if ran:
        startup(game_site)
    size(game_site)
    try:
        program = firefox()
    except RuntimeError:
        print("In headless Firefox ESR: not installed (scripts/install-deps web), not measured")
    else:
        ran = measured("Firefox ESR", FirefoxPage, program, bench_site, game_site) and ran
    return 0 if ran else 1


if __name__ == "__main__":
    sys.exit(main())
