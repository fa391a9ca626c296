"""Usage: factory_data_test.py FACTORY_DIR

Measures the built fonts against the five-by-five grid, and checks that the settings name only what exists.
Points are complex numbers, in fifths of the em.
"""

import itertools
import sys
import unittest
from pathlib import Path
from xml.etree import ElementTree

from fontTools.pens.basePen import BasePen
from fontTools.ttLib import TTFont
from PIL import Image

FACTORY = Path(sys.argv.pop(1))

OPTOTYPES = {
    "Sloan.ttf": "CDHKNORSVZ",
    "Landolt.ttf": "12346789",
    "TumblingE.ttf": "2468",
    "Snellen.ttf": "ACDEFHLNOPRTZ",
}
FONTS = OPTOTYPES | {"Target.ttf": "CLRXHPW"}

# The side to which a ring or an E opens: its digit's place on a numeric keypad.
KEYPAD = {"7": -1 + 1j, "8": 1j, "9": 1 + 1j, "4": -1, "6": 1, "1": -1 - 1j, "2": -1j, "3": 1 - 1j}
CENTRE = 2.5 + 2.5j


class EdgePen(BasePen):
    """Collects an outline as straight edges, two to a curve."""

    def __init__(self, unit):
        super().__init__()
        self.unit = unit
        self.edges = []

    def _moveTo(self, point):
        self.start = self.last = complex(*point)

    def _lineTo(self, point):
        self._edge_to(complex(*point))

    def _qCurveToOne(self, control, point):
        self._edge_to((self.last + 2 * complex(*control) + complex(*point)) / 4)
        self._edge_to(complex(*point))

    def _closePath(self):
        self._edge_to(self.start)

    def _edge_to(self, end):
        if end != self.last:
            self.edges.append((self.last / self.unit, end / self.unit))
        self.last = end


def outlines(fonts):
    """Yields the font name, character and edges of each glyph."""
    for name, characters in fonts.items():
        with TTFont(FACTORY / name) as font:
            for character in characters:
                pen = EdgePen(font["head"].unitsPerEm / 5)
                font.getGlyphSet()[font.getBestCmap()[ord(character)]].draw(pen)
                yield name, character, pen.edges


def cross(a, b):
    return (a.conjugate() * b).imag


def hits(edges, origin, direction):
    """Where a ray meets the outline, nearest first, as (distance, sine of the angle to the edge).

    The sine is positive where the ray enters the ink.
    """
    direction /= abs(direction)
    found = []
    for start, end in edges:
        # Seen along the ray, which then is the real axis.
        a, b = (start - origin) / direction, (end - origin) / direction
        if (a.imag < 0) != (b.imag < 0):
            found.append((cross(a, b) / (b - a).imag, (b - a).imag / abs(b - a)))
    return sorted(hit for hit in found if hit[0] > 1e-6)


def stroke_widths(edges):
    """Yields the length of each edge that has a parallel one across the ink, and the distance to it."""
    for start, end in edges:
        distance, sine = hits(edges, (start + end) / 2, (end - start) * -1j)[0]
        # Anything longer is a bar measured from end to end.
        if abs(sine) > 0.998 and distance < 1.4:
            yield abs(end - start), distance


class Fonts(unittest.TestCase):
    def test_face_metrics_are_those_of_the_grid(self):
        for name in FONTS:
            with self.subTest(name), TTFont(FACTORY / name) as font:
                head, hhea = font["head"], font["hhea"]
                em = head.unitsPerEm
                self.assertEqual((head.xMin, head.yMin, head.xMax, head.yMax), (0, 0, em, em))
                self.assertEqual((hhea.ascent, hhea.descent, hhea.lineGap), (em, 0, em))
                self.assertEqual({advance for advance, _ in font["hmtx"].metrics.values()}, {2 * em})

    def test_ink_fills_the_grid(self):
        for name, character, edges in outlines(OPTOTYPES | {"Target.ttf": "CLRXPW"}):
            with self.subTest(font=name, character=character):
                xs, ys = [start.real for start, _ in edges], [start.imag for start, _ in edges]
                self.assertEqual((min(xs), min(ys), max(xs), max(ys)), (0, 0, 5, 5))

    def test_no_contour_overlaps_or_is_inside_out(self):
        for name, character, edges in outlines(FONTS):
            with self.subTest(font=name, character=character):
                for row in range(100):
                    scan = hits(edges, complex(-1, (row + 0.501) / 20), 1)
                    depths = itertools.accumulate(1 if sine > 0 else -1 for _, sine in scan)
                    self.assertLessEqual(set(depths), {0, 1}, f"row {row}")

    def test_strokes_are_a_fifth_also_on_diagonals_and_curves(self):
        for name, character, edges in outlines(OPTOTYPES):
            with self.subTest(font=name, character=character):
                strokes = list(stroke_widths(edges))
                for _, width in strokes:
                    self.assertAlmostEqual(width, 1, delta=0.005)
                perimeter = sum(abs(end - start) for start, end in edges)
                self.assertGreater(sum(length for length, _ in strokes), perimeter / 4)

    def test_rings_and_es_open_by_a_fifth_towards_their_digit(self):
        # A point in a gap, for a glyph that opens to the right.
        for font, gap in (("Landolt.ttf", 2), ("TumblingE.ttf", 2 + 1j)):
            for name, digit, edges in outlines({font: OPTOTYPES[font]}):
                with self.subTest(font=name, digit=digit):
                    outward = KEYPAD[digit] / abs(KEYPAD[digit])
                    point = CENTRE + gap * outward
                    self.assertEqual(hits(edges, point, outward), [])
                    for side in (1j, -1j):
                        self.assertAlmostEqual(hits(edges, point, outward * side)[0][0], 0.5, delta=0.002)


class Settings(unittest.TestCase):
    def test_preset_lines_are_drawable_varied_and_polite(self):
        system = ElementTree.parse(FACTORY / "SystemSettings.xml")
        excluded = [word.text for word in system.iter("ExcludedWord")]
        sets = {optotype.findtext("Font"): optotype for optotype in system.iter("Optotype")}
        self.assertEqual({font: sets[font].findtext("Characters") for font in sets}, OPTOTYPES)
        for font, optotype in sets.items():
            lines = [line.text for line in optotype.iter("Line")]
            for above, line in zip(lines[-1:] + lines, lines):
                with self.subTest(font=font, line=line):
                    self.assertLessEqual(set(line), set(OPTOTYPES[font]))
                    self.assertNotEqual(line[0], above[0])
                    self.assertNotRegex(line, "|".join([r"(.)\1", *excluded]))

    def test_listed_pictures_open(self):
        names = [name.text for name in ElementTree.parse(FACTORY / "CommonSettings.xml").iter("FileName")]
        self.assertEqual({Path(name).suffix for name in names}, {".bmp", ".jpg"})
        for name in names:
            with self.subTest(name), Image.open(FACTORY / name) as picture:
                self.assertEqual(picture.size, (1920, 1080))


if __name__ == "__main__":
    unittest.main()
