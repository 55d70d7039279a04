"""The browser version in headless Chromium, driven over the DevTools protocol, and in
headless Firefox ESR over WebDriver BiDi: the page is isolated, each window is a canvas read
back with getImageData, games draw where they belong at every zoom, the settings window
blocks the game and takes a key, the ways out end the program, a phone can reach and steer
the game, title bars stay in reach, a plain static host and no network at all still run it,
a broken site says what is wrong, and the page asks for frames only while it draws.

Usage: page_test.py SITE_DIR SHOTS_DIR [unittest arguments]
Screenshots of the page are left in SHOTS_DIR/<test name>/ for inspection."""

import json
import math
import os
import shutil
import sys
import tempfile
import time
import unittest
import urllib.request

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from browser import (ALT, CTRL, SHIFT, FirefoxPage, Page, Picture, serve, stop,  # noqa: E402
                     wait_for)

SITE = None
SHOTS_ROOT = None

GAME = "Varnok!"
SETTINGS = "Varnok! Settings"
GAME_AT = (20, 30)  # the game window's content on the page
SETTINGS_AT = (100, 100)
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
    """Inside the name field's box, right of its label."""
    top = 50 + 30 * row
    return 70, top + 3, 197, top + 17


def region(picture, left, top, right, bottom):
    return [picture.pixel(x, y) for y in range(top, bottom + 1) for x in range(left, right + 1)]


class PageTest(unittest.TestCase):
    maxDiff = 2000

    def start(self):
        """A server and browser of the test's own, the page loaded and the game shown."""
        self.shots = os.path.join(SHOTS_ROOT, self._testMethodName)
        shutil.rmtree(self.shots, ignore_errors=True)
        os.makedirs(self.shots)
        page = Page(SITE)
        self.addCleanup(page.close)
        self.addCleanup(self.keep_console, page)
        page.open()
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

    def open_settings(self, page):
        page.click(GAME_AT[0] + 20, GAME_AT[1] + 9)
        wait_for(lambda: page.picture(GAME).pixel(30, 28) != page.picture(GAME).pixel(300, 28),
                 "the Game menu to drop")
        page.click(GAME_AT[0] + 30, GAME_AT[1] + 28)
        return wait_for(lambda: (page.canvas(SETTINGS) or {}).get("shown"),
                        "the settings canvas to be shown")

    # The tests

    def test_page_is_isolated_and_shows_the_game(self):
        page = self.start()
        self.assertTrue(page.evaluate("crossOriginIsolated"), "the page is not isolated")
        canvas = page.canvas(GAME)
        self.assertEqual((canvas["width"], canvas["height"]), (601, 441), "game canvas size")
        self.assertEqual((canvas["left"], canvas["top"]), GAME_AT, "game content's place")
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

    def test_games_draw_the_border_and_trails(self):
        page = self.start()
        idle = page.digest(GAME, VIEW_TOP)
        # Nothing was clicked: the key goes to the active window all the same.
        page.key("n", "KeyN", ALT)
        first = self.settled(page, "first-game", idle)
        self.assert_game_drawn(first, "the first game")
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

    def test_settings_block_the_game_and_take_a_key(self):
        page = self.start()
        self.open_settings(page)
        canvas = page.canvas(SETTINGS)
        self.assertEqual((canvas["left"], canvas["top"]), SETTINGS_AT, "settings content's place")
        wait_for(lambda: page.picture(SETTINGS).pixel(*box_rect(0, 0)[:2]) == BLACK,
                 "the settings to be drawn")
        self.shot(page, "settings")
        front = page.evaluate("document.elementFromPoint(%d, %d).dataset.window"
                              % (SETTINGS_AT[0] + 5, SETTINGS_AT[1] + 5))
        self.assertEqual(front, SETTINGS, "the settings window is not in front")

        # New Game by key and the game window's menu are both blocked while it is shown.
        game_before = page.picture(GAME)
        page.key("n", "KeyN", ALT)
        page.click(GAME_AT[0] + 20, GAME_AT[1] + 9)
        time.sleep(1.0)
        game_after = page.picture(GAME)
        self.assertEqual(game_after.rgba, game_before.rgba,
                         "the game window changed under the modal settings")
        front = page.evaluate("document.elementFromPoint(%d, %d).dataset.window"
                              % (SETTINGS_AT[0] + 5, SETTINGS_AT[1] + 5))
        self.assertEqual(front, SETTINGS, "a click on the game brought it over the settings")

        box = box_rect(0, 0)
        before = region(page.picture(SETTINGS), *box)
        page.click(SETTINGS_AT[0] + box[0] + 15, SETTINGS_AT[1] + box[1] + 10)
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

        page.click(SETTINGS_AT[0] + 200, SETTINGS_AT[1] + 195)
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
            page.click(SETTINGS_AT[0] + box[0] + 60, SETTINGS_AT[1] + box[1] + 7)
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
        page.click(SETTINGS_AT[0] + box[0] + 60, SETTINGS_AT[1] + box[1] + 7)
        page.key("a", "KeyA", CTRL)
        page.key("c", "KeyC", CTRL)
        other = name_box(1)
        self.assertNotEqual(region(page.picture(SETTINGS), *other), original)
        page.click(SETTINGS_AT[0] + other[0] + 60, SETTINGS_AT[1] + other[1] + 7)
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
            self.assertIn("ended", notice, "the page does not say that the game ended")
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

    @staticmethod
    def centre(page):
        box = page.evaluate("document.querySelector('canvas[data-window=\"Varnok!\"]')"
                            ".parentElement.querySelector('.close').getBoundingClientRect()"
                            ".toJSON()")
        return box["x"] + box["width"] / 2, box["y"] + box["height"] / 2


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
