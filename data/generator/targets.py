"""The targets of the duochrome, cross-cylinder and Worth four dot tests.

The first two start at decimal acuity 0.125, where the grid subtends 40 minutes of arc.
"""

import math

from . import sloan
from .geometry import CENTRE, SIDE, cells, cut_out, disc, placed, rectangle, ring

MINUTE = SIDE / 40

# A duochrome panel is the ink, drawn in red or green; the black background shows through its holes.
PANEL = rectangle(0, 0, SIDE, SIDE)

# Height and letters of each row: 6/12, 6/9 and 6/6.
PANEL_ROWS = ((10 * MINUTE, "HO"), (7.5 * MINUTE, "NCZ"), (5 * MINUTE, "DVSK"))
PANEL_ROW_WIDTH = 31 * MINUTE


def _ring_panel():
    return PANEL + cut_out(ring(14 * MINUTE, 3 * MINUTE) + ring(6 * MINUTE, 2 * MINUTE))


def _letter_panel(rows):
    gap = (SIDE - sum(height for height, _ in rows)) / (len(rows) + 1)
    margin = (SIDE - PANEL_ROW_WIDTH) / 2
    holes = []
    baseline = SIDE
    for height, letters in rows:
        baseline -= gap + height
        pitch = (PANEL_ROW_WIDTH - height) / (len(letters) - 1)
        for index, letter in enumerate(letters):
            holes += placed(sloan.LETTERS[letter], margin + index * pitch, baseline, height / SIDE)
    return PANEL + cut_out(holes)


def _concentric_rings():
    return ring(20 * MINUTE, 4 * MINUTE) + ring(10 * MINUTE, 3 * MINUTE)


def _dot_cluster():
    """A regular hexagon, so that no meridian is favoured. It is as wide as the grid, and less high."""
    dots_per_side = 3
    radius = 2.5 * MINUTE
    pitch = (SIDE / 2 - radius) / (dots_per_side - 1)
    dots = []
    for row in range(1 - dots_per_side, dots_per_side):
        count = 2 * dots_per_side - 1 - abs(row)
        y = SIDE / 2 + row * pitch * math.sqrt(3) / 2
        for index in range(count):
            dots += disc((SIDE / 2 + (index - (count - 1) / 2) * pitch, y), radius)
    return dots


def _cross_grid():
    """Five level lines across five upright ones, each two pixels wide in a preview of 90."""
    side = 45
    lines = range(14, 31, 4)
    between_lines = "".join("#" if x in lines else "." for x in range(side))
    return cells(*("#" * side if y in lines else between_lines for y in range(side)))


TARGETS = {
    "C": _ring_panel(),
    # The same letters on both sides, and at the same distance from the middle, leave only colour to differ.
    "L": _letter_panel(PANEL_ROWS),
    "R": _letter_panel([(height, letters[::-1]) for height, letters in PANEL_ROWS]),
    "X": _concentric_rings(),
    "H": _dot_cluster(),
    "P": _cross_grid(),
    "W": disc(CENTRE, SIDE / 2),
}
