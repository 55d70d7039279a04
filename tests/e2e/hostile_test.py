#!/usr/bin/python3
"""The real program in a hostile setting: no display, no fonts, signals, and a display that
goes away in the middle of a game. Each case runs the program under an X server of its own.

Usage: hostile_test.py PROGRAM SHOTS_DIR [unittest arguments]
The program's stderr (and gdb's account of a run it stopped) is left in
SHOTS_DIR/hostile/<test name>/. Needs Xvfb, xdotool, ImageMagick's import and gdb; not
python3-xlib.
"""

import os
import resource
import shutil
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import threading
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


class CommandLine(Case):
    """The kit's options: --help lists them and exits 0, a wrong pace is one line and exit 2,
    before any display is tried; an argument that is not the kit's is left to the program,
    which goes on to look for its display."""

    CASES = [
        (["--help"], 0, "--pace=N"),
        (["--pace=abc"], 2, "varnok: --pace takes a whole number of pulses a second"),
        (["--pace", "5000"], 2, "varnok: --pace takes a whole number of pulses a second"),
        (["--fullscreen"], 1, "varnok: cannot open the display"),
    ]

    def test_options_are_listed_and_a_wrong_one_is_one_line(self):
        for arguments, want, text in self.CASES:
            with self.subTest(arguments=arguments):
                result = subprocess.run([PROGRAM] + arguments, env=environment(),
                                        cwd=self.scratch, stdin=subprocess.DEVNULL,
                                        capture_output=True, text=True, timeout=DEADLINE)
                self.assertEqual(result.returncode, want, result.stderr)
                lines = (result.stdout if want == 0 else result.stderr).splitlines()
                self.assertTrue(any(text in line for line in lines), lines)
                if want == 2:
                    self.assertEqual(len(lines), 1, lines)
                    self.assertEqual(result.stdout, "")


def cookie_file(path):
    """An authority file with one cookie, in Xauthority's layout; a server given it lets in
    only the clients that have the cookie."""
    def field(data):
        return struct.pack(">H", len(data)) + data
    with open(path, "wb") as f:
        f.write(struct.pack(">H", 256) + field(socket.gethostname().encode())
                + field(b"0") + field(b"MIT-MAGIC-COOKIE-1")
                + field(os.urandom(16)))


def unused_display():
    """A display number no server has, nor had."""
    for number in range(500, 600):
        if not any(os.path.exists(path % number)
                   for path in ("/tmp/.X%d-lock", "/tmp/.X11-unix/X%d")):
            return ":%d" % number
    raise RuntimeError("no unused display number between :500 and :600")


class UnopenedDisplay(Case):
    """A display that is named but cannot be opened: the one line says which and why."""

    def test_the_line_names_the_display_and_why(self):
        cookies = os.path.join(self.scratch, "cookies")
        cookie_file(cookies)
        number, server = free_display(("-auth", cookies))
        self.addCleanup(stop, server)
        missing = unused_display()
        cases = [
            ("no_server", missing, ["DISPLAY=" + missing, "no X server"]),
            ("refused", ":%d" % number, ["DISPLAY=:%d" % number, "refused"]),
        ]
        for name, display, words in cases:
            with self.subTest(name):
                self.start_program(environment(DISPLAY=display, XAUTHORITY=os.path.join(
                    self.scratch, "none")))
                code, lines = self.finish()
                self.assert_clean_exit(code, lines, want_zero=False)
                self.assertEqual(len(lines), 1, "stderr: %r" % lines)
                self.assertTrue(lines[0].startswith("varnok: cannot open the display: "),
                                lines[0])
                for word in words:
                    self.assertIn(word, lines[0])

    def test_a_window_in_a_visual_the_screen_lacks_says_so(self):
        self.start_server()
        self.start_program(environment(DISPLAY=self.display,
                                       SDL_VIDEO_X11_WINDOW_VISUALID="garbage"))
        code, lines = self.finish()
        self.assert_clean_exit(code, lines, want_zero=False)
        self.assertEqual(lines, ["varnok: cannot open a window: the screen has no visual "
                                 "SDL_VIDEO_X11_WINDOW_VISUALID=garbage"])


class Limits(Case):
    """Under a limit the program either starts and plays, or says in one line what it lacks
    and exits 1: never a hang, a signal or a start without a window."""

    def check_limit(self, limit, soft, hard):
        if "ASAN_OPTIONS" in os.environ or "TSAN_OPTIONS" in os.environ:
            self.skipTest("a sanitizer's runtime needs more memory and files than this leaves")
        self.start_server()
        err = open(os.path.join(self.shots, "stderr"), "wb")
        self.addCleanup(err.close)
        # Short of memory, fontconfig writes what little it found of a font folder into its
        # cache, which every later program on the machine then believes: the program gets
        # a cache of its own, tried before the machine's.
        cache = os.path.join(self.scratch, "fc-cache")
        config = os.path.join(self.scratch, "fonts.conf")
        with open(config, "w") as f:
            f.write('<?xml version="1.0"?>\n<!DOCTYPE fontconfig SYSTEM "fonts.dtd">\n'
                    "<fontconfig><cachedir>%s</cachedir>"
                    "<include>/etc/fonts/fonts.conf</include></fontconfig>\n" % cache)
        env = environment(DISPLAY=self.display, FONTCONFIG_FILE=config,
                          XDG_CACHE_HOME=self.scratch)
        self.program = subprocess.Popen(
            [PROGRAM], env=env, cwd=self.scratch, stdin=subprocess.DEVNULL,
            stdout=subprocess.DEVNULL, stderr=err,
            preexec_fn=lambda: resource.setrlimit(limit, (soft, hard)))
        self.addCleanup(stop, self.program)
        self.stderr_path = err.name
        self.env = env

        def ended_or_shown():
            if self.program.poll() is not None:
                return "ended"
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Varnok!$"],
                                   env=env, capture_output=True, text=True, timeout=DEADLINE)
            return "shown" if found.stdout.split() else None

        if wait_for(ended_or_shown, "the program to end or show its window") == "shown":
            try:
                self.wait_for_window()
                self.start_running_game()
            except AssertionError:
                # Memory that runs out only once the game plays ends it in its line too.
                if self.program.poll() is None:
                    raise
                code, lines = self.finish()
                self.assertEqual(code, 1, "exit code; stderr: %r" % lines[-3:])
                self.assertTrue(lines and lines[-1].startswith("varnok: "), lines[-3:])
                return
            else:
                # The Game menu, and Quit with it, is off while a game runs.
                self.program.send_signal(signal.SIGTERM)
                code, lines = self.finish()
                self.assert_clean_exit(code, lines, want_zero=True)
                return
        code, lines = self.finish()
        self.assertEqual(code, 1, "exit code; stderr: %r" % lines[-3:])
        self.assertTrue(lines and lines[-1].startswith("varnok: "), "stderr: %r" % lines[-3:])
        self.assertEqual(len(lines), 1, "stderr: %r" % lines)
        if limit == resource.RLIMIT_NOFILE:
            self.assertIn("only %d files" % soft, lines[0])
        else:
            self.assertIn("only %d MB of memory" % (soft >> 20), lines[0])


# Files and memory: the soft and hard limit alike (as `ulimit -n` and `-v` set them), below
# and above what the program needs, and a low soft limit under a high hard one, which the
# program may raise.
LIMITS = [("files_%d" % n, resource.RLIMIT_NOFILE, n, n) for n in range(4, 13)] + [
    ("files_7_of_64", resource.RLIMIT_NOFILE, 7, 64)] + [
    ("memory_%dk" % k, resource.RLIMIT_AS, k * 1024, k * 1024)
    for k in (28000, 36000, 48000, 60000, 66000, 80000, 128000)] + [
    ("memory_36000k_of_any", resource.RLIMIT_AS, 36000 * 1024, resource.RLIM_INFINITY)]
for _name, _limit, _soft, _hard in LIMITS:
    setattr(Limits, "test_under_a_limit_of_%s" % _name,
            lambda self, k=_limit, s=_soft, h=_hard: self.check_limit(k, s, h))


class NoFont(Case):
    """Fonts the machine's configuration does not offer: the kit's face is taken from where
    its package puts it; a configuration fontconfig would read for ever is not read; with
    no font at all the program says so in one line, exit 1, before a window shows."""

    def config(self, fonts_conf):
        cache = os.path.join(self.scratch, "fc-cache")
        env = environment(FONTCONFIG_FILE=fonts_conf, FC_CACHEDIR=cache, XDG_CACHE_HOME=cache,
                          HOME=self.scratch)
        env.pop("FONTCONFIG_PATH", None)
        env.pop("FONTCONFIG_SYSROOT", None)
        return env

    def empty_config(self):
        path = os.path.join(self.scratch, "fonts.conf")
        with open(path, "w") as f:
            f.write('<?xml version="1.0"?>\n<!DOCTYPE fontconfig SYSTEM "fonts.dtd">\n'
                    "<fontconfig><cachedir>%s</cachedir></fontconfig>\n"
                    % os.path.join(self.scratch, "fc-cache"))
        return path

    def check_plays_with_text(self, fonts_conf):
        self.start_server()
        env = self.config(fonts_conf)
        env["DISPLAY"] = self.display
        self.start_program(env)
        shot = self.wait_for_window()
        label_area = [shot.content(x, y) for y in range(0, 18) for x in range(0, 100)]
        self.assertTrue([c for c in label_area if max(c) < 128], "no menu labels drawn")
        self.xdotool("key", "ctrl+q")
        code, lines = self.finish()
        self.assert_clean_exit(code, lines, want_zero=True)
        self.assertEqual(lines, [])

    def test_a_configuration_without_fonts_still_finds_the_kits_face(self):
        self.check_plays_with_text(self.empty_config())

    def test_a_configuration_that_never_ends_is_not_read(self):
        self.check_plays_with_text("/dev/zero")

    def test_no_font_anywhere_is_one_line_and_a_failure(self):
        if os.geteuid() != 0 or shutil.which("unshare") is None:
            self.skipTest("hiding the machine's fonts takes a mount namespace of root's")
        self.start_server()
        empty = os.path.join(self.scratch, "no-fonts")
        os.mkdir(empty)
        env = self.config(self.empty_config())
        env["DISPLAY"] = self.display
        hide = "mount --bind %s /usr/share/fonts && exec %s" % (empty, PROGRAM)
        self.stderr_path = os.path.join(self.shots, "stderr")
        with open(self.stderr_path, "wb") as err:
            self.program = subprocess.Popen(["unshare", "--mount", "sh", "-c", hide], env=env,
                                            cwd=self.scratch, stdin=subprocess.DEVNULL,
                                            stdout=subprocess.DEVNULL, stderr=err)
        self.addCleanup(stop, self.program)
        code, lines = self.finish()
        self.assertEqual(code, 1, "exit code; stderr: %r" % lines)
        self.assertEqual(len(lines), 1, "stderr: %r" % lines)
        self.assertTrue(lines[0].startswith("varnok: no usable font"), lines[0])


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
for _sig in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
    for _state, _running in (("idle", False), ("in_game", True)):
        setattr(Signals, "test_%s_%s_quits_with_zero" % (_sig.name.lower(), _state),
                lambda self, sig=_sig, running=_running: self.check_signal(sig, running))


# Moments a signal can come at: where the program is stopped under gdb (after returning
# from it, with "finish") and given the signal, and whether a first signal has already asked
# it to quit, as a second Ctrl+C during teardown does.
MOMENTS = [
    ("main_begins", "*main", False, False, signal.SIGINT),
    ("the_application_is_made", "BPrivate::AppCore::AppCore", False, False, signal.SIGTERM),
    ("the_display_opens", "SDL_Init", False, False, signal.SIGINT),
    ("the_windows_are_asked", "BApplication::QuitRequested", False, True, signal.SIGINT),
    ("the_application_goes", "BApplication::~BApplication", False, True, signal.SIGTERM),
    ("the_display_has_gone", "BPrivate::AppCore::~AppCore", True, True, signal.SIGINT),
    ("main_has_returned", "exit", False, True, signal.SIGTERM),
]


class SignalMoments(Case):
    def check_moment(self, where, finish, quitting, sig):
        self.start_server()
        commands = ["set pagination off", "set confirm off", "set breakpoint pending on",
                    "handle SIGINT SIGTERM SIGHUP SIGPIPE nostop noprint pass", "tbreak " + where,
                    "run"] + (["finish"] if finish else []) + [
                    "signal " + sig.name, "print $_exitcode", "print $_exitsignal"]
        gdb = ["gdb", "-batch", "-nx"] + [a for c in commands for a in ("-ex", c)]
        # A sanitizer build's leak check cannot run under ptrace, and would fail the exit.
        asan = (os.environ.get("ASAN_OPTIONS", "") + ":detect_leaks=0").lstrip(":")
        for attempt in range(6):
            self.start_program_under(gdb, environment(DISPLAY=self.display,
                                                      ASAN_OPTIONS=asan))
            if quitting:
                self.wait_for_window()
                os.kill(self.inferior(), signal.SIGTERM)
            code, lines = self.finish()
            # gdb itself loses track when a thread of the program ends just as it stops
            # there; that run tells nothing of the program.
            if not any("Couldn't get registers" in line for line in lines):
                break
        self.assertEqual(code, 0, "gdb's exit code; its account: %r" % lines[-5:])
        self.assertTrue(any(line.startswith("Temporary breakpoint 1, ") or "hit Temporary" in line
                            for line in lines), "never stopped at %s: %r" % (where, lines[-5:]))
        # The values of $_exitcode and $_exitsignal: exited with 0, by no signal.
        self.assertEqual(lines[-2:], ["$1 = 0", "$2 = void"],
                         "at %s, %s ends the program otherwise than with exit code 0" %
                         (where, sig.name))

    def start_program_under(self, tool, env):
        """Starts the program under a tool that runs it and reports on stdout."""
        self.stderr_path = os.path.join(self.shots, "gdb")
        with open(self.stderr_path, "wb") as out:
            self.program = subprocess.Popen(tool + ["--args", PROGRAM], env=env,
                                            cwd=self.scratch, stdin=subprocess.DEVNULL,
                                            stdout=out, stderr=subprocess.STDOUT)
        self.addCleanup(stop, self.program)
        self.env = env

    def inferior(self):
        """The program's process, the one child of gdb's."""
        path = "/proc/%d/task/%d/children" % (self.program.pid, self.program.pid)

        def children():
            with open(path) as f:
                return f.read().split()
        return int(wait_for(children, "gdb to start it")[0])


for _name, _where, _finish, _quitting, _sig in MOMENTS:
    setattr(SignalMoments, "test_%s_when_%s_exits_with_zero" % (_sig.name.lower(), _name),
            lambda self, w=_where, f=_finish, q=_quitting, s=_sig: self.check_moment(w, f, q, s))


class DeafDisplay:
    """A display that passes each connection on to a real server until told to stop reading
    them: the program's writes then fail while what the server sends still reaches it."""

    def __init__(self, server_number):
        self.target = "/tmp/.X11-unix/X%d" % server_number
        self.listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        # The abstract name is the one the X libraries try first; no file is left behind.
        # The numbers are clear of the servers' and of unused_display's.
        for number in range(700, 800):
            try:
                self.listener.bind("\0/tmp/.X11-unix/X%d" % number)
                break
            except OSError:
                continue
        else:
            raise RuntimeError("no free abstract X socket")
        self.display = ":%d" % number
        self.listener.listen(8)
        self.clients, self.deaf = [], threading.Event()
        threading.Thread(target=self._accept, daemon=True).start()

    def _accept(self):
        while True:
            try:
                client, _ = self.listener.accept()
            except OSError:
                return
            server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            server.connect(self.target)
            self.clients.append((client, server))
            threading.Thread(target=self._pump, args=(client, server), daemon=True).start()
            threading.Thread(target=self._pump, args=(server, client), daemon=True).start()

    @staticmethod
    def _pump(source, sink):
        # Nothing is closed: a program that reads keeps reading, one that writes finds out.
        try:
            while True:
                data = source.recv(65536)
                if not data:
                    return
                sink.sendall(data)
        except OSError:
            return

    def stop_reading(self):
        for client, _ in self.clients:
            try:
                client.shutdown(socket.SHUT_RD)
            except OSError:
                pass  # a connection its client already closed

    def close(self):
        self.listener.close()
        for client, server in self.clients:
            client.close()
            server.close()


class LostDisplay(Case):
    """The display goes away in the middle of a game, by each road the program can find out."""

    def play_until(self, display, lose):
        self.start_program(environment(DISPLAY=display))
        self.wait_for_window()
        self.start_running_game()
        lose()
        code, lines = self.finish()
        self.assert_clean_exit(code, lines, want_zero=False)
        self.assertEqual(len(lines), 1, "stderr: %r" % lines)
        self.assertTrue(lines[0].startswith("varnok:") and "display" in lines[0], lines[0])

    def test_a_server_that_stops_reading_mid_game_ends_it_with_a_line(self):
        self.start_server()
        deaf = DeafDisplay(int(self.display[1:]))
        self.addCleanup(deaf.close)
        self.play_until(deaf.display, deaf.stop_reading)

    def test_losing_the_display_mid_game_ends_with_a_line(self):
        server = self.start_server()

        def terminate():
            # Terminated, the server drops every client and still removes its lock file.
            server.terminate()
            server.wait()

        self.play_until(self.display, terminate)


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    PROGRAM, SHOTS_ROOT = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    # Started in the background by a shell, this script inherits an ignored SIGINT and would
    # pass it on; a program keeps a signal ignored that it was started with.
    if signal.getsignal(signal.SIGINT) == signal.SIG_IGN:
        signal.signal(signal.SIGINT, signal.default_int_handler)
    for tool in ("Xvfb", "xdotool", "import", "gdb"):
        if shutil.which(tool) is None:
            sys.exit(tool + " is missing: run scripts/install-deps")
    unittest.main(argv=[sys.argv[0]] + sys.argv[3:], verbosity=2)
