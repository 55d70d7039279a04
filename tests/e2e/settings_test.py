#!/usr/bin/env python3
"""The settings window of the real program, under its own X server.

Usage: settings_test.py PATH_TO_VARNOK

Opens "New Set" from the Game menu, checks the window and its default rows on the
screen, captures a key, renames player 0, presses Done, opens it again and checks that
it shows what was entered, and quits with ctrl+q.
"""
import os
import subprocess
import sys
import time

from xsession import BLACK, WHITE, Shot, free_display, stop

GAME = (20, 30)  # the game window's content, on the screen
SETTINGS = (100, 100)  # the settings window's content
BOX_X = (250, 290, 330, 370)  # key boxes, content coordinates; 30 by 20
DEADLINE = 30.0  # only keeps a broken program from hanging the test


class Failure(Exception):
    pass


def check(condition, what):
    if not condition:
        raise Failure(what)
    print("ok:", what)


def wait_until(condition, what):
    limit = time.monotonic() + DEADLINE
    while time.monotonic() < limit:
        if condition():
            print("ok:", what)
            return
        time.sleep(0.05)
    raise Failure("timed out waiting: " + what)


class Session:
    def __init__(self, display):
        self.env = dict(os.environ, DISPLAY=display)

    def xdotool(self, *args, check_rc=True):
        result = subprocess.run(["xdotool"] + [str(a) for a in args], env=self.env,
                                stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                universal_newlines=True, timeout=DEADLINE + 10)
        if check_rc and result.returncode != 0:
            raise Failure("xdotool %s: %s" % (" ".join(map(str, args)), result.stderr))
        return result

    def find(self, name):
        out = self.xdotool("search", "--sync", "--onlyvisible", "--name", name).stdout
        return out.split()[0]

    def visible(self, name):
        result = self.xdotool("search", "--onlyvisible", "--name", name, check_rc=False)
        return result.returncode == 0 and result.stdout.strip() != ""

    def click(self, x, y):
        self.xdotool("mousemove", "--sync", x, y)
        self.xdotool("click", 1)

    def screen(self):
        raw = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"],
                             env=self.env, stdout=subprocess.PIPE, check=True,
                             timeout=DEADLINE + 10).stdout
        return Shot.from_ppm(raw)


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


def all_black(shot, rect):
    return all(p == BLACK for p in region(shot, *rect))


def shows_a_key(shot, rect):
    left, top, right, bottom = rect
    frame = [shot.pixel(x, top) for x in range(left, right + 1)]
    frame += [shot.pixel(x, bottom) for x in range(left, right + 1)]
    frame += [shot.pixel(left, y) for y in range(top, bottom + 1)]
    frame += [shot.pixel(right, y) for y in range(top, bottom + 1)]
    inside = region(shot, left + 1, top + 1, right - 1, bottom - 1)
    dark = [p for p in region(shot, left + 8, top + 2, left + 22, top + 16) if max(p) < 128]
    return (all(p == BLACK for p in frame) and shot.pixel(left + 2, top + 2) == WHITE
            and WHITE in inside and len(dark) > 0)


def open_settings(session):
    # The pointer goes into the window first, then to the menu title and the item.
    session.xdotool("mousemove", "--sync", GAME[0] + 300, GAME[1] + 200)
    session.click(GAME[0] + 20, GAME[1] + 9)
    time.sleep(0.3)
    session.click(GAME[0] + 30, GAME[1] + 28)
    return session.find("^Varnok! Settings$")


def run(program):
    number, server = free_display()
    display = ":%d" % number
    game = None
    try:
        session = Session(display)
        game = subprocess.Popen([program], env=session.env)
        game_id = session.find("^Varnok!$")
        check(not session.visible("^Varnok! Settings$"), "settings hidden at start")

        settings_id = open_settings(session)
        geometry = session.xdotool("getwindowgeometry", settings_id).stdout
        print(geometry.strip())
        wait_until(lambda: all(shows_a_key(session.screen(), box_rect(r, c))
                               for r in range(4) for c in range(4)),
                   "sixteen key boxes, each a black frame on white with a key")
        shot = session.screen()
        check("Position: 100,100" in geometry, "the window's content at (100,100)")
        rows = [[region(shot, *box_rect(r, c)) for c in range(4)] for r in range(4)]
        check(len({str(row) for row in rows}) == 4, "the four rows show different keys")
        check(len({str(box) for box in rows[0]}) == 4, "player 0's four keys differ")
        humans = [region(shot, *human_rect(r)) for r in range(4)]
        check(humans[0] != humans[1] and humans[1] == humans[2] == humans[3],
              "only player 0's Human box is ticked")
        before = region(shot, *box_rect(0, 0))

        session.xdotool("windowfocus", "--sync", settings_id)
        left0 = box_rect(0, 0)
        session.click(left0[0] + 15, left0[1] + 10)
        wait_until(lambda: all_black(session.screen(), left0), "a clicked key box turns black")
        session.xdotool("key", "space")
        wait_until(lambda: not all_black(session.screen(), left0), "the key box takes the key")
        shot = session.screen()
        space = region(shot, *left0)
        check(shows_a_key(shot, left0), "the key box shows a key again")
        check(space != before, "it shows another key than before")

        field = field_rect(0)
        before_name = region(shot, *field)
        session.click(field[0] + 150, field[1] + 10)
        session.xdotool("key", "ctrl+a")
        session.xdotool("type", "--delay", "30", "Zed")
        # Tab takes the focus, and with it the caret, out of the field.
        session.xdotool("key", "Tab")
        wait_until(lambda: region(session.screen(), *field) != before_name,
                   "the name field shows the new name")
        time.sleep(0.3)
        shot = session.screen()
        named = region(shot, *field)
        space = region(shot, *left0)

        session.click(SETTINGS[0] + 200, SETTINGS[1] + 195)
        wait_until(lambda: not session.visible("^Varnok! Settings$"), "Done hides the window")

        open_settings(session)
        wait_until(lambda: region(session.screen(), *left0) == space,
                   "the reopened window shows the captured key")
        shot = session.screen()
        check(region(shot, *field) == named, "the reopened window shows the new name")

        session.click(SETTINGS[0] + 200, SETTINGS[1] + 195)
        wait_until(lambda: not session.visible("^Varnok! Settings$"), "Done hides it again")
        session.xdotool("mousemove", "--sync", GAME[0] + 300, GAME[1] + 200)
        session.xdotool("windowfocus", "--sync", game_id)
        session.xdotool("key", "ctrl+q")
        code = game.wait(timeout=DEADLINE)
        check(code == 0, "ctrl+q ends the program with exit code 0 (got %s)" % code)
        return 0
    finally:
        if game is not None and game.poll() is None:
            game.kill()
            game.wait()
        stop(server)


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    try:
        return run(sys.argv[1])
    except Failure as failure:
        print("FAIL:", failure)
        return 1


if __name__ == "__main__":
    sys.exit(main())
