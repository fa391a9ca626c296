"""The ten Sloan letters: no serifs, and every curve a circular arc."""

from .directional import landolt_ring
from .geometry import Line, arc, cells, cut_out, diagonal, mirrored, outline, polar, ring

# A bowl three units high has a counter of one.
BOWL = 1.5
COUNTER = 0.5
UPPER_LEFT, UPPER_RIGHT = (1.5, 3.5), (3.5, 3.5)
LOWER_LEFT, LOWER_RIGHT = (1.5, 1.5), (3.5, 1.5)


def upper_counter(left):
    """The hole in the bowl of a P or an R whose stem ends at left."""
    return cut_out(outline((left, 4), arc(UPPER_RIGHT, COUNTER, 90, -90), (left, 3)))


def _d():
    def right_side(radius):
        return arc(UPPER_RIGHT, radius, 90, 0) + arc(LOWER_RIGHT, radius, 0, -90)

    return outline((0, 0), (0, 5), right_side(BOWL)) + cut_out(outline((1, 1), (1, 4), right_side(COUNTER)))


def _h():
    return cells(
        "#...#",
        "#...#",
        "#####",
        "#...#",
        "#...#",
    )


def _k():
    arm_below = Line.through((1, 1.5), (5, 5))
    arm_above = arm_below.shifted_left(1)
    fork = arm_below.at_x(2.85)
    leg_right = Line.through((5, 0), fork)
    leg_left = leg_right.shifted_left(1)
    return outline(
        (1, 0), (0, 0), (0, 5), (1, 5),
        arm_above.at_x(1), arm_above.at_y(5), (5, 5), fork,
        (5, 0), leg_left.at_y(0), leg_left.crossing(arm_below), arm_below.at_x(1),
    )


def _n():
    above, below = diagonal((1, 5), (4, 0))
    return outline(
        (0, 0), (0, 5), (1, 5), above.at_x(4), (4, 5),
        (5, 5), (5, 0), (4, 0), below.at_x(1), (1, 0),
    )


def _r():
    hip = -72
    leg_left = Line.through((5, 0), polar(UPPER_RIGHT, BOWL, hip)).shifted_left(1)
    return upper_counter(1) + outline(
        (0, 0), (0, 5), arc(UPPER_RIGHT, BOWL, 90, hip),
        (5, 0), leg_left.at_y(0), leg_left.at_y(2), (1, 2), (1, 0),
    )


def _s():
    return outline(
        arc(UPPER_RIGHT, BOWL, 0, 90), arc(UPPER_LEFT, BOWL, 90, 270),
        arc(LOWER_RIGHT, COUNTER, 90, -90), arc(LOWER_LEFT, COUNTER, 270, 180),
        arc(LOWER_LEFT, BOWL, 180, 270), arc(LOWER_RIGHT, BOWL, -90, 90),
        arc(UPPER_LEFT, COUNTER, 270, 90), arc(UPPER_RIGHT, COUNTER, 90, 0),
    )


def _v():
    inside = Line.through((0, 5), (2, 0)).shifted_left(1)
    return outline((2, 0), (0, 5), inside.at_y(5), inside.at_x(2.5), mirrored(inside.at_y(5)), (5, 5), (3, 0))


def _z():
    above, below = diagonal((0, 1), (5, 4))
    return outline(
        (0, 0), (0, 1), above.at_y(4), (0, 4), (0, 5),
        (5, 5), (5, 4), below.at_y(1), (5, 1), (5, 0),
    )


LETTERS = {
    "C": landolt_ring(0),
    "D": _d(),
    "H": _h(),
    "K": _k(),
    "N": _n(),
    "O": ring(2.5, 1),
    "R": _r(),
    "S": _s(),
    "V": _v(),
    "Z": _z(),
}
