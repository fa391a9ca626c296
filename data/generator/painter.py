"""Anti-aliased flat shapes for the sample pictures. Coordinates are pixels, y downward."""

import math

from PIL import Image, ImageColor, ImageDraw

# The display scales a picture by dropping or repeating pixels, so it is drawn at the usual monitor's size.
WIDTH, HEIGHT = 1920, 1080

OVERSAMPLING = 3
CURVE_STEPS = 90


class Painter:
    def __init__(self, top_colour, bottom_colour):
        """Starts with a background that fades from one colour to the other."""
        column = Image.new("RGB", (1, 2))
        column.putdata([ImageColor.getrgb(top_colour), ImageColor.getrgb(bottom_colour)])
        size = (WIDTH * OVERSAMPLING, HEIGHT * OVERSAMPLING)
        self._image = column.resize(size, Image.Resampling.BILINEAR, box=(0, 0.5, 1, 1.5))
        self._draw = ImageDraw.Draw(self._image)

    def fill(self, colour, points):
        self._draw.polygon([(x * OVERSAMPLING, y * OVERSAMPLING) for x, y in points], fill=colour)

    def disc(self, colour, x, y, radius):
        self.fill(colour, ellipse(x, y, radius, radius))

    def stroke(self, colour, width, points):
        """A line through the points, with round ends and joins."""
        scaled = [(x * OVERSAMPLING, y * OVERSAMPLING) for x, y in points]
        self._draw.line(scaled, fill=colour, width=width * OVERSAMPLING)
        for x, y in points:
            self.disc(colour, x, y, width / 2)

    def finish(self):
        return self._image.reduce(OVERSAMPLING)


def ellipse(x, y, x_radius, y_radius, start=0, end=360):
    """Points on an ellipse, between two angles in degrees clockwise from the right."""
    angles = (math.radians(start + (end - start) * step / CURVE_STEPS) for step in range(CURVE_STEPS + 1))
    return [(x + x_radius * math.cos(angle), y + y_radius * math.sin(angle)) for angle in angles]


def curve(*controls):
    """Points on the Bezier curve with these control points."""

    def point_at(t):
        points = controls
        while len(points) > 1:
            legs = zip(points, points[1:])
            points = [(ax + (bx - ax) * t, ay + (by - ay) * t) for (ax, ay), (bx, by) in legs]
        return points[0]

    return [point_at(step / CURVE_STEPS) for step in range(CURVE_STEPS + 1)]


def star(x, y, radius):
    corners = ((radius * (0.45 if i % 2 else 1), math.radians(36 * i)) for i in range(10))
    return [(x + reach * math.sin(angle), y - reach * math.cos(angle)) for reach, angle in corners]


def between(profile, left, right):
    """The band between two multiples of a profile's half-widths, about the picture's upright axis."""

    def edge(factor):
        return [(WIDTH / 2 + factor * half_width, y) for half_width, y in profile]

    return edge(left) + edge(right)[::-1]
