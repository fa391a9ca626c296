"""The sample fixation targets and user chart.

Each fixation target has one bold figure in the middle, with a face to hold a child's gaze, and small
things around it to count.
"""

import math

from PIL import Image, ImageDraw

from .painter import HEIGHT, WIDTH, Painter, between, curve, ellipse, star

MIDDLE = WIDTH // 2

INK = "#22223b"
RED = "#e63946"
ORANGE = "#ff8c1a"
YELLOW = "#ffd23f"
GREEN = "#43aa5b"
BLUE = "#2a7de1"
PURPLE = "#9b5de5"
PINK = "#ff9eb5"
BROWN = "#a8692f"
NIGHT = "#1b1b5c"


def save(image, path):
    if path.suffix == ".jpg":
        image.save(path, quality=92, subsampling=0)
    else:
        image.save(path)


def amsler_grid():
    """Twenty squares each way around a fixation dot."""
    pitch, reach, dot = 50, 500, 10
    x, y = WIDTH // 2, HEIGHT // 2
    image = Image.new("1", (WIDTH, HEIGHT), "white")
    draw = ImageDraw.Draw(image)
    # Three pixels wide, so that no line is lost when a smaller screen drops rows and columns.
    for offset in range(-reach, reach + 1, pitch):
        draw.rectangle((x + offset - 1, y - reach - 1, x + offset + 1, y + reach + 1), "black")
        draw.rectangle((x - reach - 1, y + offset - 1, x + reach + 1, y + offset + 1), "black")
    draw.ellipse((x - dot, y - dot, x + dot, y + dot), "black")
    return image


def balloon():
    painter = Painter("#4db2f5", "#dff4ff")
    _sun(painter, 260, 210)
    for x, y, size in ((480, 560, 62), (1500, 250, 74), (1640, 640, 48)):
        _cloud(painter, x, y, size)
    for x, y in ((1370, 500), (1480, 455), (570, 330)):
        _bird(painter, x, y)
    painter.fill("#8fd16a", ellipse(1500, 1180, 900, 260))
    painter.fill("#66bb55", ellipse(350, 1200, 950, 260))
    for x, y, colour in ((170, 1010, RED), (390, 990, "white"), (610, 1025, PURPLE), (1560, 1000, PINK)):
        _flower(painter, x, y, colour)
    _hot_air_balloon(painter)
    return painter.finish()


def fish():
    painter = Painter("#35c4e8", "#0b4f9e")
    sea_bed = curve((0, 980), (600, 880), (1200, 1090), (WIDTH, 950))
    painter.fill("#f2d9a0", sea_bed + [(WIDTH, HEIGHT), (0, HEIGHT)])
    for x, height in ((130, 420), (230, 300), (320, 370), (1620, 300), (1710, 450), (1810, 340)):
        stalk = [(x + 20 * math.sin(rise / 38), 1020 - rise) for rise in range(0, height, 4)]
        painter.stroke(GREEN, 34, stalk)
    painter.fill(RED, star(1330, 1010, 62))
    for x, y, radius in ((1400, 440, 22), (1455, 345, 32), (1420, 225, 42), (1500, 105, 50)):
        painter.disc("#d9f6ff", x, y, radius)
        painter.disc("#5ccbee", x, y, radius - 6)
        painter.disc("white", x - radius / 3, y - radius / 3, radius / 6)
    for x, y, colour in ((260, 190, PINK), (430, 110, YELLOW), (1690, 400, PURPLE)):
        _small_fish(painter, x, y, colour)
    _big_fish(painter)
    return painter.finish()


def rocket():
    painter = Painter(NIGHT, NIGHT)
    stars = (
        (130, 130, 30), (620, 120, 42), (560, 480, 26), (140, 620, 36), (640, 930, 30),
        (1290, 150, 28), (1800, 110, 34), (1330, 560, 40), (1790, 590, 26), (1280, 960, 26),
    )
    for x, y, radius in stars:
        painter.fill(YELLOW, star(x, y, radius))
    _moon(painter, 1570, 310)
    _ringed_planet(painter, 330, 330, ORANGE)
    _ringed_planet(painter, 1600, 850, GREEN)
    painter.disc(PINK, 310, 880, 64)
    _face(painter, 310, 880, 64)
    _spacecraft(painter)
    # A palette makes the uncompressed file a third of the size, and holds these flat colours well.
    return painter.finish().quantize(method=Image.Quantize.MAXCOVERAGE)


def _face(painter, x, y, radius):
    for side in (-1, 1):
        eye_x, eye_y = x + side * 0.36 * radius, y - 0.18 * radius
        painter.disc(INK, eye_x, eye_y, 0.13 * radius)
        painter.disc("white", eye_x - 0.04 * radius, eye_y - 0.04 * radius, 0.04 * radius)
    smile = ellipse(x, y + 0.1 * radius, 0.45 * radius, 0.42 * radius, 25, 155)
    painter.stroke(INK, round(0.08 * radius), smile)


def _bear(painter, x, y, radius):
    for side in (-1, 1):
        painter.disc("#d9a066", x + side * 0.75 * radius, y - 0.75 * radius, 0.38 * radius)
        painter.disc(PINK, x + side * 0.78 * radius, y - 0.78 * radius, 0.2 * radius)
    painter.disc("#d9a066", x, y, radius)
    painter.fill("#fbe7c6", ellipse(x, y + 0.36 * radius, 0.6 * radius, 0.42 * radius))
    painter.fill(INK, ellipse(x, y + 0.16 * radius, 0.15 * radius, 0.11 * radius))
    _face(painter, x, y, radius)


def _sun(painter, x, y):
    for angle in range(0, 360, 30):
        dx, dy = math.cos(math.radians(angle)), math.sin(math.radians(angle))
        painter.stroke(YELLOW, 16, [(x + reach * dx, y + reach * dy) for reach in (125, 160)])
    painter.disc(YELLOW, x, y, 100)
    _face(painter, x, y, 100)


def _cloud(painter, x, y, size):
    painter.stroke("white", round(1.3 * size), [(x - 1.6 * size, y), (x + 1.6 * size, y)])
    painter.disc("white", x - 0.6 * size, y - 0.6 * size, size)
    painter.disc("white", x + 0.7 * size, y - 0.45 * size, 0.8 * size)


def _bird(painter, x, y):
    for side in (-1, 1):
        painter.stroke(INK, 6, curve((x, y), (x + side * 14, y - 24), (x + side * 34, y - 8)))


def _flower(painter, x, y, colour):
    for corner_x, corner_y in star(x, y, 22)[::2]:
        painter.disc(colour, corner_x, corner_y, 16)
    painter.disc(YELLOW, x, y, 13)


def _hot_air_balloon(painter):
    for side in (-1, 1):
        painter.stroke(INK, 5, [(MIDDLE + side * 80, 660), (MIDDLE + side * 104, 840)])
    _bear(painter, MIDDLE, 778, 66)
    painter.fill(BROWN, between([(108, 840), (88, 960)], -1, 1))
    for y, half_width in ((842, 110), (884, 98), (922, 92), (958, 86)):
        painter.stroke("#7c4a1e", 12, [(MIDDLE - half_width, y), (MIDDLE + half_width, y)])

    envelope = ellipse(0, 310, 285, 270, -90, 0) + curve((285, 310), (285, 480), (130, 560), (82, 660))
    gores = (RED, ORANGE, YELLOW, GREEN, BLUE, PURPLE, RED)
    seams = [-math.cos(math.pi * (0.1 + 0.8 * index / len(gores))) for index in range(len(gores) + 1)]
    for colour, left, right in zip(gores, seams, seams[1:]):
        painter.fill(colour, between(envelope, left, right))
    painter.stroke(INK, 18, [(MIDDLE - 78, 660), (MIDDLE + 78, 660)])


def _small_fish(painter, x, y, colour):
    painter.fill(colour, [(x - 40, y), (x - 100, y - 36), (x - 100, y + 36)])
    painter.fill(colour, ellipse(x, y, 64, 40))
    painter.disc(INK, x + 32, y - 8, 7)


def _big_fish(painter):
    x, y, length, height = 990, 530, 350, 235

    def back(offset):
        return height * math.sqrt(max(0, 1 - (offset / length) ** 2))

    for side in (-1, 1):
        painter.fill(YELLOW, curve((700, y), (560, y + side * 240), (410, y + side * 260), (510, y)))
    painter.fill(YELLOW, curve((780, 370), (760, 150), (1020, 150), (1130, 330)))
    painter.fill(YELLOW, curve((860, 720), (820, 880), (1000, 860), (1070, 740)))
    painter.fill(ORANGE, ellipse(x, y, length, height))
    for left, right in ((-250, -195), (-105, -40), (45, 100)):
        top = [(x + offset, y - back(offset)) for offset in range(left, right + 1)]
        bottom = [(x + offset, y + back(offset)) for offset in range(right, left - 1, -1)]
        rear, front = (curve(a, (a[0] - 60, y), b) for a, b in ((bottom[-1], top[0]), (top[-1], bottom[0])))
        painter.fill("white", top + front + bottom + rear)
    painter.fill(YELLOW, curve((1010, 570), (820, 490), (830, 730), (1010, 590)))
    painter.disc("white", 1185, 470, 56)
    painter.disc(INK, 1197, 472, 32)
    painter.disc("white", 1186, 460, 10)
    painter.stroke(INK, 12, curve((1180, 590), (1235, 645), (1305, 600)))


def _moon(painter, x, y):
    painter.disc("#f4f1de", x, y, 120)
    for dx, dy, radius in ((-20, -78, 18), (78, 22, 16), (-82, 28, 13)):
        painter.disc("#d8d2b4", x + dx, y + dy, radius)
    _face(painter, x, y, 100)


def _ringed_planet(painter, x, y, colour):
    painter.stroke("#cfe8ff", 14, ellipse(x, y, 160, 40, 180, 360))
    painter.disc(colour, x, y, 92)
    painter.stroke("#cfe8ff", 14, ellipse(x, y, 160, 40, 0, 180))


def _spacecraft(painter):
    painter.fill(ORANGE, between(curve((75, 800), (130, 900), (0, 1050)), -1, 1))
    painter.fill(YELLOW, between(curve((40, 800), (72, 870), (0, 975)), -1, 1))
    fin = curve((150, 540), (310, 640), (270, 870)) + curve((270, 870), (220, 760), (100, 740))
    for side in (-1, 1):
        painter.fill(RED, [(MIDDLE + side * reach, y) for reach, y in fin])
    painter.fill("#8d99ae", between([(80, 760), (100, 815)], -1, 1))

    hull = curve((0, 50), (230, 230), (215, 560), (115, 770))
    painter.fill("white", between(hull, -1, 1))
    painter.fill(RED, between([point for point in hull if point[1] < 240], -1, 1))
    painter.fill(BLUE, between([point for point in hull if point[1] > 700], -1, 1))
    painter.disc(BLUE, MIDDLE, 420, 130)
    painter.disc("#cfe8ff", MIDDLE, 420, 110)
    _bear(painter, MIDDLE, 430, 76)
    painter.fill(ORANGE, star(MIDDLE, 628, 48))
