#!/usr/bin/env python3
"""Draws the maker's logo shown in the editor's header: a ring in the four character lights around a
knob pointer, and the letters VOROVI. Writes a 394 x 96 RGBA PNG (standard library only).

    python3 editor/resources/make_logo.py editor/resources/logo.png
"""
import math
import struct
import sys
import zlib

WIDTH, HEIGHT = 394, 96
SUPERSAMPLE = 4  # samples per pixel side

INK = (232, 236, 241)
LIGHTS = [(255, 74, 43), (242, 193, 78), (255, 157, 69), (107, 217, 255)]  # FET, OPTO, TUBE, CLEAN


def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    length2 = dx * dx + dy * dy
    t = 0.0 if length2 == 0 else max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / length2))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


class Stroke:
    """A pen stroke of a given width along segments and elliptic arcs."""

    def __init__(self, width, colour):
        self.half = width / 2.0
        self.colour = colour
        self.segments = []
        self.arcs = []  # (cx, cy, rx, ry, start, end) with angles in radians, y down

    def line(self, ax, ay, bx, by):
        self.segments.append((ax, ay, bx, by))
        return self

    def arc(self, cx, cy, rx, ry, start=0.0, end=2 * math.pi):
        self.arcs.append((cx, cy, rx, ry, start, end))
        return self

    def covers(self, x, y):
        for seg in self.segments:
            if segment_distance(x, y, *seg) <= self.half:
                return True
        for cx, cy, rx, ry, start, end in self.arcs:
            nx, ny = (x - cx) / rx, (y - cy) / ry
            radius = math.hypot(nx, ny)
            if abs(radius - 1.0) * min(rx, ry) > self.half:
                continue
            angle = math.atan2(ny, nx) % (2 * math.pi)
            if start <= angle <= end or start <= angle + 2 * math.pi <= end:
                return True
        return False


def mark_shapes():
    cx, cy, r = 48.0, 48.0, 38.0
    shapes = []
    gap = math.radians(9)
    for i, colour in enumerate(LIGHTS):
        start = math.radians(-135 + 90 * i) + gap / 2
        shapes.append(Stroke(7.5, colour).arc(cx, cy, r, r, start % (2 * math.pi),
                                              start % (2 * math.pi) + math.radians(90) - gap))
    pointer = math.radians(-50)  # knob pointer towards the upper right
    shapes.append(Stroke(7.0, INK).line(cx, cy, cx + 24 * math.cos(pointer), cy + 24 * math.sin(pointer)))
    shapes.append(Stroke(12.0, INK).line(cx, cy, cx, cy))
    return shapes


def letter_shapes():
    top, bottom, pen = 24.0, 72.0, 8.0
    mid = (top + bottom) / 2
    shapes = []
    x = 114.0

    def v(x0):
        return Stroke(pen, INK).line(x0, top, x0 + 19, bottom).line(x0 + 19, bottom, x0 + 38, top), 38

    def o(x0):
        rx, ry = 22 - pen / 2, (bottom - top) / 2
        return Stroke(pen, INK).arc(x0 + 22, mid, rx, ry), 44

    def r(x0):
        join = mid + 2
        bowl = (join - top) / 2
        s = Stroke(pen, INK)
        s.line(x0, top, x0, bottom)
        s.line(x0, top, x0 + 18, top).line(x0, join, x0 + 18, join)
        s.arc(x0 + 18, top + bowl, bowl, bowl, 1.5 * math.pi, 2.5 * math.pi)  # the right half
        s.line(x0 + 16, join, x0 + 34, bottom)
        return s, 34

    def i(x0):
        return Stroke(pen, INK).line(x0 + 4, top, x0 + 4, bottom), 9

    for draw in (v, o, r, o, v, i):
        shape, advance = draw(x)
        shapes.append(shape)
        x += advance + 11
    return shapes


def render():
    shapes = mark_shapes() + letter_shapes()
    rows = []
    n = SUPERSAMPLE
    for py in range(HEIGHT):
        row = bytearray([0])  # filter type: none
        for px in range(WIDTH):
            totals = [0.0, 0.0, 0.0]
            hits = 0
            for sy in range(n):
                for sx in range(n):
                    x, y = px + (sx + 0.5) / n, py + (sy + 0.5) / n
                    for shape in shapes:
                        if shape.covers(x, y):
                            hits += 1
                            for c in range(3):
                                totals[c] += shape.colour[c]
                            break
            if hits == 0:
                row += bytes(4)
            else:
                row += bytes([round(totals[0] / hits), round(totals[1] / hits), round(totals[2] / hits),
                              round(255 * hits / (n * n))])
        rows.append(bytes(row))
    return b"".join(rows)


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def write_png(path, pixels):
    header = struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 6, 0, 0, 0)  # 8-bit RGBA, not interlaced
    physical = struct.pack(">IIB", 2835, 2835, 1)  # 72 dpi
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", header))
        out.write(chunk(b"pHYs", physical))
        out.write(chunk(b"IDAT", zlib.compress(pixels, 9)))
        out.write(chunk(b"IEND", b""))


if __name__ == "__main__":
    write_png(sys.argv[1] if len(sys.argv) > 1 else "logo.png", render())
