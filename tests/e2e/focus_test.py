#!/usr/bin/python3
"""The real program's keyboard focus under a window manager of the test's own, which maps
the settings window only when the test says: the focus the program asked for before the
window was on screen comes to it once it is.

Usage: focus_test.py PROGRAM SHOTS_DIR [unittest arguments]
Screenshots and the program's output are left in SHOTS_DIR/focus/<test name>/."""

import os
import shutil
import sys
import threading
import time
import unittest

from Xlib import X
from Xlib import display as xdisplay

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from xsession import BLACK, GAME_MENU, NEW_SET, Session, wait_for  # noqa: E402

PROGRAM = SHOTS_ROOT = None

SETTINGS_NAME = "Varnok! Settings"


class LateMapper(threading.Thread):
    """A window manager that maps each window it is asked to at once, but puts the settings
    window on the screen only once released; it grants every configure request as asked."""

    def __init__(self, name):
        super().__init__(daemon=True)
        self.x = xdisplay.Display(name)
        self.x.screen().root.change_attributes(event_mask=X.SubstructureRedirectMask)
        self.x.sync()
        self.held = []  # frames not mapped yet, with the window each holds
        self.released = threading.Event()
        self.raised = threading.Event()
        self.stopped = threading.Event()

    def run(self):
        while not self.stopped.is_set():
            while self.x.pending_events():
                event = self.x.next_event()
                if event.type == X.MapRequest:
                    window = event.window
                    if window.get_wm_name() == SETTINGS_NAME and not self.released.is_set():
                        # Mapped in a frame that is not: the window is told it is mapped,
                        # but it is not on the screen.
                        size = window.get_geometry()
                        frame = self.x.screen().root.create_window(
                            size.x, size.y, size.width, size.height, 0, X.CopyFromParent)
                        window.reparent(frame, 0, 0)
                        window.map()
                        frame.change_attributes(event_mask=X.SubstructureRedirectMask)
                        self.held.append((frame, window))
                    else:
                        window.map()
                elif event.type == X.ConfigureRequest:
                    asked = {}
                    for bit, name in ((X.CWX, "x"), (X.CWY, "y"), (X.CWWidth, "width"),
                                      (X.CWHeight, "height")):
                        if event.value_mask & bit:
                            asked[name] = getattr(event, name)
                    event.window.configure(**asked)
                    # How the program's asking for the focus begins: it raises the window.
                    if (event.value_mask & X.CWStackMode
                            and any(w.id == event.window.id for _, w in self.held)):
                        self.raised.set()
            if self.released.is_set():
                for frame, _ in self.held:
                    frame.map()
            self.x.flush()
            time.sleep(0.005)

    def stop(self):
        self.stopped.set()
        self.join()
        self.x.close()


def focus_id(session):
    """The window that has the keyboard focus, or the server's code for none."""
    focus = session.x.get_input_focus().focus
    return getattr(focus, "id", focus)


class FocusTest(unittest.TestCase):
    def test_focus_asked_before_the_window_is_mapped_comes_once_it_is(self):
        shots = os.path.join(SHOTS_ROOT, "focus", self._testMethodName)
        shutil.rmtree(shots, ignore_errors=True)
        managers = []

        def manage(session):
            managers.append(LateMapper(":%d" % session.number))
            managers[0].start()
        session = Session(PROGRAM, shots, before_game=manage)
        self.addCleanup(session.close)
        mapper = managers[0]
        self.addCleanup(mapper.stop)
        session.find_window()
        wait_for(lambda: session.shot().content(600, 2) != BLACK, "the window to be drawn")

        # New Set from the Game menu: the program shows the settings window and asks for its
        # keyboard focus, but the window stays off the screen.
        before = session.shot().content(*NEW_SET)
        session.move_pointer_content(300, 200)
        session.click_content(*GAME_MENU)
        wait_for(lambda: session.shot().content(*NEW_SET) != before, "the Game menu to drop down")
        session.click_content(*NEW_SET)
        wait_for(lambda: mapper.held, "the settings window to be asked to map")
        settings = mapper.held[0][1].id
        wait_for(mapper.raised.is_set, "the program to raise the settings window")
        # The focus it asks for next, which it cannot have yet.
        time.sleep(0.5)
        self.assertNotEqual(focus_id(session), settings, "a window off the screen has the focus")

        mapper.released.set()
        wait_for(lambda: focus_id(session) == settings,
                 "the focus to come to the settings window once it is mapped")
        self.assertIsNone(session.game.poll(), "the program ended")


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    PROGRAM, SHOTS_ROOT = sys.argv[1], sys.argv[2]
    result = unittest.main(argv=[sys.argv[0]] + sys.argv[3:], exit=False).result
    sys.exit(0 if result.wasSuccessful() else 1)
