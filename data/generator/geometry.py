"""Outlines on the optotype grid: five units square, y upward, a stroke one unit wide.

A shape is a list of contours, and shapes are combined with +. Contours must not overlap or cross, because
a rasteriser adds their coverage up and so darkens the anti-aliased edges. Angles are in degrees,
anticlockwise from the x axis.
"""

import math
from typing import NamedTuple

from fontTools.misc.transform import Transform

SIDE = 5
CENTRE = (SIDE / 2, SIDE / 2)

# A parabola follows this much of a circle to within 0.004 % of the radius. It divides 45, so the extremes
# of an arc are on-curve points, also when the arc is turned to a diagonal.
ARC_STEP = 15


class Point(NamedTuple):
    x: float
    y: float
    on_curve: bool = True


class Line(NamedTuple):
    """The endless line through (x, y) in the direction of an angle."""

    x: float
    y: float
    angle: float

    @classmethod
    def through(cls, start, end):
        return cls(*start, bearing(start, end))

    def shifted_left(self, distance):
        return Line(*polar((self.x, self.y), distance, self.angle + 90), self.angle)

    def at_x(self, x):
        return x, self.y + (x - self.x) * math.tan(math.radians(self.angle))

    def at_y(self, y):
        return self.x + (y - self.y) / math.tan(math.radians(self.angle)), y

    def crossing(self, other):
        def sine_to_other(angle):
            return math.sin(math.radians(other.angle - angle))

        here, there = (self.x, self.y), (other.x, other.y)
        distance = math.dist(here, there) * sine_to_other(bearing(here, there)) / sine_to_other(self.angle)
        return polar(here, distance, self.angle)


def polar(centre, radius, angle):
    radians = math.radians(angle)
    return centre[0] + radius * math.cos(radians), centre[1] + radius * math.sin(radians)


def bearing(start, end):
    return math.degrees(math.atan2(end[1] - start[1], end[0] - start[0]))


def angle_at_height(radius, height):
    """Where the right half of a circle is this high above its centre."""
    return math.degrees(math.asin(height / radius))


def diagonal(start, end):
    """The edges of the one-unit stroke that has start on its left edge and end on its right."""
    angle = bearing(start, end) + angle_at_height(math.dist(start, end), 1)
    return Line(*start, angle), Line(*end, angle)


def mirrored(point):
    """The point's image in the grid's upright axis."""
    return SIDE - point[0], point[1]


def arc(centre, radius, start, end):
    """The points of a circular arc, which runs clockwise when end is below start."""
    between = [step for step in range(-360, 361, ARC_STEP) if min(start, end) < step < max(start, end)]
    angles = sorted([start, *between, end], reverse=end < start)
    points = [Point(*polar(centre, radius, start))]
    for here, there in zip(angles, angles[1:]):
        half = (there - here) / 2
        tangents_meet = polar(centre, radius / math.cos(math.radians(half)), here + half)
        points += [Point(*tangents_meet, on_curve=False), Point(*polar(centre, radius, there))]
    return points


def outline(*pieces):
    """The shape inside the given corners and arcs, which are joined in order by straight lines."""
    points = []
    for piece in pieces:
        points += piece if isinstance(piece, list) else [Point(*piece)]
    anticlockwise = sum(a.x * b.y - b.x * a.y for a, b in zip(points, points[1:] + points[:1])) > 0
    # TrueType has ink to the right of a contour.
    return [points[::-1] if anticlockwise else points]


def cut_out(shape):
    """The shape as a hole, to be added to a shape that surrounds it."""
    return [contour[::-1] for contour in shape]


def rectangle(left, bottom, right, top):
    return outline((left, bottom), (left, top), (right, top), (right, bottom))


def disc(centre, radius):
    return outline(arc(centre, radius, 0, 360))


def ring(radius, stroke):
    return disc(CENTRE, radius) + cut_out(disc(CENTRE, radius - stroke))


def cells(*rows):
    """The shape of the '#' cells of a square pattern that fills the grid, top row first.

    No two cells may touch by their corners alone.
    """
    edges = set()
    for y, row in enumerate(reversed(rows)):
        for x in (x for x, cell in enumerate(row) if cell == "#"):
            edges.update(_sides([(x, y), (x, y + 1), (x + 1, y + 1), (x + 1, y)]))
    # Neighbours run along their common side in opposite directions; what remains is the boundary.
    following = {start: end for start, end in edges if (end, start) not in edges}

    shape = []
    while following:
        loop = [min(following)]
        while (point := following.pop(loop[-1])) != loop[0]:
            loop.append(point)
        shape.append(_corners(loop))
    return placed(shape, 0, 0, SIDE / len(rows))


def placed(shape, left, bottom, scale):
    return _transformed(shape, Transform().translate(left, bottom).scale(scale))


def turned(shape, angle):
    """The shape turned about the centre of the grid."""
    x, y = CENTRE
    return _transformed(shape, Transform().translate(x, y).rotate(math.radians(angle)).translate(-x, -y))


def _transformed(shape, transform):
    return [[Point(*transform.transformPoint(p[:2]), p.on_curve) for p in contour] for contour in shape]


def _sides(loop):
    return zip(loop, loop[1:] + loop[:1])


def _corners(loop):
    """The points at which a loop of level and upright sides turns."""
    neighbours = zip(loop[-1:] + loop[:-1], loop[1:] + loop[:1])
    return [Point(*point) for point, (a, b) in zip(loop, neighbours) if a[0] != b[0] and a[1] != b[1]]
