#!/usr/bin/env python3
"""Makes the enemy art of the sample content: the "mobs_0" atlas the level loads, plus the
zombie's headstone.

Run from the repository root:  python3 tools/art/make_enemy_art.py
Writes into content/Images/ (mobs_0.png, mobs_0.plist, headstone.png).

Walkers face east, south and north; west is east flipped by the definitions. Frame names are
prefix + two digits, as the animation readers expect.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_gui_art import INK, Canvas, circle, polygon, write_atlas  # noqa: E402

CELL = 48
COLS = 10
DIRS = (("e", (1, 0)), ("s", (0, 1)), ("n", (0, -1)))


def ellipse(cx, cy, rx, ry):
    return lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1


def fade(rgba, k):
    return rgba[:3] + (int(rgba[3] * k),)


def walker(body, head, d, f, fall=0.0, alpha=1.0):
    """A round walker stepping (frame f of 4) or falling over (fall 0..1)."""
    c = Canvas(CELL, CELL)
    dx, dy = d
    ink = fade(INK, alpha)
    swing = (-1, 0, 1, 0)[f] * 5 * (1 - fall)
    for side in (-1, 1):
        fx = 24 + side * 8 + dx * swing * side
        c.shape(ellipse(fx, 42, 5, 3), ink)
    sq = 1 - 0.6 * fall
    cy = 28 + 10 * fall
    c.shape(ellipse(24, cy, 11, 12 * sq), ink)
    c.shape(ellipse(24, cy, 9, 10 * sq), fade(body, alpha))
    hx, hy = 24 + dx * 5 + 14 * fall * (1 if dx >= 0 else -1), cy - 14 * sq + dy * 2
    c.shape(circle(hx, hy, 8), ink)
    c.shape(circle(hx, hy, 6.5), fade(head, alpha))
    if dy <= 0:  # eyes unless it walks away
        ex = hx + dx * 3
        for side in (-1, 1):
            c.shape(circle(ex + side * 2.5 * (1 - abs(dx)) + side * abs(dx) * 1.2, hy - 1, 1.3), ink)
    return c


def bat(d, f, die=0.0):
    c = Canvas(CELL, CELL)
    dx, dy = d
    a = 1 - 0.8 * die
    ink = fade(INK, a)
    flap = (-8, -2, 6, -2)[f] * (1 - die)
    cy = 20 + 14 * die
    for side in (-1, 1):
        wing = [(24 + side * 4, cy), (24 + side * 22, cy - 6 + flap), (24 + side * 14, cy + 6)]
        c.shape(polygon(wing), fade((110, 60, 150, 255), a))
    c.shape(circle(24 + dx * 2, cy + dy, 8), ink)
    c.shape(circle(24 + dx * 2, cy + dy, 6.5), fade((150, 90, 190, 255), a))
    if dy <= 0:
        c.shape(circle(24 + dx * 5 - 2, cy - 1, 1.3), (250, 220, 80, 255))
        c.shape(circle(24 + dx * 5 + 2, cy - 1, 1.3), (250, 220, 80, 255))
    return c


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content", "Images")
    os.makedirs(out, exist_ok=True)
    cells = []  # (frame name, canvas)
    bone, skull = (225, 220, 200, 255), (245, 242, 230, 255)
    flesh, rot = (90, 140, 80, 255), (120, 170, 100, 255)
    for dn, d in DIRS:
        for f in range(4):
            cells.append(("skel_run_%s_%02d.png" % (dn, f), walker(bone, skull, d, f)))
        for f in range(4):
            cells.append(("skel_die_%s_%02d.png" % (dn, f), walker(bone, skull, d, 0, (f + 1) / 4.0)))
        for f in range(4):
            cells.append(("bat_fly_%s_%02d.png" % (dn, f), bat(d, f)))
        for f in range(4):
            cells.append(("bat_die_%s_%02d.png" % (dn, f), bat(d, 1, (f + 1) / 4.0)))
        for f in range(4):
            cells.append(("zomb_run_%s_%02d.png" % (dn, f), walker(flesh, rot, d, f)))
        for f in range(4):
            cells.append(("zomb_fall_%s_%02d.png" % (dn, f), walker(flesh, rot, d, 0, (f + 1) / 4.0)))
        for f in range(4):
            cells.append(("zomb_rise_%s_%02d.png" % (dn, f), walker(flesh, rot, d, 0, (3 - f) / 4.0)))
    sh = Canvas(CELL, CELL)
    sh.shape(ellipse(24, 40, 12, 4), (0, 0, 0, 110))
    cells.append(("shadow_small_00.png", sh))

    rows = (len(cells) + COLS - 1) // COLS
    sheet = Canvas(COLS * CELL, rows * CELL)
    frames = []
    for i, (name, c) in enumerate(cells):
        x, y = (i % COLS) * CELL, (i // COLS) * CELL
        sheet.blit(c, x, y)
        frames.append((name, x, y, CELL, CELL))

    import make_gui_art
    make_gui_art.OUT = out
    sheet.save("mobs_0.png")
    write_atlas("mobs_0.plist", frames, "mobs_0.png")

    stone = Canvas(32, 40)
    stone.shape(lambda x, y: (y >= 12 and 3 <= x <= 29 and y <= 38) or (x - 16) ** 2 + (y - 13) ** 2 <= 169, INK)
    stone.shape(lambda x, y: (y >= 12 and 5.5 <= x <= 26.5 and y <= 35.5) or (x - 16) ** 2 + (y - 13) ** 2 <= 110,
                (150, 150, 160, 255))
    stone.shape(lambda x, y: 14.5 <= x <= 17.5 and 8 <= y <= 26 or 10 <= x <= 22 and 13 <= y <= 16, INK)
    stone.save("headstone.png")


if __name__ == "__main__":
    main()
