"""A private X server with the game running in it, and the means to look at it and drive it."""

import array
import os
import select
import shutil
import subprocess
import sys
import time

try:
    from Xlib import X, display as xdisplay, protocol
    from Xlib.ext import xtest
except ImportError:
    # Scripts that only start servers and read screenshots do without; a Session needs it.
    X = xdisplay = protocol = xtest = None

FIRST_DISPLAY = 120
LAST_DISPLAY = 400
SCREEN_SIZE = "640x480x24"  # just room for the game window at (20,30)
DEADLINE = 30.0  # seconds; generous: sanitizer builds and busy machines are slow

# Where the game window's content area lies on the screen, and the game view inside it.
CONTENT_X, CONTENT_Y = 20, 30
CONTENT_W, CONTENT_H = 601, 441
VIEW_TOP = 23
ARENA_W, ARENA_H = 601, 418
GAME_MENU = (20, 9)  # content coordinates of "Game" in the menu bar
NEW_SET = (30, 28)  # and of its first item
SETTINGS_TITLE = "^Varnok! Settings$"

WHITE = (255, 255, 255)
BLACK = (0, 0, 0)
RED = (255, 0, 0)
PLAYER_COLOURS = {
    "blue": (0, 0, 255),
    "purple": (255, 0, 255),
    "orange": (255, 127, 0),
    "green": (0, 255, 0),
}
GAME_COLOURS = {BLACK, RED, *PLAYER_COLOURS.values()}
ARENA_COLOURS = GAME_COLOURS | {WHITE}


class Shot:
    """A screenshot of the whole screen, 8 bits per channel."""

    def __init__(self, width, height, rgb, path=None):
        self.width, self.height, self.rgb, self.path = width, height, rgb, path

    @classmethod
    def from_ppm(cls, data, path=None):
        fields, pos = [], 0
        while len(fields) < 4:
            while data[pos:pos + 1].isspace():
                pos += 1
            if data[pos:pos + 1] == b"#":
                pos = data.index(b"\n", pos)
                continue
            end = pos
            while not data[end:end + 1].isspace():
                end += 1
            fields.append(data[pos:end])
            pos = end
        if fields[0] != b"P6" or int(fields[3]) != 255:
            raise ValueError("not an 8-bit binary PPM: %r" % fields)
        width, height = int(fields[1]), int(fields[2])
        return cls(width, height, data[pos + 1:pos + 1 + width * height * 3], path)

    def pixel(self, x, y):
        offset = (y * self.width + x) * 3
        return tuple(self.rgb[offset:offset + 3])

    def content(self, x, y):
        return self.pixel(CONTENT_X + x, CONTENT_Y + y)

    def arena(self, x, y):
        """A pixel of the game view, which shows the arena bitmap 1:1."""
        return self.pixel(CONTENT_X + x, CONTENT_Y + VIEW_TOP + y)

    def arena_rows(self):
        """The game view as bytes, one entry per row, for cheap comparisons."""
        left = CONTENT_X * 3
        rows = []
        for y in range(ARENA_H):
            start = ((CONTENT_Y + VIEW_TOP + y) * self.width) * 3 + left
            rows.append(self.rgb[start:start + ARENA_W * 3])
        return rows

    def arena_pixels(self):
        """Yields (x, y, colour) for every pixel of the game view."""
        for y, row in enumerate(self.arena_rows()):
            for x in range(ARENA_W):
                yield x, y, tuple(row[x * 3:x * 3 + 3])

    def arena_colours(self):
        """The set of colours in the game view; fast, since the arena is mostly white."""
        colours = set()
        for row in self.arena_rows():
            for x in range(0, len(row), 3):
                colours.add(bytes(row[x:x + 3]))
        return {tuple(c) for c in colours}


class DeepShot:
    """A part of the screen read straight from the server, at whatever depth the screen has
    (ImageMagick's import cannot read 30 bits), each pixel decoded by the root visual's masks.

    shows() compares a pixel with an 8-bit colour as far as the depth can show it: a channel
    of fewer bits holds the colour's top bits, a channel of more starts with all of them."""

    def __init__(self, x_display, left, top, width, height):
        screen = x_display.screen()
        image = screen.root.get_image(left, top, width, height, X.ZPixmap, 0xFFFFFFFF)
        self.depth = image.depth
        bits = [f.bits_per_pixel for f in x_display.display.info.pixmap_formats
                if f.depth == image.depth][0]
        visual = [v for d in screen.allowed_depths for v in d.visuals
                  if v.visual_id == screen.root_visual][0]
        self.masks = (visual.red_mask, visual.green_mask, visual.blue_mask)
        self.width, self.height = width, height
        data = bytes(image.data)
        line = len(data) // height
        order = "little" if x_display.display.info.image_byte_order == X.LSBFirst else "big"
        size = bits // 8
        self.rows = []
        for y in range(height):
            row = array.array({1: "B", 2: "H", 4: "I"}[size])
            row.frombytes(data[y * line:y * line + width * size])
            if order != sys.byteorder:
                row.byteswap()
            self.rows.append(row)
        self._shown = {}

    def value(self, x, y):
        return self.rows[y][x]

    def channels(self, value):
        """The pixel's red, green and blue, each as (value, bits)."""
        result = []
        for mask in self.masks:
            shift = (mask & -mask).bit_length() - 1
            result.append(((value & mask) >> shift, bin(mask).count("1")))
        return result

    def eight_bits(self, value):
        """The pixel as an 8-bit colour, each channel cut or padded to 8 bits."""
        return tuple(v << (8 - bits) if bits <= 8 else v >> (bits - 8)
                     for v, bits in self.channels(value))

    def shows(self, x, y, colour):
        key = (self.rows[y][x], colour)
        if key not in self._shown:
            self._shown[key] = all(
                v == c >> (8 - bits) if bits <= 8 else v >> (bits - 8) == c
                for (v, bits), c in zip(self.channels(key[0]), colour))
        return self._shown[key]

    def colour(self, x, y, colours):
        """Which of the colours the pixel shows, or None."""
        return next((c for c in colours if self.shows(x, y, c)), None)

    def save(self, path):
        """An 8-bit PPM of it, to look at."""
        with open(path, "wb") as f:
            f.write(b"P6 %d %d 255\n" % (self.width, self.height))
            f.write(bytes(c for row in self.rows for v in row for c in self.eight_bits(v)))
        return path


def free_display(xvfb_args=(), depth=None):
    """Starts Xvfb on the first display number that it can own and returns (number, process).
    With `depth`, the screen has that many bits per pixel instead of SCREEN_SIZE's.

    -displayfd makes the server report its number only once it accepts connections, and
    report nothing when the number is taken, so parallel runs never share a server."""
    screen = SCREEN_SIZE
    if depth is not None:
        screen = "%sx%d" % (SCREEN_SIZE.rsplit("x", 1)[0], depth)
    for number in range(FIRST_DISPLAY, LAST_DISPLAY):
        if os.path.exists("/tmp/.X%d-lock" % number):
            continue
        read_end, write_end = os.pipe()
        process = subprocess.Popen(
            ["Xvfb", ":%d" % number, "-nolisten", "tcp", "-screen", "0", screen,
             *xvfb_args, "-displayfd", str(write_end)],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            start_new_session=True)
        os.close(write_end)
        with os.fdopen(read_end, "rb") as reader:
            ready, _, _ = select.select([reader], [], [], DEADLINE)
            answer = reader.readline() if ready else b""
        if answer.strip() == str(number).encode():
            return number, process
        process.kill()
        process.wait()
    raise RuntimeError("no free X display between :%d and :%d" % (FIRST_DISPLAY, LAST_DISPLAY))


def stop(process):
    """Ends a process we started: asked first, then killed if it lingers."""
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(timeout=5)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def root_shot(env, path):
    """A screenshot of the whole screen of the X server in env, through ImageMagick."""
    subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:" + path],
                   env=env, check=True, timeout=DEADLINE)
    with open(path, "rb") as f:
        return Shot.from_ppm(f.read(), path)


def wait_for(condition, what, deadline=DEADLINE, interval=0.05):
    """Polls condition() until it returns something true and returns that."""
    end = time.monotonic() + deadline
    while True:
        result = condition()
        if result:
            return result
        if time.monotonic() > end:
            raise AssertionError("gave up waiting for " + what)
        time.sleep(interval)


def set_layout(env, layout):
    """Gives the keyboard of the X server in env an XKB layout (us, de, fr, ...). The server
    drops it again when its last client leaves, so someone must stay connected."""
    subprocess.run(["setxkbmap", "-layout", layout], env=env, check=True, timeout=DEADLINE)
    query = subprocess.run(["setxkbmap", "-query"], env=env, check=True, capture_output=True,
                           text=True, timeout=DEADLINE).stdout
    if "layout:     %s\n" % layout not in query:
        raise RuntimeError("the X server did not take the layout %s: %s" % (layout, query))


class Session:
    """Xvfb, the game inside it, and the tools to watch and drive it.

    close() always tears both down; the test's cleanup calls it even when a check fails."""

    def __init__(self, program, shots_dir, xvfb_args=(), before_game=None, layout=None,
                 depth=None):
        """before_game, when given, is called with the session once its X server is up and
        before the game starts (to start a window manager, say); layout, when given, is the
        keyboard layout the server gets first; depth, the screen's bits per pixel."""
        if xdisplay is None:
            raise RuntimeError("python3-xlib is missing: run scripts/install-deps")
        for tool in ("Xvfb", "xdotool", "import"):
            if shutil.which(tool) is None:
                raise RuntimeError(tool + " is missing: run scripts/install-deps")
        self.shots_dir = shots_dir
        os.makedirs(shots_dir, exist_ok=True)
        self._shot_count = 0
        self.server = self.game = self.x = self.log = self.window = None
        try:
            self.number, self.server = free_display(xvfb_args, depth)
            self.env = dict(os.environ, DISPLAY=":%d" % self.number)
            self.env.pop("WAYLAND_DISPLAY", None)
            self.env.pop("SDL_VIDEODRIVER", None)
            self.x = xdisplay.Display(":%d" % self.number)
            self.game_env = self.env  # before_game may point the game elsewhere
            if layout is not None:
                set_layout(self.env, layout)
            if before_game is not None:
                before_game(self)
            self.log = open(os.path.join(shots_dir, "varnok.log"), "wb")
            self.game = subprocess.Popen([program], env=self.game_env, stdout=self.log,
                                         stderr=subprocess.STDOUT)
        except BaseException:
            self.close()
            raise

    def close(self):
        """Ends the game and the server, each by its own process; safe to call twice."""
        if self.game is not None and self.game.poll() is None:
            self.game.kill()
            self.game.wait()
        if self.x is not None:
            try:
                self.x.close()
            except Exception:
                pass  # the server may be gone already
            self.x = None
        if self.server is not None:
            stop(self.server)
        if self.log is not None:
            self.log.close()

    # Tools

    def xdotool(self, *args, timeout=DEADLINE + 5):
        result = subprocess.run(["xdotool", *args], env=self.env, capture_output=True,
                                timeout=timeout, text=True)
        if result.returncode != 0:
            raise AssertionError("xdotool %s failed: %s" % (" ".join(args), result.stderr))
        return result.stdout

    def find_window(self):
        """Waits for the one window titled exactly "Varnok!" and returns its id."""
        try:
            out = self.xdotool("search", "--sync", "--name", "^Varnok!$", timeout=DEADLINE)
        except subprocess.TimeoutExpired:
            raise AssertionError("no window titled 'Varnok!' appeared; exit code %r"
                                 % self.game.poll())
        ids = [int(line) for line in out.split()]
        if len(ids) != 1:
            raise AssertionError("expected one window titled 'Varnok!', found %d" % len(ids))
        self.window = ids[0]
        return self.window

    def focus(self):
        self.xdotool("windowfocus", "--sync", str(self.window))

    def key(self, keys):
        self.xdotool("key", keys)

    def move_pointer_content(self, x, y):
        self.xdotool("mousemove", "--sync", str(CONTENT_X + x), str(CONTENT_Y + y))

    def click_content(self, x, y):
        """A click at a point of the window's content area, the pointer moved there first."""
        self.click_screen(CONTENT_X + x, CONTENT_Y + y)

    def click_screen(self, x, y):
        self.xdotool("mousemove", "--sync", str(x), str(y))
        self.xdotool("click", "1")

    def visible(self, title):
        """Whether a window whose name matches `title` is shown."""
        result = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", title],
                                env=self.env, capture_output=True, text=True, timeout=DEADLINE)
        return result.returncode == 0 and result.stdout.strip() != ""

    def open_settings(self):
        """Opens New Set from the Game menu by mouse, the item clicked once the menu shows,
        and returns the id of the settings window."""
        before = self.shot().content(*NEW_SET)
        self.move_pointer_content(300, 200)  # the pointer enters the window first
        self.click_content(*GAME_MENU)
        wait_for(lambda: self.shot().content(*NEW_SET) != before, "the Game menu to drop down")
        self.click_content(*NEW_SET)
        try:
            out = self.xdotool("search", "--sync", "--onlyvisible", "--name", SETTINGS_TITLE)
        except subprocess.TimeoutExpired:
            raise AssertionError("New Set never showed the settings window")
        return int(out.split()[0])

    def send_close_request(self):
        """What a window manager sends when the user clicks the close box."""
        window = self.x.create_resource_object("window", self.window)
        protocols = self.x.intern_atom("WM_PROTOCOLS")
        delete = self.x.intern_atom("WM_DELETE_WINDOW")
        event = protocol.event.ClientMessage(window=window, client_type=protocols,
                                             data=(32, [delete, X.CurrentTime, 0, 0, 0]))
        window.send_event(event, event_mask=X.NoEventMask)
        self.x.sync()

    def window_origin(self):
        """The content area's top-left corner in screen coordinates, and its size."""
        window = self.x.create_resource_object("window", self.window)
        geometry = window.get_geometry()
        origin = self.x.screen().root.translate_coords(window, 0, 0)
        return (origin.x, origin.y), (geometry.width, geometry.height)

    def shot(self, name=None):
        """A screenshot of the whole screen through ImageMagick. A named one is kept for the
        report; the others overwrite one scratch file."""
        if name is None:
            path = os.path.join(self.shots_dir, "latest.ppm")
        else:
            self._shot_count += 1
            path = os.path.join(self.shots_dir, "%02d-%s.ppm" % (self._shot_count, name))
        return root_shot(self.env, path)

    def keep(self, shot, name):
        """Files a scratch screenshot under a name for the report."""
        self._shot_count += 1
        path = os.path.join(self.shots_dir, "%02d-%s.ppm" % (self._shot_count, name))
        os.replace(shot.path, path)
        shot.path = path
        return shot

    def grab_arena(self):
        """The game view's pixels straight from the server: fast enough to follow a game."""
        root = self.x.screen().root
        image = root.get_image(CONTENT_X, CONTENT_Y + VIEW_TOP, ARENA_W, ARENA_H,
                               X.ZPixmap, 0xFFFFFFFF)
        return bytes(image.data)

    def fake_click_content(self, x, y):
        """An XTEST click without a process start in between, for checks against the clock."""
        root = self.x.screen().root
        xtest.fake_input(self.x, X.MotionNotify, x=CONTENT_X + x, y=CONTENT_Y + y, root=root)
        xtest.fake_input(self.x, X.ButtonPress, 1)
        xtest.fake_input(self.x, X.ButtonRelease, 1)
        self.x.sync()

    def fake_clicks_screen(self, x, y, count):
        """Clicks at a point of the screen through XTEST, all in one flush: a double click
        whose second click comes before the program has handled the first (xdotool holds
        each press for milliseconds)."""
        root = self.x.screen().root
        xtest.fake_input(self.x, X.MotionNotify, x=x, y=y, root=root)
        for _ in range(count):
            xtest.fake_input(self.x, X.ButtonPress, 1)
            xtest.fake_input(self.x, X.ButtonRelease, 1)
        self.x.sync()

    def exit_code(self, deadline=DEADLINE):
        try:
            return self.game.wait(timeout=deadline)
        except subprocess.TimeoutExpired:
            raise AssertionError("the program was still running %gs later" % deadline)

    def settled_shot(self, name, before=None):
        """Waits until the arena stops changing (two screenshots 0.5 s apart agree inside it)
        and returns the later screenshot. With `before`, first waits for a change from it."""
        if before is not None:
            wait_for(lambda: self.shot().arena_rows() != before.arena_rows(),
                     "the arena to change after " + before.path)
        previous = self.shot()
        end = time.monotonic() + DEADLINE
        while True:
            time.sleep(0.5)
            current = self.shot()
            if current.arena_rows() == previous.arena_rows():
                return self.keep(current, name)
            if time.monotonic() > end:
                raise AssertionError("the arena never stopped changing; see "
                                     + self.keep(current, name + "-unsettled").path)
            previous = current
