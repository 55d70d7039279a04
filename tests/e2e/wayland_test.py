#!/usr/bin/python3
"""The real program on a Wayland compositor of its own inside a private Xvfb (weston's X11
backend, mutter's and sway's nested displays; sway headless too), the game a native Wayland
client (DISPLAY unset), driven by XTEST into the compositor's window and watched through
screenshots of the Xvfb (and sway's tree).

Checks: the game window shows with its decorations, New Game draws the border and the trails,
New Set puts the settings in front of the game (clicks and keys on the game leave them there
with the keyboard), Done hides them and the keyboard is the game's again (a second game runs
and j and l steer), and Ctrl+Q exits 0 with nothing said; a compositor lost at any moment,
from the first milliseconds on, ends the program with one line and exit 1. The compositor
places the windows, so the test finds them on the screen.

usage: wayland_test.py PROGRAM SHOTS_DIR"""

import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import xsession  # noqa: E402
from xsession import (  # noqa: E402
    ARENA_H, ARENA_W, BLACK, DEADLINE, PLAYER_COLOURS, RED, VIEW_TOP, WHITE, free_display,
    root_shot, wait_for)

PROGRAM = SHOTS = None

OUTPUT_W, OUTPUT_H = 800, 600  # weston's screen, a window on the Xvfb's
GAME_W = 601  # the game window's content width
SETTINGS_W, SETTINGS_H = 411, 221
TITLE_H = 24  # the decorations' title bar over the content
GAME_MENU = (20, 9)  # content coordinates of "Game" in the menu bar
NEW_SET = (30, 28)  # and of its first item
DONE = (200, 195)  # the settings' Done button, in their content
NAME_FIELD = (150, 60)  # and player 0's name
BORDER_LEFT, BORDER_TOP, BORDER_RIGHT, BORDER_BOTTOM = 20, 20, 580, 393

# Animations off so that a picture, once there, is final; no idle blanking or locking.
WESTON_INI = """[core]
idle-time=0

[shell]
locking=false
animation=none
close-animation=none
startup-animation=none
focus-animation=none
background-color=0xff336699
"""
BACKGROUND = (0x33, 0x66, 0x99)


def stop(process):
    """Ends a process we started, and everything in the session it leads."""
    if process.poll() is None:
        try:
            os.killpg(process.pid, signal.SIGTERM)
            process.wait(timeout=5)
        except subprocess.TimeoutExpired:
            os.killpg(process.pid, signal.SIGKILL)
            process.wait()
        except ProcessLookupError:
            process.wait()


def dark(colour):
    return max(colour) < 100


def active_title(colour):
    """The title bar of the window with the keyboard: near black; an inactive one is grey
    (48, 48, 48), and a slow start may show that first."""
    return max(colour) < 32


def light(colour):
    return min(colour) > 150


def find_content(shot, width, titled):
    """The top-left corner of a window's content that is `width` wide: the first row whose
    run of one light colour is exactly that wide, with something else above it (with a dark
    title bar above it, if titled)."""
    for y in range(1, shot.height):
        row = shot.rgb[y * shot.width * 3:(y + 1) * shot.width * 3]
        x = 0
        while x < shot.width:
            colour = row[x * 3:x * 3 + 3]
            end = x + 1
            while end < shot.width and row[end * 3:end * 3 + 3] == colour:
                end += 1
            above = shot.pixel(x, y - 1), shot.pixel(end - 1, y - 1)
            if (end - x == width and light(tuple(colour)) and tuple(colour) not in above
                    and (not titled or all(dark(p) for p in above))):
                return x, y
            x = end
    return None


class Window:
    """A window's content on one screenshot, found by its width."""

    def __init__(self, shot, origin, width):
        self.shot, (self.left, self.top), self.width = shot, origin, width

    def content(self, x, y):
        return self.shot.pixel(self.left + x, self.top + y)

    def arena(self, x, y):
        return self.content(x, VIEW_TOP + y)

    def rows(self, top, height):
        """Rows of the content from `top` on, as bytes, for cheap comparisons."""
        starts = [((self.top + y) * self.shot.width + self.left) * 3
                  for y in range(top, top + height)]
        return [self.shot.rgb[start:start + self.width * 3] for start in starts]

    def arena_rows(self):
        return self.rows(VIEW_TOP, ARENA_H)

    def arena_colours(self):
        colours = set()
        for row in self.arena_rows():
            colours.update(bytes(row[x:x + 3]) for x in range(0, len(row), 3))
        return {tuple(c) for c in colours}

    def title(self):
        """The title bar's main colour, the share of its pixels in that colour, and how many
        pixels are much lighter than it (the title's text)."""
        pixels = [self.shot.pixel(self.left + x, self.top - TITLE_H + y)
                  for y in range(TITLE_H) for x in range(self.width)]
        main = max(set(pixels), key=pixels.count)
        texts = sum(1 for p in pixels if min(p) > max(main) + 60)
        return main, pixels.count(main) / len(pixels), texts


class WaylandSession:
    """Xvfb, weston inside it, and the game as weston's client; close() tears all down."""

    def __init__(self, shots_dir, compositor="weston"):
        for tool in ("Xvfb", compositor, "xdotool", "import"):
            if shutil.which(tool) is None:
                raise RuntimeError(tool + " is missing: run scripts/install-deps")
        self.shots_dir, self.compositor = shots_dir, compositor
        shutil.rmtree(shots_dir, ignore_errors=True)
        os.makedirs(shots_dir)
        self.count = 0
        self.server = self.weston = self.game = None
        self.runtime = tempfile.mkdtemp(prefix="varnok-wl-")
        os.chmod(self.runtime, 0o700)
        try:
            self._start()
        except BaseException:
            self.close()
            raise

    def _start(self):
        xsession.SCREEN_SIZE = "%dx%dx24" % (OUTPUT_W + 40, OUTPUT_H + 40)
        number, self.server = free_display()
        self.x_env = dict(os.environ, DISPLAY=":%d" % number)
        socket = "varnok-%d" % os.getpid()
        config = os.path.join(self.runtime, "weston.ini")
        with open(config, "w") as f:
            f.write(WESTON_INI)
        self.weston_log = open(os.path.join(self.shots_dir, self.compositor + ".log"), "wb")
        if self.compositor == "weston":
            command = ["weston", "--backend=x11-backend.so", "--use-pixman", "--socket=" + socket,
                       "--width=%d" % OUTPUT_W, "--height=%d" % OUTPUT_H, "--idle-time=0",
                       "--config=" + config]
        else:
            # Mutter's nested output is 800x600 too; it wants a session bus of its own.
            command = ["dbus-run-session", "--", "mutter", "--nested", "--wayland", "--no-x11",
                       "--wayland-display=" + socket]
        self.weston = subprocess.Popen(
            command, env=dict(self.x_env, XDG_RUNTIME_DIR=self.runtime),
            stdin=subprocess.DEVNULL, stdout=self.weston_log, stderr=subprocess.STDOUT,
            start_new_session=True)

        def desktop():
            if self.compositor == "weston":
                return self.shot().pixel(OUTPUT_W // 2, OUTPUT_H - 5) == BACKGROUND
            return os.path.exists(os.path.join(self.runtime, socket)) and self.mutter_window()
        # The desktop is up once its background shows in its window (weston) or it listens.
        wait_for(lambda: self.weston.poll() is not None or desktop(),
                 self.compositor + "'s desktop on the Xvfb")
        if self.weston.poll() is not None:
            raise AssertionError("%s exited with %r; see %s" % (
                self.compositor, self.weston.returncode, self.weston_log.name))
        if self.compositor == "weston":
            self.weston_window = self.xdotool("search", "--class", "Weston").split()[0]
        else:
            self.weston_window = self.mutter_window()
        # Weston follows the X pointer from the moment it enters weston's window; one that
        # was inside from the start stays unseen, so it comes in from outside, as a hand would.
        self.xdotool("mousemove", "--sync", OUTPUT_W + 20, OUTPUT_H + 20)
        self.park()
        self.xdotool("windowfocus", "--sync", self.weston_window)
        env = dict(os.environ, XDG_RUNTIME_DIR=self.runtime, WAYLAND_DISPLAY=socket,
                   SDL_VIDEODRIVER="wayland")
        env.pop("DISPLAY", None)
        # Under the address sanitizer: SDL's libdecor frames and the unloaded GL driver keep
        # memory to the end, which no suppression can name; the kit's own leaks are looked
        # for in the X11 runs.
        env["ASAN_OPTIONS"] = env.get("ASAN_OPTIONS", "") + ":detect_leaks=0"
        self.game_log = open(os.path.join(self.shots_dir, "varnok.log"), "wb")
        self.game = subprocess.Popen([PROGRAM], env=env, stdin=subprocess.DEVNULL,
                                     stdout=self.game_log, stderr=subprocess.STDOUT,
                                     start_new_session=True)

    def close(self):
        for process in (self.game, self.weston, self.server):
            if process is not None:
                stop(process)
        for log in ("game_log", "weston_log"):
            if hasattr(self, log):
                getattr(self, log).close()
        shutil.rmtree(self.runtime, ignore_errors=True)

    def mutter_window(self):
        """Mutter's window: the only one on the Xvfb's screen (it names it for no search)."""
        found = self.xdotool("search", "--name", ".*", check=False).split()
        return found[-1] if len(found) > 1 else None  # the first is the root

    def xdotool(self, *args, check=True):
        result = subprocess.run(["xdotool", *map(str, args)], env=self.x_env,
                                capture_output=True, text=True, timeout=DEADLINE + 5)
        if result.returncode != 0 and not check:
            return ""
        if result.returncode != 0:
            raise AssertionError("xdotool %s failed: %s" % (" ".join(map(str, args)),
                                                            result.stderr))
        return result.stdout

    def shot(self, name=None):
        """The Xvfb's screen; a named one is kept for the report."""
        if name is None:
            path = os.path.join(self.shots_dir, "latest.ppm")
        else:
            self.count += 1
            path = os.path.join(self.shots_dir, "%02d-%s.ppm" % (self.count, name))
        return root_shot(self.x_env, path)

    def keep(self, shot, name):
        self.count += 1
        path = os.path.join(self.shots_dir, "%02d-%s.ppm" % (self.count, name))
        shutil.copyfile(shot.path, path)
        shot.path = path
        return shot

    def wait_shot(self, condition, what):
        """Waits for a screenshot that condition() accepts (returning something true) and
        returns what it returned; on failure keeps the last screenshot for the report."""
        last = []

        def attempt():
            shot = self.shot()
            last[:] = [shot]
            return condition(shot)
        try:
            return wait_for(attempt, what)
        except AssertionError:
            kept = self.keep(last[0], "failed") if last else None
            raise AssertionError("gave up waiting for %s (exit code %r); see %s"
                                 % (what, self.game.poll(), kept and kept.path))

    def click(self, window, x, y):
        self.xdotool("mousemove", "--sync", window.left + x, window.top + y)
        self.xdotool("click", "1")
        self.park()

    def park(self):
        """The pointer out of every window's way: on weston's panel, which no window covers,
        or in the corner of mutter's screen, where it puts none."""
        if self.compositor == "weston":
            self.xdotool("mousemove", "--sync", OUTPUT_W // 2, 10)
        else:
            self.xdotool("mousemove", "--sync", OUTPUT_W - 3, OUTPUT_H - 3)


def lit(colour):
    """The red of a close box under the pointer."""
    red, green, blue = colour
    return red > 150 and red > green + 60 and red > blue + 60


def drawn(settings):
    """Whether the settings' picture is whole: a frame shown in part leaves its last rows
    unlike its first, which are the plain background."""
    return settings.rows(SETTINGS_H - 1, 1) == settings.rows(0, 1)


def border_share(window):
    points = [(x, y) for x in range(BORDER_LEFT, BORDER_RIGHT + 1)
              for y in (BORDER_TOP, BORDER_BOTTOM)]
    points += [(x, y) for y in range(BORDER_TOP, BORDER_BOTTOM + 1)
               for x in (BORDER_LEFT, BORDER_RIGHT)]
    return sum(window.arena(x, y) == BLACK for x, y in points) / len(points)


def blue_turned(before, after):
    """Whether the blue player's new trail bends: its new pixels span more than one row and
    more than one column (a player that only runs straight leaves a line one pixel wide)."""
    blue = PLAYER_COLOURS["blue"]
    xs, ys = set(), set()
    for y, (old, new) in enumerate(zip(before.arena_rows(), after.arena_rows())):
        if old == new:
            continue
        for x in range(ARENA_W):
            if tuple(new[x * 3:x * 3 + 3]) == blue and tuple(old[x * 3:x * 3 + 3]) != blue:
                xs.add(x)
                ys.add(y)
    return len(xs) > 1 and len(ys) > 1


class WaylandDesktop(unittest.TestCase):
    """What a player does, on a compositor that runs inside Xvfb and whose title bars the
    program draws; the subclasses name the compositor and run the paths as tests."""

    COMPOSITOR = "weston"

    def setUp(self):
        # A folder for each case: the cases run at once, and a session empties its own.
        self.s = WaylandSession(os.path.join(SHOTS, "wayland-" + self.COMPOSITOR,
                                             self._testMethodName), self.COMPOSITOR)
        self.addCleanup(self.s.close)

    def game_window(self, shot):
        origin = find_content(shot, GAME_W, titled=False)
        return Window(shot, origin, GAME_W) if origin else None

    def at_game(self, shot):
        """The game window at the place it was first found, on a new screenshot."""
        return Window(shot, (self.game.left, self.game.top), GAME_W)

    @staticmethod
    def at_settings(shot, settings):
        return Window(shot, (settings.left, settings.top), SETTINGS_W)

    def settled(self, name, before):
        """Waits for the arena to change from `before`, then to stop changing."""
        self.s.wait_shot(lambda shot: self.at_game(shot).arena_rows() != before.arena_rows(),
                         "the arena to change for " + name)
        previous = self.at_game(self.s.shot())
        end = time.monotonic() + DEADLINE
        while True:
            time.sleep(0.3)
            current = self.at_game(self.s.shot())
            if current.arena_rows() == previous.arena_rows():
                self.s.keep(current.shot, name)
                return current
            if time.monotonic() > end:
                raise AssertionError("the arena never settled after " + name)
            previous = current

    def assert_game_drawn(self, window, what):
        self.assertGreaterEqual(border_share(window), 0.95,
                                "%s: the border is not black in %s" % (what, window.shot.path))
        colours = window.arena_colours()
        trails = [name for name, c in PLAYER_COLOURS.items() if c in colours]
        self.assertGreaterEqual(len(trails), 3, "%s: trails in %s: %s"
                                % (what, window.shot.path, trails))
        self.assertIn(RED, colours, "%s: no debris in %s" % (what, window.shot.path))

    def play_set_up_and_quit(self):
        s = self.s

        # The game window appears with its idle picture under a title bar with its title.
        def decorated(shot):
            window = self.game_window(shot)
            if window is None or window.arena_colours() != {WHITE}:
                return None
            main, share, texts = window.title()
            return window if active_title(main) and share > 0.6 and texts > 20 else None
        idle = s.wait_shot(decorated, "the game window, its arena all white, with an active "
                                      "title bar and the title above it")
        self.game = idle
        s.keep(idle.shot, "idle")
        active = idle.title()[0]
        self.assertTrue(light(idle.content(300, 5)), "no menu bar in " + idle.shot.path)

        s.xdotool("key", "ctrl+n")
        first = self.settled("first-game", idle)
        self.assert_game_drawn(first, "first game")

        # New Set from the Game menu: the settings come up in front and take the focus.
        s.click(idle, *GAME_MENU)
        s.wait_shot(lambda shot: self.at_game(shot).content(*NEW_SET) !=
                    idle.content(*NEW_SET), "the Game menu to drop down")
        s.click(idle, *NEW_SET)

        def settings_up(shot):
            origin = find_content(shot, SETTINGS_W, titled=True)
            game = self.at_game(shot)
            return (Window(shot, origin, SETTINGS_W), game) if (
                origin and game.title()[0] != active and drawn(Window(shot, origin, SETTINGS_W))
            ) else None
        settings, game = s.wait_shot(settings_up, "the settings in front, the game inactive")
        s.keep(settings.shot, "settings")
        self.assertEqual(settings.title()[0], active,
                         "the settings' title bar is not the active one in "
                         + settings.shot.path)
        self.assertTrue(dark(game.title()[0]) and game.title()[2] > 20,
                        "the game's title bar is gone while the settings are up in "
                        + settings.shot.path)

        # A click on the game, well clear of the settings and their shadow, leaves the
        # settings in front. Their close box lights up under the pointer afterwards and goes
        # dark when it leaves: by then weston has handled the click.
        spot = next((x, y) for x, y in ((30, 430), (570, 430), (30, 40), (570, 40))
                    if not (settings.left - 40 < idle.left + x < settings.left + SETTINGS_W + 40
                            and settings.top - 60 < idle.top + y < settings.top + 260))
        s.click(idle, *spot)
        # The box spans the title bar's last 32 columns; it is read off the pointer's tip.
        box = (SETTINGS_W - 28, -20)
        dark_box = settings.content(*box)
        s.xdotool("mousemove", "--sync", settings.left + SETTINGS_W - 14, settings.top - 12)
        s.wait_shot(lambda shot: lit(self.at_settings(shot, settings).content(*box)),
                    "the settings' close box to light up under the pointer (it cannot while "
                    "another window covers it)")
        s.park()

        def box_dark(shot):
            window = self.at_settings(shot, settings)
            return window if window.content(*box) == dark_box else None
        after = s.wait_shot(box_dark, "the settings' close box to go dark again")
        s.keep(after.shot, "after-click-on-game")
        self.assertTrue(after.rows(0, SETTINGS_H) == settings.rows(0, SETTINGS_H),
                        "the settings did not stay in front after a click on the game: %s "
                        "against %s" % (after.shot.path, settings.shot.path))

        # Done: the settings go, the game is active again and has the keyboard.
        s.click(settings, *DONE)

        def game_again(shot):
            window = self.at_game(shot)
            gone = find_content(shot, SETTINGS_W, titled=True) is None
            return window if gone and window.title()[0] == active else None
        back = s.wait_shot(game_again, "the settings gone and the game's title bar active again")
        s.keep(back.shot, "after-done")
        previous = self.at_game(s.shot())
        for attempt in range(5):
            s.xdotool("key", "--delay", "30", "ctrl+n", "j", "l", "j", "l")
            game = self.settled("game-%d" % (attempt + 2), previous)
            self.assert_game_drawn(game, "game %d" % (attempt + 2))
            if blue_turned(previous, game):
                break
            previous = game
        else:
            self.fail("j and l never turned the blue player in five games after Done; see "
                      + game.shot.path)

        s.xdotool("key", "ctrl+q")
        try:
            code = s.game.wait(timeout=DEADLINE)
        except subprocess.TimeoutExpired:
            raise AssertionError("the program was still running %gs after Ctrl+Q" % DEADLINE)
        self.assertEqual(code, 0, "exit code after Ctrl+Q")

    # The path a player takes through the settings twice, with input on the game window while
    # they are shown; each step waits for what the screen shows.

    def open_settings(self, idle, active):
        s = self.s
        s.click(idle, *GAME_MENU)
        s.wait_shot(lambda shot: self.at_game(shot).content(*NEW_SET) !=
                    idle.content(*NEW_SET), "the Game menu to drop down")
        s.click(idle, *NEW_SET)
        return self.settings_in_front(active)

    def settings_in_front(self, active):
        """The settings' content, once they show in front with the keyboard, the game's
        title bar inactive."""
        def up(shot):
            origin = find_content(shot, SETTINGS_W, titled=True)
            settings = origin and Window(shot, origin, SETTINGS_W)
            return settings if (settings and settings.title()[0] == active and drawn(settings)
                                and self.at_game(shot).title()[0] != active) else None
        return self.s.wait_shot(up, "the settings in front with the keyboard")

    def close_settings(self, settings, active):
        self.s.click(settings, *DONE)

        def game_again(shot):
            window = self.at_game(shot)
            gone = find_content(shot, SETTINGS_W, titled=True) is None
            return window if gone and window.title()[0] == active else None
        return self.s.wait_shot(game_again, "the settings gone and the game active again")

    def journey_through_the_settings_twice(self):
        s = self.s

        def decorated(shot):
            window = self.game_window(shot)
            if window is None or window.arena_colours() != {WHITE}:
                return None
            return window if active_title(window.title()[0]) else None
        idle = s.wait_shot(decorated, "the game window with an active title bar")
        self.game = idle
        active = idle.title()[0]
        previous = idle
        for number in range(3):
            s.xdotool("key", "ctrl+n")
            previous = self.settled("journey-game-%d" % number, previous)
        settings = self.open_settings(idle, active)
        s.click(settings, *NAME_FIELD)
        spot = next((x, y) for x, y in ((30, 430), (570, 430), (30, 40), (570, 40))
                    if not (settings.left - 40 < idle.left + x < settings.left + SETTINGS_W + 40
                            and settings.top - 60 < idle.top + y < settings.top + 260))
        s.click(idle, *spot)
        s.xdotool("key", "ctrl+n")
        s.click(idle, *GAME_MENU)
        s.xdotool("key", "Escape")
        # The settings are in front with the keyboard again: a key lands in the name field.
        settings = self.settings_in_front(active)
        s.xdotool("key", "x")
        s.wait_shot(lambda shot: self.at_settings(shot, settings).rows(0, SETTINGS_H) !=
                    settings.rows(0, SETTINGS_H), "the key typed after the clicks on the game "
                    "to show in the settings' name field")
        self.close_settings(settings, active)
        settings = self.open_settings(idle, active)
        self.close_settings(settings, active)
        s.xdotool("key", "ctrl+q")
        try:
            code = s.game.wait(timeout=DEADLINE)
        except subprocess.TimeoutExpired:
            raise AssertionError("the program was still running %gs after Ctrl+Q" % DEADLINE)
        s.game_log.flush()
        with open(s.game_log.name, "rb") as f:
            output = f.read().decode(errors="replace")
        self.assertEqual((code, output), (0, ""), "exit code and output after Ctrl+Q")


class NativeWayland(WaylandDesktop):
    def test_play_set_up_and_quit(self):
        self.play_set_up_and_quit()

    def test_journey_through_the_settings_twice(self):
        self.journey_through_the_settings_twice()


class NestedMutter(WaylandDesktop):
    COMPOSITOR = "mutter"

    def test_journey_through_the_settings_twice_on_mutter(self):
        self.journey_through_the_settings_twice()


def as_unprivileged(command):
    """The command run as nobody when we are root: sway refuses to run as root."""
    if os.geteuid() != 0:
        return command
    return ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", *command]


class TilingCompositor(unittest.TestCase):
    """sway, headless: it tiles every window unless the window says its size is fixed."""

    def setUp(self):
        self.start_sway()

    def start_sway(self):
        if shutil.which("sway") is None:
            raise RuntimeError("sway is missing: run scripts/install-deps")
        self.runtime = tempfile.mkdtemp(prefix="varnok-sway-")
        self.addCleanup(shutil.rmtree, self.runtime, ignore_errors=True)
        if os.geteuid() == 0:
            os.chown(self.runtime, 65534, 65534)
        self.shots = os.path.join(SHOTS, "wayland-tiling")
        os.makedirs(self.shots, exist_ok=True)
        config = os.path.join(self.runtime, "config")
        with open(config, "w") as f:
            f.write("output HEADLESS-1 resolution 1280x1024\n")
        os.chmod(config, 0o644)
        env = dict(os.environ, XDG_RUNTIME_DIR=self.runtime, HOME=self.runtime,
                   WLR_BACKENDS="headless", WLR_LIBINPUT_NO_DEVICES="1", WLR_RENDERER="pixman")
        for name in ("DISPLAY", "WAYLAND_DISPLAY", "SWAYSOCK"):
            env.pop(name, None)
        with open(os.path.join(self.shots, "sway-%s.log" % self._testMethodName), "wb") as log:
            self.sway = subprocess.Popen(as_unprivileged(["sway", "-c", config]), env=env,
                                         stdout=log, stderr=subprocess.STDOUT,
                                         start_new_session=True)
        self.addCleanup(stop, self.sway)

        def ready():
            names = os.listdir(self.runtime)
            sockets = [n for n in names if n.startswith("wayland-") and "." not in n]
            ipc = [n for n in names if n.startswith("sway-ipc")]
            return (sockets[0], ipc[0]) if sockets and ipc else None
        wayland, ipc = wait_for(lambda: self.sway.poll() is not None or ready(),
                                "sway to listen")
        if self.sway.poll() is not None:
            raise AssertionError("sway exited with %r; see %s"
                                 % (self.sway.returncode, self.shots))
        self.swaysock = os.path.join(self.runtime, ipc)
        self.env = dict(env, WAYLAND_DISPLAY=wayland, SDL_VIDEODRIVER="wayland")
        # As in NativeWayland: SDL's Wayland side keeps memory to the end.
        self.env["ASAN_OPTIONS"] = self.env.get("ASAN_OPTIONS", "") + ":detect_leaks=0"

    def views(self):
        """sway's windows: (app id, whether floating, content size)."""
        result = subprocess.run(["swaymsg", "-s", self.swaysock, "-t", "get_tree"],
                                capture_output=True, text=True, timeout=DEADLINE, check=True)
        found = []

        def walk(node, floating):
            if node.get("app_id") is not None:
                rect = node["window_rect"]
                found.append((node["app_id"], floating, (rect["width"], rect["height"])))
            for child in node.get("nodes", []):
                walk(child, floating)
            for child in node.get("floating_nodes", []):
                walk(child, True)
        walk(json.loads(result.stdout), False)
        return found

    def start_game(self):
        self.log = os.path.join(self.shots, "varnok-%s.log" % self._testMethodName)
        with open(self.log, "wb") as log:
            game = subprocess.Popen([PROGRAM], env=self.env, stdout=subprocess.DEVNULL,
                                    stderr=log, start_new_session=True)
        self.addCleanup(stop, game)
        return game

    def test_a_window_of_fixed_size_floats_at_its_size(self):
        game = self.start_game()
        views = wait_for(self.views, "the game window in sway's tree")
        self.assertEqual(views, [("org.pandrillo.varnok", True, (601, 441))])
        game.terminate()
        self.assertEqual(game.wait(timeout=DEADLINE), 0)

    def test_losing_the_compositor_ends_with_a_line(self):
        game = self.start_game()
        wait_for(self.views, "the game window in sway's tree")
        self.sway.kill()
        self.sway.wait()
        self.assertEqual(game.wait(timeout=DEADLINE), 1)
        with open(self.log, "rb") as f:
            lines = f.read().decode(errors="replace").splitlines()
        self.assertEqual(len(lines), 1, "stderr: %r" % lines)
        self.assertTrue(lines[0].startswith("varnok: lost the connection to the display"),
                        lines[0])

    def test_losing_the_compositor_at_start_ends_with_a_line(self):
        # Gone before the program connects, it is a compositor that never answered.
        lines_for_loss = ("varnok: lost the connection to the display: ",
                          "varnok: cannot open the display: no Wayland compositor answers")
        for delay in (0.005, 0.02, 0.05):
            with self.subTest(delay=delay):
                if self.sway.poll() is not None:
                    self.start_sway()
                game = self.start_game()
                time.sleep(delay)
                self.sway.kill()
                self.sway.wait()
                try:
                    code = game.wait(timeout=DEADLINE)
                except subprocess.TimeoutExpired:
                    raise AssertionError("still running %gs after the compositor went "
                                         "%g s into its start" % (DEADLINE, delay))
                with open(self.log, "rb") as f:
                    lines = f.read().decode(errors="replace").splitlines()
                self.assertEqual(code, 1, "stderr: %r" % lines)
                self.assertEqual(len(lines), 1, "stderr: %r" % lines)
                self.assertTrue(lines[0].startswith(lines_for_loss), lines[0])


class NestedSway(unittest.TestCase):
    """sway's X11 backend inside a private Xvfb, driven by XTEST into sway's window; sway's
    tree tells where the windows are, which is in front and which has the keyboard."""

    def setUp(self):
        for tool in ("Xvfb", "sway", "xdotool", "import"):
            if shutil.which(tool) is None:
                raise RuntimeError(tool + " is missing: run scripts/install-deps")
        self.shots = os.path.join(SHOTS, "wayland-sway")
        os.makedirs(self.shots, exist_ok=True)
        xsession.SCREEN_SIZE = "1024x768x24"
        number, server = free_display()
        self.addCleanup(stop, server)
        self.x_env = dict(os.environ, DISPLAY=":%d" % number)
        self.runtime = tempfile.mkdtemp(prefix="varnok-sway-")
        self.addCleanup(shutil.rmtree, self.runtime, ignore_errors=True)
        if os.geteuid() == 0:
            os.chown(self.runtime, 65534, 65534)
        config = os.path.join(self.runtime, "config")
        with open(config, "w") as f:
            f.write("output X11-1 resolution 1024x768 position 0 0\nxwayland disable\n")
        os.chmod(config, 0o644)
        env = dict(self.x_env, XDG_RUNTIME_DIR=self.runtime, HOME=self.runtime,
                   WLR_BACKENDS="x11", WLR_X11_OUTPUTS="1", WLR_RENDERER="pixman")
        for name in ("WAYLAND_DISPLAY", "SWAYSOCK"):
            env.pop(name, None)
        with open(os.path.join(self.shots, "sway.log"), "wb") as log:
            sway = subprocess.Popen(as_unprivileged(["sway", "-c", config]), env=env,
                                    stdout=log, stderr=subprocess.STDOUT,
                                    start_new_session=True)
        self.addCleanup(stop, sway)

        def ready():
            names = os.listdir(self.runtime)
            sockets = [n for n in names if n.startswith("wayland-") and "." not in n]
            ipc = [n for n in names if n.startswith("sway-ipc")]
            return (sockets[0], ipc[0]) if sockets and ipc else None
        wayland, ipc = wait_for(lambda: sway.poll() is not None or ready(), "sway to listen")
        if sway.poll() is not None:
            raise AssertionError("sway exited with %r; see %s" % (sway.returncode, self.shots))
        self.swaysock = os.path.join(self.runtime, ipc)
        game_env = dict(env, WAYLAND_DISPLAY=wayland, SDL_VIDEODRIVER="wayland")
        game_env.pop("DISPLAY")
        game_env["ASAN_OPTIONS"] = game_env.get("ASAN_OPTIONS", "") + ":detect_leaks=0"
        self.log = os.path.join(self.shots, "varnok.log")
        with open(self.log, "wb") as log:
            self.game = subprocess.Popen([PROGRAM], env=game_env, stdout=log,
                                         stderr=subprocess.STDOUT, start_new_session=True)
        self.addCleanup(stop, self.game)

    def views(self):
        """sway's windows: title -> (content's left, top, whether it has the keyboard, whether
        in front, sway's id for it)."""
        result = subprocess.run(["swaymsg", "-s", self.swaysock, "-t", "get_tree"],
                                capture_output=True, text=True, timeout=DEADLINE, check=True)
        found = []

        def walk(node):
            if node.get("app_id") is not None:
                rect, inner = node["rect"], node["window_rect"]
                found.append((node["name"], rect["x"] + inner["x"], rect["y"] + inner["y"],
                              node["focused"], node["id"]))
            for child in node.get("nodes", []) + node.get("floating_nodes", []):
                walk(child)
        walk(json.loads(result.stdout))
        return {name: (x, y, focused, index == len(found) - 1, node)
                for index, (name, x, y, focused, node) in enumerate(found)}

    def xdotool(self, *args):
        subprocess.run(["xdotool", *map(str, args)], env=self.x_env, check=True,
                       timeout=DEADLINE)

    def click(self, origin, x, y):
        self.xdotool("mousemove", "--sync", origin[0] + x, origin[1] + y)
        self.xdotool("click", "1")

    def region(self, origin, width, height):
        shot = root_shot(self.x_env, os.path.join(self.shots, "latest.ppm"))
        return [shot.pixel(origin[0] + x, origin[1] + y)
                for y in range(0, height, 2) for x in range(0, width, 2)]

    @staticmethod
    def attempt(step):
        try:
            return step()
        except AssertionError:
            return None

    def settings_in_front(self):
        views = self.views()
        settings = views.get("Varnok! Settings")
        return settings if settings and settings[2] and settings[3] else None

    def test_the_settings_stay_in_front_with_the_keyboard(self):
        # Under the thread sanitizer sway's nested output lags the clicks by seconds, and the
        # menu this case opens by hand opened 2 times in 3; the other builds play it whole.
        if "TSAN_OPTIONS" in os.environ:
            self.skipTest("sway's output lags the clicks under the thread sanitizer")
        game = wait_for(lambda: self.views().get("Varnok!"), "the game window in sway's tree")
        wait_for(lambda: set(self.region((game[0] + 100, game[1] + 100), 400, 300)) == {WHITE},
                 "the game window's idle picture")
        # Sway hands the keyboard to a window only once input came through its own window.
        self.click(game, 300, 300)
        # Where New Set drops down: the margin above the arena, which no trail reaches.
        item = (game[0] + NEW_SET[0] - 10, game[1] + NEW_SET[1] - 2)
        closed = self.region(item, 20, 4)

        # A hand clicks again when the menu does not open; Escape closes one that did.
        def dropped():
            self.xdotool("key", "Escape")
            self.click(game, *GAME_MENU)
            return wait_for(lambda: self.region(item, 20, 4) != closed, "the menu", 5)
        wait_for(lambda: self.attempt(dropped), "the Game menu to drop down", interval=0)
        self.click(game, *NEW_SET)
        settings = wait_for(self.settings_in_front, "the settings in front")
        self.click(settings, *NAME_FIELD)
        typed = self.region(settings, SETTINGS_W, SETTINGS_H)
        # Clear of the settings: sway puts them in the middle of the game window.
        for x, y in ((20, 430), GAME_MENU):
            # Sway would raise the game over the settings for good and keep the keyboard.
            shown = self.views()["Varnok! Settings"]
            self.click(game, x, y)
            # The game takes the keyboard, or the settings come anew.
            wait_for(lambda: self.views().get("Varnok! Settings", shown)[4] != shown[4]
                     or self.views()["Varnok!"][2], "sway to take the click on the game")
            settings = wait_for(self.settings_in_front,
                                "the settings in front again after a click on the game")
            self.xdotool("key", "ctrl+n" if x == 20 else "Escape")
        self.xdotool("key", "x")
        wait_for(lambda: self.region(settings, SETTINGS_W, SETTINGS_H) != typed,
                 "the settings' name field to take the key typed after the click")
        self.click(settings, *DONE)
        wait_for(lambda: "Varnok! Settings" not in self.views()
                 and self.views()["Varnok!"][2], "the settings gone, the game focused")
        self.xdotool("key", "ctrl+q")
        self.assertEqual(self.game.wait(timeout=DEADLINE), 0, "exit code after Ctrl+Q")
        with open(self.log, "rb") as f:
            self.assertEqual(f.read().decode(errors="replace"), "", "the program's output")


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    PROGRAM, SHOTS = sys.argv[1], sys.argv[2]
    result = unittest.main(argv=[sys.argv[0]] + sys.argv[3:], exit=False).result
    sys.exit(0 if result.wasSuccessful() else 1)
