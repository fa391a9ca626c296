"""Writes shapes as an unhinted TrueType font whose em is the optotype grid.

The tester sets the pixel size to the letter height and lays charts and crowding bars out from the face's
metrics, so these are the same in every font: the grid stands on the baseline, and letters and lines are
one grid apart.
"""

from fontTools.fontBuilder import FontBuilder
from fontTools.misc.timeTools import timestampFromString
from fontTools.pens.ttGlyphPen import TTGlyphPointPen

from .geometry import SIDE, cut_out, rectangle

UNITS_PER_STROKE = 1000
EM = SIDE * UNITS_PER_STROKE

# Fixed, so that every build gives the same bytes.
TIMESTAMP = timestampFromString("Thu Jan  1 00:00:00 2026")

# Too thin to be taken for an optotype.
MISSING_GLYPH = rectangle(0, 0, SIDE, SIDE) + cut_out(rectangle(0.2, 0.2, SIDE - 0.2, SIDE - 0.2))


def save(shapes, path):
    """Writes the font that shows shapes[character] for each character."""
    names = {character: f"uni{ord(character):04X}" for character in sorted(shapes)}
    glyphs = {".notdef": _glyph(MISSING_GLYPH)} | {name: _glyph(shapes[c]) for c, name in names.items()}

    font = FontBuilder(EM)
    font.updateHead(created=TIMESTAMP, modified=TIMESTAMP)
    font.setupGlyphOrder(list(glyphs))
    font.setupCharacterMap({ord(character): name for character, name in names.items()})
    font.setupGlyf(glyphs)
    font.setupHorizontalMetrics({name: (2 * EM, glyph.xMin) for name, glyph in glyphs.items()})
    font.setupHorizontalHeader(ascent=EM, descent=0, lineGap=EM)
    font.setupOS2(sTypoAscender=EM, sTypoDescender=0, sTypoLineGap=EM, usWinAscent=EM, usWinDescent=0)
    font.setupNameTable({"familyName": f"QZ715 {path.stem}", "styleName": "Regular"})
    font.setupPost()
    font.save(path)


def _glyph(shape):
    pen = TTGlyphPointPen(None)
    for contour in shape:
        points = [((round(x * UNITS_PER_STROKE), round(y * UNITS_PER_STROKE)), on) for x, y, on in contour]
        pen.beginPath()
        for previous, point in zip(points[-1:] + points, points):
            if point != previous:  # Arcs that meet share an end.
                position, on_curve = point
                follows_line = previous[1]
                pen.addPoint(position, ("line" if follows_line else "qcurve") if on_curve else None)
        pen.endPath()
    return pen.glyph()
