#!/usr/bin/python3
"""Keys on German and French keyboards, in the real program under its own X server.

Usage: layout_test.py PROGRAM SHOTS_DIR [unittest arguments]
Screenshots and the program's output are left in SHOTS_DIR/layouts/<layout>/.

A run with the us layout types reference characters into the settings window's key boxes
and name field; runs with de and fr type the same characters through their own keys (de
Shift+7 for "/", the AZERTY "a", fr "é", the keypad with NumLock, a dead circumflex and "e"
for "ê", and with Space for "^"), and each box and the field must show exactly what the
reference run shows. Each layout also steers a game with j and l and quits with Ctrl+Q.
Turkish letters typed with XMODIFIERS naming an input method that is not running must show as
they do with X's own."""

import os
import shutil
import sys
import unittest

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from settings_test import DONE, box_rect, field_rect, region, type_name  # noqa: E402
from xsession import PLAYER_COLOURS, SETTINGS_TITLE, Session, wait_for  # noqa: E402

BLUE = PLAYER_COLOURS["blue"]
GAMES = 5  # a game whose player dies before the first turn decides nothing

# What each layout types, and where: (box row, box column, xdotool keys). The us run types
# the reference for every box any layout uses.
REFERENCE = [
    ((0, 0), ["slash"]),
    ((0, 1), ["a"]),
    ((0, 2), ["7"]),
    ((0, 3), ["2"]),
    ((1, 0), ["eacute"]),
]
# Names typed on us, each into the name field of its own row, and what a dead circumflex
# types them with on every layout: with a letter, the accented letter; with Space, the
# accent itself.
NAMES = [(["ecircumflex"], ["dead_circumflex", "e"]),
         (["asciicircum"], ["dead_circumflex", "space"])]
CASES = {
    "de": [((0, 0), ["shift+7"]), ((0, 2), ["Num_Lock", "KP_Home"]),
           ((1, 0), ["adiaeresis"])],
    "fr": [((0, 1), ["a"]), ((1, 0), ["eacute"])],
}
# Turkish letters beyond Latin-1: dotless i, I with a dot (Shift), s cedilla, g breve.
TURKISH_NAME = ["idotless", "Iabovedot", "scedilla", "gbreve"]

PROGRAM = SHOTS_ROOT = None


def check(condition, what):
    if not condition:
        raise AssertionError(what)
    print("ok:", what)


def start(shots, layout, input_method=None):
    """The program on a layout; with input_method, XMODIFIERS names that one."""
    if input_method is not None:
        os.environ["XMODIFIERS"] = input_method
    try:
        session = Session(PROGRAM, os.path.join(shots, layout + (input_method or "")),
                          layout=layout)
    finally:
        os.environ.pop("XMODIFIERS", None)
    session.find_window()
    wait_for(lambda: session.shot().content(600, 2) != (0, 0, 0), "the window to be drawn")
    return session


def blue_pixels(shot):
    return {(x, y) for x, y, colour in shot.arena_pixels() if colour == BLUE}


def steer(session, layout):
    """Plays games, turning with j and l, until one shows the blue trail with a corner."""
    before = session.shot()
    for game in range(GAMES):
        session.focus()
        # The turns go in one xdotool run, so they come early in the game.
        session.xdotool("key", "--delay", "15", "ctrl+n", "j", "l", "j", "l")
        after = session.settled_shot("%s-game-%d" % (layout, game), before=before)
        trail = blue_pixels(after) - blue_pixels(before)
        if len({x for x, _ in trail}) > 1 and len({y for _, y in trail}) > 1:
            print("ok: %s: j and l turn the blue player" % layout)
            return
        print("note: game %d's blue trail is straight (%d pixels); another game"
              % (game, len(trail)))
        before = after
    raise AssertionError("%s: in %d games j and l never turned the blue player" % (layout, GAMES))


def open_settings(session):
    settings = session.open_settings()
    session.xdotool("windowfocus", "--sync", str(settings))


def capture(session, box, keys):
    """Clicks a key box, types keys into it and returns what it shows then."""
    rect = box_rect(*box)
    before = region(session.shot(), *rect)
    session.click_screen(rect[0] + 15, rect[1] + 10)
    wait_for(lambda: all(p == (0, 0, 0) for p in region(session.shot(), *rect)),
             "the key box %s to turn black" % (box,))
    for key in keys:
        session.key(key)

    def shown():
        pixels = region(session.shot(), *rect)
        return pixels if any(p != (0, 0, 0) for p in pixels) else None

    pixels = wait_for(shown, "the key box %s to take the key" % (box,))
    check(pixels != before, "box %s: %s changes the key it shows" % (box, " ".join(keys)))
    return pixels


def quit_by_key(session, layout):
    session.click_screen(*DONE)
    wait_for(lambda: not session.visible(SETTINGS_TITLE), "Done to hide the settings")
    session.move_pointer_content(300, 200)
    session.focus()
    session.key("ctrl+q")
    code = session.exit_code()
    check(code == 0, "%s: Ctrl+Q ends the program with exit code 0 (got %s)" % (layout, code))


class Layouts(unittest.TestCase):
    def check_layout(self, layout):
        """Types the reference on us, then the layout's cases, each run in a session of its
        own, and compares what the boxes and the name field show."""
        shots = os.path.join(SHOTS_ROOT, "layouts", layout)
        shutil.rmtree(shots, ignore_errors=True)
        session = start(shots, "us")
        try:
            open_settings(session)
            reference = {box: capture(session, box, keys) for box, keys in REFERENCE}
            check(len({str(shown) for shown in reference.values()}) == len(reference),
                  "us: the reference boxes all differ")
            reference_names = [type_name(session, name, row)
                               for row, (name, _) in enumerate(NAMES)]
            quit_by_key(session, "us")
        finally:
            session.close()

        session = start(shots, layout)
        try:
            steer(session, layout)
            open_settings(session)
            for box, keys in CASES[layout]:
                shown = capture(session, box, keys)
                want = dict(REFERENCE)[box]
                check(shown == reference[box], "%s: %s shows what us %s shows"
                      % (layout, " ".join(keys), " ".join(want)))
            for row, ((name, keys), reference_name) in enumerate(zip(NAMES, reference_names)):
                check(type_name(session, keys, row) == reference_name,
                      "%s: %s type the name %s" % (layout, " ".join(keys), " ".join(name)))
            quit_by_key(session, layout)
        finally:
            session.close()

    def test_tr_without_its_input_method(self):
        """SDL without an input method gets no text for the letters beyond Latin-1; they must
        still reach the name field, as the same keys type them with X's own."""
        shots = os.path.join(SHOTS_ROOT, "layouts", "tr")
        shutil.rmtree(shots, ignore_errors=True)
        shown = {}
        for input_method in (None, "@im=uim"):
            session = start(shots, "tr", input_method)
            try:
                open_settings(session)
                before = region(session.shot(), *field_rect(0))
                shown[input_method] = type_name(session, TURKISH_NAME)
                check(shown[input_method] != before,
                      "tr, XMODIFIERS %s: the letters change the name" % input_method)
                quit_by_key(session, "tr")
            finally:
                session.close()
        check(shown["@im=uim"] == shown[None],
              "tr: with no input method running the name shows what X's own types")

    def test_de(self):
        self.check_layout("de")

    def test_fr(self):
        self.check_layout("fr")


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    PROGRAM, SHOTS_ROOT = sys.argv[1], sys.argv[2]
    # Dead keys compose only in a UTF-8 locale.
    os.environ["LC_ALL"] = "C.UTF-8"
    result = unittest.main(argv=[sys.argv[0]] + sys.argv[3:], exit=False).result
    sys.exit(0 if result.wasSuccessful() else 1)
