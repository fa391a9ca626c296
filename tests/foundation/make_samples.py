"""Writes the sample pictures of picture_formats_test.cpp into the folder given."""

import struct
import sys
import zlib
from pathlib import Path

from PIL import Image, PngImagePlugin

WIDTH, HEIGHT = 37, 21
FOLDER = Path(sys.argv[1])


def colour(x, y):
    return 6 * x, 11 * y, 200 - 2 * x - 3 * y


def sixteen_colours(x, y):
    return colour(x // 10 * 10, y // 6 * 6)


def picture(mode, pixel):
    image = Image.new(mode, (WIDTH, HEIGHT))
    image.putdata([pixel(x, y) for y in range(HEIGHT) for x in range(WIDTH)])
    return image


def bmp(name, depth, row, header=40, top_down=False, masks=(), table=()):
    """The kinds of BMP that Pillow reads but does not write."""
    rows = [row(y) for y in (range(HEIGHT) if top_down else reversed(range(HEIGHT)))]
    pixels = b"".join(r + bytes(-len(r) % 4) for r in rows)
    info = struct.pack("<IiiHHIIiiII", header, WIDTH, -HEIGHT if top_down else HEIGHT, 1, depth,
                       3 if masks else 0, len(pixels), 2835, 2835, len(table), 0)
    info = (info + struct.pack(f"<{len(masks)}I", *masks)).ljust(header, b"\0")
    info += b"".join(bytes([b, g, r, 0]) for r, g, b in table) + b"gap"
    offset = 14 + len(info)
    (FOLDER / name).write_bytes(b"BM" + struct.pack("<III", offset + len(pixels), 0, offset) + info + pixels)
    Image.open(FOLDER / name).load()


def png(name, size, depth, colour_type, rows, interlace=0):
    """The kinds of PNG that Pillow does not write."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", *size, depth, colour_type, 0, 0, interlace)
    data = zlib.compress(b"".join(b"\0" + row for row in rows), 9)
    (FOLDER / name).write_bytes(
        b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", data) + chunk(b"IEND", b""))


def packed(pixel, start=0, step=1):
    return lambda y: b"".join(pixel(*colour(x, y)) for x in range(start, WIDTH, step))


def nibbles(y):
    index = [x // 10 + y // 6 * 4 for x in range(WIDTH + 1)]
    return bytes(index[x] << 4 | index[x + 1] for x in range(0, WIDTH, 2))


FOLDER.mkdir(parents=True, exist_ok=True)
rgb = picture("RGB", colour)
grey = picture("L", lambda x, y: 3 * x + 5 * y)
mono = picture("1", lambda x, y: 255 * (x > y))
paletted = picture("RGB", sixteen_colours).quantize(16)

for kind in ("bmp", "png"):
    grey.save(FOLDER / f"grey.{kind}")
    mono.save(FOLDER / f"mono.{kind}")
    paletted.save(FOLDER / f"paletted.{kind}")
    rgb.convert("RGBA").save(FOLDER / f"rgba.{kind}")

bmp("top_down_v5.bmp", 24, packed(lambda r, g, b: bytes([b, g, r])), header=124, top_down=True)
SIXTEEN = [colour(i % 4 * 10, i // 4 * 6) for i in range(16)]
bmp("4bit_v4.bmp", 4, nibbles, header=108, table=SIXTEEN)
bmp("top_down_4bit.bmp", 4, nibbles, top_down=True, table=SIXTEEN)
bmp("masks_v5.bmp", 32, packed(lambda r, g, b: bytes([0, b, g, r])), header=124,
    masks=(0xFF000000, 0xFF0000, 0xFF00))
bmp("565.bmp", 16, packed(lambda r, g, b: struct.pack("<H", r >> 3 << 11 | g >> 2 << 5 | b >> 3)),
    masks=(0xF800, 0x7E0, 0x1F))
bmp("top_down_masks.bmp", 32, packed(lambda r, g, b: bytes([b, g, r, 0])), top_down=True,
    masks=(0xFF0000, 0xFF00, 0xFF))

texts = PngImagePlugin.PngInfo()
texts.add_text("Comment", "x" * 20_000_000, zip=True)
rgb.save(FOLDER / "rgb.png")
rgb.save(FOLDER / "long_text.png", pnginfo=texts)
rgb.save(FOLDER / "colour_key.png", transparency=(0, 0, 200))
grey.convert("LA").save(FOLDER / "grey_alpha.png")
png("16bit.png", rgb.size, 16, 2, map(packed(lambda r, g, b: bytes([r, 255, g, 255, b, 255])), range(HEIGHT)))
ADAM7 = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)]
png("interlaced.png", rgb.size, 8, 2, interlace=1,
    rows=[packed(lambda *c: bytes(c), x, dx)(row) for x, y, dx, dy in ADAM7 for row in range(y, HEIGHT, dy)])
png("bomb.png", (8000, 8000), 1, 0, [bytes(1000)] * 8000)

rgb.save(FOLDER / "rgb.jpg", quality=95, subsampling=0, icc_profile=bytes(10_000))
rgb.save(FOLDER / "progressive.jpg", quality=95, subsampling=0, progressive=True)
grey.save(FOLDER / "grey.jpg", quality=95)
rgb.convert("CMYK").save(FOLDER / "cmyk.jpg")

# Last: the build takes it as the sign that all are there.
rgb.save(FOLDER / "rgb.bmp")
