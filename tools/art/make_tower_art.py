#!/usr/bin/python3
"""Makes the tower art of the sample content with Pillow: the three "towers_N" atlases the tower and
projectile factories load (turret direction sheets for the turning towers, animations for the
static ones, the projectiles and their bursts), the range circle and the lightning texture.

Run from the repository root with the system Python (it has Pillow):
    /usr/bin/python3 tools/art/make_tower_art.py
Writes into content/Images/ (towers_0..2.png and .plist, range_bottom.png, range_top.png,
lightning.png).

Turret sheets hold 16 frames, frame i pointing i * 22.5 degrees clockwise from east, as the
turret sprites pick them. Frame names are prefix + two digits, as the animation readers expect.
"""
import math
import os
import sys

from PIL import Image, ImageDraw, ImageFilter

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_gui_art import OUT, write_atlas  # noqa: E402

CELL = 64          # the drawing box of one tower frame
OUT_CELL = 48      # a tower frame in the sheet
SS = 4             # supersampling
TURRET_FRAMES = 16
INK = (34, 28, 40, 255)
LEVEL_TRIM = [(176, 112, 64, 255), (196, 204, 214, 255), (242, 196, 60, 255)]  # bronze, silver, gold


def canvas(w=CELL, h=CELL):
    img = Image.new("RGBA", (w * SS, h * SS), (0, 0, 0, 0))
    return img, ImageDraw.Draw(img)


def done(img, size=None):
    return img.resize(size or (img.width // SS, img.height // SS), Image.LANCZOS)


def S(v):
    return v * SS


def disc(d, cx, cy, r, fill, outline=INK, width=2):
    d.ellipse([S(cx - r), S(cy - r), S(cx + r), S(cy + r)], fill=fill, outline=outline, width=S(width))


def poly(d, pts, fill, outline=INK, width=2):
    d.polygon([(S(x), S(y)) for x, y in pts], fill=fill, outline=outline)
    if outline and width:
        d.line([(S(x), S(y)) for x, y in pts + pts[:1]], fill=outline, width=S(width), joint="curve")


def rot(points, angle, cx, cy):
    c, s = math.cos(angle), math.sin(angle)
    return [(cx + x * c - y * s, cy + x * s + y * c) for x, y in points]


def base(d, body, level, cy=40):
    """The platform every tower stands on: a shadow, an octagon, the level trim and pips."""
    d.ellipse([S(8), S(cy + 6), S(56), S(cy + 20)], fill=(0, 0, 0, 70))
    octo = [(32 + 22 * math.cos(math.pi / 8 + k * math.pi / 4), cy + 14 * math.sin(math.pi / 8 + k * math.pi / 4))
            for k in range(8)]
    poly(d, octo, body)
    trim = LEVEL_TRIM[level]
    inner = [(32 + (x - 32) * 0.72, cy + (y - cy) * 0.72) for x, y in octo]
    poly(d, inner, None, outline=trim, width=2)
    for k in range(level + 1):
        disc(d, 32 - level * 4 + k * 8, cy + 11, 2.2, trim, outline=INK, width=1)


def shade(rgba, k):
    return tuple(max(0, min(255, int(c * k))) for c in rgba[:3]) + (rgba[3],)


# --- turning towers ------------------------------------------------------------------------

def crossbow(d, a, fire, level):
    cx, cy = 32, 30
    disc(d, cx, cy, 11, (120, 84, 52, 255))
    stock = rot([(-10, -4), (18, -4), (18, 4), (-10, 4)], a, cx, cy)
    poly(d, stock, (160, 112, 64, 255))
    bow = rot([(9, -19), (14, -19), (17, 0), (14, 19), (9, 19), (12, 0)], a, cx, cy)
    poly(d, bow, LEVEL_TRIM[level])
    string = rot([(10, -18), (-2 if fire else 4, 0), (10, 18)], a, cx, cy)
    d.line([(S(x), S(y)) for x, y in string], fill=(245, 240, 220, 255), width=S(2))
    if not fire:
        bolt = rot([(2, -1.5), (22, -1.5), (28, 0), (22, 1.5), (2, 1.5)], a, cx, cy)
        poly(d, bolt, (70, 54, 40, 255), width=1)


def cannon(d, a, fire, level):
    cx, cy = 32, 30
    disc(d, cx, cy, 12, (92, 96, 104, 255))
    recoil = -4 if fire else 0
    barrel = rot([(recoil - 2, -6), (recoil + 22, -5), (recoil + 22, 5), (recoil - 2, 6)], a, cx, cy)
    poly(d, barrel, (48, 50, 58, 255))
    muzzle = rot([(recoil + 20, -7), (recoil + 25, -7), (recoil + 25, 7), (recoil + 20, 7)], a, cx, cy)
    poly(d, muzzle, LEVEL_TRIM[level])
    disc(d, cx, cy, 5, (130, 134, 142, 255), width=1)
    if fire:
        fx, fy = rot([(recoil + 31, 0)], a, cx, cy)[0]
        disc(d, fx, fy, 6, (255, 200, 80, 230), outline=(255, 120, 30, 255), width=1)


def frost(d, a, fire, level):
    cx, cy = 32, 30
    gem = [(0, -13), (10, -3), (6, 10), (-6, 10), (-10, -3)]
    poly(d, rot(gem, a / 4, cx, cy), (120, 200, 250, 255))
    nozzle = rot([(4, -4), (20, -6), (20, 6), (4, 4)], a, cx, cy)
    poly(d, nozzle, (210, 240, 255, 255))
    ring = rot([(16, -7), (19, -7), (19, 7), (16, 7)], a, cx, cy)
    poly(d, ring, LEVEL_TRIM[level], width=1)
    if fire:
        for k, r in enumerate((5, 4, 3)):
            fx, fy = rot([(24 + k * 6, 0)], a, cx, cy)[0]
            disc(d, fx, fy, r, (200, 240, 255, 200), outline=(140, 210, 255, 255), width=1)


def flask(d, a, fire, level):
    cx, cy = 32, 30
    disc(d, cx, cy, 11, (70, 110, 60, 255))
    disc(d, cx, cy - 2, 7, (140, 220, 80, 255), width=1)
    neck = rot([(4, -4), (19, -3), (19, 3), (4, 4)], a, cx, cy)
    poly(d, neck, (96, 140, 70, 255))
    lip = rot([(17, -5), (21, -5), (21, 5), (17, 5)], a, cx, cy)
    poly(d, lip, LEVEL_TRIM[level], width=1)
    if fire:
        fx, fy = rot([(26, 0)], a, cx, cy)[0]
        disc(d, fx, fy, 5, (150, 240, 70, 230), outline=(60, 120, 30, 255), width=1)


TURNING = [
    ("ligth", (150, 110, 70, 255), crossbow),
    ("heavy", (120, 120, 128, 255), cannon),
    ("ice", (150, 190, 220, 255), frost),
    ("poison", (90, 120, 80, 255), flask),
]


# --- static towers -------------------------------------------------------------------------

def coil(d, f, fire, level):
    """Mega-lightning: a copper coil with a glowing orb; the fire frames flash."""
    for k in range(5):
        y = 36 - k * 5
        d.ellipse([S(22), S(y - 3), S(42), S(y + 3)], fill=(190, 110, 50, 255), outline=INK, width=S(1))
    d.rectangle([S(30), S(10), S(34), S(34)], fill=(120, 70, 40, 255))
    glow = 0.5 + 0.5 * math.sin(f * math.pi / 2) if not fire else 1.0
    r = 7 + (3 * math.sin(f * math.pi / 3) if fire else glow)
    disc(d, 32, 10, r + 3, (140, 200, 255, int(90 + 60 * glow)), outline=None, width=0)
    disc(d, 32, 10, r, (220, 240, 255, 255), outline=LEVEL_TRIM[level], width=2)
    if fire:
        for k in range(4):
            ang = f * 0.9 + k * math.pi / 2
            pts = [(32 + math.cos(ang) * (r + 2 + j * 5) + (j % 2) * 3, 10 + math.sin(ang) * (r + 2 + j * 5))
                   for j in range(3)]
            d.line([(S(x), S(y)) for x, y in pts], fill=(200, 230, 255, 255), width=S(2))


def launcher(d, f, fire, level):
    """Big-boom: a rocket rack; firing, the rocket leaves in smoke and is reloaded."""
    d.rectangle([S(18), S(22), S(46), S(38)], fill=(100, 80, 70, 255), outline=INK, width=S(2))
    d.rectangle([S(20), S(24), S(44), S(28)], fill=LEVEL_TRIM[level])
    lift = (f * 9 if fire else 0) if f < 4 else -99
    if lift > -99 and (not fire or f < 4):
        y = 6 - lift
        poly(d, [(28, y + 18), (28, y + 6), (32, y), (36, y + 6), (36, y + 18)], (220, 60, 50, 255))
        poly(d, [(26, y + 18), (28, y + 12), (28, y + 18)], (240, 240, 240, 255), width=1)
        poly(d, [(38, y + 18), (36, y + 12), (36, y + 18)], (240, 240, 240, 255), width=1)
        if fire:
            disc(d, 32, y + 22, 4 + f, (255, 190, 70, 220), outline=None, width=0)
    if fire:
        for k in range(3):
            disc(d, 24 + k * 8, 38 - f * 2, 3 + f, (190, 190, 190, max(0, 200 - f * 30)), outline=None, width=0)


def blades(d, f, fire, level):
    """Blade: a hub with three blades, turning slowly at rest and fast when striking."""
    cx, cy = 32, 28
    turn = f * (math.pi / 6 if not fire else math.pi / 3.5)
    for k in range(3):
        a = turn + k * 2 * math.pi / 3
        blade = rot([(4, -3), (22, -6), (26, 0), (22, 3), (4, 3)], a, cx, cy)
        poly(d, blade, (215, 220, 228, 255))
    disc(d, cx, cy, 7, LEVEL_TRIM[level])
    disc(d, cx, cy, 3, INK, outline=None, width=0)
    if fire:
        d.arc([S(cx - 27), S(cy - 27), S(cx + 27), S(cy + 27)], start=math.degrees(turn), end=math.degrees(turn) + 80,
              fill=(255, 255, 255, 160), width=S(2))


STATIC = [
    ("mega", (110, 100, 140, 255), coil, 4, 6),
    ("boom", (120, 100, 90, 255), launcher, 4, 6),
    ("blade", (110, 110, 120, 255), blades, 4, 6),
]


# --- projectiles and bursts ----------------------------------------------------------------

def small(w, h, draw):
    img, d = canvas(w, h)
    draw(d)
    return done(img)


def burst(colors, n=6, size=48):
    frames = []
    for f in range(n):
        img, d = canvas(size, size)
        t = (f + 1) / n
        c = size / 2
        for k, col in enumerate(colors):
            r = (size / 2 - 3) * t * (1 - 0.25 * k)
            a = int(col[3] * (1 - t * 0.8))
            disc(d, c, c, max(1, r), col[:3] + (a,), outline=None, width=0)
        frames.append(done(img))
    return frames


def main():
    frames = []  # (name, image)
    for name, body, turret in TURNING:
        for level in range(3):
            for fire in (False, True):
                for i in range(TURRET_FRAMES):
                    img, d = canvas()
                    base(d, body, level)
                    turret(d, i * 2 * math.pi / TURRET_FRAMES, fire, level)
                    frames.append(("%s%d_%s_%02d.png" % (name, level, "fire" if fire else "idle", i),
                                   done(img, (OUT_CELL, OUT_CELL))))
    for name, body, draw, n_idle, n_fire in STATIC:
        for level in range(3):
            for fire, n in ((False, n_idle), (True, n_fire)):
                for f in range(n):
                    img, d = canvas()
                    base(d, body, level, cy=42)
                    draw(d, f, fire, level)
                    frames.append(("%s%d_%s_%02d.png" % (name, level, "fire" if fire else "idle", f),
                                   done(img, (OUT_CELL, OUT_CELL))))

    frames.append(("arrow_00.png", small(24, 8, lambda d: (
        poly(d, [(1, 3), (17, 3), (17, 1), (23, 4), (17, 7), (17, 5), (1, 5)], (120, 90, 60, 255), width=1),
        poly(d, [(1, 1), (5, 3), (5, 5), (1, 7)], (240, 240, 240, 255), width=1)))))
    for f in range(4):
        frames.append(("bladeshot_%02d.png" % f, small(20, 20, lambda d, f=f: [
            poly(d, rot([(0, -2), (9, -1), (9, 1), (0, 2)], f * math.pi / 8 + k * math.pi / 2, 10, 10),
                 (225, 230, 240, 255), width=1) for k in range(4)])))
    frames.append(("bomb_00.png", small(20, 20, lambda d: (
        disc(d, 10, 11, 7, (40, 40, 48, 255)), disc(d, 7, 8, 2, (150, 150, 160, 255), outline=None, width=0),
        d.line([(S(14), S(5)), (S(17), S(2))], fill=(250, 190, 60, 255), width=S(2))))))
    frames.append(("missile_00.png", small(28, 12, lambda d: (
        poly(d, [(3, 4), (20, 4), (26, 6), (20, 8), (3, 8)], (230, 70, 50, 255), width=1),
        poly(d, [(2, 1), (7, 4), (7, 8), (2, 11)], (235, 235, 235, 255), width=1)))))
    frames.append(("poisonshot_00.png", small(16, 16, lambda d: (
        disc(d, 8, 8, 5, (140, 230, 70, 255)), disc(d, 6, 6, 1.5, (230, 255, 200, 255), outline=None, width=0)))))
    for i, img in enumerate(burst([(255, 140, 40, 255), (255, 220, 90, 255), (255, 255, 220, 255)])):
        frames.append(("expl_%02d.png" % i, img))
    for i, img in enumerate(burst([(150, 150, 150, 220), (200, 200, 200, 200)], n=5, size=32)):
        frames.append(("smoke_%02d.png" % i, img))
    for i, img in enumerate(burst([(120, 220, 60, 230), (200, 255, 150, 220)], n=5, size=32)):
        frames.append(("splash_%02d.png" % i, img))
    for i, img in enumerate(burst([(140, 200, 255, 230), (240, 250, 255, 240)], n=4, size=32)):
        frames.append(("spark_%02d.png" % i, img))

    # Shelf packing into the three sheets the level loader reads (towers_0 .. towers_2), in frame
    # order so that a kind's frames stay together.
    per_page = (len(frames) + 2) // 3
    for page in range(3):
        chunk = frames[page * per_page:(page + 1) * per_page]
        width = 1024
        x = y = shelf = 0
        placed = []
        for name, img in chunk:
            if x + img.width > width:
                x, y, shelf = 0, y + shelf, 0
            placed.append((name, x, y, img))
            x += img.width
            shelf = max(shelf, img.height)
        height = max(1, y + shelf)
        sheet = Image.new("RGBA", (width, height), (0, 0, 0, 0))
        for name, px, py, img in placed:
            sheet.paste(img, (px, py))
        tex = "towers_%d.png" % page
        sheet.save(os.path.join(OUT, tex), optimize=True)
        write_atlas("towers_%d.plist" % page,
                    [(n, px, py, img.width, img.height) for n, px, py, img in placed], tex)

    # The range circle: a white dashed ring (tinted by the game) and tick marks above it.
    img, d = canvas(256, 256)
    for k in range(48):
        a0 = k * 360 / 48
        d.arc([S(4), S(4), S(252), S(252)], start=a0, end=a0 + 4.5, fill=(255, 255, 255, 255), width=S(4))
    done(img).save(os.path.join(OUT, "range_bottom.png"), optimize=True)
    img, d = canvas(256, 256)
    for k in range(4):
        a = k * math.pi / 2
        pts = rot([(112, -7), (126, 0), (112, 7)], a, 128, 128)
        poly(d, pts, (255, 255, 255, 255), outline=None, width=0)
    done(img).save(os.path.join(OUT, "range_top.png"), optimize=True)

    # Lightning: left half the body (a bright core across the width), right half the cap.
    tex = Image.new("RGBA", (64, 32), (0, 0, 0, 0))
    px = tex.load()
    for yy in range(32):
        v = 1 - abs(yy - 15.5) / 16
        core = max(0.0, v) ** 2.2
        for xx in range(32):
            px[xx, yy] = (int(150 + 105 * core), int(190 + 65 * core), 255, int(255 * core))
        for xx in range(32, 64):
            r = math.hypot(xx - 47.5, yy - 15.5) / 16
            c = max(0.0, 1 - r) ** 1.8
            px[xx, yy] = (int(170 + 85 * c), int(210 + 45 * c), 255, int(255 * c))
    tex = tex.filter(ImageFilter.SMOOTH)
    tex.save(os.path.join(OUT, "lightning.png"), optimize=True)
    print("towers: %d frames on 3 sheets" % len(frames))


if __name__ == "__main__":
    main()
