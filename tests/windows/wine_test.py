#!/usr/bin/env python3
"""The Windows program under Wine, on an X server of its own with openbox: the window and
its content where the program put them, with the buttons its flags allow; a game's border
and trails in only the game's colours, ticking a thousand times a second; New Set in front
and modal, a key box taking a key, Done giving the keyboard back to the game; Ctrl+Q and
the close box ending it with 0; a German layout's characters in the key boxes; the setup
program installing it silently, the game starting from where it went, and its uninstaller
taking everything away.

Usage: wine_test.py PROGRAM SHOTS_DIR [unittest arguments]
PROGRAM starts the .exe under Wine; VARNOK_SETUP names the setup program. Screenshots and
the program's output are left in SHOTS_DIR/<test name>/."""

import glob
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
from unittest import mock

sys.dont_write_bytecode = True  # keep the source tree clean
TESTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
sys.path.insert(0, os.path.join(TESTS, "e2e"))
sys.path.insert(0, TESTS)

import first_game  # noqa: E402
import xsession  # noqa: E402
from settings_test import (  # noqa: E402
    DONE, all_black, box_rect, field_rect, region, shows_a_key)
from test_varnok import BORDER, black_share  # noqa: E402
from wm_test import FUNCTIONS, start_openbox  # noqa: E402
from xsession import (  # noqa: E402
    ARENA_COLOURS, BLACK, CONTENT_H, CONTENT_W, CONTENT_X, CONTENT_Y,
    DEADLINE, GAME_MENU, PLAYER_COLOURS, SETTINGS_TITLE, VIEW_TOP, WHITE, Session, stop,
    wait_for)

PROGRAM = SHOTS_ROOT = None

# A game lasts as many ticks as its longest trail has pixels; one this long tells a 1 ms
# timer (1000 ticks a second) from Windows' default 15.6 ms one (64) many times over.
LONG_GAME = 150
TICKS_PER_SECOND_AT_LEAST = 300
GAMES = 8
# Window styles, as windows.h has them.
WS_CAPTION, WS_SYSMENU = 0x00C00000, 0x00080000
WS_MINIMIZEBOX, WS_MAXIMIZEBOX = 0x00020000, 0x00010000
UNINSTALL_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\org.pandrillo.varnok"
INSTALLED = ("varnok.exe", "README.txt", "LICENSE.txt", "uninstall.exe")


class WineTest(unittest.TestCase):
    maxDiff = 2000

    def setUp(self):
        """A Wine prefix of the test's own, linked from the one the build made, so that its
        Wine server (which serves one X display) is the test's own too. The registry, which
        the server rewrites in place, is copied."""
        made = os.environ["VARNOK_WINE_TEMPLATE"]
        own = tempfile.mkdtemp(prefix="prefix-", dir=os.path.dirname(made))
        self.addCleanup(shutil.rmtree, own, ignore_errors=True)
        prefix = os.path.join(own, "wine")
        subprocess.run(["cp", "-al", made, prefix], check=True, timeout=DEADLINE)
        for name in os.listdir(made):
            if name.endswith(".reg"):
                os.remove(os.path.join(prefix, name))
                shutil.copy2(os.path.join(made, name), os.path.join(prefix, name))
        previous = os.environ["WINEPREFIX"]
        os.environ["WINEPREFIX"] = prefix
        self.addCleanup(os.environ.__setitem__, "WINEPREFIX", previous)
        self.wine = os.environ["VARNOK_WINE"]
        server = os.path.join(os.path.dirname(self.wine), "wineserver")
        self.addCleanup(subprocess.run, [server, "--kill"], timeout=DEADLINE)

    def start(self, layout=None, case="", dpi=None, screen=xsession.SCREEN_SIZE,
              program=None):
        """Xvfb, openbox in it, and the program (PROGRAM unless `program` is given); all torn
        down at the end of the test. With `dpi`, Windows' setting of the screen's density is
        that."""
        shots = os.path.join(SHOTS_ROOT, self._testMethodName, case)
        shutil.rmtree(shots, ignore_errors=True)
        home = tempfile.mkdtemp(prefix="varnok-wine-")
        self.addCleanup(shutil.rmtree, home, ignore_errors=True)
        managers = []
        self.addCleanup(lambda: [stop(m) for m in managers])

        def before_game(session):
            managers.append(start_openbox(session, home))
            if dpi is not None:
                subprocess.run([self.wine, "reg", "add", r"HKCU\Control Panel\Desktop", "/v",
                                "LogPixels", "/t", "REG_DWORD", "/d", str(dpi), "/f"],
                               env=session.env, check=True, capture_output=True,
                               timeout=DEADLINE)
        with mock.patch.object(xsession, "SCREEN_SIZE", screen):
            session = Session(program or PROGRAM, shots, layout=layout,
                              before_game=before_game)
        self.addCleanup(session.close)
        session.find_window()
        k = (dpi or 96) // 96
        wait_for(lambda: session.shot().pixel(k * (CONTENT_X + 600), k * (CONTENT_Y + 2))
                 not in (BLACK, WHITE), "the window's menu bar to be drawn")
        return session

    def functions(self, session, wid):
        """Which of its buttons the window asks the manager for (Wine's Motif hints)."""
        window = session.x.create_resource_object("window", wid)
        hints = window.get_full_property(session.x.intern_atom("_MOTIF_WM_HINTS"), 0)
        self.assertIsNotNone(hints, "window %#x has no _MOTIF_WM_HINTS" % wid)
        return {name for name, bit in FUNCTIONS.items() if hints.value[1] & bit}

    def windows_side(self, session, *args):
        """Runs the probe in the program's Wine prefix and returns what it printed."""
        result = subprocess.run([self.wine, os.environ["VARNOK_WINDOW_PROBE"], *args],
                                env=session.env, capture_output=True, timeout=DEADLINE)
        self.assertEqual(result.returncode, 0, "the probe %s: %s" % (args, result.stderr))
        return result.stdout.decode("utf-8")

    def probe(self, session, title):
        """What Windows knows of the window titled so: its style bits, whether it takes
        input, and its owner's title."""
        out = self.windows_side(session, "window", title)
        fields = dict(f.split("=", 1) for f in out.split(None, 2))
        return int(fields["style"], 16), fields["enabled"] == "1", fields["owner"].strip()

    def wine_run(self, *args):
        """A Windows program in the test's prefix, waited for with every process it started
        (an uninstaller runs on from a copy of itself); Wine adds no menu entries to the
        desktop's."""
        env = dict(os.environ, WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d")
        result = subprocess.run([self.wine, *args], env=env, capture_output=True,
                                timeout=DEADLINE)
        subprocess.run([os.path.join(os.path.dirname(self.wine), "wineserver"), "--wait"],
                       env=env, timeout=DEADLINE)
        return result

    def new_game(self, session, before):
        session.focus()
        session.key("ctrl+n")
        return session.settled_shot("game", before=before)

    def test_the_window_and_its_content_where_the_program_put_them(self):
        session = self.start()
        origin, size = session.window_origin()
        self.assertEqual(origin, (CONTENT_X, CONTENT_Y), "the content's top left corner")
        self.assertEqual(size, (CONTENT_W, CONTENT_H), "the content's size")
        self.assertEqual(self.functions(session, session.window), {"move", "minimise", "close"},
                         "the game window moves, minimises and closes, but neither resizes "
                         "nor maximises")

    def test_a_dense_screen_shows_every_pixel_as_a_square_of_two(self):
        session = self.start(dpi=192, screen="1400x1000x24")
        origin, size = session.window_origin()
        self.assertEqual(origin, (2 * CONTENT_X, 2 * CONTENT_Y), "the content's top left corner")
        self.assertEqual(size, (2 * CONTENT_W, 2 * CONTENT_H), "the content's size")
        shot = session.shot("dense")
        # The menu bar with its titles and the top of the game view.
        left, top = origin
        split = [(x, y) for y in range(0, 60, 2) for x in range(0, size[0], 2)
                 if len({shot.pixel(left + x + dx, top + y + dy)
                         for dx in (0, 1) for dy in (0, 1)}) != 1]
        self.assertEqual(split[:10], [], "squares of two by two that are not one colour in "
                                         + shot.path)

    def test_a_game_draws_the_border_and_trails_in_only_the_games_colours(self):
        session = self.start()
        shot = self.new_game(session, session.shot())
        self.assertGreaterEqual(black_share(shot), 0.95, "the border is black in " + shot.path)
        strays = {c for _, _, c in shot.arena_pixels() if c not in ARENA_COLOURS}
        self.assertEqual(strays, set(), "colours not the game's in " + shot.path)
        stray_black = [(x, y) for x, y, c in shot.arena_pixels()
                       if c == BLACK and (x, y) not in BORDER]
        self.assertEqual(stray_black[:10], [], "black off the border in " + shot.path)
        trails = shot.arena_colours() & set(PLAYER_COLOURS.values())
        self.assertGreaterEqual(len(trails), 2, "trails of the players in " + shot.path)

    def test_the_first_game_starts_its_players_where_linux_does(self):
        """The kit gives Windows glibc's rand and random: the first game's trails leave
        from where they leave on Linux."""
        session = self.start()
        shot = self.new_game(session, session.shot())
        wrong = first_game.misplaced(lambda x, y: shot.content(x, VIEW_TOP + y),
                                     list(PLAYER_COLOURS.values()))
        self.assertEqual(wrong, [], "trails not where Linux starts them in " + shot.path)

    def test_games_tick_a_thousand_times_a_second(self):
        """From the first change on screen to the last trail pixel, a game's ticks come at the
        pulse rate: a timer at Windows' default resolution would take sixteen times longer."""
        session = self.start()
        for game in range(GAMES):
            session.focus()
            previous = session.grab_arena()
            session.key("ctrl+n")
            wait_for(lambda: session.grab_arena() != previous, "the game to start",
                     interval=0.001)
            started = time.monotonic()
            last_change, previous = started, session.grab_arena()
            while time.monotonic() - last_change < 0.5:
                current = session.grab_arena()
                if current != previous:
                    last_change, previous = time.monotonic(), current
                self.assertLess(time.monotonic() - started, DEADLINE, "a game never ended")
            shot = session.shot("game-%d" % game)
            longest = max(len({(x, y) for x, y, c in shot.arena_pixels() if c == colour})
                          for colour in PLAYER_COLOURS.values())
            span = last_change - started
            print("game %d: longest trail %d pixels in %.3f s" % (game, longest, span))
            if longest >= LONG_GAME:
                self.assertGreater(longest / max(span, 0.001), TICKS_PER_SECOND_AT_LEAST,
                                   "ticks per second, counted by the longest trail in "
                                   + shot.path)
                return
        self.skipTest("no game of %d games lasted %d ticks" % (GAMES, LONG_GAME))

    def test_new_set_is_modal_and_takes_a_key_then_done_gives_the_game_the_keyboard(self):
        session = self.start()
        settings = session.open_settings()
        box = box_rect(0, 0)
        wait_for(lambda: shows_a_key(session.shot(), box), "the key boxes to be drawn")
        style, enabled, owner = self.probe(session, "Varnok! Settings")
        self.assertEqual(style & (WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX),
                         WS_CAPTION, "the settings window has a title bar and no buttons")
        self.assertEqual(owner, "Varnok!", "the game window owns the settings window")
        self.assertFalse(self.probe(session, "Varnok!")[1], "the game window takes input")
        self.assertFalse(self.functions(session, settings) & {"minimise", "maximise"},
                         "the settings window offers minimise or maximise")
        # The game window takes no clicks meanwhile: its Game menu stays closed.
        uncovered = (CONTENT_X + 21, CONTENT_Y + 20, CONTENT_X + 75, CONTENT_Y + 65)
        before = region(session.shot(), *uncovered)
        session.click_content(*GAME_MENU)
        time.sleep(0.5)
        self.assertEqual(region(session.shot("menu-clicked"), *uncovered), before,
                         "the Game menu opened under the modal settings window")
        # A key box captures a key.
        original = region(session.shot(), *box)
        session.click_screen(box[0] + 15, box[1] + 10)
        wait_for(lambda: all_black(session.shot(), box), "the key box to turn black")
        session.key("x")
        wait_for(lambda: shows_a_key(session.shot(), box)
                 and region(session.shot(), *box) != original, "the box to show x")
        session.click_screen(*DONE)
        wait_for(lambda: not session.visible(SETTINGS_TITLE), "Done to hide the settings")
        self.assertTrue(self.probe(session, "Varnok!")[1], "the game window takes no input")
        # No focusing by the test: the keyboard must be back with the game window.
        blank = session.grab_arena()
        session.key("ctrl+n")
        wait_for(lambda: session.grab_arena() != blank, "Ctrl+N to start a game")

    def test_the_clipboard_goes_both_ways_as_unicode_text(self):
        """Another program's text pasted into a name field, then copied from it while the
        clipboard holds something else."""
        session = self.start()
        session.open_settings()
        wait_for(lambda: shows_a_key(session.shot(), box_rect(0, 0)), "the settings to be drawn")
        name = "Zo\u00eb \u00c4rger \U0001f600"
        self.windows_side(session, "clipboard", name)
        field = field_rect(0)
        session.click_screen(field[0] + 150, field[1] + 10)
        session.key("ctrl+a")
        selected = wait_for(lambda: region(session.shot(), *field), "the field's picture")
        session.key("ctrl+v")
        wait_for(lambda: region(session.shot(), *field) != selected, "the paste to show")
        self.windows_side(session, "clipboard", "something else")
        session.key("ctrl+a")
        session.key("ctrl+c")
        wait_for(lambda: self.windows_side(session, "clipboard") == name,
                 "the name field's text on the clipboard")

    def test_ctrl_q_exits_with_zero(self):
        session = self.start()
        session.focus()
        session.key("ctrl+q")
        self.assertEqual(session.exit_code(), 0)

    def test_the_close_box_exits_with_zero(self):
        session = self.start()
        session.send_close_request()
        self.assertEqual(session.exit_code(), 0)

    def test_a_german_layout_types_its_own_characters_into_the_key_boxes(self):
        """The us run types the reference characters; the de run the same through its own
        keys: Shift+7 for "/", the key right of L for "ä"."""
        typed = {"us": ["slash", "adiaeresis"], "de": ["shift+7", "adiaeresis"]}
        boxes = {}
        for layout, keys in typed.items():
            session = self.start(layout=layout, case=layout)
            session.open_settings()
            wait_for(lambda: shows_a_key(session.shot(), box_rect(0, 1)),
                     "the key boxes to be drawn")
            for column, key in enumerate(keys):
                box = box_rect(0, column)
                session.click_screen(box[0] + 15, box[1] + 10)
                wait_for(lambda: all_black(session.shot(), box), "the key box to turn black")
                session.key(key)
                wait_for(lambda: shows_a_key(session.shot(), box), "the box to show a key")
            shot = session.shot(layout)
            boxes[layout] = [region(shot, *box_rect(0, c)) for c in range(len(keys))]
            session.close()
        for column, key in enumerate(typed["de"]):
            self.assertTrue(boxes["de"][column] == boxes["us"][column],
                            "de %s shows other than us %s" % (key, typed["us"][column]))

    def test_the_setup_installs_for_the_user_and_its_uninstaller_takes_everything_away(self):
        setup = os.environ["VARNOK_SETUP"]
        installed = self.wine_run(setup, "/S")
        self.assertEqual(installed.returncode, 0, "the silent install: %s" % installed.stderr)
        users = os.path.join(os.environ["WINEPREFIX"], "drive_c", "users")
        folders = glob.glob(os.path.join(users, "*", "AppData", "Local", "Programs", "Varnok"))
        self.assertEqual(len(folders), 1, "the install folder in the user's profile")
        folder = folders[0]
        self.assertEqual(sorted(os.listdir(folder)), sorted(INSTALLED))
        with open(os.path.join(folder, "README.txt"), "rb") as f:
            readme = f.read()
        self.assertEqual(readme.count(b"\n"), readme.count(b"\r\n"), "the read-me's bare LFs")
        shortcuts = glob.glob(os.path.join(users, "*", "AppData", "Roaming", "Microsoft",
                                           "Windows", "Start Menu", "Programs", "Varnok!.lnk"))
        self.assertEqual(len(shortcuts), 1, "the Start menu shortcut")
        with open(shortcuts[0], "rb") as f:
            link = f.read()
        self.assertIn("Varnok\\varnok.exe".encode("utf-16-le"), link,
                      "the shortcut's target and icon are the installed program")
        entry = self.wine_run("reg", "query", UNINSTALL_KEY)
        self.assertEqual(entry.returncode, 0, "no uninstall entry")
        values = {line.split()[0]: line.split(None, 2)[2] for line in
                  entry.stdout.decode("utf-8", "replace").splitlines()
                  if len(line.split()) >= 3 and line.split()[1].startswith("REG_")}
        self.assertEqual(values.get("DisplayName"), "Varnok!")
        uninstaller = values.get("UninstallString", "").strip('"')
        self.assertTrue(uninstaller.endswith("\\Varnok\\uninstall.exe"), values)
        self.assertTrue(values.get("DisplayIcon", "").endswith("\\Varnok\\varnok.exe,0"), values)

        # The game starts from there and quits with 0.
        home = tempfile.mkdtemp(prefix="varnok-installed-")
        self.addCleanup(shutil.rmtree, home, ignore_errors=True)
        program = os.path.join(home, "installed-varnok")
        with open(program, "w") as f:
            f.write("#!/bin/sh\nexec '%s' '%s'\n" % (self.wine, os.path.join(folder, "varnok.exe")))
        os.chmod(program, 0o755)
        session = self.start(program=program)
        session.focus()
        session.key("ctrl+q")
        self.assertEqual(session.exit_code(), 0)
        session.close()

        self.assertEqual(self.wine_run(uninstaller, "/S").returncode, 0, "the silent uninstall")
        self.assertFalse(os.path.exists(folder), "the install folder is left")
        self.assertFalse(os.path.exists(shortcuts[0]), "the shortcut is left")
        self.assertNotEqual(self.wine_run("reg", "query", UNINSTALL_KEY).returncode, 0,
                            "the uninstall entry is left")


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    PROGRAM, SHOTS_ROOT = sys.argv[1], sys.argv[2]
    result = unittest.main(argv=[sys.argv[0]] + sys.argv[3:], exit=False).result
    if not result.wasSuccessful():
        sys.exit(1)
    if result.skipped:
        sys.exit(77)
