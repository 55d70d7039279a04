#!/usr/bin/python3
"""The real program under its own X server: the window, the arena on screen, the menus by
keyboard and mouse, and the ways out.

Usage: test_varnok.py PROGRAM SHOTS_DIR [unittest arguments]
Screenshots of every run are left in SHOTS_DIR/<test name>/ for inspection."""

import os
import shutil
import sys
import time
import unittest

from Xlib import X

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

import first_game  # noqa: E402
from xsession import (  # noqa: E402
    ARENA_COLOURS, ARENA_H, ARENA_W, BLACK, CONTENT_W, CONTENT_X, CONTENT_Y, DEADLINE,
    GAME_COLOURS, PLAYER_COLOURS, RED, VIEW_TOP, WHITE, Session, wait_for)

PROGRAM = None
SHOTS_ROOT = None

# The arena border that every new game strokes, in arena coordinates.
BORDER_LEFT, BORDER_TOP, BORDER_RIGHT, BORDER_BOTTOM = 20, 20, 580, 393
GAME_TITLE = (20, 9)  # content coordinates inside "Game" in the menu bar
BAR_BOTTOM = 18


def border_points():
    points = set()
    for x in range(BORDER_LEFT, BORDER_RIGHT + 1):
        points.add((x, BORDER_TOP))
        points.add((x, BORDER_BOTTOM))
    for y in range(BORDER_TOP, BORDER_BOTTOM + 1):
        points.add((BORDER_LEFT, y))
        points.add((BORDER_RIGHT, y))
    return points


BORDER = border_points()


def black_share(shot):
    return sum(shot.arena(x, y) == BLACK for x, y in BORDER) / len(BORDER)


def below_bar(shot):
    """Where a dropped menu shows: the top left of the window under the bar."""
    rows = []
    for y in range(CONTENT_Y + BAR_BOTTOM + 1, CONTENT_Y + 150):
        start = (y * shot.width + CONTENT_X) * 3
        rows.append(shot.rgb[start:start + 250 * 3])
    return rows


def bar_region(shot):
    """The menu bar and the strip between it and the game view, one bytes entry per row."""
    rows = []
    for y in range(CONTENT_Y, CONTENT_Y + VIEW_TOP):
        start = (y * shot.width + CONTENT_X) * 3
        rows.append(shot.rgb[start:start + CONTENT_W * 3])
    return rows


class VarnokTest(unittest.TestCase):
    maxDiff = 2000

    def start(self, case=None):
        """Starts Xvfb and the game in it and waits for the game window; torn down at the
        end of the test, whatever happens."""
        shots = os.path.join(SHOTS_ROOT, self._testMethodName, case or "")
        shutil.rmtree(shots, ignore_errors=True)
        session = Session(PROGRAM, shots)
        self.addCleanup(session.close)
        session.find_window()
        return session

    def idle_shot(self, session):
        """Waits for the first complete picture of the window: bar drawn, view white."""
        def drawn():
            shot = session.shot()
            return shot if (shot.content(600, 2) != BLACK and
                            shot.arena_colours() == {WHITE}) else None
        try:
            shot = wait_for(drawn, "the idle window to be drawn")
        except AssertionError:
            raise AssertionError("the window never showed its bar over an all-white game "
                                 "view; see " + session.shot("never-idle").path)
        return session.keep(shot, "idle")

    def start_game_by_key(self, session):
        session.focus()
        session.key("ctrl+n")

    # Checks on a screenshot

    def assert_only_arena_colours(self, shot):
        strays = {}
        for x, y, colour in shot.arena_pixels():
            if colour not in ARENA_COLOURS and len(strays) < 10:
                strays.setdefault(colour, (x, y))
        self.assertEqual(strays, {}, "colours other than white and the game's (colour: first "
                                     "arena point) in " + shot.path)

    def assert_border(self, shot):
        """Every border pixel is black, save where a trail or debris crosses it; the border is
        the only black in the arena, so it is one pixel wide and in its place."""
        self.assertGreaterEqual(black_share(shot), 0.95,
                                "border (20,20)-(580,393) not black in " + shot.path)
        uncovered = sorted(p for p in BORDER if shot.arena(*p) not in GAME_COLOURS)
        self.assertEqual(uncovered[:10], [], "border pixels that are neither black nor a "
                                             "game colour in " + shot.path)
        stray_black = [(x, y) for x, y, colour in shot.arena_pixels()
                       if colour == BLACK and (x, y) not in BORDER]
        self.assertEqual(stray_black[:10], [], "black off the border in " + shot.path)

    # The tests

    def test_idle_window(self):
        session = self.start()
        origin, size = session.window_origin()
        self.assertEqual((origin, size), ((20, 30), (601, 441)),
                         "content area's screen position and size")
        shown = [w.id for w in session.x.screen().root.query_tree().children
                 if w.get_attributes().map_state == X.IsViewable]
        self.assertEqual(shown, [session.window], "windows on screen besides the game window "
                                                  "(the settings stay hidden until asked for)")
        shot = self.idle_shot(session)

        bar = [shot.content(x, y) for y in range(BAR_BOTTOM + 1) for x in range(601)]
        background = max(set(bar), key=bar.count)
        red, green, blue = background
        self.assertTrue(red == green == blue and 160 <= red < 255,
                        "bar background %r is not a light grey in %s" % (background, shot.path))
        titles = {shot.content(x, y) for y in range(2, 17) for x in range(0, 110)}
        self.assertGreater(len(titles), 2, "no titles drawn in the bar in " + shot.path)
        self.assertTrue(any(max(c) < 80 for c in titles),
                        "no dark title text in the bar in " + shot.path)
        self.assertEqual(shot.arena_colours(), {WHITE},
                         "game view not white before any game in " + shot.path)

    def test_games_share_one_arena(self):
        session = self.start()
        idle = self.idle_shot(session)
        self.start_game_by_key(session)
        first = session.settled_shot("first-game", before=idle)
        self.assert_border(first)
        self.assert_only_arena_colours(first)
        colours = first.arena_colours()
        # At least three players explode in a game, and a player leaves no trail only when
        # it starts on an obstacle.
        self.assertIn(RED, colours, "no debris in " + first.path)
        trails = [name for name, c in PLAYER_COLOURS.items() if c in colours]
        self.assertGreaterEqual(len(trails), 3, "trails in %s: %s" % (first.path, trails))
        # The game the headless first_game plays, and Windows and the browser too.
        wrong = first_game.misplaced(lambda x, y: first.content(x, VIEW_TOP + y),
                                     list(PLAYER_COLOURS.values()))
        self.assertEqual(wrong, [], "trails not where the first game starts them in "
                         + first.path)

        time.sleep(1.0)
        later = session.shot("still-after-game")
        self.assertEqual(later.arena_rows(), first.arena_rows(),
                         "arena changed after the game ended: %s then %s"
                         % (first.path, later.path))

        session.key("ctrl+n")
        second = session.settled_shot("second-game", before=first)
        self.assert_border(second)
        self.assert_only_arena_colours(second)
        wiped = [(x, y) for x, y, colour in first.arena_pixels()
                 if colour != WHITE and second.arena(x, y) == WHITE]
        self.assertEqual(wiped[:10], [], "%d pixels coloured in %s are white in %s"
                         % (len(wiped), first.path, second.path))
        colours = second.arena_colours()
        missing = [name for name, c in PLAYER_COLOURS.items() if c not in colours]
        self.assertEqual(missing, [], "trail colours missing after two games in " + second.path)

    def test_ways_out_exit_with_zero(self):
        def quit_key(session, idle):
            session.focus()
            session.key("ctrl+q")

        def close_box(session, idle):
            session.send_close_request()

        def after_a_game(leave):
            # The menus must be back on for Quit's shortcut once the game is over.
            def steps(session, idle):
                self.start_game_by_key(session)
                session.settled_shot("game-over", before=idle)
                leave(session, idle)
            return steps

        def while_running(leave):
            def steps(session, idle):
                blank = session.grab_arena()
                self.start_game_by_key(session)
                wait_for(lambda: session.grab_arena() != blank, "the first tick on screen",
                         interval=0.001)
                leave(session, idle)
            return steps

        cases = {
            "quit-key-idle": quit_key,
            "quit-key-after-game": after_a_game(quit_key),
            "close-request-idle": close_box,
            "close-request-after-game": after_a_game(close_box),
            "close-request-during-game": while_running(close_box),
        }
        for name, steps in cases.items():
            with self.subTest(name):
                session = self.start(name)
                steps(session, self.idle_shot(session))
                self.assertEqual(session.exit_code(), 0)
                session.close()

    def test_menus_by_mouse(self):
        session = self.start()
        idle = self.idle_shot(session)
        session.move_pointer_content(300, 200)  # the pointer enters the window first
        session.click_content(*GAME_TITLE)

        def dropped():
            shot = session.shot()
            return shot if below_bar(shot) != below_bar(idle) else None
        try:
            menu = session.keep(wait_for(dropped, "the Game menu to drop down"), "menu-open")
        except AssertionError:
            raise AssertionError("a click on Game opened nothing; see "
                                 + session.shot("menu-not-open").path)

        items = item_bands(idle, menu)
        self.assertEqual(len(items), 4, "text rows of the Game menu %r in %s"
                         % (items, menu.path))
        (top, bottom), left = items[1], menu_left(idle, menu)
        session.click_content(left + 30, (top + bottom) // 2)  # "New Game"

        def started():
            shot = session.shot()
            return shot if black_share(shot) >= 0.95 else None
        try:
            wait_for(started, "the border after New Game")
        except AssertionError:
            raise AssertionError("New Game by mouse drew no border; see "
                                 + session.shot("no-game").path)
        final = session.settled_shot("game-over")
        self.assert_border(final)
        self.assert_only_arena_colours(final)
        self.assertTrue(bar_region(final) == bar_region(idle),
                        "the menu bar differs from its idle look after the game: %s against %s"
                        % (final.path, idle.path))

    def test_game_menu_disabled_during_game(self):
        # A game lasts a few hundred milliseconds; the click only counts if the game went on
        # well after it, so a run where the game ended too soon is tried again.
        for attempt in range(5):
            session = self.start("attempt-%d" % attempt)
            idle = self.idle_shot(session)
            session.move_pointer_content(300, 200)
            blank = session.grab_arena()
            self.start_game_by_key(session)
            wait_for(lambda: session.grab_arena() != blank, "the first tick on screen",
                     interval=0.001)
            session.fake_click_content(*GAME_TITLE)
            clicked = time.monotonic()
            last_growth = follow_until_still(session)
            margin = None if last_growth is None else last_growth - clicked
            print("attempt %d: trails still grew %s s after the click"
                  % (attempt, "never" if margin is None else "%.3f" % margin))
            if margin is None or margin < 0.1:
                session.close()
                continue
            final = session.shot("game-over")
            self.assertTrue(bar_region(final) == bar_region(idle),
                            "after a click on Game during the game, the bar is not back to "
                            "its idle look (the menu opened, or stayed off): %s against %s"
                            % (final.path, idle.path))
            self.assert_only_arena_colours(final)
            return
        self.skipTest("every game ended too soon after the click to tell")


def follow_until_still(session):
    """Watches the game view until it has not changed for half a second and returns when a
    trail or debris pixel last appeared (None if none did). A dropping menu brings greys,
    never these colours."""
    # The server hands out pixels as blue, green, red and a pad byte.
    grown = {bytes((c[2], c[1], c[0])) for c in [*PLAYER_COLOURS.values(), RED]}
    previous = session.grab_arena()
    last_change = time.monotonic()
    last_growth = None
    end = last_change + DEADLINE
    stride = ARENA_W * 4
    while time.monotonic() - last_change < 0.5:
        if time.monotonic() > end:
            raise AssertionError("the game view never stopped changing")
        current = session.grab_arena()
        if current == previous:
            continue
        last_change = time.monotonic()
        for row in range(ARENA_H):
            a = previous[row * stride:(row + 1) * stride]
            b = current[row * stride:(row + 1) * stride]
            if a != b and any(b[i:i + 3] != a[i:i + 3] and b[i:i + 3] in grown
                              for i in range(0, stride, 4)):
                last_growth = last_change
                break
        previous = current
    return last_growth


def item_bands(idle, menu):
    """The rows of text in the dropped menu, as (top, bottom) in content coordinates."""
    left, right = menu_left(idle, menu), menu_right(idle, menu)
    bands, top = [], None
    for y in range(BAR_BOTTOM + 1, 200):
        text = any(max(menu.content(x, y)) < 80 and menu.content(x, y) != idle.content(x, y)
                   for x in range(left + 3, right - 2))
        if text and top is None:
            top = y
        if not text and top is not None:
            bands.append((top, y - 1))
            top = None
    return bands


def menu_columns(idle, menu):
    y = BAR_BOTTOM + 6
    return [x for x in range(601) if menu.content(x, y) != idle.content(x, y)]


def menu_left(idle, menu):
    return min(menu_columns(idle, menu))


def menu_right(idle, menu):
    return max(menu_columns(idle, menu))


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    PROGRAM, SHOTS_ROOT = sys.argv[1], sys.argv[2]
    result = unittest.main(argv=[sys.argv[0]] + sys.argv[3:], exit=False).result
    if not result.wasSuccessful():
        sys.exit(1)
    if result.skipped:
        sys.exit(77)
