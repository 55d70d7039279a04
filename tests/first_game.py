"""Where the first game of a run starts its players, as glibc's rand and random place them
(first_game.txt, which the first_game tests check every build against), and whether a
picture of that game shows their trails leaving from there."""

import os
import re

EXPECTED = os.path.join(os.path.dirname(os.path.abspath(__file__)), "first_game.txt")
START = re.compile(r"player (\d) starts at (\d+),(\d+) heading ([+-]\d),([+-]\d)$")
# Debris drawn later crosses a trail in a pixel, not in a run of them.
STEPS, DRAWN_AT_LEAST = 5, 4


def starts():
    """[(x, y, dx, dy)] of players 0 to 3."""
    found = {}
    with open(EXPECTED, encoding="utf-8") as f:
        for line in f:
            match = START.match(line.strip())
            if match:
                player, x, y, dx, dy = (int(g) for g in match.groups())
                found[player] = (x, y, dx, dy)
    return [found[player] for player in range(4)]


def misplaced(arena_pixel, colours):
    """The players (by index) whose colour is missing from the first pixels of the trail
    their start gives; arena_pixel(x, y) is the picture's colour at an arena point."""
    wrong = []
    for player, (x, y, dx, dy) in enumerate(starts()):
        trail = [arena_pixel(x + k * dx, y + k * dy) for k in range(STEPS)]
        if trail.count(colours[player]) < DRAWN_AT_LEAST:
            wrong.append((player, (x, y), trail))
    return wrong
