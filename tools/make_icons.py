#!/usr/bin/env python3
"""Draws the Corvanta mark and writes the application's icon files.

The mark is a raven's head shaped as a "C" (a thick open ring whose upper end becomes a beak,
with an eye cut out of the stroke) on a rounded square with a violet-to-blue gradient.
Only the standard library is used, so the output is reproducible byte for byte:
    python3 tools/make_icons.py [output-directory]
"""

import math
import os
import struct
import sys
import zlib

SAMPLES = 4  # per axis, for anti-aliasing

# Geometry in a unit square centred on 0, y pointing up, the square spanning -1..1.
BOX_HALF = 0.88
BOX_RADIUS = 0.40
RING_CENTRE = (-0.08, 0.0)
RING_OUTER = 0.60
RING_INNER = 0.33
OPEN_FROM = math.radians(-48)  # the ring is open between these two angles (the right side)
OPEN_TO = math.radians(28)
EYE_ANGLE = math.radians(62)
EYE_RADIUS = 0.07

TOP_LEFT = (124, 77, 255)  # violet
BOTTOM_RIGHT = (24, 118, 210)  # blue
INK = (250, 248, 255)


def in_rounded_box(x, y):
    qx = abs(x) - (BOX_HALF - BOX_RADIUS)
    qy = abs(y) - (BOX_HALF - BOX_RADIUS)
    if qx <= 0 or qy <= 0:
        return abs(x) <= BOX_HALF and abs(y) <= BOX_HALF
    return qx * qx + qy * qy <= BOX_RADIUS * BOX_RADIUS


def ring_point(angle, radius):
    return (RING_CENTRE[0] + radius * math.cos(angle), RING_CENTRE[1] + radius * math.sin(angle))


def beak_triangle():
    outer = ring_point(OPEN_TO, RING_OUTER)
    inner = ring_point(OPEN_TO, RING_INNER)
    tip = (RING_CENTRE[0] + 0.80, RING_CENTRE[1] + 0.05)
    return outer, tip, inner


BEAK = beak_triangle()
EYE = ring_point(EYE_ANGLE, (RING_OUTER + RING_INNER) / 2 + 0.01)


def in_triangle(x, y, tri):
    (ax, ay), (bx, by), (cx, cy) = tri

    def side(px, py, qx, qy):
        return (qx - px) * (y - py) - (qy - py) * (x - px)

    d1, d2, d3 = side(ax, ay, bx, by), side(bx, by, cx, cy), side(cx, cy, ax, ay)
    has_neg = d1 < 0 or d2 < 0 or d3 < 0
    has_pos = d1 > 0 or d2 > 0 or d3 > 0
    return not (has_neg and has_pos)


def in_mark(x, y):
    dx, dy = x - RING_CENTRE[0], y - RING_CENTRE[1]
    r2 = dx * dx + dy * dy
    if (x - EYE[0]) ** 2 + (y - EYE[1]) ** 2 <= EYE_RADIUS * EYE_RADIUS:
        return False
    if RING_INNER * RING_INNER <= r2 <= RING_OUTER * RING_OUTER:
        angle = math.atan2(dy, dx)
        if not (OPEN_FROM < angle < OPEN_TO):
            return True
    return in_triangle(x, y, BEAK)


def background(x, y):
    # Diagonal gradient with a soft light from the top.
    t = min(1.0, max(0.0, (x - y + 2 * BOX_HALF) / (4 * BOX_HALF)))
    base = [a + (b - a) * t for a, b in zip(TOP_LEFT, BOTTOM_RIGHT)]
    glow = max(0.0, 1.0 - math.hypot(x + 0.2, y - 0.9) / 1.3) * 0.22
    return [c + (255 - c) * glow for c in base]


def shadow_cover(x, y):
    # A faint drop shadow under the mark, offset down and right.
    return 1.0 if in_mark(x - 0.03, y + 0.045) else 0.0


def render(size):
    rows = []
    step = 2.0 / size
    for row in range(size):
        line = bytearray()
        for col in range(size):
            box = mark = shade = 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = -1 + (col + (sx + 0.5) / SAMPLES) * step
                    y = 1 - (row + (sy + 0.5) / SAMPLES) * step
                    if in_rounded_box(x, y):
                        box += 1
                        if in_mark(x, y):
                            mark += 1
                        elif size >= 64:
                            shade += shadow_cover(x, y)
            n = SAMPLES * SAMPLES
            if box == 0:
                line += bytes(4)
                continue
            cx = -1 + (col + 0.5) * step
            cy = 1 - (row + 0.5) * step
            bg = [c * (1 - 0.25 * shade / box) for c in background(cx, cy)]
            ink = mark / box
            rgb = [round(b + (i - b) * ink) for b, i in zip(bg, INK)]
            line += bytes(rgb + [round(255 * box / n)])
        rows.append(bytes(line))
    return rows


def png(size, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + r for r in rows)
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def icns(pngs):
    # Each entry is a PNG under the type code for its pixel size and density.
    entries = [(b"icp4", 16), (b"icp5", 32), (b"ic11", 32), (b"ic12", 64), (b"ic07", 128), (b"ic13", 256),
               (b"ic08", 256)]
    body = b"".join(code + struct.pack(">I", 8 + len(pngs[size])) + pngs[size] for code, size in entries)
    return b"icns" + struct.pack(">I", 8 + len(body)) + body


def ico(pngs):
    sizes = [16, 32, 48, 64, 128, 256]
    directory = struct.pack("<HHH", 0, 1, len(sizes))
    offset = 6 + 16 * len(sizes)
    images = b""
    for size in sizes:
        data = pngs[size]
        dim = 0 if size == 256 else size
        directory += struct.pack("<BBBBHHII", dim, dim, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
        images += data
    return directory + images


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "icons")
    os.makedirs(out, exist_ok=True)
    pngs = {size: png(size, render(size)) for size in (16, 32, 48, 64, 128, 256)}
    files = {
        "32x32.png": pngs[32],
        "128x128.png": pngs[128],
        "128x128@2x.png": pngs[256],
        "icon.icns": icns(pngs),
        "icon.ico": ico(pngs),
    }
    for name, data in files.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
