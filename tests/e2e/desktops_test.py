#!/usr/bin/python3
"""The real program where a desktop works against it: a window manager that maps windows
late (fluxbox), one that takes its border out of a fixed size (xmonad), a client that
destroys the program's window under it, a manager that minimises or moves the settings
window whatever it asks for, and close requests for the window the settings block.

Usage: desktops_test.py PROGRAM SHOTS_DIR [unittest arguments]
Screenshots and the program's output are left in SHOTS_DIR/desktops/<test name>/."""

import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

from Xlib import X, Xutil, protocol

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from wm_test import start_manager, start_openbox  # noqa: E402
from xsession import BLACK, SETTINGS_TITLE, WHITE, Session, stop, wait_for  # noqa: E402

PROGRAM = None
SHOTS_ROOT = None

SETTINGS_ORIGIN = (100, 100)
DONE = (200, 195)  # the middle of the settings window's Done button, content coordinates


def manager(*command):
    """A function that starts the window manager `command` on a session's server."""
    return lambda session, home: start_manager(session, home, list(command))


def start_fluxbox(session, home):
    """fluxbox, which maps a new window's frame a moment after the window itself and
    minimises a dialog alone. Its style's wallpaper is left out: without a program to set
    it, fluxbox puts up a message window instead."""
    config = os.path.join(home, ".fluxbox")
    os.makedirs(config, exist_ok=True)
    with open(os.path.join(config, "overlay"), "w") as f:
        f.write("background: none\n")
    with open(os.path.join(config, "init"), "w") as f:
        f.write("session.styleOverlay: %s\n" % os.path.join(config, "overlay"))
    return start_manager(session, home, ["fluxbox", "-no-slit", "-no-toolbar"])


def start_xmonad(session, home):
    """xmonad with its built-in configuration, which floats a window of fixed size and draws
    a border of 1 px around it. It names itself nowhere: it manages the screen once it
    redirects the root's map requests."""
    if shutil.which("xmonad") is None:
        raise RuntimeError("xmonad is missing: run scripts/install-deps")
    with open(os.path.join(session.shots_dir, "xmonad.log"), "wb") as log:
        xmonad = subprocess.Popen(["xmonad"], env=dict(session.env, HOME=home), stdout=log,
                                  stderr=subprocess.STDOUT, start_new_session=True)
    root = session.x.screen().root
    try:
        wait_for(lambda: xmonad.poll() is not None or
                 root.get_attributes().all_event_masks & X.SubstructureRedirectMask,
                 "xmonad to manage the screen")
        if xmonad.poll() is not None:
            raise AssertionError("xmonad exited with %r" % xmonad.returncode)
    except BaseException:
        stop(xmonad)
        raise
    return xmonad


class DesktopTest(unittest.TestCase):
    maxDiff = 2000

    def start(self, manager=None, case=""):
        """Xvfb, a window manager in it (a start function, or none), and the game."""
        shots = os.path.join(SHOTS_ROOT, "desktops", self._testMethodName, case)
        shutil.rmtree(shots, ignore_errors=True)
        home = tempfile.mkdtemp(prefix="varnok-desk-")
        self.addCleanup(shutil.rmtree, home, ignore_errors=True)
        managers = []
        self.addCleanup(lambda: [stop(m) for m in managers])
        before = None if manager is None else lambda s: managers.append(manager(s, home))
        session = Session(PROGRAM, shots, before_game=before)
        self.addCleanup(session.close)
        session.find_window()
        self.idle(session)
        return session

    def idle(self, session):
        """Waits for the game window's first complete picture."""
        def drawn():
            shot = session.shot()
            return shot.content(600, 2) != BLACK and shot.arena(300, 200) == WHITE
        wait_for(drawn, "the idle game window to be drawn")

    def window(self, session, wid):
        return session.x.create_resource_object("window", wid)

    def viewable(self, session, wid):
        return self.window(session, wid).get_attributes().map_state == X.IsViewable

    def origin(self, session, wid):
        point = session.x.screen().root.translate_coords(self.window(session, wid), 0, 0)
        return point.x, point.y

    def settings_window(self, session):
        out = session.xdotool("search", "--name", SETTINGS_TITLE)
        return int(out.split()[0])

    def open_settings(self, session):
        settings = session.open_settings()
        wait_for(lambda: self.viewable(session, settings), "the settings window to be shown")
        return settings

    def press_done(self, session, settings):
        x, y = self.origin(session, settings)
        session.click_screen(x + DONE[0], y + DONE[1])
        wait_for(lambda: not self.viewable(session, settings), "Done to hide the settings")

    def assert_running(self, session, what):
        self.assertIsNone(session.game.poll(), "the program ended: " + what)

    def assert_no_x_error(self, session):
        session.log.flush()
        with open(session.log.name, "rb") as f:
            output = f.read().decode(errors="replace")
        self.assertNotIn("X Error", output)
        self.assertNotIn("failed request", output)

    def iconify(self, session, wid):
        """What a window manager's minimise does, asked the way a pager asks it."""
        root = session.x.screen().root
        event = protocol.event.ClientMessage(
            window=self.window(session, wid), client_type=session.x.intern_atom("WM_CHANGE_STATE"),
            data=(32, [Xutil.IconicState, 0, 0, 0, 0]))
        root.send_event(event, event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
        session.x.sync()

    # The tests

    def test_a_manager_that_maps_late_loses_no_launch(self):
        for launch in range(20):
            session = self.start(start_fluxbox, "launch-%02d" % launch)
            settings = self.open_settings(session)
            self.press_done(session, settings)
            self.assert_running(session, "launch %d, after New Set and Done" % launch)
            session.focus()
            session.key("ctrl+q")
            self.assertEqual(session.exit_code(), 0, "launch %d" % launch)
            self.assert_no_x_error(session)
            session.close()

    def test_an_error_the_server_reports_ends_nothing(self):
        session = self.start()
        session.focus()
        session.key("ctrl+n")
        # Another client destroys the game window: every request the program makes on it
        # from now on fails.
        self.window(session, session.window).destroy()
        session.x.sync()
        time.sleep(1)
        self.assert_running(session, "after requests on a destroyed window")
        # With its window gone nobody can ask it to quit, and it cannot be woken to: SDL
        # wakes its loop through that window.
        session.game.kill()

    def test_a_minimised_settings_window_comes_back(self):
        # fluxbox minimises a dialog alone, and the game window stays on screen.
        session = self.start(start_fluxbox)
        settings = self.open_settings(session)

        # The focus is a window, or for a moment none or the pointer's root (a number).
        def focused():
            return getattr(session.x.get_input_focus().focus, "id", 0) == settings
        wait_for(focused, "the settings window to have the keyboard")
        self.iconify(session, settings)
        wait_for(lambda: not self.viewable(session, settings), "the settings to be minimised")
        self.assert_running(session, "the settings minimised")

        session.click_content(300, 200)
        wait_for(lambda: self.viewable(session, settings), "a click on the game window to "
                 "bring the settings back")
        wait_for(focused, "the settings window to have the keyboard again")
        self.assertEqual(self.origin(session, settings), SETTINGS_ORIGIN)

        # The game window minimised and brought back: the settings come with it.
        self.iconify(session, session.window)
        wait_for(lambda: not self.viewable(session, session.window),
                 "the game window to be minimised")
        session.xdotool("windowactivate", str(session.window))
        wait_for(lambda: self.viewable(session, session.window) and
                 self.viewable(session, settings), "both windows back")
        wait_for(focused, "the settings window to have the keyboard after the restore")
        self.press_done(session, settings)
        self.assert_no_x_error(session)

    def test_the_settings_show_again_at_their_frame(self):
        # metacity places a window it shows again by its own rules.
        session = self.start(manager("metacity"))
        for showing in range(3):
            settings = self.open_settings(session)
            wait_for(lambda: self.origin(session, settings) == SETTINGS_ORIGIN,
                     "showing %d at %r, not %r" % (showing, SETTINGS_ORIGIN,
                                                   self.origin(session, settings)))
            self.press_done(session, settings)
            # Moved while hidden, as a manager may: the next showing puts it back.
            self.window(session, settings).configure(x=300, y=200)
            session.x.sync()

    def test_the_close_box_behind_the_settings_does_nothing(self):
        session = self.start(start_openbox)
        settings = self.open_settings(session)
        session.send_close_request()
        time.sleep(0.5)
        self.assert_running(session, "closed behind the settings")
        self.assertTrue(self.viewable(session, settings), "the settings still shown")
        self.press_done(session, settings)
        session.send_close_request()
        self.assertEqual(session.exit_code(), 0)

    def test_fixed_sizes_stay_on_a_manager_that_takes_its_border_out_of_them(self):
        session = self.start(start_xmonad)

        def managed_at(wid, size):
            """The window once xmonad has put its border round it, if it has its size."""
            geometry = self.window(session, wid).get_geometry()
            return geometry.border_width == 1 and (geometry.width, geometry.height) == size
        game = session.window
        wait_for(lambda: managed_at(game, (601, 441)), "the game window at 601x441 in "
                 "xmonad's border")
        settings = self.open_settings(session)
        wait_for(lambda: managed_at(settings, (411, 221)), "the settings at 411x221")
        self.press_done(session, settings)
        self.assertTrue(managed_at(game, (601, 441)), self.window(session, game).get_geometry())

    def test_a_window_made_larger_shows_its_background_beyond_the_picture(self):
        session = self.start()
        # What a manager's fullscreen does to a window of fixed size.
        self.window(session, session.window).configure(width=640 - 20, height=480 - 30)
        session.x.sync()
        panel = (216, 216, 216)

        def painted():
            shot = session.shot()
            beyond = [shot.content(x, y) for x in (601, 610, 619) for y in (0, 200, 449)]
            beyond += [shot.content(x, 441) for x in (0, 300, 600)]
            return all(colour == panel for colour in beyond) and shot.arena(300, 200) == WHITE
        wait_for(painted, "the window's background beyond the picture, and the picture")


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    PROGRAM, SHOTS_ROOT = sys.argv[1], sys.argv[2]
    result = unittest.main(argv=[sys.argv[0]] + sys.argv[3:], exit=False).result
    sys.exit(0 if result.wasSuccessful() else 1)
