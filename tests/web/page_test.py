"""The browser version in headless Chromium, driven over the DevTools protocol, and in
headless Firefox ESR over WebDriver BiDi: the page is isolated, each window is a canvas drawn
by the compositing worker (or by the page, in a browser without canvases for workers) and
read back through the page, games draw where they belong at every zoom, the settings window
blocks the game and takes a key, the ways out end the program, a phone can reach and steer
the game, title bars stay in reach, a plain static host and no network at all still run it,
a broken site says what is wrong, and the page asks for frames only while it draws.

Usage: page_test.py SITE_DIR SHOTS_DIR [unittest arguments]
Screenshots of the page are left in SHOTS_DIR/<test name>/ for inspection."""

import json
import math
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.request

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

from browser import (ALT, CTRL, SHIFT, FirefoxPage, Page, Picture, WebKitPage,  # noqa: E402
                     serve, stop, wait_for)
import first_game  # noqa: E402

SITE = None
SHOTS_ROOT = None

GAME = "Varnok!"
SETTINGS = "Varnok! Settings"
# The settings window's content against the game window's, as the program places them
# (at 100,100 and 20,30); the page centres the game window, and the rest moves with it.
SETTINGS_FROM_GAME = (80, 70)
VIEW_TOP = 23  # the arena's first row in the game window
BAR_BOTTOM = 18
BOX_X = (250, 290, 330, 370)  # the settings' key boxes, 30 by 20

WHITE, BLACK, RED = (255, 255, 255), (0, 0, 0), (255, 0, 0)
PLAYER_COLOURS = {"blue": (0, 0, 255), "purple": (255, 0, 255), "orange": (255, 127, 0),
                  "green": (0, 255, 0)}
GAME_COLOURS = {BLACK, RED, *PLAYER_COLOURS.values()}
ARENA_COLOURS = GAME_COLOURS | {WHITE}
BORDER = ({(x, y) for x in range(20, 581) for y in (20, 393)} |
          {(x, y) for y in range(20, 394) for x in (20, 580)})


def arena(picture, x, y):
    return picture.pixel(x, VIEW_TOP + y)


def arena_colours(picture):
    return {arena(picture, x, y) for y in range(picture.height - VIEW_TOP)
            for x in range(picture.width)}


def colour_counts(picture, top, bottom):
    """How many pixels of each game colour the rows from `top` to before `bottom` hold."""
    counts = {}
    data = picture.rgba
    for offset in range(top * picture.width * 4, bottom * picture.width * 4, 4):
        colour = tuple(data[offset:offset + 3])
        if colour in GAME_COLOURS:
            counts[colour] = counts.get(colour, 0) + 1
    return counts


def box_rect(row, column):
    top = 50 + 30 * row
    return BOX_X[column], top, BOX_X[column] + 30, top + 20


def name_box(row):
    """Inside the name field's box, right of its label (the box starts near x 48)."""
    top = 50 + 30 * row
    return 50, top + 3, 197, top + 17


BROWSERS = {"chromium": Page, "firefox": FirefoxPage, "webkit": WebKitPage}
HOSTS = {"own_server": False, "plain_host": True}  # a plain host sends no headers of its own
HERE = os.path.dirname(os.path.abspath(__file__))
WEB = os.path.join(HERE, "..", "..", "platform", "display", "web")
_another_build = []


def another_build():
    """A second build of the site, made once: the same program with another page script, so
    every address the page names changes."""
    if not _another_build:
        work = tempfile.mkdtemp(prefix="varnok-build-")
        shutil.copytree(os.path.join(WEB, "page"), os.path.join(work, "page"))
        with open(os.path.join(work, "page", "page.js"), "a") as script:
            script.write("// another build\n")
        program = os.path.join(SITE, "..", "platform", "display", "web", "varnok_page_program")
        icons = os.path.join(HERE, "..", "..", "data", "icons")
        site = os.path.join(work, "site")
        subprocess.run([sys.executable, os.path.join(WEB, "make_site.py"), program,
                        os.path.join(work, "page"), icons, site], check=True)
        _another_build.append(site)
    return _another_build[0]


def page_script(site):
    return next(n for n in os.listdir(site) if n.startswith("page.") and n.endswith(".js"))


def game_at(page):
    """Where the game window's content is on the page, measured once a page."""
    if getattr(page, "game_at", None) is None:
        box = page.canvas(GAME)
        page.game_at = (box["left"], box["top"])
    return page.game_at


def settings_at(page):
    """Where the settings' content is on the page: where the program puts it against the
    game window."""
    x, y = game_at(page)
    return (x + SETTINGS_FROM_GAME[0], y + SETTINGS_FROM_GAME[1])


def region(picture, left, top, right, bottom):
    return [picture.pixel(x, y) for y in range(top, bottom + 1) for x in range(left, right + 1)]


class PageTest(unittest.TestCase):
    maxDiff = 2000

    def start(self, script=None, path=""):
        """A server and browser of the test's own, the page loaded at `path` (after `script`,
        run before the page's own) and the game shown."""
        self.shots = os.path.join(SHOTS_ROOT, self._testMethodName)
        shutil.rmtree(self.shots, ignore_errors=True)
        os.makedirs(self.shots)
        page = Page(SITE)
        self.addCleanup(page.close)
        self.addCleanup(self.keep_console, page)
        if script is not None:
            page.call("Page.addScriptToEvaluateOnNewDocument", source=script)
        page.open(path)
        wait_for(lambda: page.canvas(GAME), "the game's canvas")
        wait_for(lambda: self.idle(page.picture(GAME)), "the idle game window to be drawn")
        return page

    def keep_console(self, page):
        with open(os.path.join(self.shots, "console.txt"), "w") as log:
            log.write("\n".join(page.console()) + "\n")

    def shot(self, page, name):
        return page.screenshot(os.path.join(self.shots, name + ".png"))

    @staticmethod
    def idle(picture):
        return (picture is not None and picture.pixel(600, 2) != BLACK
                and picture.pixel(300, VIEW_TOP + 200) == WHITE
                and arena_colours(picture) == {WHITE})

    def settled(self, page, name, before):
        """Waits for the arena to change from the digest `before`, then to stay still for half
        a second, and returns its picture."""
        wait_for(lambda: page.digest(GAME, VIEW_TOP) != before, "the arena to change")
        return self.still(page, name)

    def still(self, page, name):
        """Waits for the arena to stay still for half a second and returns its picture."""
        previous = page.digest(GAME, VIEW_TOP)
        end = time.monotonic() + 30
        while True:
            time.sleep(0.5)
            current = page.digest(GAME, VIEW_TOP)
            if current == previous:
                if name is not None:
                    self.shot(page, name)
                return page.picture(GAME)
            self.assertLess(time.monotonic(), end, "the arena never stopped changing")
            previous = current

    def assert_game_drawn(self, picture, name):
        strays = {arena(picture, x, y) for y in range(picture.height - VIEW_TOP)
                  for x in range(picture.width)} - ARENA_COLOURS
        self.assertEqual(strays, set(), "colours other than the game's in " + name)
        share = sum(arena(picture, *p) == BLACK for p in BORDER) / len(BORDER)
        self.assertGreaterEqual(share, 0.95, "border (20,20)-(580,393) not black in " + name)
        self.assertEqual([p for p in BORDER if arena(picture, *p) not in GAME_COLOURS][:10], [],
                         "border pixels neither black nor a game colour in " + name)
        stray_black = [(x, y) for y in range(picture.height - VIEW_TOP)
                       for x in range(picture.width)
                       if arena(picture, x, y) == BLACK and (x, y) not in BORDER]
        self.assertEqual(stray_black[:10], [], "black off the border in " + name)

    def started(self, page):
        """Waits for the game window, drawn and idle, in an isolated page."""
        def shown():
            problem = page.evaluate("window.varnok && window.varnok.problem")
            self.assertFalse(problem, "the page says it cannot run")
            return page.canvas(GAME)
        try:
            wait_for(shown, "the game's canvas", deadline=60)
        except AssertionError:
            self.shot(page, "not-started")
            raise
        wait_for(lambda: self.idle(page.picture(GAME)), "the idle game window to be drawn")
        self.assertTrue(page.evaluate("crossOriginIsolated"), "the page is not isolated")

    def journey(self, browser, plain):
        """A newcomer's visit, then the visits after it: offline, and to a new build."""
        self.shots = os.path.join(SHOTS_ROOT, self._testMethodName)
        shutil.rmtree(self.shots, ignore_errors=True)
        os.makedirs(self.shots)
        page = BROWSERS[browser](SITE, plain=plain)
        self.addCleanup(page.close)
        self.addCleanup(self.keep_console, page)
        page.open()
        self.started(page)
        for game in range(3):
            before = page.digest(GAME, VIEW_TOP)
            page.key("n", "KeyN", ALT)
            self.assert_game_drawn(self.settled(page, "game-%d" % game, before),
                                   "game %d" % game)

        self.open_settings(page)
        wait_for(lambda: page.picture(SETTINGS).pixel(*box_rect(0, 0)[:2]) == BLACK,
                 "the settings to be drawn")
        name, key = name_box(0), box_rect(0, 0)
        original = region(page.picture(SETTINGS), *name)
        page.click(settings_at(page)[0] + name[0] + 60, settings_at(page)[1] + name[1] + 7)
        page.key("a", "KeyA", CTRL)
        for letter in "Zoe":
            page.key(letter, "Key" + letter.upper(), SHIFT if letter.isupper() else 0,
                     text=letter)
        page.key("Tab", "Tab")
        wait_for(lambda: region(page.picture(SETTINGS), *name) != original, "the typed name")
        page.click(settings_at(page)[0] + key[0] + 15, settings_at(page)[1] + key[1] + 10)
        wait_for(lambda: all(p == BLACK for p in region(page.picture(SETTINGS), *key)),
                 "a clicked key box to turn black")
        page.key(" ", "Space", text=" ")
        wait_for(lambda: not all(p == BLACK for p in region(page.picture(SETTINGS), *key)),
                 "the key box to take the key")
        time.sleep(0.5)
        edited = page.picture(SETTINGS)
        self.shot(page, "edited")
        done = (settings_at(page)[0] + 200, settings_at(page)[1] + 195)
        page.double_click(*done)
        wait_for(lambda: not page.canvas(SETTINGS)["shown"], "Done to hide the settings")

        self.open_settings(page)
        wait_for(lambda: region(page.picture(SETTINGS), *name) == region(edited, *name),
                 "the settings shown again with the typed name")
        self.assertEqual(region(page.picture(SETTINGS), *key), region(edited, *key),
                         "the settings shown again without the new key")
        page.click(*done)
        wait_for(lambda: not page.canvas(SETTINGS)["shown"], "Done to hide the settings")

        page.reload(by_browser=True)
        self.started(page)
        wait_for(lambda: page.evaluate("!!navigator.serviceWorker.controller"),
                 "the service worker to serve the page")
        # The settings' thread starts now, its script served by the service worker.
        self.open_settings(page)
        wait_for(lambda: page.picture(SETTINGS).pixel(*box_rect(0, 0)[:2]) == BLACK,
                 "the settings drawn in the page the service worker serves")
        page.click(*done)
        wait_for(lambda: not page.canvas(SETTINGS)["shown"], "Done to hide the settings")
        page.offline()
        page.reload()
        self.started(page)
        self.shot(page, "offline")

        site = another_build()
        page.serve_again(site)
        page.reload()
        script = page.evaluate("document.querySelector('script[src]').getAttribute('src')")
        self.assertEqual(script, page_script(site), "the reload kept the old build")
        self.started(page)

    def open_settings(self, page):
        page.click(game_at(page)[0] + 20, game_at(page)[1] + 9)
        wait_for(lambda: page.picture(GAME).pixel(30, 28) != page.picture(GAME).pixel(300, 28),
                 "the Game menu to drop")
        page.click(game_at(page)[0] + 30, game_at(page)[1] + 28)
        return wait_for(lambda: (page.canvas(SETTINGS) or {}).get("shown"),
                        "the settings canvas to be shown")

    # The tests

    def test_page_is_isolated_and_shows_the_game(self):
        page = self.start()
        self.assertTrue(page.evaluate("crossOriginIsolated"), "the page is not isolated")
        self.assertEqual(page.evaluate("window.varnok.compositing"), "worker",
                         "the windows are not drawn by the compositing worker")
        canvas = page.canvas(GAME)
        self.assertEqual((canvas["width"], canvas["height"]), (601, 441), "game canvas size")
        # Centred across the page, under its heading.
        across = page.evaluate("document.documentElement.clientWidth")
        self.assertLessEqual(abs(canvas["left"] + canvas["right"] - across), 2,
                             "the game window is not centred: %r in %d" % (canvas, across))
        heading = page.evaluate("document.getElementById('masthead').getBoundingClientRect()"
                                ".bottom")
        self.assertGreater(canvas["top"], heading, "the game window is over the heading")
        settings = page.canvas(SETTINGS)
        self.assertTrue(settings is None or not settings["shown"],
                        "the settings canvas is shown before it is asked for")
        picture = page.picture(GAME)
        self.shot(page, "idle")
        # The page draws the title bar above the canvas; the canvas starts with the menu bar.
        bar = [picture.pixel(x, y) for y in range(BAR_BOTTOM + 1) for x in range(601)]
        background = max(set(bar), key=bar.count)
        self.assertTrue(background[0] == background[1] == background[2] and
                        160 <= background[0] < 255, "bar background %r" % (background,))
        self.assertTrue(any(max(picture.pixel(x, y)) < 80 for y in range(2, 17)
                            for x in range(110)), "no dark menu titles in the bar")
        title = page.evaluate("""(() => {
            const c = document.querySelector('canvas[data-window="Varnok!"]');
            const bar = c.parentElement.querySelector('.titlebar');
            const box = bar.getBoundingClientRect();
            return [bar.textContent, box.bottom <= c.getBoundingClientRect().top,
                    !!bar.querySelector('.close')];
        })()""")
        self.assertEqual(title, ["Varnok!", True, True],
                         "the page's title bar (text, above the canvas, close box)")

        # The browser's own verdict on installing the page, once its worker has started.
        def verdict():
            errors = page.call("Page.getInstallabilityErrors")["installabilityErrors"]
            return None if "worker" in json.dumps(errors) else [errors]
        errors = wait_for(verdict, "the page's service worker")[0]
        self.assertEqual(errors, [], "the page cannot be installed")

    def test_games_draw_the_border_and_trails(self):
        page = self.start()
        idle = page.digest(GAME, VIEW_TOP)
        # Nothing was clicked: the key goes to the active window all the same.
        page.key("n", "KeyN", ALT)
        first = self.settled(page, "first-game", idle)
        self.assert_game_drawn(first, "the first game")
        # The kit gives the page glibc's rand and random: the first game is Linux's.
        wrong = first_game.misplaced(lambda x, y: arena(first, x, y),
                                     list(PLAYER_COLOURS.values()))
        self.assertEqual(wrong, [], "the first game's trails not where Linux starts them")
        colours = arena_colours(first)
        self.assertIn(RED, colours, "no debris after the first game")
        trails = [name for name, colour in PLAYER_COLOURS.items() if colour in colours]
        self.assertGreaterEqual(len(trails), 3, "trails after the first game: %s" % trails)

        time.sleep(1.0)
        self.assertEqual(page.picture(GAME).rows(VIEW_TOP, 440), first.rows(VIEW_TOP, 440),
                         "the arena changed after the game ended")

        before = page.digest(GAME, VIEW_TOP)
        page.key("n", "KeyN", CTRL)
        second = self.settled(page, "second-game", before)
        self.assert_game_drawn(second, "the second game")
        wiped = [(x, y) for y in range(418) for x in range(601)
                 if arena(first, x, y) != WHITE and arena(second, x, y) == WHITE]
        self.assertEqual(wiped[:10], [], "trails of the first game wiped by the second")

    def test_a_slower_pace_plays_the_same_first_game_longer(self):
        """The first game of a run is the same game at every pace; at 100 pulses a second it
        lasts about ten times as long as at the game's own 1000. The pace chosen in the
        address is shown in the page's choice and kept for the next visit."""
        lasted = {}
        for pace in (1000, 100):
            page = self.start(path="?pace=%d" % pace)
            self.assertEqual(page.evaluate("window.varnok.pace"), pace)
            self.assertEqual(page.evaluate("document.getElementById('pace').value"), str(pace))
            before = page.digest(GAME, VIEW_TOP)
            page.key("n", "KeyN", ALT)
            wait_for(lambda: page.digest(GAME, VIEW_TOP) != before, "the game to start")
            began = last = time.monotonic()
            seen = page.digest(GAME, VIEW_TOP)
            # Over once the arena stays the same for two seconds.
            while time.monotonic() - last < 2.0:
                time.sleep(0.02)
                now = page.digest(GAME, VIEW_TOP)
                if now != seen:
                    seen, last = now, time.monotonic()
                self.assertLess(time.monotonic() - began, 60, "the game never ended")
            lasted[pace] = last - began
            self.shot(page, "pace-%d" % pace)
            page.close()
        self.assertGreaterEqual(lasted[100], 5 * lasted[1000],
                                "the first game lasted %.2f s at 1000 and %.2f s at 100 a "
                                "second" % (lasted[1000], lasted[100]))

    def test_settings_block_the_game_and_take_a_key(self):
        page = self.start()
        self.open_settings(page)
        canvas = page.canvas(SETTINGS)
        self.assertEqual((canvas["left"], canvas["top"]), settings_at(page),
                         "settings content's place")
        wait_for(lambda: page.picture(SETTINGS).pixel(*box_rect(0, 0)[:2]) == BLACK,
                 "the settings to be drawn")
        self.shot(page, "settings")
        front = page.evaluate("document.elementFromPoint(%d, %d).dataset.window"
                              % (settings_at(page)[0] + 5, settings_at(page)[1] + 5))
        self.assertEqual(front, SETTINGS, "the settings window is not in front")

        # New Game by key and the game window's menu are both blocked while it is shown.
        game_before = page.picture(GAME)
        page.key("n", "KeyN", ALT)
        page.click(game_at(page)[0] + 20, game_at(page)[1] + 9)
        time.sleep(1.0)
        game_after = page.picture(GAME)
        self.assertEqual(game_after.rgba, game_before.rgba,
                         "the game window changed under the modal settings")
        front = page.evaluate("document.elementFromPoint(%d, %d).dataset.window"
                              % (settings_at(page)[0] + 5, settings_at(page)[1] + 5))
        self.assertEqual(front, SETTINGS, "a click on the game brought it over the settings")

        box = box_rect(0, 0)
        before = region(page.picture(SETTINGS), *box)
        page.click(settings_at(page)[0] + box[0] + 15, settings_at(page)[1] + box[1] + 10)
        wait_for(lambda: all(p == BLACK for p in region(page.picture(SETTINGS), *box)),
                 "a clicked key box to turn black")
        page.key(" ", "Space", text=" ")
        wait_for(lambda: not all(p == BLACK for p in region(page.picture(SETTINGS), *box)),
                 "the key box to take the key")
        captured = page.picture(SETTINGS)
        self.shot(page, "key-captured")
        inside = region(captured, box[0] + 1, box[1] + 1, box[2] - 1, box[3] - 1)
        self.assertIn(WHITE, inside, "the key box shows no key")
        self.assertNotEqual(region(captured, *box), before, "the key box shows the old key")

        page.click(settings_at(page)[0] + 200, settings_at(page)[1] + 195)
        wait_for(lambda: not page.canvas(SETTINGS)["shown"], "Done to hide the settings")
        before = page.digest(GAME, VIEW_TOP)
        page.key("n", "KeyN", ALT)
        self.settled(page, "game-after-settings", before)

    def test_name_fields_take_typed_text_and_the_clipboard(self):
        page = self.start()
        self.open_settings(page)
        wait_for(lambda: page.picture(SETTINGS).pixel(*box_rect(0, 0)[:2]) == BLACK,
                 "the settings to be drawn")
        original = region(page.picture(SETTINGS), *name_box(0))

        def retype(row, keys):
            box = name_box(row)
            page.click(settings_at(page)[0] + box[0] + 60, settings_at(page)[1] + box[1] + 7)
            page.key("a", "KeyA", CTRL)
            for key, code, modifiers in keys:
                page.key(key, code, modifiers, text=key)
            # Tab takes the focus, and the caret, out of the field.
            page.key("Tab", "Tab")
            time.sleep(0.5)
            return region(page.picture(SETTINGS), *box)

        def typed(text):
            return [(c, "Key" + c.upper() if c.isascii() else "KeyE",
                     SHIFT if c.isupper() else 0) for c in text]

        plain = retype(0, typed("Zoe"))
        self.assertNotEqual(plain, original, "the field does not show the typed name")
        accented = retype(0, typed("Zo\u00eb"))
        self.assertNotEqual(accented, plain, "a typed \u00eb shows as an e")
        self.shot(page, "typed")
        self.assertEqual(retype(0, typed("Tolbraith")), original,
                         "the name typed back does not look as it did")

        # Copied from one field and pasted into another, through the program's clipboard
        # when the browser hands the page none.
        box = name_box(0)
        page.click(settings_at(page)[0] + box[0] + 60, settings_at(page)[1] + box[1] + 7)
        page.key("a", "KeyA", CTRL)
        page.key("c", "KeyC", CTRL)
        other = name_box(1)
        self.assertNotEqual(region(page.picture(SETTINGS), *other), original)
        page.click(settings_at(page)[0] + other[0] + 60, settings_at(page)[1] + other[1] + 7)
        page.key("a", "KeyA", CTRL)
        page.key("v", "KeyV", CTRL)
        page.key("Tab", "Tab")
        wait_for(lambda: region(page.picture(SETTINGS), *other) == original,
                 "the pasted name in player 1's field")

    def test_every_zoom_shows_every_line(self):
        """At each device pixel ratio a game pixel is a whole number of device pixels, so the
        screenshot holds each game colour exactly that many times the arena's own count."""
        self.shots = os.path.join(SHOTS_ROOT, self._testMethodName)
        os.makedirs(self.shots, exist_ok=True)
        for ratio in (0.5, 0.67, 0.8, 1, 1.5, 2, 3):
            with self.subTest(ratio=ratio):
                scale = max(1, round(ratio + 1e-9))
                # A viewport that holds the window and its debris, the browser's bars aside.
                page = Page(SITE, width=int(680 * scale / ratio) + 40,
                            height=int(540 * scale / ratio) + 200, scale=ratio)
                try:
                    page.open()
                    canvas = wait_for(lambda: page.canvas(GAME), "the game's canvas")
                    self.assertEqual((canvas["width"], canvas["height"]),
                                     (601 * scale, 441 * scale), "backing store")
                    before = page.digest(GAME, VIEW_TOP)
                    page.key("n", "KeyN", ALT)
                    self.settled(page, None, before)
                    self.assert_shown_whole(page, ratio, scale)
                finally:
                    page.close()

    def test_a_zoom_after_loading_gives_the_windows_their_new_scale(self):
        page = self.start()
        # A zoom changes the ratio and the viewport's size together; the protocol's override
        # may tell the page of the size before the ratio, so the size changes once more.
        for height in (768, 760):
            page.call("Emulation.setDeviceMetricsOverride", width=1024, height=height,
                      deviceScaleFactor=2, mobile=False)
            wait_for(lambda: page.evaluate("devicePixelRatio") == 2, "the new ratio")
        wait_for(lambda: page.canvas(GAME)["width"] == 1202, "the canvas at twice the scale")
        picture = wait_for(lambda: (lambda p: p if p.pixel(1201, 4) != BLACK and
                                    p.pixel(600, (VIEW_TOP + 200) * 2) == WHITE and
                                    p.pixel(40, 40) != (0, 0, 0) else None)(page.picture(GAME)),
                           "the window drawn again at twice the scale")
        bar = [picture.pixel(x, y) for y in range(4, 34, 2) for x in range(0, 220, 2)]
        self.assertTrue(any(max(p) < 80 for p in bar), "no menu titles after the zoom")
        canvas = page.canvas(GAME)
        self.assertEqual((canvas["right"] - canvas["left"]), 601, "the window's size in CSS")

    def assert_shown_whole(self, page, ratio, scale):
        picture = page.picture(GAME)
        # From a few pixels inside the arena's top: nothing else on the page is in a game
        # colour there.
        skip = (VIEW_TOP + 10) * scale
        counts = colour_counts(picture, skip, picture.height)
        self.assertGreater(counts.get(BLACK, 0), 0, "no border in the arena")
        self.assertEqual({c: n % (scale * scale) for c, n in counts.items()},
                         {c: 0 for c in counts}, "game pixels not whole blocks")
        shot = page.screenshot(os.path.join(self.shots, "ratio-%g.png" % ratio))
        box = page.canvas(GAME)
        left = max(0, math.floor(box["left"] * ratio) - 2)
        right = min(shot.width, math.ceil(box["right"] * ratio) + 2)
        top = round(box["top"] * ratio) + skip
        bottom = min(shot.height, math.ceil(box["bottom"] * ratio) + 2)
        rgb = shot.crop((left, top, right, bottom)).tobytes()
        seen = Picture(right - left, bottom - top, b"".join(
            rgb[i:i + 3] + b"\xff" for i in range(0, len(rgb), 3)))
        shown = colour_counts(seen, 0, seen.height)
        self.assertEqual({c: shown.get(c, 0) for c in counts}, counts,
                         "game colours on the screen against the canvas at ratio %g" % ratio)

    def test_ways_out_end_the_program(self):
        def quit_by(press):
            page = self.start()
            press(page)
            wait_for(lambda: page.evaluate("window.varnok.ended"), "the program to end")
            status = wait_for(lambda: page.evaluate("String(window.varnok.exitStatus)")
                              .replace("null", ""), "the program's exit status")
            self.assertEqual(status, "0", "exit status")
            self.assertIsNone(page.canvas(GAME), "the game canvas outlived the program")
            notice = page.evaluate("document.getElementById('ended').hidden ? '' : "
                                   "document.getElementById('ended').textContent")
            self.assertIn("has quit", notice, "the page does not say that the program quit")
            return page

        ways = {
            "alt+q": lambda page: page.key("q", "KeyQ", ALT),
            "ctrl+q": lambda page: page.key("q", "KeyQ", CTRL),
            "close box": lambda page: page.click(*self.centre(page)),
        }
        for name, press in ways.items():
            with self.subTest(way=name):
                page = quit_by(press)
                if name == "alt+q":
                    self.shot(page, "ended")
                    page.evaluate("document.getElementById('again').click()")
                    wait_for(lambda: page.canvas(GAME), "the game to start again")
                    wait_for(lambda: self.idle(page.picture(GAME)), "the new game window drawn")
                page.close()

    def test_a_phone_reaches_the_window_and_steers_by_touch(self):
        page = Page(SITE, phone=(390, 844, 3))
        self.addCleanup(page.close)
        self.shots = os.path.join(SHOTS_ROOT, self._testMethodName)
        os.makedirs(self.shots, exist_ok=True)
        page.open()
        wait_for(lambda: page.canvas(GAME), "the game's canvas")
        buttons = page.evaluate("""(() => ['touch-left', 'new-game', 'touch-right'].map((id) => {
            const box = document.getElementById(id).getBoundingClientRect();
            return [box.left + box.width / 2, box.top + box.height / 2, box.width, box.top];
        }))()""")
        self.assertTrue(all(b[2] > 0 for b in buttons), "the touch buttons are not shown")
        # Scrolled to its far corner, the whole window is on the screen above the buttons.
        corner = page.evaluate("""(() => {
            window.scrollTo(1e6, 1e6);
            const box = document.querySelector('canvas[data-window="Varnok!"]')
                .getBoundingClientRect();
            return [box.right, box.bottom, document.documentElement.clientWidth];
        })()""")
        self.assertLessEqual(corner[0], corner[2] + 0.5, "the window's right edge is out of reach")
        self.assertLessEqual(corner[1], buttons[0][3] + 0.5, "the window's bottom is out of reach")
        page.evaluate("window.scrollTo(0, 0)")

        def blue_pixels():
            return set(page.evaluate("""(async () => {
                const c = document.querySelector('canvas[data-window="Varnok!"]');
                const s = window.varnok.scale;
                const p = await window.varnok.pixels(c);
                const d = p.data;
                const found = [];
                for (let y = %d * s; y < p.height; y += s)
                    for (let x = 0; x < p.width; x += s) {
                        const i = (y * p.width + x) * 4;
                        if (d[i] === 0 && d[i + 1] === 0 && d[i + 2] === 255)
                            found.push(x / s * 1000 + y / s);
                    }
                return found;
            })()""" % VIEW_TOP))

        # A player that starts beside a wall may crash before it turns: a few games are tried.
        for game in range(3):
            before, digest = blue_pixels(), page.digest(GAME, VIEW_TOP)
            page.tap(*buttons[1][:2])
            wait_for(lambda: page.digest(GAME, VIEW_TOP) != digest, "the tapped game to start")
            page.tap(*buttons[0][:2])
            self.still(page, "steered-%d" % game)
            trail = blue_pixels() - before
            if len({p // 1000 for p in trail}) > 1 and len({p % 1000 for p in trail}) > 1:
                return
        self.fail("the blue trail never turned after a tap on Left")

    def test_a_phone_shows_the_whole_window_and_every_button_either_way(self):
        self.shots = os.path.join(SHOTS_ROOT, self._testMethodName)
        os.makedirs(self.shots, exist_ok=True)
        # (width, height, ratio), and the whole scale at which the game window fits: held
        # upright at ratio 3 that is one device pixel a game pixel, a small window.
        phones = [((390, 844, 3), 1), ((360, 780, 3), 1), ((844, 390, 3), 2)]
        for phone, scale in phones:
            with self.subTest(phone=phone):
                page = Page(SITE, phone=phone)
                try:
                    page.open()
                    wait_for(lambda: page.canvas(GAME), "the game's canvas")
                    wait_for(lambda: page.evaluate("window.varnok.scale") == scale,
                             "the game window at scale %d" % scale)
                    self.shot(page, "phone-%dx%d" % phone[:2])
                    layout = page.evaluate("""(() => {
                        const box = (e) => e.getBoundingClientRect().toJSON();
                        const hits = (e) => {
                            const b = box(e);
                            return document.elementFromPoint(b.x + b.width / 2,
                                                             b.y + b.height / 2) === e;
                        };
                        const game = document.querySelector('canvas[data-window="Varnok!"]');
                        const bar = game.parentElement.querySelector('.titlebar .title');
                        const buttons = [...document.querySelectorAll('#touch button')];
                        return {game: box(game.parentElement), touch: box(
                                    document.getElementById('touch')),
                                width: document.documentElement.clientWidth,
                                height: innerHeight, hit: buttons.map(hits),
                                title: hits(bar) || bar.contains(document.elementFromPoint(
                                    box(bar).x + 5, box(bar).y + 5))};
                    })()""")
                    game, touch = layout["game"], layout["touch"]
                    self.assertEqual(layout["hit"], [True] * 3, "a touch button is covered")
                    self.assertTrue(layout["title"], "the title bar is covered")
                    self.assertTrue(game["left"] >= 0 and game["top"] >= 0 and
                                    game["right"] <= layout["width"] and
                                    game["bottom"] <= layout["height"],
                                    "the game window is not wholly on the screen: %s" % game)
                    apart = (game["right"] <= touch["left"] or game["bottom"] <= touch["top"])
                    self.assertTrue(apart, "the game window is under the touch buttons")
                    before = page.digest(GAME, VIEW_TOP)
                    centre = page.evaluate("(() => { const b = document.getElementById("
                                           "'new-game').getBoundingClientRect(); return "
                                           "[b.x + b.width / 2, b.y + b.height / 2]; })()")
                    page.tap(*centre)
                    wait_for(lambda: page.digest(GAME, VIEW_TOP) != before,
                             "a tap on New Game to start a game")
                finally:
                    page.close()

    def test_a_title_bar_dragged_above_the_top_stays_grabbable(self):
        page = self.start()
        bar = (game_at(page)[0] + 200, game_at(page)[1] - 11)
        page.mouse("mousePressed", *bar, buttons=1)
        for y in (0, -100, -400):
            page.mouse("mouseMoved", bar[0] + 30, y, buttons=1)
        page.mouse("mouseReleased", bar[0] + 30, -400)
        place = page.evaluate("""(() => {
            const bar = document.querySelector('canvas[data-window="Varnok!"]')
                .parentElement.querySelector('.titlebar').getBoundingClientRect();
            const x = bar.left + bar.width / 2, y = bar.top + bar.height / 2;
            return [bar.top, x, y, !!document.elementFromPoint(x, y).closest('.titlebar')];
        })()""")
        self.assertGreaterEqual(place[0], 0, "the title bar went above the page")
        self.assertTrue(place[3], "the title bar's middle is not the title bar")
        # It still drags, and the program hears where the window went.
        before = page.canvas(GAME)
        page.mouse("mousePressed", place[1], place[2], buttons=1)
        page.mouse("mouseMoved", place[1] + 40, place[2] + 60, buttons=1)
        page.mouse("mouseReleased", place[1] + 40, place[2] + 60)
        after = page.canvas(GAME)
        self.assertEqual((after["left"] - before["left"], after["top"] - before["top"]),
                         (40, 60), "the second drag did not move the window")
        self.open_settings_at(page, after)

    def open_settings_at(self, page, game):
        """The settings window opens where the program puts it beside the moved game window:
        the kit knows the game window's new place."""
        page.click(game["left"] + 20, game["top"] + 9)
        wait_for(lambda: page.picture(GAME).pixel(30, 28) != page.picture(GAME).pixel(300, 28),
                 "the Game menu to drop")
        page.click(game["left"] + 30, game["top"] + 28)
        wait_for(lambda: (page.canvas(SETTINGS) or {}).get("shown"), "the settings shown")

    def test_a_plain_static_host_runs_it_and_a_second_visit_needs_no_network(self):
        self.shots = os.path.join(SHOTS_ROOT, self._testMethodName)
        os.makedirs(self.shots, exist_ok=True)
        page = Page(SITE, plain=True)
        self.addCleanup(page.close)
        page.open()
        wait_for(lambda: page.canvas(GAME), "the game's canvas", deadline=60)
        self.assertTrue(page.evaluate("crossOriginIsolated"), "the page is not isolated")
        loads = [e for e in page.events if e.get("method") == "Page.frameNavigated" and
                 "parentId" not in e["params"]["frame"]]
        self.assertLessEqual(len(loads), 2, "more than one automatic reload")
        before = page.digest(GAME, VIEW_TOP)
        page.key("n", "KeyN", ALT)
        self.assert_game_drawn(self.settled(page, "plain-host", before), "the plain host's game")

        page.call("Network.enable")
        page.call("Network.emulateNetworkConditions", offline=True, latency=0,
                  downloadThroughput=-1, uploadThroughput=-1)
        stop(page.server)
        # The page's own reload, as the player's: the protocol's Page.reload passes by the
        # service worker.
        page.evaluate("location.reload()")
        wait_for(lambda: self.idle(page.picture(GAME)), "the game window drawn offline",
                 deadline=60)
        self.assertTrue(page.evaluate("crossOriginIsolated"), "offline, the page is not isolated")

    def test_a_broken_site_says_what_to_do_and_the_manifest_names_the_icons(self):
        # A file the host lacks is named, on either kind of host, whichever file it is.
        for lacking in (".wasm", ".worker.js"):
            broken = tempfile.mkdtemp(prefix="varnok-site-")
            self.addCleanup(shutil.rmtree, broken, True)
            gone = next(n for n in os.listdir(SITE) if n.endswith(lacking))
            for name in os.listdir(SITE):
                if not name.startswith(gone):
                    shutil.copy(os.path.join(SITE, name), broken)
            for host, plain in HOSTS.items():
                with self.subTest(lacking=gone, host=host):
                    page = Page(broken, plain=plain)
                    try:
                        page.open()
                        problem = wait_for(
                            lambda: page.evaluate("window.varnok && window.varnok.problem"),
                            "the page to name the problem", deadline=60)
                        self.assertIn(gone + " is missing", problem)
                        text = page.evaluate("document.body.innerText")
                        for developer in ("ASSERTIONS", "Aborted", "RuntimeError"):
                            self.assertNotIn(developer, text, "developer text shown")
                    finally:
                        page.close()

        page = Page(SITE)
        self.addCleanup(page.close)
        page.open()
        manifest = page.evaluate("fetch('varnok.webmanifest').then((r) => r.json())")
        self.assertEqual(manifest["name"], "Varnok!")
        sizes = {icon["sizes"] for icon in manifest["icons"]}
        self.assertTrue({"192x192", "512x512"} <= sizes, "manifest icons: %s" % sizes)
        fetched = page.evaluate("Promise.all(%s.map((src) => fetch(src).then((r) => "
                                "[r.status, r.headers.get('Content-Type')])))"
                                % json.dumps([icon["src"] for icon in manifest["icons"]] +
                                             ["favicon.ico"]))
        self.assertEqual([status for status, _ in fetched], [200] * len(fetched))
        self.assertTrue(all(kind.startswith("image/") for _, kind in fetched), fetched)

    def test_a_first_visit_downloads_each_file_once(self):
        """Counted at the host, until the service worker keeps the whole site: the bytes are
        printed, for the README."""
        with open(os.path.join(SITE, "sw.js")) as worker:
            kept = json.loads(re.search(r"const FILES = (\[.*?\]);", worker.read()).group(1))

        def smallest(name):
            name = "index.html" if name == "./" else name
            return min(os.path.getsize(os.path.join(SITE, n))
                       for n in (name, name + ".br", name + ".gz")
                       if os.path.exists(os.path.join(SITE, n)))
        most = sum(smallest(name) for name in kept) + smallest("sw.js")
        for browser in ("chromium", "firefox"):
            with self.subTest(browser=browser):
                answers = []
                page = BROWSERS[browser](SITE, answers=answers)
                try:
                    page.open()
                    self.started(page)
                    wait_for(lambda: page.evaluate(
                        "caches.keys().then((k) => k.length === 1 && caches.open(k[0]))"
                        ".then((c) => c && c.keys()).then((r) => r ? r.length : 0)")
                        == len(kept), "the service worker to keep the site", deadline=60)
                    sent = {}
                    for path, status, size in answers:
                        if status == 200:
                            sent.setdefault(path, []).append(size)
                    twice = {path: sizes for path, sizes in sent.items() if len(sizes) > 1}
                    self.assertEqual(twice, {}, "files downloaded twice")
                    total = sum(size for sizes in sent.values() for size in sizes)
                    print("\n%s's first visit: %d bytes in %d files (the site's smallest "
                          "copies: %d)" % (browser, total, len(sent), most), file=sys.stderr)
                    self.assertLessEqual(total, most)
                finally:
                    page.close()

    def test_a_browser_that_cannot_run_it_is_told_why(self):
        cases = [
            # what the browser lacks, made so before the page's script runs; a plain host?
            ("WebAssembly threads", "delete window.SharedArrayBuffer", False),
            ("cross-origin isolated", "delete Navigator.prototype.serviceWorker", True),
        ]
        for lack, script, plain in cases:
            with self.subTest(lack=lack):
                page = Page(SITE, plain=plain)
                try:
                    page.call("Page.addScriptToEvaluateOnNewDocument", source=script)
                    page.open()
                    problem = wait_for(
                        lambda: page.evaluate("window.varnok && window.varnok.problem"),
                        "the page to name the problem")
                    self.assertIn(lack, problem)
                    self.assertIsNone(page.canvas(GAME), "a game window without threads")
                finally:
                    page.close()

    def test_webkit_without_threads_names_the_browsers_that_work(self):
        page = WebKitPage(SITE, threads=False)
        self.addCleanup(page.close)
        page.open()
        problem = wait_for(lambda: page.evaluate("window.varnok && window.varnok.problem"),
                           "the page to name the problem")
        self.assertIn("no WebAssembly threads", problem)
        for browser in ("Chromium", "Firefox", "Safari"):
            self.assertIn(browser, problem)

    def test_the_server_sends_compressed_copies_and_revalidates(self):
        server, url = serve(SITE)
        self.addCleanup(stop, server)
        wasm = next(n for n in os.listdir(SITE) if n.endswith(".wasm"))

        def get(name, **headers):
            request = urllib.request.Request(url + name, headers=headers)
            try:
                with urllib.request.urlopen(request) as response:
                    return response.status, response.headers, response.read()
            except urllib.error.HTTPError as error:
                return error.code, error.headers, b""

        with open(os.path.join(SITE, wasm + ".br"), "rb") as packed:
            status, headers, body = get(wasm, **{"Accept-Encoding": "gzip, br"})
            self.assertEqual((status, headers["Content-Encoding"], body),
                             (200, "br", packed.read()))
        self.assertIn("immutable", headers["Cache-Control"])
        status, headers, body = get(wasm)
        self.assertEqual((status, headers["Content-Encoding"], headers["Content-Type"]),
                         (200, None, "application/wasm"))
        status, headers, body = get("")
        self.assertEqual((status, headers["Cache-Control"]), (200, "no-cache"))
        self.assertEqual(headers["Cross-Origin-Embedder-Policy"], "require-corp")
        status, _, body = get("", **{"If-None-Match": headers["ETag"]})
        self.assertEqual((status, body), (304, b""), "an unchanged page is sent again")

    def test_an_idle_page_asks_no_frames_and_still_draws_what_comes(self):
        page = self.start()
        frames = page.evaluate("window.varnok.frames")
        time.sleep(1.0)
        self.assertEqual(page.evaluate("window.varnok.frames"), frames,
                         "the idle page keeps asking for animation frames")
        time.sleep(9.0)
        before = page.digest(GAME, VIEW_TOP)
        page.key("n", "KeyN", ALT)
        self.assert_game_drawn(self.settled(page, "after-idle", before), "a game after idling")

        # Hidden while a game is played and shown again, the page draws the game.
        window = page.call("Browser.getWindowForTarget")["windowId"]
        before = page.digest(GAME, VIEW_TOP)
        page.call("Browser.setWindowBounds", windowId=window, bounds={"windowState": "minimized"})
        wait_for(lambda: page.evaluate("document.visibilityState") == "hidden", "a hidden tab")
        page.key("n", "KeyN", ALT)
        time.sleep(1.0)
        page.call("Browser.setWindowBounds", windowId=window, bounds={"windowState": "normal"})
        self.assert_game_drawn(self.settled(page, "after-hidden", before), "a game while hidden")

        # A window held by its title bar keeps showing the game played meanwhile.
        bar = (game_at(page)[0] + 200, game_at(page)[1] - 11)
        page.mouse("mousePressed", *bar, buttons=1)
        page.mouse("mouseMoved", bar[0] + 10, bar[1] + 10, buttons=1)
        before = page.digest(GAME, VIEW_TOP)
        page.key("n", "KeyN", ALT)
        wait_for(lambda: page.digest(GAME, VIEW_TOP) != before, "the game drawn during a drag")
        page.mouse("mouseMoved", bar[0] + 20, bar[1] + 20, buttons=1)
        page.mouse("mouseReleased", bar[0] + 20, bar[1] + 20)

    def test_without_canvases_for_workers_the_page_draws_and_idles(self):
        page = self.start("delete HTMLCanvasElement.prototype.transferControlToOffscreen")
        self.assertEqual(page.evaluate("window.varnok.compositing"), "page")
        before = page.digest(GAME, VIEW_TOP)
        page.key("n", "KeyN", ALT)
        self.assert_game_drawn(self.settled(page, "page-drawn", before), "the page's own game")
        frames = page.evaluate("window.varnok.frames")
        time.sleep(1.0)
        self.assertEqual(page.evaluate("window.varnok.frames"), frames,
                         "the idle page keeps asking for animation frames")

    def test_firefox_loads_the_page_and_plays(self):
        self.shots = os.path.join(SHOTS_ROOT, self._testMethodName)
        os.makedirs(self.shots, exist_ok=True)
        page = FirefoxPage(SITE)
        self.addCleanup(page.close)
        page.open()
        wait_for(lambda: self.idle(page.picture(GAME)), "the game window drawn")
        self.assertTrue(page.evaluate("crossOriginIsolated"), "the page is not isolated")
        self.assertEqual(page.evaluate("window.varnok.compositing"), "worker",
                         "Firefox's windows are not drawn by the compositing worker")
        before = page.digest(GAME, VIEW_TOP)
        page.key("n", "KeyN", ALT)
        self.assert_game_drawn(self.settled(page, None, before), "Firefox's game")

    @staticmethod
    def centre(page):
        box = page.evaluate("document.querySelector('canvas[data-window=\"Varnok!\"]')"
                            ".parentElement.querySelector('.close').getBoundingClientRect()"
                            ".toJSON()")
        return box["x"] + box["width"] / 2, box["y"] + box["height"] / 2


for _browser in BROWSERS:
    for _host, _plain in HOSTS.items():
        setattr(PageTest, "test_a_journey_in_%s_on_the_%s" % (_browser, _host),
                lambda self, b=_browser, p=_plain: self.journey(b, p))


def main():
    global SITE, SHOTS_ROOT
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    SITE, SHOTS_ROOT = sys.argv[1], sys.argv[2]
    if not os.path.exists(os.path.join(SITE, "index.html")):
        print("page_test: no built page in %s: run make web" % SITE, file=sys.stderr)
        return 1
    program = unittest.main(argv=[sys.argv[0]] + sys.argv[3:], exit=False)
    return 0 if program.result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
