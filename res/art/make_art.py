#!/usr/bin/env python3
"""Draws the setup's pictures and writes them beside this script:

  orbinst.bmp   the banner: an eye in a lens and the word Lumivex,
                240 x 48 pixels, 16 colours (the banner controls are wider
                and taller, so it shows whole and centred)
  instalkv.ico  the setup program's icon: a diskette whose label carries the
                same eye, 32 x 32 pixels, 16 colours

Both use the 16 colours of the standard VGA palette, so they look the same
on every Windows 3.1 display. Run it again after changing a drawing; the
files it writes are the ones the build takes.
"""
import math
import os
import struct

# The standard 16-colour palette, in the order Windows uses for 4-bit DIBs.
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLACK, NAVY, TEAL, SILVER, GRAY, BLUE, AQUA, WHITE = 0, 4, 6, 7, 8, 12, 14, 15


class Canvas:
    def __init__(self, width, height, background):
        self.width, self.height = width, height
        self.pixels = [[background] * width for _ in range(height)]

    def fill(self, inside, colour):
        """Paints every pixel whose centre satisfies inside(x, y)."""
        for y in range(self.height):
            for x in range(self.width):
                if inside(x + 0.5, y + 0.5):
                    self.pixels[y][x] = colour


def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    length2 = dx * dx + dy * dy
    t = 0.0 if length2 == 0 else max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / length2))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def stroke(points, width):
    """A polyline of the given stroke width."""
    half = width / 2

    def inside(x, y):
        return any(segment_distance(x, y, *points[i], *points[i + 1]) <= half for i in range(len(points) - 1))
    return inside


def arc(cx, cy, r, start, end, width):
    """An arc from angle start to end (degrees, counter-clockwise, y up)."""
    steps = 24
    points = []
    for i in range(steps + 1):
        a = math.radians(start + (end - start) * i / steps)
        points.append((cx + r * math.cos(a), cy - r * math.sin(a)))
    return stroke(points, width)


def disc(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) <= r


def almond(cx, cy, half_width, half_height):
    """The outline of an eye: two parabolic lids meeting at the corners."""
    def lid(x):
        u = (x - cx) / half_width
        return half_height * (1 - u * u)
    return lambda x, y: abs(x - cx) <= half_width and abs(y - cy) <= lid(x)


def draw_eye(canvas, cx, cy, half_width, half_height, iris, pupil, outline):
    eye = almond(cx, cy, half_width, half_height)
    inner = almond(cx, cy, half_width - outline * 1.6, half_height - outline)
    canvas.fill(eye, NAVY)
    canvas.fill(inner, WHITE)
    canvas.fill(lambda x, y: inner(x, y) and math.hypot(x - cx, y - cy) <= iris, TEAL)
    canvas.fill(lambda x, y: inner(x, y) and math.hypot(x - cx, y - cy) <= iris - max(1.0, outline * 0.75), AQUA)
    canvas.fill(disc(cx, cy, pupil), NAVY)
    canvas.fill(disc(cx - pupil * 0.8, cy - pupil * 0.8, max(0.8, pupil * 0.45)), WHITE)


# ---- the banner -----------------------------------------------------------

def lumivex_letters(x, baseline, x_height_top, ascender_top, width):
    """Strokes of the word Lumivex from x; returns them and the end."""
    b, t, a, w = baseline, x_height_top, ascender_top, width
    mid = (t + b) / 2
    shapes = []

    def letter(advance, *parts):
        nonlocal x
        shapes.extend(parts)
        x += advance

    letter(22, stroke([(x + 2, a), (x + 2, b - 2), (x + 16, b - 2)], w))
    letter(21, stroke([(x + 2, t), (x + 2, b - 8)], w), arc(x + 8, b - 8, 6, 180, 360, w),
           stroke([(x + 14, t), (x + 14, b)], w))
    letter(33, stroke([(x + 2, t), (x + 2, b)], w), arc(x + 8, t + 6, 6, 180, 0, w),
           stroke([(x + 14, t + 6), (x + 14, b)], w), arc(x + 20, t + 6, 6, 180, 0, w),
           stroke([(x + 26, t + 6), (x + 26, b)], w))
    letter(9, stroke([(x + 2, t), (x + 2, b)], w), disc(x + 2, a + 2.5, w * 0.65))
    letter(19, stroke([(x + 1, t), (x + 8, b - 1), (x + 15, t)], w))
    letter(19, arc(x + 8, mid, 7, 0, 318, w), stroke([(x + 1.5, mid), (x + 15, mid)], w))
    letter(18, stroke([(x + 1, t), (x + 15, b)], w), stroke([(x + 15, t), (x + 1, b)], w))
    return shapes, x


def banner():
    canvas = Canvas(240, 48, WHITE)
    # A lens: two thin rings around the eye.
    for radius, colour in ((22.5, TEAL), (19.5, SILVER)):
        canvas.fill(lambda x, y, r=radius: abs(math.hypot(x - 28, y - 24) - r) <= 0.8, colour)
    draw_eye(canvas, 28, 24, 17, 11, 8, 3.5, 2)
    shapes, end = lumivex_letters(60, 38, 22, 10, 4)
    for shape in shapes:
        canvas.fill(shape, NAVY)
    canvas.fill(lambda x, y: 60 <= x <= end and 42 <= y <= 44, TEAL)
    return canvas


# ---- the icon -------------------------------------------------------------

def icon():
    canvas = Canvas(32, 32, BLACK)
    body = lambda x, y: 2 <= x <= 30 and 2 <= y <= 30 and not (x - 27 > y - 2)  # the cut corner of a diskette
    canvas.fill(body, NAVY)
    canvas.fill(lambda x, y: 9 <= x <= 23 and 2 <= y <= 12, SILVER)
    canvas.fill(lambda x, y: 17 <= x <= 21 and 4 <= y <= 10, GRAY)
    canvas.fill(lambda x, y: 6 <= x <= 26 and 15 <= y <= 28, WHITE)
    draw_eye(canvas, 16, 21.5, 8.5, 5.5, 3.6, 1.5, 1)
    transparent = [[not body(x + 0.5, y + 0.5) for x in range(32)] for y in range(32)]
    return canvas, transparent


# ---- file formats ---------------------------------------------------------

def dib_bits(canvas):
    """4-bit rows, bottom row first, each padded to 4 bytes."""
    stride = (canvas.width * 4 + 31) // 32 * 4
    rows = []
    for y in reversed(range(canvas.height)):
        row = bytearray(stride)
        for x, colour in enumerate(canvas.pixels[y]):
            row[x // 2] |= colour << (4 if x % 2 == 0 else 0)
        rows.append(bytes(row))
    return b"".join(rows)


def info_header(width, height, image_size):
    return struct.pack("<IiiHHIIiiII", 40, width, height, 1, 4, 0, image_size, 0, 0, 16, 0)


def palette():
    return b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in PALETTE)


def write_bmp(path, canvas):
    bits = dib_bits(canvas)
    dib = info_header(canvas.width, canvas.height, len(bits)) + palette() + bits
    with open(path, "wb") as out:
        out.write(struct.pack("<2sIHHI", b"BM", 14 + len(dib), 0, 0, 14 + 40 + 64))
        out.write(dib)


def write_ico(path, canvas, transparent):
    xor_bits = dib_bits(canvas)
    mask_stride = (canvas.width + 31) // 32 * 4
    mask = bytearray()
    for y in reversed(range(canvas.height)):
        row = bytearray(mask_stride)
        for x in range(canvas.width):
            if transparent[y][x]:
                row[x // 8] |= 0x80 >> (x % 8)
        mask += row
    image = info_header(canvas.width, canvas.height * 2, len(xor_bits) + len(mask)) + palette() + xor_bits + bytes(mask)
    with open(path, "wb") as out:
        out.write(struct.pack("<HHH", 0, 1, 1))
        out.write(struct.pack("<BBBBHHII", canvas.width, canvas.height, 16, 0, 1, 4, len(image), 6 + 16))
        out.write(image)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    write_bmp(os.path.join(here, "orbinst.bmp"), banner())
    canvas, transparent = icon()
    write_ico(os.path.join(here, "instalkv.ico"), canvas, transparent)


if __name__ == "__main__":
    main()
