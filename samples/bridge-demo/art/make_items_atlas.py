#!/usr/bin/env python3
"""Draws the bag's item atlas (items.png + items.atlas) from simple shapes.

Run from anywhere; writes atlas/icons/items/ of both sample games (the bridge demo's res/
and demo-game). Needs only the standard library.
"""
import json
import math
import os
import struct
import zlib

CELL = 64
COLS, ROWS = 4, 3
W, H = CELL * COLS, CELL * ROWS
SS = 4  # samples per pixel along each axis


def inside_circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def inside_ring(cx, cy, r0, r1):
    return lambda x, y: r0 * r0 <= (x - cx) ** 2 + (y - cy) ** 2 <= r1 * r1


def inside_poly(points):
    def test(x, y):
        hit = False
        n = len(points)
        for i in range(n):
            x0, y0 = points[i]
            x1, y1 = points[(i + 1) % n]
            if (y0 > y) != (y1 > y) and x < x0 + (y - y0) * (x1 - x0) / (y1 - y0):
                hit = not hit
        return hit
    return test


def inside_rect(x0, y0, x1, y1, r=0):
    def test(x, y):
        if not (x0 <= x <= x1 and y0 <= y <= y1):
            return False
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    return test


def star(cx, cy, r0, r1, n=5):
    pts = []
    for i in range(n * 2):
        a = -math.pi / 2 + i * math.pi / n
        r = r1 if i % 2 == 0 else r0
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return inside_poly(pts)


def heart(cx, cy, s):
    def test(x, y):
        u = (x - cx) / s
        v = -(y - cy) / s + 0.25
        return (u * u + v * v - 1) ** 3 - u * u * v ** 3 <= 0
    return test


# Each icon: layers of (shape, RGBA), painted in order, in the cell's own 0..64 space.
ICONS = {
    "frame": [
        (inside_rect(1, 1, 63, 63, 10), (222, 190, 120, 255)),
        (inside_rect(5, 5, 59, 59, 7), (48, 54, 72, 255)),
    ],
    "slot": [
        (inside_rect(1, 1, 63, 63, 10), (34, 38, 52, 255)),
    ],
    "gem": [
        (inside_poly([(32, 6), (56, 24), (32, 58), (8, 24)]), (70, 190, 230, 255)),
        (inside_poly([(32, 6), (44, 24), (32, 58), (20, 24)]), (140, 225, 250, 255)),
        (inside_poly([(8, 24), (56, 24), (50, 18), (14, 18)]), (200, 245, 255, 200)),
    ],
    "coin": [
        (inside_circle(32, 32, 26), (200, 150, 40, 255)),
        (inside_circle(32, 32, 21), (245, 200, 70, 255)),
        (inside_rect(28, 18, 36, 46, 3), (200, 150, 40, 255)),
    ],
    "potion": [
        (inside_rect(26, 6, 38, 20, 2), (170, 130, 90, 255)),
        (inside_circle(32, 40, 19), (200, 50, 80, 255)),
        (inside_rect(27, 16, 37, 28), (200, 50, 80, 255)),
        (inside_circle(25, 34, 5), (255, 170, 190, 220)),
    ],
    "sword": [
        (inside_poly([(30, 6), (34, 6), (35, 42), (29, 42)]), (210, 215, 225, 255)),
        (inside_poly([(32, 2), (35, 8), (29, 8)]), (210, 215, 225, 255)),
        (inside_rect(18, 42, 46, 47, 2), (190, 150, 60, 255)),
        (inside_rect(29, 47, 35, 58, 1), (120, 80, 50, 255)),
        (inside_circle(32, 60, 3), (190, 150, 60, 255)),
    ],
    "shield": [
        (inside_poly([(10, 10), (54, 10), (52, 36), (32, 58), (12, 36)]), (90, 110, 140, 255)),
        (inside_poly([(15, 14), (49, 14), (47, 35), (32, 52), (17, 35)]), (60, 120, 200, 255)),
        (inside_rect(29, 14, 35, 50), (230, 230, 240, 255)),
        (inside_rect(16, 26, 48, 31), (230, 230, 240, 255)),
    ],
    "scroll": [
        (inside_rect(12, 14, 52, 50, 3), (235, 220, 180, 255)),
        (inside_rect(8, 10, 56, 18, 4), (200, 170, 120, 255)),
        (inside_rect(8, 46, 56, 54, 4), (200, 170, 120, 255)),
        (inside_rect(18, 24, 46, 26), (140, 110, 80, 255)),
        (inside_rect(18, 31, 42, 33), (140, 110, 80, 255)),
        (inside_rect(18, 38, 44, 40), (140, 110, 80, 255)),
    ],
    "star": [
        (star(32, 34, 11, 27), (250, 210, 60, 255)),
        (star(32, 34, 6, 15), (255, 240, 150, 255)),
    ],
    "heart": [
        (heart(32, 32, 22), (225, 60, 80, 255)),
        (inside_circle(24, 24, 4), (255, 170, 180, 220)),
    ],
    "ring": [
        (inside_ring(32, 38, 13, 19), (235, 190, 70, 255)),
        (inside_poly([(32, 6), (42, 16), (32, 24), (22, 16)]), (200, 80, 220, 255)),
    ],
    "key": [
        (inside_ring(20, 22, 6, 12), (215, 175, 70, 255)),
        (inside_poly([(28, 28), (32, 24), (56, 48), (52, 52)]), (215, 175, 70, 255)),
        (inside_poly([(44, 48), (48, 44), (54, 50), (50, 54)]), (215, 175, 70, 255)),
    ],
}


def over(dst, src):
    sa = src[3] / 255.0
    da = dst[3] / 255.0
    oa = sa + da * (1 - sa)
    if oa == 0:
        return (0, 0, 0, 0)
    return tuple((src[i] * sa + dst[i] * da * (1 - sa)) / oa for i in range(3)) + (oa * 255,)


def render():
    pixels = [[(0, 0, 0, 0)] * W for _ in range(H)]
    sprites = {}
    for index, (name, layers) in enumerate(ICONS.items()):
        ox, oy = (index % COLS) * CELL, (index // COLS) * CELL
        sprite = {"rect": [ox, oy, CELL, CELL]}
        if name in ("frame", "slot"):
            sprite["border"] = [14, 14, 14, 14]
        sprites[name] = sprite
        for py in range(CELL):
            for px in range(CELL):
                acc = [0.0, 0.0, 0.0, 0.0]
                for sy in range(SS):
                    for sx in range(SS):
                        x = px + (sx + 0.5) / SS
                        y = py + (sy + 0.5) / SS
                        c = (0, 0, 0, 0)
                        for shape, colour in layers:
                            if shape(x, y):
                                c = over(c, colour)
                        a = c[3] / 255.0
                        for i in range(3):
                            acc[i] += c[i] * a
                        acc[3] += a
                n = SS * SS
                alpha = acc[3] / n
                rgb = tuple(int(round(acc[i] / acc[3])) if acc[3] else 0 for i in range(3))
                pixels[oy + py][ox + px] = rgb + (int(round(alpha * 255)),)
    return pixels, sprites


def write_png(path, pixels):
    raw = b"".join(b"\0" + bytes(v for px in row for v in px) for row in pixels)

    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(
            ">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


def main():
    samples = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
    pixels, sprites = render()
    for game in ("bridge-demo/res", "demo-game"):
        out = os.path.join(samples, game, "atlas", "icons", "items")
        os.makedirs(out, exist_ok=True)
        write_png(os.path.join(out, "items.png"), pixels)
        with open(os.path.join(out, "items.atlas"), "w") as f:
            json.dump({"sprites": sprites}, f, indent=1)
            f.write("\n")


if __name__ == "__main__":
    main()
