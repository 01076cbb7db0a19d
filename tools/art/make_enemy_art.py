#!/usr/bin/python3
"""Makes the enemy art of the sample content with Pillow: two atlases of 48-point frames
(mobs_0: kinds 0-6, mobs_1: kinds 7-12 and the shadows), the headstone, the spawn arrow, and
the generated part of content/Xml/enemies.xml (the definitions' pictures and numbers).

Run from the repository root:  /usr/bin/python3 tools/art/make_enemy_art.py

Every walker has eight directions of a four-frame walk and a four-frame death; undead add
a fall and a rise, the siege wagon a wreck, flyers a shadow. Frame names are
prefix_state_dir_NN.png (dir e, se, s, sw, w, nw, n, ne), as the animation readers expect.
Drawn four times larger and scaled down, so edges are smooth.
"""
import math
import os
import re

from PIL import Image, ImageDraw

from atlas import Atlas

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
IMAGES = os.path.join(ROOT, "content", "Images")
ENEMIES_XML = os.path.join(ROOT, "content", "Xml", "enemies.xml")

CELL = 48
SS = 4  # supersampling
COLS = 32
INK = (40, 30, 35, 255)
DIRS = [("e", (1, 0)), ("se", (1, 1)), ("s", (0, 1)), ("sw", (-1, 1)),
        ("w", (-1, 0)), ("nw", (-1, -1)), ("n", (0, -1)), ("ne", (1, -1))]
DIR_NAMES = ["East", "SouthEast", "South", "SouthWest", "West", "NorthWest", "North", "NorthEast"]


def unit(d):
    n = math.hypot(*d)
    return (d[0] / n, d[1] / n)


def shade(c, k):
    return tuple(max(0, min(255, int(v * k))) for v in c[:3]) + (c[3] if len(c) > 3 else 255,)


def alpha(c, a):
    return c[:3] + (int((c[3] if len(c) > 3 else 255) * a),)


class Pen:
    """Draws in cell units (0..48) on a supersampled canvas."""

    def __init__(self):
        self.img = Image.new("RGBA", (CELL * SS, CELL * SS), (0, 0, 0, 0))
        self.d = ImageDraw.Draw(self.img)

    def ell(self, cx, cy, rx, ry, fill, outline=INK, w=1.2):
        box = [(cx - rx) * SS, (cy - ry) * SS, (cx + rx) * SS, (cy + ry) * SS]
        self.d.ellipse(box, fill=fill, outline=outline, width=int(w * SS) if outline else 0)

    def poly(self, pts, fill, outline=INK, w=1.2):
        p = [(x * SS, y * SS) for x, y in pts]
        self.d.polygon(p, fill=fill)
        if outline:
            self.d.line(p + [p[0]], fill=outline, width=int(w * SS), joint="curve")

    def line(self, pts, fill=INK, w=1.5):
        self.d.line([(x * SS, y * SS) for x, y in pts], fill=fill, width=max(1, int(w * SS)), joint="curve")

    def done(self, rot=0.0, fade=1.0, squash=1.0):
        img = self.img
        if squash != 1.0:
            h = int(img.height * squash)
            body = img.resize((img.width, max(1, h)), Image.LANCZOS)
            img = Image.new("RGBA", self.img.size, (0, 0, 0, 0))
            img.paste(body, (0, self.img.height - h - int(4 * SS)), body)
        if rot:
            img = img.rotate(rot, resample=Image.BICUBIC, center=(24 * SS, 40 * SS))
        img = img.resize((CELL, CELL), Image.LANCZOS)
        if fade < 1.0:
            a = img.getchannel("A").point(lambda v: int(v * fade))
            img.putalpha(a)
        return img


# --- the creatures: each draws one frame for direction d (unit vector, y down), step phase
# t (0..1 over the walk cycle) into the pen ------------------------------------------------

def eyes(p, hx, hy, d, r=1.4, color=INK, gap=2.6):
    if d[1] < -0.5:  # walking away: no face
        return
    side = (-d[1], d[0])
    for s in (-1, 1):
        ex = hx + d[0] * 2.5 + side[0] * gap * s * (1 - 0.6 * abs(d[0]))
        ey = hy + d[1] * 1.5 + side[1] * gap * s * 0.3 - 0.5
        p.ell(ex, ey, r, r, color, outline=None)


def legs(p, cx, cy, d, t, spread=6, length=7, color=INK, w=2.2):
    swing = math.sin(t * 2 * math.pi) * 4
    side = (-d[1], d[0])
    for s in (-1, 1):
        bx, by = cx + side[0] * spread * s * 0.7, cy + side[1] * spread * s * 0.4
        fx = bx + d[0] * swing * s
        fy = by + length + d[1] * swing * s * 0.6
        p.line([(bx, by), (fx, fy)], color, w)
        p.ell(fx, fy, 1.8, 1.2, color, outline=None)


def skeleton(p, d, t):
    bob = abs(math.sin(t * 2 * math.pi)) * 1.2
    bone = (232, 226, 205, 255)
    legs(p, 24, 32 - bob, d, t, spread=5, length=9, color=(200, 194, 175, 255), w=2)
    p.ell(24, 27 - bob, 6, 8, bone)
    for k in range(3):  # ribs
        y = 23 + k * 3 - bob
        p.line([(20, y), (28, y)], (150, 140, 125, 255), 0.9)
    arm = math.sin(t * 2 * math.pi) * 3
    p.line([(18, 23 - bob), (15 + d[0] * arm, 31 - bob)], (200, 194, 175, 255), 1.8)
    p.line([(30, 23 - bob), (33 - d[0] * arm, 31 - bob)], (200, 194, 175, 255), 1.8)
    hx, hy = 24 + d[0] * 2, 15 - bob + d[1]
    p.ell(hx, hy, 7, 6.5, (245, 242, 230, 255))
    eyes(p, hx, hy, d, r=1.9, color=(30, 20, 25, 255))


def spider(p, d, t):
    body = (80, 50, 110, 255)
    for k in range(4):
        a = math.pi * (0.15 + k * 0.23)
        wig = math.sin(t * 2 * math.pi + k * 1.3) * 2
        for s in (-1, 1):
            x0, y0 = 24 + s * 5, 30
            kx, ky = 24 + s * (11 + 2 * math.sin(a)), 26 - 6 * math.cos(a) + wig
            fx, fy = 24 + s * (17 + 2 * math.sin(a)), 34 - 4 * math.cos(a) + wig
            p.line([(x0, y0), (kx, ky), (fx, fy)], INK, 1.6)
    p.ell(24 - d[0] * 4, 30 - d[1] * 3, 9, 7, body)
    p.ell(24 + d[0] * 6, 29 + d[1] * 4, 6, 5, shade(body, 1.25))
    if d[1] > -0.5:
        for s in (-1, 1):
            for k in (0, 1):
                p.ell(24 + d[0] * 9 + s * (1.5 + k * 1.8), 28 + d[1] * 5 - k, 0.9, 0.9, (230, 40, 40, 255), None)


def ogre(p, d, t):
    skin = (110, 150, 70, 255)
    bob = abs(math.sin(t * 2 * math.pi)) * 1.5
    legs(p, 24, 33 - bob, d, t, spread=8, length=8, color=shade(skin, 0.7), w=3.5)
    p.ell(24, 26 - bob, 11, 11, skin)
    p.ell(24, 30 - bob, 9, 4, (120, 85, 50, 255))  # loincloth
    club = math.sin(t * 2 * math.pi) * 4
    cx = 24 + (11 if d[0] >= 0 else -11)
    p.line([(cx, 24 - bob), (cx + d[0] * 3, 13 - bob + club)], (110, 75, 40, 255), 3)
    p.ell(cx + d[0] * 3, 12 - bob + club, 3, 3, (130, 90, 50, 255))
    hx, hy = 24 + d[0] * 2, 14 - bob + d[1]
    p.ell(hx, hy, 7, 6, shade(skin, 1.1))
    eyes(p, hx, hy, d, r=1.3, color=(250, 230, 80, 255))
    if d[1] > -0.5:
        for s in (-1, 1):
            p.poly([(hx + s * 2.5, hy + 3), (hx + s * 3.5, hy + 0.5), (hx + s * 1.5, hy + 3)], (250, 250, 235, 255), None)


def ghost(p, d, t):
    sheet = (205, 225, 250, 200)
    float_y = math.sin(t * 2 * math.pi) * 2
    cy = 20 + float_y
    pts = [(14, cy + 2)]
    for k in range(7):
        x = 14 + k * 20 / 6.0
        pts.append((x, cy + 16 + (3 if k % 2 else 0) + math.sin(t * 6.28 + k) * 1.2))
    pts += [(34, cy + 2)]
    p.poly(pts, sheet)
    p.ell(24, cy + 1, 10, 10, sheet)
    if d[1] > -0.5:
        for s in (-1, 1):
            p.ell(24 + d[0] * 3 + s * 3.5, cy + d[1] * 1.5, 1.8, 2.6, (40, 50, 90, 255), None)
        p.ell(24 + d[0] * 3, cy + 5 + d[1], 1.6, 2.2, (40, 50, 90, 255), None)


def bat(p, d, t):
    stone = (120, 115, 130, 255)
    flap = math.sin(t * 2 * math.pi) * 8
    cy = 20
    for s in (-1, 1):
        wing = [(24 + s * 4, cy), (24 + s * 21, cy - 5 + flap), (24 + s * 17, cy + 4 + flap * 0.3),
                (24 + s * 12, cy + 2), (24 + s * 8, cy + 7)]
        p.poly(wing, shade(stone, 0.85))
    p.ell(24, cy + 2, 7, 8, stone)
    hx, hy = 24 + d[0] * 2, cy - 5 + d[1]
    for s in (-1, 1):
        p.poly([(hx + s * 3, hy - 3), (hx + s * 5, hy - 9), (hx + s * 1, hy - 4)], shade(stone, 0.6))
    p.ell(hx, hy, 5, 4.5, shade(stone, 1.15))
    eyes(p, hx, hy, d, r=1.1, color=(255, 200, 60, 255), gap=2)


def wagon(p, d, t):
    wood = (150, 100, 55, 255)
    jig = math.sin(t * 4 * math.pi) * 0.6
    horiz = abs(d[0]) >= abs(d[1])
    w, h = (14, 8) if horiz else (10, 11)
    spin = t * 2 * math.pi
    for s in (-1, 1):
        for q in (-1, 1):
            wx = 24 + (s * (w - 3) if horiz else q * (w + 1))
            wy = 34 + q * 2 if horiz else 25 + s * 6
            p.ell(wx, wy, 4, 4, (90, 60, 35, 255))
            p.line([(wx - 3 * math.cos(spin), wy - 3 * math.sin(spin)), (wx + 3 * math.cos(spin), wy + 3 * math.sin(spin))],
                   INK, 0.8)
    p.poly([(24 - w, 30 + jig), (24 + w, 30 + jig), (24 + w, 18 + jig), (24 - w, 18 + jig)], wood)
    for k in range(1, 4):
        x = 24 - w + k * w / 2.0
        p.line([(x, 19 + jig), (x, 29 + jig)], shade(wood, 0.7), 0.8)
    p.poly([(24 - w - 2, 18 + jig), (24 + w + 2, 18 + jig), (24, 8 + jig)], (170, 60, 45, 255))
    if d[1] > -0.5:  # rats peek out of the hatch
        p.ell(24 + d[0] * 5, 23 + jig, 2.6, 2.2, (130, 130, 140, 255))
        p.ell(24 + d[0] * 5 + 1, 22.5 + jig, 0.6, 0.6, INK, None)


def sheep(p, d, t):
    bob = abs(math.sin(t * 2 * math.pi)) * 1.2
    legs(p, 24, 32 - bob, d, t, spread=7, length=7, color=INK, w=2)
    for k in range(7):
        a = k * 2 * math.pi / 7
        p.ell(24 + math.cos(a) * 7, 26 - bob + math.sin(a) * 5, 5, 5, (250, 250, 245, 255), (150, 150, 150, 255), 0.8)
    p.ell(24, 26 - bob, 8, 6, (252, 252, 248, 255), None)
    hx, hy = 24 + d[0] * 10, 23 - bob + d[1] * 5
    if d[1] < -0.5:
        hy = 18 - bob
    p.ell(hx, hy, 4.5, 4, (45, 40, 45, 255))
    eyes(p, hx, hy, d, r=0.9, color=(255, 255, 255, 255), gap=1.8)
    p.ell(24 - d[0] * 2, 19 - bob, 1.2, 1.2, (250, 215, 60, 255), None)  # a golden bell


def demon(p, d, t):
    skin = (200, 55, 45, 255)
    bob = abs(math.sin(t * 2 * math.pi)) * 1.4
    tail = math.sin(t * 2 * math.pi) * 3
    p.line([(24 - d[0] * 6, 30 - bob), (24 - d[0] * 12 + tail, 34 - bob), (24 - d[0] * 15, 29 - bob)], shade(skin, 0.7), 1.6)
    legs(p, 24, 31 - bob, d, t, spread=6, length=9, color=shade(skin, 0.6), w=2.6)
    p.ell(24, 26 - bob, 8, 9, skin)
    hx, hy = 24 + d[0] * 2, 15 - bob + d[1]
    for s in (-1, 1):
        p.poly([(hx + s * 3, hy - 3), (hx + s * 7, hy - 10), (hx + s * 5, hy - 2)], (240, 230, 200, 255))
    p.ell(hx, hy, 6, 5.5, shade(skin, 1.1))
    eyes(p, hx, hy, d, r=1.3, color=(255, 235, 60, 255))


def zapp(p, d, t):
    glow = (250, 225, 60, 255)
    bob = math.sin(t * 2 * math.pi) * 1.5
    legs(p, 24, 31 - bob, d, t, spread=5, length=8, color=(120, 100, 40, 255), w=1.8)
    p.ell(24, 25 - bob, 9, 9, (255, 245, 170, 90), None)
    p.ell(24, 25 - bob, 6.5, 7.5, glow)
    bolt = [(24, 18 - bob), (21, 25 - bob), (24.5, 25 - bob), (22, 32 - bob), (28, 23 - bob), (24.5, 23 - bob), (26.5, 18 - bob)]
    p.poly(bolt, (255, 255, 255, 255), (200, 150, 20, 255), 0.8)
    for k in range(3):
        a = t * 2 * math.pi + k * 2.1
        x, y = 24 + math.cos(a) * 11, 22 - bob + math.sin(a) * 6
        p.line([(x, y), (x + 2, y - 2), (x + 1, y + 1), (x + 3, y - 1)], (255, 250, 150, 255), 0.9)
    hx, hy = 24 + d[0] * 2, 14 - bob + d[1]
    p.ell(hx, hy, 5, 5, glow)
    eyes(p, hx, hy, d, r=1.1, color=(60, 40, 10, 255), gap=2)


def iceman(p, d, t):
    ice = (160, 215, 245, 255)
    bob = abs(math.sin(t * 2 * math.pi)) * 1.0
    legs(p, 24, 32 - bob, d, t, spread=7, length=8, color=shade(ice, 0.7), w=3.2)
    body = [(24, 12 - bob), (33, 20 - bob), (31, 32 - bob), (17, 32 - bob), (15, 20 - bob)]
    p.poly(body, ice, (60, 110, 160, 255))
    p.poly([(24, 12 - bob), (33, 20 - bob), (24, 22 - bob)], (220, 245, 255, 255), None)
    for s in (-1, 1):
        p.poly([(24 + s * 9, 20 - bob), (24 + s * 14, 16 - bob), (24 + s * 12, 24 - bob)], shade(ice, 0.9), (60, 110, 160, 255))
    hx, hy = 24 + d[0] * 2, 17 - bob + d[1]
    eyes(p, hx, hy, d, r=1.2, color=(20, 60, 120, 255))


def rat(p, d, t):
    fur = (135, 125, 120, 255)
    swish = math.sin(t * 2 * math.pi) * 3
    p.line([(24 - d[0] * 6, 33), (24 - d[0] * 12 + swish * d[1], 35 + swish * d[0]), (24 - d[0] * 16, 32)], (210, 150, 150, 255), 1.2)
    legs(p, 24, 33, d, t, spread=5, length=3, color=INK, w=1.4)
    p.ell(24 - d[0] * 1, 31 - d[1], 7, 5, fur)
    hx, hy = 24 + d[0] * 6, 30 + d[1] * 4
    p.ell(hx, hy, 3.8, 3.2, shade(fur, 1.1))
    for s in (-1, 1):
        p.ell(hx - d[0] * 2 + s * 2.5 * (1 - abs(d[0]) * 0.5), hy - 3, 1.8, 1.8, (220, 160, 160, 255), INK, 0.6)
    eyes(p, hx, hy, d, r=0.8, color=INK, gap=1.6)


def zombie(p, d, t):
    skin = (115, 160, 95, 255)
    rag = (95, 80, 120, 255)
    bob = abs(math.sin(t * 2 * math.pi)) * 1.5
    legs(p, 24, 32 - bob, d, t * 0.8, spread=6, length=8, color=(70, 60, 90, 255), w=2.6)
    p.ell(24, 26 - bob, 7.5, 8.5, rag)
    reach = 6 + math.sin(t * 2 * math.pi) * 1.5
    for s in (-1, 1):
        sx = 24 + s * 6
        p.line([(sx, 22 - bob), (sx + d[0] * reach, 22 - bob + d[1] * reach * 0.6 + 1)], skin, 2.2)
    hx, hy = 24 + d[0] * 3, 15 - bob + d[1]
    p.ell(hx, hy, 6, 5.5, skin)
    eyes(p, hx, hy, d, r=1.3, color=(230, 40, 40, 255))


def electron(p, d, t, small=False):
    k = 0.55 if small else 1.0
    cy = 20 + math.sin(t * 2 * math.pi) * 1.5
    p.ell(24, cy, 11 * k, 11 * k, (120, 230, 255, 70), None)
    p.ell(24, cy, 7 * k, 7 * k, (140, 235, 255, 255), (30, 110, 170, 255))
    p.ell(24 - 2 * k, cy - 2 * k, 2.5 * k, 2.5 * k, (240, 255, 255, 255), None)
    for j in range(2 if small else 3):
        a = t * 2 * math.pi * (1 + j * 0.3) + j * 2.1
        x, y = 24 + math.cos(a) * 12 * k, cy + math.sin(a) * 5 * k
        p.ell(x, y, 1.6, 1.6, (255, 255, 255, 255), (30, 110, 170, 255), 0.5)
    if d[1] > -0.5 and not small:
        eyes(p, 24, cy, d, r=1.1, color=(20, 60, 100, 255), gap=2)


def spark(p, d, t):
    electron(p, d, t, small=True)


# name in the document, kind, frame prefix, drawing, atlas, class, flying, numbers (health,
# speed, cash, score, damage, drop %), resistances, extra elements
ENEMIES = [
    ("Skeleton", "skelet", "skel", skeleton, 0, "soldier", False, (60, 40, 5, 10, 1, 5), "unknown", ""),
    ("Spider", "spider", "spid", spider, 0, "soldier", False, (45, 62, 5, 10, 1, 4), "poison", ""),
    ("Ogre", "ogre", "ogre", ogre, 0, "soldier", False, (320, 24, 18, 40, 3, 8), "unknown", ""),
    ("Ghost", "ghost", "ghst", ghost, 0, "soldier", True, (70, 46, 7, 15, 1, 5), "heavy bigboom", ""),
    ("Bat", "gargoyle", "bat", bat, 0, "soldier", True, (40, 60, 4, 8, 1, 3), "heavy bigboom", ""),
    ("Tank", "tank", "tank", wagon, 0, "spawner", False, (220, 20, 14, 30, 4, 6), "poison",
     '<Spawn mob="Rat" count="4" rate="0.6"/>'),
    ("Sheep", "sheep", "shep", sheep, 0, "sheep", False, (50, 36, 12, 5, 0, 10), "unknown",
     "<Item>1001</Item><CashMod>100</CashMod>"),
    ("Demon", "demon", "demn", demon, 1, "soldier", False, (180, 38, 12, 25, 2, 6), "poison", ""),
    ("Zapp", "zapp", "zapp", zapp, 1, "soldier", False, (90, 56, 8, 15, 1, 5), "megalighting", ""),
    ("Iceman", "iceman", "icem", iceman, 1, "soldier", False, (150, 30, 10, 20, 2, 5), "ice", ""),
    ("Rat", "rat", "rat", rat, 1, "soldier", False, (20, 70, 2, 3, 1, 1), "unknown", ""),
    ("Zombie", "skull", "zomb", zombie, 1, "undead", False, (80, 30, 6, 12, 2, 5), "poison",
     "<ResurrectCount>1</ResurrectCount><RestTime>2</RestTime>"
     '<Headstone col="1" row="1"><File>headstone.png</File><Ani/></Headstone>'),
    ("Electron", "electron", "elec", electron, 1, "spawner", True, (100, 44, 10, 20, 2, 6), "megalighting",
     '<Spawn mob="Spark" count="2" rate="0.4"/>'),
    ("Spark", "electron", "sprk", spark, 1, "soldier", True, (25, 66, 2, 4, 1, 1), "megalighting", ""),
]

RUN_FRAMES = 4
DIE_FRAMES = 4


def walk_frame(fn, d, f):
    p = Pen()
    fn(p, unit(d), f / float(RUN_FRAMES))
    return p.done()


def die_frame(fn, d, f, flying):
    """Falls over (walkers) or drops (flyers), fading towards the last frame."""
    k = (f + 1) / float(DIE_FRAMES)
    p = Pen()
    fn(p, unit(d), 0.0)
    if flying:
        return p.done(rot=0, fade=1.0 - 0.5 * k, squash=1.0 - 0.55 * k)
    side = 1 if d[0] >= 0 else -1
    return p.done(rot=-side * 80 * k, fade=1.0 - 0.35 * k, squash=1.0 - 0.3 * k)


def wreck_frame(d, f):
    """The wagon breaks apart and its planks settle."""
    k = (f + 1) / float(DIE_FRAMES)
    p = Pen()
    wood = (150, 100, 55, 255)
    for j in range(6):
        a = j * math.pi / 3 + 0.4
        r = 4 + 9 * k
        x, y = 24 + math.cos(a) * r, 28 + math.sin(a) * r * 0.5 + 4 * k
        p.poly([(x - 4, y - 1), (x + 4, y - 2), (x + 4, y + 1), (x - 4, y + 2)], shade(wood, 0.8 + 0.05 * j))
    p.ell(24 - 9 * k, 35, 3.5, 3.5, (90, 60, 35, 255))
    p.ell(24 + 10 * k, 36, 3.5, 3.5, (90, 60, 35, 255))
    if k < 1:
        p.poly([(24 - 8, 20 + 8 * k), (24 + 8, 20 + 10 * k), (24, 12 + 12 * k)], (170, 60, 45, 255))
    return p.done(fade=1.0 - 0.2 * k)


def shadow(rx, ry):
    p = Pen()
    p.ell(24, 42, rx, ry, (0, 0, 0, 95), None)
    return p.done()


def pack(name, cells):
    # A plain grid of COLS cells a row.
    a = Atlas(name, COLS * CELL, gap=0)
    for fname, img in cells:
        a.add(fname, img)
    a.save()


def state_xml(name, prefix, loop, delay):
    out = ['      <%s aniAutoPlay="false">' % name]
    for (dn, _), dname in zip(DIRS, DIR_NAMES):
        out.append('        <%s><Ani frames="%s_%s_" delay="%g" loop="%s"/></%s>'
                   % (dname, prefix, dn, delay, "true" if loop else "false", dname))
    out.append('      </%s>' % name)
    return out


def definition_xml(e):
    name, kind, prefix, _, atlas, cls, flying, nums, resist, extra = e
    health, speed, cash, score, damage, drop = nums
    lift = 34 if flying else 0
    small = name in ("Rat", "Spark")
    out = ['  <%s factory="%s" type="%s">' % (name, cls, kind),
           '    <Health>%g</Health><Speed>%g</Speed><Cash>%g</Cash><Score>%g</Score><Damage>%d</Damage>'
           % (health, speed, cash, score, damage),
           '    <LieWithTime>2</LieWithTime><FadeTime>1</FadeTime><Flying>%s</Flying><DropGear>%g</DropGear>'
           % ("true" if flying else "false", drop),
           '    <VantagePoint>0 %d</VantagePoint><Resistant>%s</Resistant>' % (lift + (16 if small else 24), resist),
           '    <Polygon><Points>-11 %d,-11 %d,11 %d,11 %d</Points></Polygon>' % (lift, lift + 36, lift + 36, lift)]
    if extra:
        out.append('    ' + extra)
    out.append('    <States>')
    out += state_xml("Run", prefix + "_run", True, 0.12 if not flying else 0.09)
    out += state_xml("Die", prefix + "_die", False, 0.1)
    if cls == "undead":
        out += state_xml("Fall", prefix + "_die", False, 0.1)
        out += state_xml("Resurrect", prefix + "_rise", False, 0.12)
    out.append('    </States>')
    if flying:
        out.append('    <Shadow height="%d">' % lift)
        for dname in DIR_NAMES:
            out.append('      <%s><Ani frames="shadow_%s_"/></%s>' % (dname, "small" if small else "big", dname))
        out.append('    </Shadow>')
    out.append('    <HealthBar offset="0 %d" hideSpeed="2">' % (lift + (34 if small else 46)))
    out.append('      <Bkg rect="0 0 32 4" color="120 20 20"/><Bar rect="0 0 32 4" color="60 220 60"/>')
    out.append('    </HealthBar>')
    out.append('    <Sfx><Die id="0" delay="0 1"><Sound>enemy_die1.ogg</Sound><Sound>enemy_die2.ogg</Sound></Die>'
               '<Run id="%d" delay="0 1"><Sound>enemy_run.ogg</Sound></Run></Sfx>' % (10 + ENEMIES.index(e)))
    textures = ["mobs_%d.png" % atlas]
    if flying and atlas != 1:
        textures.append("mobs_1.png")  # the shadows
    if cls == "undead":
        textures.append("headstone.png")
    out.append('    <Resource>%s</Resource>' % "".join("<Texture>%s</Texture>" % t for t in textures))
    out.append('  </%s>' % name)
    return out


def write_definitions():
    begin = "  <!-- begin: generated by tools/art/make_enemy_art.py -->"
    end = "  <!-- end: generated by tools/art/make_enemy_art.py -->"
    body = [begin]
    for e in ENEMIES:
        body += definition_xml(e)
    body.append(end)
    text = open(ENEMIES_XML).read() if os.path.exists(ENEMIES_XML) else "<Enemies>\n</Enemies>\n"
    block = "\n".join(body)
    pattern = re.compile(re.escape(begin) + ".*?" + re.escape(end), re.S)
    if pattern.search(text):
        text = pattern.sub(lambda m: block, text)
    else:
        # Everything between the root tags is replaced the first time, other elements kept
        # after the block.
        text = text.replace("</Enemies>", block + "\n</Enemies>")
    with open(ENEMIES_XML, "w") as f:
        f.write(text)


def headstone():
    img = Image.new("RGBA", (32 * SS, 40 * SS), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    s = SS
    d.rounded_rectangle([3 * s, 4 * s, 29 * s, 38 * s], radius=12 * s, fill=(150, 150, 160, 255), outline=INK, width=int(1.5 * s))
    d.rectangle([1 * s, 34 * s, 31 * s, 39 * s], fill=(100, 80, 60, 255), outline=INK, width=s)
    d.rectangle([14.5 * s, 10 * s, 17.5 * s, 28 * s], fill=(70, 70, 80, 255))
    d.rectangle([10 * s, 14 * s, 22 * s, 17 * s], fill=(70, 70, 80, 255))
    d.line([(6 * s, 30 * s), (9 * s, 26 * s)], fill=(90, 140, 80, 255), width=2 * s)
    img.resize((32, 40), Image.LANCZOS).save(os.path.join(IMAGES, "headstone.png"), optimize=True)


def red_arrow():
    img = Image.new("RGBA", (48 * SS, 32 * SS), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    s = SS
    pts = [(2, 10), (28, 10), (28, 2), (46, 16), (28, 30), (28, 22), (2, 22)]
    d.polygon([(x * s, y * s) for x, y in pts], fill=(220, 40, 40, 255))
    d.line([(x * s, y * s) for x, y in pts + [pts[0]]], fill=(255, 240, 220, 255), width=2 * s, joint="curve")
    img.resize((48, 32), Image.LANCZOS).save(os.path.join(IMAGES, "red_arrow.png"), optimize=True)


def main():
    os.makedirs(IMAGES, exist_ok=True)
    sheets = {0: [], 1: []}
    for e in ENEMIES:
        name, kind, prefix, fn, atlas, cls, flying = e[:7]
        cells = sheets[atlas]
        for dn, d in DIRS:
            for f in range(RUN_FRAMES):
                cells.append(("%s_run_%s_%02d.png" % (prefix, dn, f), walk_frame(fn, d, f)))
            for f in range(DIE_FRAMES):
                img = wreck_frame(d, f) if fn is wagon else die_frame(fn, d, f, flying)
                cells.append(("%s_die_%s_%02d.png" % (prefix, dn, f), img))
            if cls == "undead":
                for f in range(DIE_FRAMES):
                    cells.append(("%s_rise_%s_%02d.png" % (prefix, dn, f), die_frame(fn, d, DIE_FRAMES - 2 - f, flying)
                                  if f < DIE_FRAMES - 1 else walk_frame(fn, d, 0)))
    sheets[1].append(("shadow_small_00.png", shadow(8, 3)))
    sheets[1].append(("shadow_big_00.png", shadow(12, 4)))
    pack("mobs_0", sheets[0])
    pack("mobs_1", sheets[1])
    headstone()
    red_arrow()
    write_definitions()


if __name__ == "__main__":
    main()
