#!/usr/bin/python3
"""The real program under a window manager (openbox) on an X server of its own: the windows'
content where the program put it, a title bar, the hints that tell the manager which of its
buttons would work, and the close box and minimising still doing their job.

Usage: wm_test.py PROGRAM SHOTS_DIR [unittest arguments]
Screenshots and the program's output are left in SHOTS_DIR/wm/<test name>/."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest
from unittest import mock

from Xlib import X, Xatom, Xutil

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import xsession  # noqa: E402
from xsession import BLACK, GAME_COLOURS, VIEW_TOP, WHITE, Session, stop, wait_for  # noqa: E402

PROGRAM = None
SHOTS_ROOT = None

# The Motif hints: flags, functions, decorations, input mode, status.
MWM_HINTS_FUNCTIONS, MWM_HINTS_DECORATIONS = 1, 2
FUNCTIONS = {"resize": 2, "move": 4, "minimise": 8, "maximise": 16, "close": 32}
DECOR_RESIZE_HANDLE, DECOR_TITLE, DECOR_MINIMISE, DECOR_MAXIMISE = 4, 8, 32, 64

SETTINGS_ORIGIN = (100, 100)
BORDER = (20, 20, 580, 393)  # the arena border of a new game, arena coordinates


def start_manager(session, home, command):
    """Starts the window manager `command` on the session's server with a private home, so
    no user's configuration reaches it, and waits until it manages the screen."""
    name = command[0]
    if shutil.which(name) is None:
        raise RuntimeError(name + " is missing: run scripts/install-deps")
    env = dict(session.env, HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"),
               XDG_CACHE_HOME=os.path.join(home, "cache"),
               XDG_DATA_HOME=os.path.join(home, "data"))
    with open(os.path.join(session.shots_dir, name + ".log"), "wb") as log:
        manager = subprocess.Popen(command, env=env, stdout=log, stderr=subprocess.STDOUT,
                                   start_new_session=True)
    root = session.x.screen().root
    check = session.x.intern_atom("_NET_SUPPORTING_WM_CHECK")
    try:
        wait_for(lambda: manager.poll() is not None
                 or root.get_full_property(check, Xatom.WINDOW) is not None,
                 name + " to manage the screen")
        if manager.poll() is not None:
            raise AssertionError("%s exited with %r; see its log in %s"
                                 % (name, manager.returncode, session.shots_dir))
    except BaseException:
        stop(manager)
        raise
    return manager


def start_openbox(session, home):
    return start_manager(session, home, ["openbox"])


def border_points():
    left, top, right, bottom = BORDER
    points = {(x, y) for x in range(left, right + 1) for y in (top, bottom)}
    return points | {(x, y) for x in (left, right) for y in range(top, bottom + 1)}


class WindowManagerTest(unittest.TestCase):
    maxDiff = 2000

    def start(self, case="", screen=xsession.SCREEN_SIZE, xvfb_args=()):
        """Xvfb, openbox in it, and the game; all torn down at the end of the test."""
        shots = os.path.join(SHOTS_ROOT, "wm", self._testMethodName, case)
        shutil.rmtree(shots, ignore_errors=True)
        home = tempfile.mkdtemp(prefix="varnok-wm-")
        self.addCleanup(shutil.rmtree, home, ignore_errors=True)
        managers = []
        self.addCleanup(lambda: [stop(m) for m in managers])
        with mock.patch.object(xsession, "SCREEN_SIZE", screen):
            session = Session(PROGRAM, shots, xvfb_args,
                              before_game=lambda s: managers.append(start_openbox(s, home)))
        self.addCleanup(session.close)
        session.find_window()
        return session

    # What the windows tell the manager, read back from the server

    def window(self, session, wid):
        return session.x.create_resource_object("window", wid)

    def prop(self, session, wid, name, kind=X.AnyPropertyType):
        value = self.window(session, wid).get_full_property(session.x.intern_atom(name), kind)
        return None if value is None else list(value.value)

    def assert_motif(self, session, wid, allowed, what):
        hints = self.prop(session, wid, "_MOTIF_WM_HINTS")
        self.assertIsNotNone(hints, what + " has no _MOTIF_WM_HINTS")
        flags, functions, decorations = hints[:3]
        self.assertEqual(flags & (MWM_HINTS_FUNCTIONS | MWM_HINTS_DECORATIONS),
                         MWM_HINTS_FUNCTIONS | MWM_HINTS_DECORATIONS,
                         what + ": the hints give functions and decorations")
        offered = {name: bool(functions & bit) for name, bit in FUNCTIONS.items()}
        self.assertEqual(offered, allowed, what + ": functions %#x" % functions)
        self.assertTrue(decorations & DECOR_TITLE, what + " keeps its title bar")
        buttons = {"minimise": bool(decorations & DECOR_MINIMISE),
                   "maximise": bool(decorations & DECOR_MAXIMISE),
                   "resize": bool(decorations & DECOR_RESIZE_HANDLE)}
        self.assertEqual(buttons, {k: allowed[k] for k in buttons},
                         what + ": decorations %#x" % decorations)

    def assert_static_gravity(self, session, wid, what):
        hints = self.window(session, wid).get_wm_normal_hints()
        self.assertTrue(hints is not None and hints.flags & Xutil.PWinGravity,
                        what + " gives no window gravity")
        self.assertEqual(hints.win_gravity, X.StaticGravity, what + ": window gravity")

    def assert_icons(self, session, wid):
        """_NET_WM_ICON holds the installed icon's 48 and 128 pixel sizes, as drawn there."""
        data = self.prop(session, wid, "_NET_WM_ICON", Xatom.CARDINAL)
        self.assertIsNotNone(data, "no _NET_WM_ICON")
        icons, pos = {}, 0
        while pos + 2 <= len(data):
            width, height = data[pos], data[pos + 1]
            icons[(width, height)] = data[pos + 2:pos + 2 + width * height]
            pos += 2 + width * height
        self.assertEqual(sorted(icons), [(48, 48), (128, 128)])
        for size, pixels in icons.items():
            png = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data",
                               "icons", "org.pandrillo.varnok-%d.png" % size[0])
            raw = subprocess.run(["convert", png, "rgba:-"], capture_output=True,
                                 check=True).stdout
            want = [raw[i + 3] << 24 | raw[i] << 16 | raw[i + 1] << 8 | raw[i + 2]
                    for i in range(0, len(raw), 4)]
            self.assertEqual(list(pixels), want, "the %dx%d icon's pixels" % size)

    def window_type(self, session, wid):
        atoms = self.prop(session, wid, "_NET_WM_WINDOW_TYPE", Xatom.ATOM) or []
        return [session.x.get_atom_name(a) for a in atoms]

    def origin(self, session, wid):
        window = self.window(session, wid)
        point = session.x.screen().root.translate_coords(window, 0, 0)
        return point.x, point.y

    # Driving it

    def idle_shot(self, session):
        """The first complete picture: the bar drawn, the game view white."""
        def drawn():
            shot = session.shot()
            return shot if (shot.content(600, 2) != BLACK
                            and shot.arena_colours() == {WHITE}) else None
        return session.keep(wait_for(drawn, "the idle window to be drawn"), "idle")

    def border_share(self, shot, origin, scale):
        """The share of the border's pixels that are black, in a window at origin shown
        scale times its size."""
        left, top = origin
        points = border_points()
        black = sum(shot.pixel(left + x * scale, top + (VIEW_TOP + y) * scale) == BLACK
                    for x, y in points)
        return black / len(points)

    # The tests

    def test_content_where_the_program_put_it(self):
        cases = {
            "normal": ("640x480x24", (), 1),
            "dense": ("1600x1200x24", ("-dpi", "192"), 2),
        }
        for name, (screen, args, scale) in cases.items():
            with self.subTest(name):
                session = self.start(name, screen, args)
                origin, size = session.window_origin()
                self.assertEqual((origin, size),
                                 ((20 * scale, 30 * scale), (601 * scale, 441 * scale)),
                                 "the content area's position on screen and size")
                extents = wait_for(lambda: self.prop(session, session.window,
                                                     "_NET_FRAME_EXTENTS"),
                                   "openbox to frame the window")
                self.assertGreater(extents[2], 0, "no title bar above the content: frame "
                                                  "extents %r" % extents)
                self.assertEqual(self.origin(session, session.window), origin,
                                 "the content moved once framed")
                session.focus()
                session.key("ctrl+n")
                shot = wait_for(
                    lambda: (lambda s: s if self.border_share(s, origin, scale) >= 0.95
                             else None)(session.shot()),
                    "the arena's border at its place on screen after New Game")
                session.keep(shot, "game")
                inside = shot.pixel(origin[0] + 300 * scale, origin[1] + (VIEW_TOP + 1) * scale)
                self.assertIn(inside, GAME_COLOURS | {WHITE}, "inside the border in " + shot.path)
                session.close()

    def test_windows_tell_the_manager_what_they_allow(self):
        session = self.start()
        game = session.window
        self.assert_motif(session, game, {"resize": False, "move": True, "minimise": True,
                                          "maximise": False, "close": True}, "the game window")
        self.assert_static_gravity(session, game, "the game window")
        self.assertEqual(self.window_type(session, game), ["_NET_WM_WINDOW_TYPE_NORMAL"])
        self.assertIsNone(self.window(session, game).get_wm_transient_for())
        self.assert_icons(session, game)
        self.assertEqual(self.window(session, game).get_wm_class()[1], "org.pandrillo.varnok",
                         "the class panels match the desktop entry by")

        self.idle_shot(session)
        settings = session.open_settings()
        self.assert_motif(session, settings, dict.fromkeys(FUNCTIONS, False),
                          "the settings window")
        self.assert_static_gravity(session, settings, "the settings window")
        self.assertEqual(self.window_type(session, settings), ["_NET_WM_WINDOW_TYPE_DIALOG"])
        owner = self.window(session, settings).get_wm_transient_for()
        self.assertEqual(None if owner is None else owner.id, game,
                         "the settings window is transient for the game window")
        self.assertEqual(self.origin(session, settings), SETTINGS_ORIGIN,
                         "the settings window's content on screen")

    def test_close_box_ends_the_program(self):
        session = self.start()
        self.idle_shot(session)
        session.send_close_request()
        self.assertEqual(session.exit_code(), 0)

    def test_minimise_and_restore(self):
        session = self.start()
        idle = self.idle_shot(session)
        window = self.window(session, session.window)
        session.xdotool("windowminimize", "--sync", str(session.window))
        wait_for(lambda: window.get_wm_state().state == Xutil.IconicState,
                 "the window to be iconic")
        self.assertNotEqual(window.get_attributes().map_state, X.IsViewable)

        session.xdotool("windowactivate", "--sync", str(session.window))
        wait_for(lambda: window.get_attributes().map_state == X.IsViewable,
                 "the window to be shown again")
        self.assertEqual(window.get_wm_state().state, Xutil.NormalState)
        # The manager maps the frame first and may place it a moment later.
        try:
            wait_for(lambda: self.origin(session, session.window) == (20, 30),
                     "the restored content back at (20,30)")
        except AssertionError:
            self.assertEqual(self.origin(session, session.window), (20, 30))
        restored = wait_for(lambda: (lambda s: s if s.content(600, 2) == idle.content(600, 2)
                                     and s.arena_colours() == {WHITE} else None)(session.shot()),
                            "the restored window to be drawn again")
        session.keep(restored, "restored")
        # Keys still reach the game: New Game draws the border.
        session.focus()
        session.key("ctrl+n")
        wait_for(lambda: self.border_share(session.shot(), (20, 30), 1) >= 0.95,
                 "the border of a game started after restoring")


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    PROGRAM, SHOTS_ROOT = sys.argv[1], sys.argv[2]
    result = unittest.main(argv=[sys.argv[0]] + sys.argv[3:], exit=False).result
    sys.exit(0 if result.wasSuccessful() else 1)
