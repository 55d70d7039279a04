#!/usr/bin/python3
"""The game on a dense screen (192 dpi): the window shows at twice the size, every pixel of
the game a sharp 2x2 block, the border where it belongs, and clicks on the menus still hit.

usage: hidpi_test.py PROGRAM SHOTS_DIR [unittest arguments]"""

import os
import sys
import unittest

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import xsession  # noqa: E402

SCALE = 2
PROGRAM = SHOTS = None


class DenseScreen(unittest.TestCase):
    def setUp(self):
        # Room for the window at twice its size and position.
        xsession.SCREEN_SIZE = "1600x1200x24"
        self.session = xsession.Session(PROGRAM, os.path.join(SHOTS, "hidpi"),
                                        xvfb_args=("-dpi", "192"))
        self.addCleanup(self.session.close)
        self.session.find_window()
        (self.left, self.top), size = self.session.window_origin()
        self.size = size

    def logical(self, shot, x, y):
        """The pixel of the game's own coordinates (x, y) of the content area, checking that
        the whole block it became is one colour."""
        block = {shot.pixel(self.left + x * SCALE + dx, self.top + y * SCALE + dy)
                 for dx in range(SCALE) for dy in range(SCALE)}
        self.assertEqual(len(block), 1, "pixel (%d,%d) is not a sharp block in %s"
                         % (x, y, shot.path))
        return block.pop()

    def click(self, x, y):
        s = self.session
        s.xdotool("mousemove", "--sync", str(self.left + x * SCALE + 1),
                  str(self.top + y * SCALE + 1))
        s.xdotool("click", "1")

    def test_window_pixels_and_menus_are_scaled(self):
        s = self.session
        self.assertEqual(self.size, (601 * SCALE, 441 * SCALE))
        self.assertEqual((self.left, self.top), (20 * SCALE, 30 * SCALE))
        idle = s.shot("idle")
        bar = self.logical(idle, 300, 5)
        view = 23
        # "Game" opens by a click on its title; "New Game", the second item, starts a game.
        self.click(20, 9)
        opened = xsession.wait_for(
            lambda: (lambda shot: shot if self.logical(shot, 40, 47) != self.logical(idle, 40, 47)
                     else None)(s.shot()), "the Game menu to drop down")
        s.keep(opened, "menu-open")
        self.click(40, 47)
        game = s.settled_shot("game", before=opened)
        border = xsession.BLACK
        for x in range(20, 581, 7):
            for y in (20, 393):
                colour = self.logical(game, x, view + y)
                self.assertIn(colour, xsession.GAME_COLOURS, "border at (%d,%d)" % (x, y))
        blacks = sum(self.logical(game, x, view + y) == border
                     for x in (20, 580) for y in range(20, 394, 5))
        self.assertGreater(blacks, 0.9 * 2 * len(range(20, 394, 5)))
        # Inside the arena every game pixel is a block of one colour, in the game's colours.
        for y in range(21, 393, 11):
            for x in range(21, 580, 13):
                self.assertIn(self.logical(game, x, view + y), xsession.ARENA_COLOURS)
        self.assertEqual(self.logical(game, 300, 5), bar)


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    PROGRAM, SHOTS = sys.argv[1], sys.argv[2]
    unittest.main(argv=[sys.argv[0]] + sys.argv[3:])
