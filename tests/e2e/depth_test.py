#!/usr/bin/python3
"""The game on X screens of other depths than 24 bits. On 16 bits (RGB565) and 30 bits (10 a
channel) the window's picture lands in its place, a game draws its border and trails, all in
the game's colours as far as the depth can show them; the pixels are read from the server
and decoded by the screen's masks. On an 8-bit screen, whose colours go through a palette,
the program says in one line why it cannot show its window and exits with 1.

usage: depth_test.py PROGRAM SHOTS_DIR [unittest arguments]"""

import os
import shutil
import sys
import time
import unittest

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from xsession import (  # noqa: E402
    ARENA_COLOURS, ARENA_H, ARENA_W, BLACK, CONTENT_H, CONTENT_W, CONTENT_X, CONTENT_Y,
    DEADLINE, GAME_COLOURS, PLAYER_COLOURS, RED, VIEW_TOP, WHITE, DeepShot, Session, wait_for)

PROGRAM = None
SHOTS_ROOT = None

BORDER_LEFT, BORDER_TOP, BORDER_RIGHT, BORDER_BOTTOM = 20, 20, 580, 393
BAR_BOTTOM = 18
BORDER = ({(x, y) for x in range(BORDER_LEFT, BORDER_RIGHT + 1)
           for y in (BORDER_TOP, BORDER_BOTTOM)} |
          {(x, y) for y in range(BORDER_TOP, BORDER_BOTTOM + 1)
           for x in (BORDER_LEFT, BORDER_RIGHT)})


def arena_points():
    return ((x, VIEW_TOP + y) for y in range(ARENA_H) for x in range(ARENA_W))


class Depth(unittest.TestCase):
    def start(self, depth, xvfb_args=()):
        shots = os.path.join(SHOTS_ROOT, "depth-%d%s" % (depth, "".join(xvfb_args)))
        shutil.rmtree(shots, ignore_errors=True)
        session = Session(PROGRAM, shots, xvfb_args=xvfb_args, depth=depth)
        self.addCleanup(session.close)
        self.shots = shots
        return session

    def content(self, session):
        return DeepShot(session.x, CONTENT_X, CONTENT_Y, CONTENT_W, CONTENT_H)

    def keep(self, shot, name):
        return shot.save(os.path.join(self.shots, name + ".ppm"))

    def settled(self, session, before):
        """Waits for the arena to change from `before`, then to stay the same for 0.5 s."""
        def arena(shot):
            return [shot.rows[y] for y in range(VIEW_TOP, VIEW_TOP + ARENA_H)]
        wait_for(lambda: arena(self.content(session)) != arena(before), "a change in the arena")
        previous = self.content(session)
        end = time.monotonic() + DEADLINE
        while True:
            time.sleep(0.5)
            current = self.content(session)
            if arena(current) == arena(previous):
                return current
            if time.monotonic() > end:
                raise AssertionError("the arena never stopped changing; see "
                                     + self.keep(current, "unsettled"))
            previous = current

    def play(self, depth, xvfb_args=()):
        session = self.start(depth, xvfb_args)
        session.find_window()
        self.assertEqual(session.window_origin(), ((CONTENT_X, CONTENT_Y), (CONTENT_W, CONTENT_H)),
                         "content area's screen position and size")
        self.assertEqual(self.content(session).depth, depth, "the screen's depth")

        def drawn():
            shot = self.content(session)
            white = all(shot.shows(x, y, WHITE) for x, y in arena_points())
            return shot if white and not shot.shows(600, 2, BLACK) else None
        try:
            idle = wait_for(drawn, "the idle window: the bar over an all-white game view")
        except AssertionError:
            raise AssertionError("the window never showed its idle picture; see "
                                 + self.keep(self.content(session), "never-idle"))
        self.keep(idle, "idle")
        bar = [idle.value(x, y) for y in range(BAR_BOTTOM + 1) for x in range(CONTENT_W)]
        background = idle.eight_bits(max(set(bar), key=bar.count))
        self.assertTrue(max(background) - min(background) <= 8 and 160 <= background[0] < 255,
                        "the menu bar's background %r is not a light grey" % (background,))

        session.focus()
        session.key("ctrl+n")
        game = self.settled(session, idle)
        path = self.keep(game, "game")

        black = sum(game.shows(x, VIEW_TOP + y, BLACK) for x, y in BORDER)
        self.assertGreaterEqual(black / len(BORDER), 0.95,
                                "border (20,20)-(580,393) not black in " + path)
        uncovered = sorted(p for p in BORDER
                           if game.colour(p[0], VIEW_TOP + p[1], GAME_COLOURS) is None)
        self.assertEqual(uncovered[:10], [], "border pixels in no game colour in " + path)
        shown, strays, stray_black = set(), {}, []
        for x, y in arena_points():
            colour = game.colour(x, y, ARENA_COLOURS)
            if colour is None:
                strays.setdefault(game.value(x, y), (x, y - VIEW_TOP))
            elif colour == BLACK and (x, y - VIEW_TOP) not in BORDER:
                stray_black.append((x, y - VIEW_TOP))
            shown.add(colour)
        self.assertEqual(list(strays.items())[:10], [],
                         "pixels in none of the game's colours (pixel: first arena point) in "
                         + path)
        self.assertEqual(stray_black[:10], [], "black off the border in " + path)
        # At least three players explode in a game, and a player leaves no trail only when it
        # starts on an obstacle.
        self.assertIn(RED, shown, "no debris in " + path)
        trails = [name for name, c in PLAYER_COLOURS.items() if c in shown]
        self.assertGreaterEqual(len(trails), 3, "trails in %s: %s" % (path, trails))

    def test_16_bits(self):
        self.play(16)

    def test_30_bits(self):
        self.play(30)

    def test_24_bits_without_shared_memory(self):
        # Large updates then go through the socket, as to a server on another machine.
        self.play(24, ("-extension", "MIT-SHM"))

    def test_8_bits_with_a_palette_exits_with_one(self):
        session = self.start(8)
        code = session.exit_code()
        session.log.close()
        with open(session.log.name, "rb") as log:
            lines = log.read().decode(errors="replace").splitlines()
        self.assertEqual(code, 1, "exit code; output: %r" % lines)
        self.assertEqual(len(lines), 1, "lines of output: %r" % lines)
        self.assertRegex(lines[0], r"^varnok: cannot draw in a window: .*pixel format")


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    PROGRAM, SHOTS_ROOT = sys.argv[1], sys.argv[2]
    unittest.main(argv=[sys.argv[0]] + sys.argv[3:])
