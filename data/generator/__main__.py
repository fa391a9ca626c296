"""Usage: python3 -m generator PATH

Writes the font or picture that the last part of PATH names. The same sources give the same bytes.
"""

import sys
from pathlib import Path

from . import directional, pictures, sloan, snellen, targets, truetype

FONTS = {
    "Landolt.ttf": directional.LANDOLT_RINGS,
    "Sloan.ttf": sloan.LETTERS,
    "Snellen.ttf": snellen.LETTERS,
    "Target.ttf": targets.TARGETS,
    "TumblingE.ttf": directional.TUMBLING_ES,
}

PICTURES = {
    "amsler_grid.bmp": pictures.amsler_grid,
    "balloon.jpg": pictures.balloon,
    "fish.jpg": pictures.fish,
    "rocket.bmp": pictures.rocket,
}


def main(arguments):
    if len(arguments) != 1:
        sys.exit(__doc__)
    path = Path(arguments[0])
    if path.name not in FONTS | PICTURES:
        sys.exit(f"Cannot draw {path.name}; choose from {', '.join(FONTS | PICTURES)}")

    path.parent.mkdir(parents=True, exist_ok=True)
    if path.name in FONTS:
        truetype.save(FONTS[path.name], path)
    else:
        pictures.save(PICTURES[path.name](), path)


if __name__ == "__main__":
    main(sys.argv[1:])
