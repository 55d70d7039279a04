#!/usr/bin/python3
"""The settings window of the real program, under its own X server: opened from the Game
menu, its window and default rows on the screen; a key captured and player 0 renamed, Done,
and the window opened again shows what was entered; Ctrl+Q ends the program.

Usage: settings_test.py PROGRAM SHOTS_DIR [unittest arguments]
Screenshots and the program's output are left in SHOTS_DIR/settings/<test name>/."""

import os
import shutil
import sys
import unittest

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from xsession import BLACK, SETTINGS_TITLE, WHITE, Session, wait_for  # noqa: E402

PROGRAM = SHOTS_ROOT = None

SETTINGS = (100, 100)  # the settings window's content, on the screen
BOX_X = (250, 290, 330, 370)  # key boxes, content coordinates; 30 by 20
DONE = (SETTINGS[0] + 200, SETTINGS[1] + 195)
# Each player's default name and keys (left, right, middle, jump), row by row.
ROSTER = [("Tolbraith", "jlki"), ("Vexhal", "adsw"), ("Dremik", "vnbg"), ("Quornelby", "4658")]


def region(shot, left, top, right, bottom):
    return [shot.pixel(x, y) for y in range(top, bottom + 1) for x in range(left, right + 1)]


def box_rect(row, column):
    left = SETTINGS[0] + BOX_X[column]
    top = SETTINGS[1] + 50 + 30 * row
    return left, top, left + 30, top + 20


def human_rect(row):
    top = SETTINGS[1] + 50 + 30 * row
    return SETTINGS[0] + 210, top, SETTINGS[0] + 230, top + 20


def field_rect(row):
    top = SETTINGS[1] + 50 + 30 * row
    return SETTINGS[0] + 10, top, SETTINGS[0] + 200, top + 20


def entry_rect(shot, row):
    """The part of a row's name field that holds the name: its label left out, from the
    entry's frame, the first thing on the field's top line."""
    left, top, right, bottom = field_rect(row)
    frame = next(x for x in range(left, right) if shot.pixel(x, top) != shot.pixel(left, top))
    return frame, top, right, bottom


def all_black(shot, rect):
    return all(p == BLACK for p in region(shot, *rect))


def shows_a_key(shot, rect):
    left, top, right, bottom = rect
    frame = [shot.pixel(x, top) for x in range(left, right + 1)]
    frame += [shot.pixel(x, bottom) for x in range(left, right + 1)]
    frame += [shot.pixel(left, y) for y in range(top, bottom + 1)]
    frame += [shot.pixel(right, y) for y in range(top, bottom + 1)]
    inside = region(shot, left + 1, top + 1, right - 1, bottom - 1)
    # Clearly darker than white: the thin stems of small text are grey.
    dark = [p for p in region(shot, left + 8, top + 2, left + 22, top + 16) if max(p) < 160]
    return (all(p == BLACK for p in frame) and shot.pixel(left + 2, top + 2) == WHITE
            and WHITE in inside and len(dark) > 0)


def type_name(session, keys, row=0):
    """Types keys into a row's name field, replacing the name, and returns what the field
    shows once they are all handled: Tab, last, moves the focus (and the caret) on to the
    row's Human box, whose focus mark shows."""
    field, human = field_rect(row), human_rect(row)
    before = region(session.shot(), *human)
    session.click_screen(field[0] + 150, field[1] + 10)
    session.key("ctrl+a")
    for key in keys:
        session.key(key)
    session.key("Tab")
    wait_for(lambda: region(session.shot(), *human) != before,
             "the focus to move on from the name field")
    return region(session.shot(), *field)


def capture_key(session, rect, key):
    """Clicks a key box and presses a key, and waits for the box to show it."""
    session.click_screen(rect[0] + 15, rect[1] + 10)
    wait_for(lambda: all_black(session.shot(), rect), "a clicked key box to turn black")
    session.key(key)
    wait_for(lambda: not all_black(session.shot(), rect), "the key box to take the key")


class SettingsTest(unittest.TestCase):
    def start(self):
        """The program, its window drawn, and its settings window opened by mouse."""
        shots = os.path.join(SHOTS_ROOT, "settings", self._testMethodName)
        shutil.rmtree(shots, ignore_errors=True)
        session = Session(PROGRAM, shots)
        self.addCleanup(session.close)
        session.find_window()
        wait_for(lambda: session.shot().content(600, 2) != BLACK, "the window to be drawn")
        self.assertFalse(session.visible(SETTINGS_TITLE), "settings shown at the start")
        settings = session.open_settings()
        wait_for(lambda: all(shows_a_key(session.shot(), box_rect(r, c))
                             for r in range(4) for c in range(4)),
                 "sixteen key boxes, each a black frame on white with a key")
        return session, settings

    def done(self, session):
        session.click_screen(*DONE)
        wait_for(lambda: not session.visible(SETTINGS_TITLE), "Done to hide the settings")

    def test_the_window_shows_the_roster(self):
        session, settings = self.start()
        geometry = session.xdotool("getwindowgeometry", str(settings))
        self.assertIn("Position: 100,100", geometry, "the window's content at (100,100)")
        shot = session.shot("roster")
        rows = [[region(shot, *box_rect(r, c)) for c in range(4)] for r in range(4)]
        self.assertEqual(len({str(row) for row in rows}), 4,
                         "the four rows show different keys in " + shot.path)
        self.assertEqual(len({str(box) for box in rows[0]}), 4,
                         "player 0's four keys differ in " + shot.path)
        humans = [region(shot, *human_rect(r)) for r in range(4)]
        self.assertTrue(humans[0] != humans[1] and humans[1] == humans[2] == humans[3],
                        "only player 0's Human box is ticked in " + shot.path)

        # What each player's defaults draw, drawn by the program itself: every player's
        # name and keys entered one row further down must look like the row they came from.
        for row, (name, keys) in enumerate(ROSTER):
            below = (row + 1) % 4
            for column, key in enumerate(keys):
                capture_key(session, box_rect(below, column), key)
            type_name(session, list(name), below)
        entered = session.shot("entered")
        for row, (name, keys) in enumerate(ROSTER):
            below = (row + 1) % 4
            # From each entry's frame on, as wide as the narrower short of its right frame:
            # the labels before them may differ.
            was, now = entry_rect(shot, row), entry_rect(entered, below)
            width = min(was[2] - was[0], now[2] - now[0]) - 4
            self.assertTrue(region(shot, was[0], was[1], was[0] + width, was[3])
                            == region(entered, now[0], now[1], now[0] + width, now[3]),
                            "row %d shows %s's name in %s and %s"
                            % (row, name, shot.path, entered.path))
            for column, key in enumerate(keys):
                self.assertTrue(region(shot, *box_rect(row, column))
                                == region(entered, *box_rect(below, column)),
                                "row %d, key box %d shows %s in %s and %s"
                                % (row, column, key, shot.path, entered.path))
        self.done(session)

    def test_a_double_click_on_done_leaves_new_set_working(self):
        """A double click on Done hides the window once: the next New Set shows it again,
        filled, and one Done hides it."""
        session, _ = self.start()
        session.fake_clicks_screen(*DONE, 2)
        wait_for(lambda: not session.visible(SETTINGS_TITLE), "Done to hide the settings")
        session.open_settings()
        wait_for(lambda: all(shows_a_key(session.shot(), box_rect(r, c))
                             for r in range(4) for c in range(4)),
                 "the reopened window to show its sixteen keys")
        self.done(session)

    def test_what_is_entered_shows_again(self):
        session, settings = self.start()
        session.xdotool("windowfocus", "--sync", str(settings))
        left0 = box_rect(0, 0)
        before = region(session.shot(), *left0)
        session.click_screen(left0[0] + 15, left0[1] + 10)
        wait_for(lambda: all_black(session.shot(), left0), "a clicked key box to turn black")
        session.key("space")
        wait_for(lambda: not all_black(session.shot(), left0), "the key box to take the key")
        shot = session.shot("key-taken")
        space = region(shot, *left0)
        self.assertTrue(shows_a_key(shot, left0), "the key box shows a key again")
        self.assertNotEqual(space, before, "it shows another key than before")

        named = type_name(session, ["Z", "e", "d"])
        self.done(session)

        session.open_settings()
        wait_for(lambda: region(session.shot(), *left0) == space,
                 "the reopened window to show the captured key")
        shot = session.shot("reopened")
        self.assertEqual(region(shot, *field_rect(0)), named,
                         "the reopened window shows the new name in " + shot.path)

        self.done(session)
        session.move_pointer_content(300, 200)
        session.focus()
        session.key("ctrl+q")
        self.assertEqual(session.exit_code(), 0, "exit code after Ctrl+Q")


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    PROGRAM, SHOTS_ROOT = sys.argv[1], sys.argv[2]
    result = unittest.main(argv=[sys.argv[0]] + sys.argv[3:], exit=False).result
    sys.exit(0 if result.wasSuccessful() else 1)
