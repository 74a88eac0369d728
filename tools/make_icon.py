#!/usr/bin/env python3
"""Draws the program icon MAINICON and writes it as a .ico with 16, 32 and 48 pixel images.

The picture: a blue tile with a white page on it, its corner folded, and a yellow star for the
favorites.  Every pixel is computed here (4 x 4 samples per
pixel for smooth edges), so the icon is the project's own.  Usage:
    tools/make_icon.py OUTPUT.ico
"""
import math
import struct
import sys

SIZES = (16, 32, 48)
SAMPLES = 4

BLUE = (0x1F, 0x5F, 0xBF)
WHITE = (0xFF, 0xFF, 0xFF)
GREY = (0xB0, 0xBE, 0xD4)
YELLOW = (0xFF, 0xC8, 0x20)


def rounded_square(x, y, r):
    # Unit square with rounded corners of radius r, in coordinates 0..1.
    cx = min(max(x, r), 1 - r)
    cy = min(max(y, r), 1 - r)
    return 0 <= x <= 1 and 0 <= y <= 1 and (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def page(x, y):
    # A sheet with its upper right corner folded.
    if not (0.22 <= x <= 0.70 and 0.14 <= y <= 0.86):
        return None
    fold = 0.16
    if x - 0.70 + fold > y - 0.14:
        return GREY if x - 0.70 + fold <= y - 0.14 + 0.04 else None
    return WHITE


def star_polygon(cx=0.66, cy=0.66, outer=0.28, inner=0.12):
    points = []
    for i in range(10):
        r = outer if i % 2 == 0 else inner
        a = math.pi * i / 5
        points.append((cx + r * math.sin(a), cy - r * math.cos(a)))
    return points


STAR = star_polygon()


def star(x, y):
    # Even-odd rule over the star's ten edges.
    inside = False
    for (x1, y1), (x2, y2) in zip(STAR, STAR[1:] + STAR[:1]):
        if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
            inside = not inside
    return inside


def colour_at(x, y):
    if star(x, y):
        return YELLOW + (255,)
    c = page(x, y)
    if c:
        return c + (255,)
    if rounded_square(x, y, 0.18):
        return BLUE + (255,)
    return (0, 0, 0, 0)


def render(size):
    pixels = []
    for py in range(size):
        row = []
        for px in range(size):
            acc = [0, 0, 0, 0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = (px + (sx + 0.5) / SAMPLES) / size
                    y = (py + (sy + 0.5) / SAMPLES) / size
                    r, g, b, a = colour_at(x, y)
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            n = SAMPLES * SAMPLES
            alpha = acc[3] // n
            if acc[3]:
                row.append((acc[0] // acc[3], acc[1] // acc[3], acc[2] // acc[3], alpha))
            else:
                row.append((0, 0, 0, 0))
        pixels.append(row)
    return pixels


def dib(size, pixels):
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    colour = bytearray()
    for row in reversed(pixels):  # bottom-up
        for r, g, b, a in row:
            colour += bytes((b, g, r, a))
    mask_row = ((size + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(pixels):
        bits = bytearray(mask_row)
        for i, (_, _, _, a) in enumerate(row):
            if a == 0:
                bits[i // 8] |= 0x80 >> (i % 8)
        mask += bits
    return header + bytes(colour) + bytes(mask)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    images = [dib(s, render(s)) for s in SIZES]
    out = bytearray(struct.pack("<HHH", 0, 1, len(images)))
    offset = 6 + 16 * len(images)
    for s, data in zip(SIZES, images):
        out += struct.pack("<BBBBHHII", s % 256, s % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    for data in images:
        out += data
    with open(sys.argv[1], "wb") as f:
        f.write(out)


if __name__ == "__main__":
    main()
