#!/usr/bin/python3
"""The real program in a hostile setting: no display, no fonts, signals, and a display that
goes away in the middle of a game. Each case runs the program under an X server of its own.

Usage: hostile_test.py PROGRAM SHOTS_DIR [unittest arguments]
The program's stderr is left in SHOTS_DIR/hostile/<test name>/. Needs Xvfb, xdotool and
ImageMagick's import; not python3-xlib.
"""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

from xsession import BLACK, DEADLINE, WHITE, Shot, free_display, wait_for

PROGRAM = SHOTS_ROOT = None


def environment(**changes):
    """The caller's environment with no way to a display, plus the changes."""
    env = dict(os.environ)
    for name in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"):
        env.pop(name, None)
    env.update(changes)
    return env


def stop(process):
    if process.poll() is None:
        process.kill()
        process.wait()


class Case(unittest.TestCase):
    """Starts X servers and the program, and tears down whatever it started."""

    def setUp(self):
        # The working folder is short-lived and has a short path: a Wayland socket in it
        # must fit in 108 bytes.
        self.scratch = tempfile.mkdtemp(prefix="varnok-hostile-")
        self.addCleanup(shutil.rmtree, self.scratch, ignore_errors=True)
        self.shots = os.path.join(SHOTS_ROOT, "hostile", self._testMethodName)
        shutil.rmtree(self.shots, ignore_errors=True)
        os.makedirs(self.shots)

    def start_server(self):
        number, server = free_display()
        self.addCleanup(stop, server)
        self.display = ":%d" % number
        return server

    def start_program(self, env):
        self.stderr_path = os.path.join(self.shots, "stderr")
        with open(self.stderr_path, "wb") as err:
            self.program = subprocess.Popen([PROGRAM], env=env, cwd=self.scratch,
                                            stdin=subprocess.DEVNULL,
                                            stdout=subprocess.DEVNULL, stderr=err)
        self.addCleanup(stop, self.program)
        self.env = env
        return self.program

    def finish(self, deadline=DEADLINE):
        """Waits for the program to end by itself; returns its exit code and stderr lines."""
        try:
            code = self.program.wait(timeout=deadline)
        except subprocess.TimeoutExpired:
            raise AssertionError("the program was still running %gs later" % deadline)
        with open(self.stderr_path, "rb") as err:
            lines = err.read().decode(errors="replace").splitlines()
        return code, lines

    def assert_clean_exit(self, code, lines, want_zero):
        self.assertGreaterEqual(code, 0, "ended by signal %d; stderr: %r" % (-code, lines))
        cores = [name for name in os.listdir(self.scratch) if name.startswith("core")]
        self.assertEqual(cores, [], "core files left behind")
        if want_zero:
            self.assertEqual(code, 0, "exit code; stderr: %r" % lines)
        else:
            self.assertNotEqual(code, 0, "exit code; stderr: %r" % lines)

    # The window under X

    def xdotool(self, *args):
        result = subprocess.run(["xdotool", *args], env=self.env, capture_output=True,
                                text=True, timeout=DEADLINE + 5)
        if result.returncode != 0:
            raise AssertionError("xdotool %s: %s" % (" ".join(args), result.stderr.strip()))
        return result.stdout

    def shot(self):
        result = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"],
                                env=self.env, capture_output=True, timeout=DEADLINE,
                                check=True)
        return Shot.from_ppm(result.stdout)

    def wait_for_shot(self, good, what):
        def attempt():
            shot = self.shot()
            return shot if good(shot) else None
        return wait_for(attempt, what)

    def wait_for_window(self):
        """Waits for the game window on screen and drawn, and gives it the keyboard."""
        try:
            out = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name",
                                  "^Varnok!$"], env=self.env, capture_output=True, text=True,
                                 timeout=DEADLINE).stdout
        except subprocess.TimeoutExpired:
            raise AssertionError("no window titled 'Varnok!' appeared; exit code %r"
                                 % self.program.poll())
        ids = out.split()
        self.assertEqual(len(ids), 1, "windows titled 'Varnok!'")
        shot = self.wait_for_shot(lambda s: s.arena(300, 200) == WHITE,
                                  "the game view to be drawn")
        self.xdotool("windowfocus", "--sync", ids[0])
        return shot

    def start_running_game(self):
        """Starts a game by its shortcut and returns once it is seen running: two screenshots
        in a row differ. A game lasts a fraction of a second, so one that is already over when
        first seen is replaced by the next."""
        def bordered(shot):
            return sum(shot.arena(x, 20) == BLACK for x in range(20, 581)) > 280

        for _ in range(5):
            self.xdotool("key", "ctrl+n")
            # A slow build may still be drawing other things: what counts is the border.
            started = self.wait_for_shot(bordered, "New Game's border to reach the screen")
            if self.shot().rgb != started.rgb:
                return
            time.sleep(0.5)  # over already; the menus come back with its end
        raise AssertionError("never caught a game running")


class NoDisplay(Case):
    def test_no_display_is_one_line_and_a_failure(self):
        runtime = os.path.join(self.scratch, "runtime")
        os.mkdir(runtime, 0o700)
        # With a session's runtime folder the line is all there is; without one the Wayland
        # library adds a complaint of its own, and the program's line still ends the output.
        for name, env in [("session", environment(XDG_RUNTIME_DIR=runtime)),
                          ("bare", environment())]:
            if name == "bare":
                env.pop("XDG_RUNTIME_DIR", None)
            with self.subTest(name):
                self.start_program(env)
                code, lines = self.finish()
                self.assert_clean_exit(code, lines, want_zero=False)
                self.assertTrue(lines, "nothing on stderr")
                if name == "session":
                    self.assertEqual(len(lines), 1, "stderr: %r" % lines)
                own = [line for line in lines if line.startswith("varnok:")]
                self.assertEqual(own, lines[-1:], "stderr: %r" % lines)
                self.assertIn("display", own[0])
                self.assertIn("DISPLAY", own[0])


class NoFont(Case):
    def test_without_fonts_it_runs_and_draws_no_text(self):
        cache = os.path.join(self.scratch, "fc-cache")
        config = os.path.join(self.scratch, "fonts.conf")
        with open(config, "w") as f:
            f.write('<?xml version="1.0"?>\n<!DOCTYPE fontconfig SYSTEM "fonts.dtd">\n'
                    "<fontconfig><cachedir>%s</cachedir></fontconfig>\n" % cache)
        self.start_server()
        env = environment(DISPLAY=self.display, FONTCONFIG_FILE=config, FC_CACHEDIR=cache,
                          XDG_CACHE_HOME=cache, HOME=self.scratch)
        env.pop("FONTCONFIG_PATH", None)
        env.pop("FONTCONFIG_SYSROOT", None)
        self.start_program(env)
        shot = self.wait_for_window()
        # The menu bar is drawn, but its labels are not: nothing dark where they would be.
        label_area = [shot.content(x, y) for y in range(0, 18) for x in range(0, 100)]
        self.assertEqual([c for c in label_area if max(c) < 128][:5], [],
                         "dark pixels where the menu labels would be")
        self.xdotool("key", "ctrl+q")
        code, lines = self.finish()
        self.assert_clean_exit(code, lines, want_zero=True)
        self.assertEqual(len(lines), 1, "stderr: %r" % lines)
        self.assertTrue(lines[0].startswith("varnok:") and "font" in lines[0], lines[0])


class Signals(Case):
    def check_signal(self, sig, running):
        self.start_server()
        self.start_program(environment(DISPLAY=self.display))
        self.wait_for_window()
        if running:
            self.start_running_game()
        self.program.send_signal(sig)
        code, lines = self.finish()
        self.assert_clean_exit(code, lines, want_zero=True)


# One test per signal and state, each with a server of its own.
for _sig in (signal.SIGINT, signal.SIGTERM):
    for _state, _running in (("idle", False), ("in_game", True)):
        setattr(Signals, "test_%s_%s_quits_with_zero" % (_sig.name.lower(), _state),
                lambda self, sig=_sig, running=_running: self.check_signal(sig, running))


class LostDisplay(Case):
    def test_losing_the_display_mid_game_ends_with_a_line(self):
        server = self.start_server()
        self.start_program(environment(DISPLAY=self.display))
        self.wait_for_window()
        self.start_running_game()
        # Terminated, the server drops every client and still removes its lock file.
        server.terminate()
        server.wait()
        code, lines = self.finish()
        self.assert_clean_exit(code, lines, want_zero=False)
        self.assertEqual(len(lines), 1, "stderr: %r" % lines)
        self.assertTrue(lines[0].startswith("varnok:") and "display" in lines[0], lines[0])


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    PROGRAM, SHOTS_ROOT = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    # Started in the background by a shell, this script inherits an ignored SIGINT and would
    # pass it on; a program keeps a signal ignored that it was started with.
    if signal.getsignal(signal.SIGINT) == signal.SIG_IGN:
        signal.signal(signal.SIGINT, signal.default_int_handler)
    for tool in ("Xvfb", "xdotool", "import"):
        if shutil.which(tool) is None:
            sys.exit(tool + " is missing: run scripts/install-deps")
    unittest.main(argv=[sys.argv[0]] + sys.argv[3:], verbosity=2)
