"""Snellen letters: slab serifs as thick as the strokes."""

from .geometry import (
    CENTRE, Line, angle_at_height, arc, cells, cut_out, diagonal, mirrored, outline, polar, ring,
)
from .sloan import BOWL, UPPER_RIGHT, upper_counter


def _a():
    outside = Line.through((0.4, 1), (1.8, 5))
    inside = outside.shifted_left(-1)
    left_half = [
        inside.at_y(1.5), inside.at_y(1), (2, 1), (2, 0), (0, 0), (0, 1), outside.at_y(1), outside.at_y(5),
    ]
    counter = outline(inside.at_y(2.5), inside.at_x(2.5), mirrored(inside.at_y(2.5)))
    return outline(*left_half, *map(mirrored, reversed(left_half))) + cut_out(counter)


def _c():
    outer_tip, inner_tip = angle_at_height(2.5, 0.5), angle_at_height(1.5, 0.5)
    return outline(
        (5, 3), (5, 5), (4, 5),
        arc(CENTRE, 2.5, angle_at_height(2.5, 2), 360 - outer_tip),
        arc(CENTRE, 1.5, 360 - inner_tip, inner_tip),
    )


def _d():
    def right_side(radius):
        return arc((3, 3), radius, 90, 0) + arc((3, 2), radius, 0, -90)

    counter = outline((2, 1), (2, 4), right_side(1))
    return outline((0, 0), (0, 1), (1, 1), (1, 4), (0, 4), (0, 5), right_side(2)) + cut_out(counter)


def _e():
    return cells(
        "#####",
        ".#..#",
        ".##..",
        ".#..#",
        "#####",
    )


def _f():
    return cells(
        "#####",
        ".#..#",
        ".##..",
        ".#...",
        "###..",
    )


def _h():
    left_half = [
        (1.5, 2), (1.5, 1), (2, 1), (2, 0), (0, 0), (0, 1), (0.5, 1),
        (0.5, 4), (0, 4), (0, 5), (2, 5), (2, 4), (1.5, 4), (1.5, 3),
    ]
    return outline(*left_half, *map(mirrored, reversed(left_half)))


def _l():
    return cells(
        "###..",
        ".#...",
        ".#...",
        ".#..#",
        "#####",
    )


# The foot, left edge and head of a stem that leaves only half a unit for its serifs.
_NARROW_STEM = ((1.5, 1), (2, 1), (2, 0), (0, 0), (0, 1), (0.5, 1), (0.5, 4), (0, 4), (0, 5))


def _n():
    above, below = diagonal((1.5, 5), (3.5, 0))
    return outline(
        *_NARROW_STEM, (1.5, 5), above.at_x(3.5),
        (3.5, 4), (3, 4), (3, 5), (5, 5), (5, 4), (4.5, 4), (4.5, 0), (3.5, 0), below.at_x(1.5),
    )


def _p():
    return upper_counter(2) + outline(
        (2, 2), (2, 1), (3, 1), (3, 0), (0, 0), (0, 1), (1, 1), (1, 4), (0, 4), (0, 5),
        arc(UPPER_RIGHT, BOWL, 90, -90),
    )


def _r():
    hip = -80
    leg_right = Line.through((4.3, 1), polar(UPPER_RIGHT, BOWL, hip))
    leg_left = leg_right.shifted_left(1)
    return upper_counter(1.5) + outline(
        *_NARROW_STEM, arc(UPPER_RIGHT, BOWL, 90, hip),
        leg_right.at_y(1), (5, 1), (5, 0), leg_left.at_y(0), leg_left.at_y(2), (1.5, 2),
    )


def _t():
    return cells(
        "#####",
        "#.#.#",
        "..#..",
        "..#..",
        ".###.",
    )


def _z():
    above, below = diagonal((0, 1), (5, 4))
    return outline(
        (0, 0), (0, 1), above.at_y(4), (1, 4), (1, 3), (0, 3), (0, 5),
        (5, 5), (5, 4), below.at_y(1), (4, 1), (4, 2), (5, 2), (5, 0),
    )


LETTERS = {
    "A": _a(),
    "C": _c(),
    "D": _d(),
    "E": _e(),
    "F": _f(),
    "H": _h(),
    "L": _l(),
    "N": _n(),
    "O": ring(2.5, 1),
    "P": _p(),
    "R": _r(),
    "T": _t(),
    "Z": _z(),
}
