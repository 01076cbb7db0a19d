#!/usr/bin/python3
"""Makes the art of the loading screens: the splash logos and the loader strip.

Run from the repository root:  python3 tools/art/make_screen_art.py
Writes content/Splash/splash_logo_N.png and splash_logo_N-hd.png (twice the size, used on
screens wider than 480 pixels) and content/Images/loader_strip.png (64 x 16, power of two
because it repeats).
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_gui_art as art  # noqa: E402  (the shared canvas and shapes)

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content")


def save(canvas, folder, name):
    out = os.path.join(ROOT, folder)
    os.makedirs(out, exist_ok=True)
    art.OUT = out
    canvas.save(name)


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def union(*fs):
    return lambda x, y: any(f(x, y) for f in fs)


def castle_logo(s):
    """A bramble-green shield with a cream keep and its gate; s = 1 for 256 x 128."""
    c = art.Canvas(256 * s, 128 * s)
    cx = 128 * s

    def shield(pad):
        top, bottom, half = (8 + pad) * s, (120 - pad) * s, (52 - pad) * s
        body = art.rounded(cx - half, top, cx + half, bottom - 40 * s, 10 * s)
        tip = art.polygon([(cx - half, bottom - 46 * s), (cx + half, bottom - 46 * s), (cx, bottom)])
        return union(body, tip)

    box = (cx - 56 * s, 4 * s, cx + 56 * s, 124 * s)
    c.shape(shield(0), art.INK, box)
    c.shape(shield(4), (58, 120, 64, 255), box)
    # The keep: a tower with three merlons and an arched gate.
    cream = (238, 226, 190, 255)
    keep = union(rect(cx - 22 * s, 34 * s, cx + 22 * s, 92 * s),
                 *[rect(cx + (-22 + 16 * i) * s, 24 * s, cx + (-10 + 16 * i) * s, 36 * s) for i in range(3)])
    c.shape(keep, cream, (cx - 24 * s, 22 * s, cx + 24 * s, 94 * s))
    gate = union(art.circle(cx, 72 * s, 9 * s), rect(cx - 9 * s, 72 * s, cx + 9 * s, 92 * s))
    c.shape(gate, (40, 60, 44, 255), (cx - 10 * s, 62 * s, cx + 10 * s, 93 * s))
    # Thorns along both sides of the shield.
    for side in (-1, 1):
        for i in range(4):
            y = (30 + 18 * i) * s
            x = cx + side * (50 - 3 * i) * s
            c.shape(art.polygon([(x, y - 4 * s), (x, y + 4 * s), (x + side * 12 * s, y - 6 * s)]),
                    (120, 40, 60, 255), (min(x, x + side * 12 * s) - 1, y - 7 * s, max(x, x + side * 12 * s) + 1, y + 5 * s))
    # Side bars: a wordmark-like band under the shield's wings.
    for side in (-1, 1):
        x0 = cx + side * 64 * s
        x1 = cx + side * 120 * s
        c.shape(art.rounded(min(x0, x1), 56 * s, max(x0, x1), 72 * s, 8 * s), cream,
                (min(x0, x1) - 1, 55 * s, max(x0, x1) + 1, 73 * s))
    return c


def gear_logo(s):
    """An amber gear with a dark hub; s = 1 for 256 x 128."""
    c = art.Canvas(256 * s, 128 * s)
    cx, cy = 128 * s, 64 * s
    r_out, r_in, r_hub = 54 * s, 42 * s, 18 * s

    def gear(grow):
        def inside(x, y):
            dx, dy = x - cx, y - cy
            r = math.hypot(dx, dy)
            a = math.atan2(dy, dx)
            # The outline also widens the teeth, so their sides are drawn too.
            tooth = math.cos(a * 10) > (0.05 if grow else 0.2)
            return r <= (r_out if tooth else r_in) + grow
        return inside

    box = (cx - 60 * s, cy - 60 * s, cx + 60 * s, cy + 60 * s)
    c.shape(gear(3 * s), art.INK, box)
    c.shape(gear(0), (232, 150, 40, 255), box)
    c.shape(art.circle(cx, cy, r_hub + 3 * s), art.INK, box)
    c.shape(art.circle(cx, cy, r_hub), (60, 50, 70, 255), box)
    return c


def loader_strip():
    """Amber and dark diagonal bands that line up when the image repeats."""
    c = art.Canvas(64, 16)
    for y in range(16):
        for x in range(64):
            band = ((x + y) // 16) % 2 == 0
            c.px[y * 64 + x] = [240, 176, 48, 255] if band else [70, 56, 40, 255]
    return c


def main():
    for n, make in ((1, castle_logo), (2, gear_logo)):
        save(make(1), "Splash", "splash_logo_%d.png" % n)
        save(make(2), "Splash", "splash_logo_%d-hd.png" % n)
    save(loader_strip(), "Images", "loader_strip.png")


if __name__ == "__main__":
    main()
