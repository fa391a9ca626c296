"""Optotypes that ask for a direction, not a name.

The character of each is the digit that lies, on a numeric keypad, on the side to which it opens.
"""

import math

from .geometry import CENTRE, SIDE, angle_at_height, arc, cells, outline, turned

OPENINGS = {"6": 0, "9": 45, "8": 90, "7": 135, "4": 180, "1": 225, "2": 270, "3": 315}

# The gap takes the crown off a ring, and with it 1 % of the diameter.
CROWN = 2.5 - math.sqrt(2.5**2 - 0.5**2)


def landolt_ring(opening):
    """A ring with a parallel-sided gap of one unit."""
    # Where the gap faces a side of the grid, the open half moves out to meet it: all rings then have the
    # same height and width, and neither gives the direction away.
    open_centre = (SIDE / 2 + (CROWN if opening % 90 == 0 else 0), SIDE / 2)

    def edge(radius):
        tip = angle_at_height(radius, 0.5)
        upper, lower = arc(open_centre, radius, tip, 90), arc(open_centre, radius, -90, -tip)
        return upper + arc(CENTRE, radius, 90, 270) + lower

    return turned(outline(edge(2.5), edge(1.5)[::-1]), opening)


E = cells(
    "#####",
    "#....",
    "#####",
    "#....",
    "#####",
)

LANDOLT_RINGS = {digit: landolt_ring(angle) for digit, angle in OPENINGS.items()}
TUMBLING_ES = {digit: turned(E, angle) for digit, angle in OPENINGS.items() if angle % 90 == 0}
