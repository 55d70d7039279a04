#!/usr/bin/python3
"""The real program and the desktop's clipboard under an X server of its own: an owner that
never answers stops nothing and keeps the clipboard, text copied by another program after
the start is what a paste gives, and a very large text is taken cleanly, so that others can
still read the clipboard at once. What a name field pasted is read back by copying it out
again (Ctrl+A, Ctrl+C) and asking the program for the clipboard.

Usage: clipboard_test.py PROGRAM SHOTS_DIR [unittest arguments]
Screenshots and the program's output are left in SHOTS_DIR/clipboard/<test name>/."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

from Xlib import X

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from xsession import BLACK, WHITE, Session, wait_for  # noqa: E402

PROGRAM = None
SHOTS_ROOT = None

NAME_FIELD = (150, 60)  # inside the first name field's text, settings content coordinates
SETTINGS_ORIGIN = (100, 100)
FIELD_LIMIT = 1024  # bytes a name field holds
BORDER_ROW = 20  # the arena row the border's top edge lies on


class ClipboardTest(unittest.TestCase):
    def start(self):
        shots = os.path.join(SHOTS_ROOT, "clipboard", self._testMethodName)
        shutil.rmtree(shots, ignore_errors=True)
        self.session = Session(PROGRAM, shots)
        self.addCleanup(self.session.close)
        self.session.find_window()
        return self.session

    def xclip(self, *args, data=None, timeout=10):
        """xclip on the session's server; copying leaves it running as the owner."""
        result = subprocess.run(["xclip", "-selection", "clipboard", *args], input=data,
                                env=self.session.env, capture_output=True, timeout=timeout)
        return result

    def copy_from_another_program(self, data):
        path = os.path.join(tempfile.mkdtemp(prefix="varnok-clip-"), "text")
        self.addCleanup(shutil.rmtree, os.path.dirname(path), ignore_errors=True)
        with open(path, "wb") as f:
            f.write(data)
        # xclip forks an owner that serves the text until another program takes over.
        subprocess.run(["xclip", "-selection", "clipboard", "-i", path], env=self.session.env,
                       check=True, timeout=10, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        self.addCleanup(subprocess.run, ["pkill", "-f", "xclip -selection clipboard -i " + path])

    def owner(self):
        x = self.session.x
        return x.get_selection_owner(x.intern_atom("CLIPBOARD"))

    def idle(self):
        def drawn():
            shot = self.session.shot()
            return shot.content(600, 2) != BLACK and shot.arena(300, 200) == WHITE
        wait_for(drawn, "the idle game window to be drawn")

    def paste(self):
        """Pastes into the first name field, replacing what it held."""
        s = self.session
        s.open_settings()
        s.click_screen(SETTINGS_ORIGIN[0] + NAME_FIELD[0], SETTINGS_ORIGIN[1] + NAME_FIELD[1])
        s.key("ctrl+a")
        s.key("ctrl+v")

    def copy_back(self):
        """Copies the field out again; returns what the program then serves as the
        clipboard."""
        before = self.owner()
        self.session.key("ctrl+a")
        self.session.key("ctrl+c")
        wait_for(lambda: self.owner() != before, "the program to take the clipboard on Ctrl+C")
        return self.xclip("-o").stdout

    # The tests

    def test_an_owner_that_never_answers_stops_nothing(self):
        # Takes the clipboard before the game starts, and never answers a request for it.
        shots = os.path.join(SHOTS_ROOT, "clipboard", self._testMethodName)
        shutil.rmtree(shots, ignore_errors=True)
        silent = {}

        def take_clipboard(session):
            window = session.x.screen().root.create_window(0, 0, 1, 1, 0, X.CopyFromParent)
            window.set_selection_owner(session.x.intern_atom("CLIPBOARD"), X.CurrentTime)
            session.x.sync()
            silent["window"] = window.id
        self.session = Session(PROGRAM, shots, before_game=take_clipboard)
        self.addCleanup(self.session.close)
        s = self.session
        s.find_window()
        self.idle()
        s.focus()
        s.key("ctrl+n")
        wait_for(lambda: sum(s.shot().arena(x, BORDER_ROW) == BLACK for x in range(20, 581))
                 > 500, "New Game's border")
        # The game ends by itself: the menus come back, and so does New Set.
        s.settled_shot("game")
        s.open_settings()
        s.click_screen(SETTINGS_ORIGIN[0] + NAME_FIELD[0], SETTINGS_ORIGIN[1] + NAME_FIELD[1])
        s.key("ctrl+v")
        self.assertIsNone(s.game.poll(), "the program ended")
        self.assertEqual(self.owner().id, silent["window"],
                         "the clipboard is still the other program's")

    def test_text_copied_after_the_start_is_pasted(self):
        self.start()
        self.idle()
        text = "copied after the start, ı ü"
        self.copy_from_another_program(text.encode())
        self.paste()
        self.assertEqual(self.copy_back().decode(), text)

    def test_a_very_large_text_is_taken_cleanly(self):
        self.start()
        self.idle()
        data = ("0123456789abcdef" * (2 * 1024 * 1024 // 16)).encode()
        self.copy_from_another_program(data)
        self.paste()
        # The program's transfer, begun when the text was copied, holds no one up: the owner
        # serves one reader at a time and would otherwise wait out its own timeout first.
        self.assertEqual(len(self.xclip("-o", timeout=3).stdout), len(data))
        self.assertIn(self.copy_back(), (b"", data[:FIELD_LIMIT]))


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    PROGRAM, SHOTS_ROOT = sys.argv[1], sys.argv[2]
    for tool in ("xclip",):
        if shutil.which(tool) is None:
            sys.exit(tool + " is missing: run scripts/install-deps")
    result = unittest.main(argv=[sys.argv[0]] + sys.argv[3:], exit=False).result
    sys.exit(0 if result.wasSuccessful() else 1)
