#!/usr/bin/python3
"""The real program and the desktop's clipboard under an X server of its own: an owner that
never answers stops nothing and keeps the clipboard, text copied by another program after
the start is what a paste gives, and a very large text is taken cleanly, so that others can
still read the clipboard at once. Owners played by the test count what they are asked and
answer as they are told: a paste gives what the present owner offers as text, or nothing,
and nothing is read without a paste, also where the server hides XFIXES. What a name field
pasted is read back by copying it out again (Ctrl+A, Ctrl+C) and asking the program for the
clipboard.

Usage: clipboard_test.py PROGRAM SHOTS_DIR [unittest arguments]
Screenshots and the program's output are left in SHOTS_DIR/clipboard/<test name>/."""

import os
import select
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import unittest

from Xlib import X, Xatom
from Xlib import display as xdisplay
from Xlib.protocol import event as xevent

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from xproxy import ExtensionHidingProxy  # noqa: E402
from xsession import BLACK, WHITE, Session, wait_for  # noqa: E402

PROGRAM = None
SHOTS_ROOT = None

NAME_FIELD = (150, 60)  # inside the first name field's text, settings content coordinates
SETTINGS_ORIGIN = (100, 100)
FIELD_LIMIT = 1024  # bytes a name field holds
BORDER_ROW = 20  # the arena row the border's top edge lies on
# Longer than the program waits for an owner's answer, or for all of a large text.
GIVEN_UP = 4.5
PART = 64 * 1024  # the most an owner sends at once, well within a request


def resource(window):
    """A window's id, whether python-xlib gave the window or its id."""
    return getattr(window, "id", window)


class Owner(threading.Thread):
    """Another program holding the clipboard, on a connection of its own. It offers
    `offers` ({target: (type, bytes)}) and answers each request as `mode` says:
    "answer"; "silent"; "refuse"; "die" (closes its connection at the first request);
    "stall" (starts an incremental transfer, sends one part and no more); "late" (holds the
    requests until release()). A large text goes in parts. It counts the requests it got."""

    def __init__(self, display, offers, mode="answer"):
        super().__init__(daemon=True)
        self.offers, self.mode = offers, mode
        self.requests = 0
        self.answered = 0
        self.finished = 0  # large texts taken to their end
        self._held, self._incremental = [], {}
        self._release, self._ending = threading.Event(), threading.Event()
        self.d = xdisplay.Display(display)
        self.atom = self.d.intern_atom
        self.window = self.d.screen().root.create_window(0, 0, 1, 1, 0, X.CopyFromParent)
        self.window.set_selection_owner(self.atom("CLIPBOARD"), X.CurrentTime)
        self.d.sync()
        self.start()

    def release(self):
        self._release.set()

    def close(self):
        self._ending.set()
        self.join(5)

    def run(self):
        while not self._ending.is_set():
            select.select([self.d.fileno()], [], [], 0.05)
            while self.d.pending_events():
                e = self.d.next_event()
                if e.type == X.SelectionRequest:
                    self.requests += 1
                    if self.mode == "die":
                        self.d.close()
                        return
                    if self.mode == "late":
                        self._held.append(e)
                    elif self.mode == "refuse":
                        self._notify(e, X.NONE)
                    elif self.mode != "silent":
                        self._answer(e)
                elif e.type == X.PropertyNotify and e.state == X.PropertyDelete:
                    self._next_part(e)
            if self._release.is_set() and self._held:
                for held in self._held:
                    self._answer(held)
                self._held = []
            self.d.flush()
        self.d.close()

    def _notify(self, e, prop):
        requestor = self.d.create_resource_object("window", e.requestor)
        requestor.send_event(xevent.SelectionNotify(
            time=e.time, requestor=e.requestor, selection=e.selection, target=e.target,
            property=prop), event_mask=0)
        self.answered += 1

    def _answer(self, e):
        name = self.d.get_atom_name(e.target)
        requestor = self.d.create_resource_object("window", e.requestor)
        if name == "TARGETS":
            targets = [self.atom("TARGETS")] + [self.atom(t) for t in self.offers]
            requestor.change_property(e.property, Xatom.ATOM, 32, targets)
        elif name in self.offers:
            kind, data = self.offers[name]
            if len(data) > PART or self.mode == "stall":
                requestor.change_attributes(event_mask=X.PropertyChangeMask)
                self._incremental[(resource(e.requestor), e.property)] = [self.atom(kind), data, 0]
                requestor.change_property(e.property, self.atom("INCR"), 32, [len(data)])
            else:
                requestor.change_property(e.property, self.atom(kind), 8, data)
        else:
            self._notify(e, X.NONE)
            return
        self._notify(e, e.property)

    def _next_part(self, e):
        transfer = self._incremental.get((resource(e.window), e.atom))
        if transfer is None or (self.mode == "stall" and transfer[2] > 0):
            return  # stalling: the first part only, then nothing
        kind, data, sent = transfer
        requestor = self.d.create_resource_object("window", e.window.id)
        requestor.change_property(e.atom, kind, 8, data[sent:sent + PART])
        if sent >= len(data):  # the empty part that ends it
            del self._incremental[(resource(e.window), e.atom)]
            self.finished += 1
        transfer[2] = sent + PART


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

    def take(self, offers, mode="answer"):
        """Another program takes the clipboard."""
        owner = Owner(self.session.env["DISPLAY"], offers, mode)
        self.addCleanup(owner.close)
        self.others = getattr(self, "others", []) + [owner.window.id]
        wait_for(lambda: getattr(self.owner(), "id", None) == owner.window.id,
                 "the other program's clipboard")
        return owner

    def field_name(self):
        """What the first name field holds before any paste, copied out."""
        self.session.open_settings()
        s = self.session
        s.click_screen(SETTINGS_ORIGIN[0] + NAME_FIELD[0], SETTINGS_ORIGIN[1] + NAME_FIELD[1])
        name = self.copy_back()
        self.assertNotEqual(name, b"")
        return name

    def field_holds(self, expected):
        """Copies the field out (Ctrl+A, Ctrl+C) until it holds `expected` (bytes): a paste's
        text may come after the keys that follow it. Returns what it held last."""
        held = [None]

        def holds():
            self.session.key("ctrl+a")
            self.session.key("ctrl+c")
            if resource(self.owner()) in self.others + [X.NONE]:
                return False  # the copy is yet to take the clipboard, or had no selection
            held[0] = self.xclip("-o").stdout
            return held[0] == expected
        try:
            wait_for(holds, "the field to hold %r" % expected[:40])
        except AssertionError:
            pass
        return held[0]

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
        owner = self.take({"UTF8_STRING": ("UTF8_STRING", data)})
        self.paste()
        # The program takes all of it, far more than it keeps: an owner left halfway may
        # serve no one else.
        wait_for(lambda: owner.finished > 0, "the program to take the text to its end")
        self.assertEqual(self.field_holds(data[:FIELD_LIMIT]), data[:FIELD_LIMIT])

    def test_a_paste_gives_the_present_owners_text_or_nothing(self):
        """Each owner takes the clipboard after the program copied its own, the field's
        name: a paste at the field's end adds the owner's text, or nothing when the owner
        offers none in time (the program's older copy would show as the name twice)."""
        utf8 = {"UTF8_STRING": ("UTF8_STRING", "früh".encode())}
        cases = [
            ("silent", utf8, "silent", b""),
            ("refusing", utf8, "refuse", b""),
            ("dying", utf8, "die", b""),
            ("stalling mid-transfer", {"UTF8_STRING": ("UTF8_STRING", b"x" * 300000)},
             "stall", b""),
            ("Latin-1 STRING only", {"STRING": ("STRING", b"caf\xe9")}, "answer",
             "café".encode()),
            ("TEXT only", {"TEXT": ("TEXT", b"plain")}, "answer", b"plain"),
            ("a PNG only", {"image/png": ("image/png", b"\x89PNG\r\n\x1a\n\0\0\0\rIHDR")},
             "answer", b""),
        ]
        self.start()
        self.idle()
        name = self.field_name()
        for label, offers, mode, text in cases:
            with self.subTest(label):
                owner = self.take(offers, mode)
                self.session.key("End")
                self.session.key("ctrl+v")
                wait_for(lambda: owner.requests > 0, "the owner to be asked")
                if text == b"":
                    time.sleep(GIVEN_UP)  # nothing may come, however late
                    self.assertEqual(self.copy_back(), name)
                else:
                    self.assertEqual(self.field_holds(name + text), name + text)
                    # The field's name again, for the next case.
                    self.take({"UTF8_STRING": ("UTF8_STRING", name)})
                    self.session.key("ctrl+a")
                    self.session.key("ctrl+v")
                    self.assertEqual(self.field_holds(name), name)

    def test_a_late_answer_is_not_the_new_owners_text(self):
        self.start()
        self.idle()
        self.field_name()
        old = self.take({"UTF8_STRING": ("UTF8_STRING", b"old")}, "late")
        self.session.key("ctrl+a")
        self.session.key("ctrl+v")
        wait_for(lambda: old.requests > 0, "the first owner to be asked")
        new = self.take({"UTF8_STRING": ("UTF8_STRING", b"new")})
        old.release()
        wait_for(lambda: old.answered > 0, "the first owner's late answer")
        # No selection is left if the late answer was pasted: it would show before "new".
        self.session.key("ctrl+v")
        wait_for(lambda: new.requests > 0, "the new owner to be asked")
        self.assertEqual(self.field_holds(b"new"), b"new")

    def test_nothing_is_read_without_a_paste(self):
        self.start()
        self.idle()
        owner = self.take({"UTF8_STRING": ("UTF8_STRING", b"secret")})
        time.sleep(2)  # the time a reader of every change would take to ask
        self.assertEqual(owner.requests, 0, "the clipboard was read with no paste")
        self.paste()
        self.assertEqual(self.field_holds(b"secret"), b"secret")

    def test_a_display_without_xfixes_plays_and_pastes(self):
        shots = os.path.join(SHOTS_ROOT, "clipboard", self._testMethodName)
        shutil.rmtree(shots, ignore_errors=True)
        proxies = []

        def behind_proxy(session):
            proxies.append(ExtensionHidingProxy(session.number))
            session.game_env = dict(session.env, DISPLAY=proxies[0].display)
        self.session = Session(PROGRAM, shots, before_game=behind_proxy)
        self.addCleanup(self.session.close)
        self.addCleanup(lambda: proxies and proxies[0].close())
        self.session.find_window()
        self.idle()
        self.assertGreater(proxies[0].hidden_queries, 0, "no one asked for XFIXES")
        self.take({"UTF8_STRING": ("UTF8_STRING", b"no fixes")})
        self.paste()
        self.assertEqual(self.field_holds(b"no fixes"), b"no fixes")
        # The program copied last; another program's copy still wins the next paste.
        self.take({"UTF8_STRING": ("UTF8_STRING", b"taken back")})
        self.session.key("ctrl+a")
        self.session.key("ctrl+v")
        self.assertEqual(self.field_holds(b"taken back"), b"taken back")
        self.assertIsNone(self.session.game.poll(), "the program ended")


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    PROGRAM, SHOTS_ROOT = sys.argv[1], sys.argv[2]
    for tool in ("xclip",):
        if shutil.which(tool) is None:
            sys.exit(tool + " is missing: run scripts/install-deps")
    result = unittest.main(argv=[sys.argv[0]] + sys.argv[3:], exit=False).result
    sys.exit(0 if result.wasSuccessful() else 1)
