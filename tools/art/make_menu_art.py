#!/usr/bin/env python3
"""Makes the main menu, campaign map and shop art of the sample content.

Run from the repository root with Debian's Python (it has Pillow):
    /usr/bin/python3 tools/art/make_menu_art.py
Writes into content/Images/: menu_bkg.png (the main menu's picture, 1536 x 768), campaign_map.png (the
scrolling campaign map, 1600 x 768) and menus.png + menus.plist (menu buttons, dialog panel,
castle marks, the waving flag, the axe, the need-to-buy marker, gem packs).
Everything is drawn at four times the size and scaled down, for smooth edges.
"""
import math
import os
import random

from PIL import Image, ImageDraw, ImageFilter

from atlas import Atlas

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content", "Images")
SS = 4

GOLD = (236, 196, 92, 255)
CREAM = (246, 236, 206, 255)
INK = (34, 26, 22, 255)


def canvas(w, h, bg=(0, 0, 0, 0)):
    img = Image.new("RGBA", (w * SS, h * SS), bg)
    return img, ImageDraw.Draw(img)


def done(img):
    w, h = img.size
    return img.resize((w // SS, h // SS), Image.LANCZOS)


def s(v):
    return [c * SS for c in v] if isinstance(v, (list, tuple)) else v * SS


def shade(c, k):
    return tuple(max(0, min(255, int(ch * k))) for ch in c[:3]) + (c[3] if len(c) > 3 else 255,)


def mix(a, b, t):
    return tuple(int(a[i] + (b[i] - a[i]) * t) for i in range(3)) + (255,)


def sky(d, w, h, top, bottom):
    for y in range(0, h * SS, SS):
        d.rectangle([0, y, w * SS, y + SS], fill=mix(top, bottom, y / (h * SS)))


def hills(d, w, h, base, amp, color, seed, step=8):
    rnd = random.Random(seed)
    ph = [rnd.uniform(0, 6.28) for _ in range(3)]
    pts = [(0, h)]
    for x in range(0, w + step, step):
        y = base + amp * (0.5 * math.sin(x / 170 + ph[0]) + 0.3 * math.sin(x / 67 + ph[1]) + 0.2 * math.sin(x / 23 + ph[2]))
        pts.append((x, y))
    pts.append((w, h))
    d.polygon([(x * SS, y * SS) for x, y in pts], fill=color)


def tree(d, x, y, r, color):
    d.rectangle(s([x - r * 0.15, y - r * 0.2, x + r * 0.15, y + r * 0.9]), fill=(70, 50, 36, 255))
    d.polygon(s([x - r, y + r * 0.2, x, y - r * 1.8, x + r, y + r * 0.2]), fill=color)
    d.polygon(s([x - r * 0.8, y - r * 0.5, x, y - r * 2.4, x + r * 0.8, y - r * 0.5]), fill=shade(color, 1.15))


def keep(d, cx, by, size, wall=(150, 140, 130, 255), roof=(170, 60, 50, 255)):
    """A small castle with two towers standing on by."""
    w = size
    d.rectangle(s([cx - w * 0.45, by - w * 0.55, cx + w * 0.45, by]), fill=wall, outline=INK, width=s(1))
    for i in range(5):
        x = cx - w * 0.45 + i * w * 0.2
        d.rectangle(s([x, by - w * 0.65, x + w * 0.1, by - w * 0.55]), fill=wall, outline=INK, width=s(1))
    for tx in (cx - w * 0.5, cx + w * 0.3):
        d.rectangle(s([tx, by - w * 0.85, tx + w * 0.2, by]), fill=shade(wall, 0.9), outline=INK, width=s(1))
        d.polygon(s([tx - w * 0.04, by - w * 0.85, tx + w * 0.1, by - w * 1.15, tx + w * 0.24, by - w * 0.85]),
                  fill=roof, outline=INK)
    d.rectangle(s([cx - w * 0.1, by - w * 0.3, cx + w * 0.1, by]), fill=(60, 40, 30, 255))
    d.pieslice(s([cx - w * 0.1, by - w * 0.4, cx + w * 0.1, by - w * 0.2]), 180, 360, fill=(60, 40, 30, 255))


def menu_background():
    # Wider than the 1024-point layout, so that it also covers screens up to 2:1; the layout's
    # middle 1024 points hold everything that matters.
    W, H, X0 = 1536, 768, 256
    img, d = canvas(W, H)
    sky(d, W, H, (70, 110, 160), (236, 196, 150))
    # A low sun and a few soft clouds.
    d.ellipse(s([X0 + 700, 330, X0 + 820, 450]), fill=(255, 236, 180, 255))
    rnd = random.Random(3)
    for _ in range(10):
        cx, cy, r = rnd.uniform(0, W), rnd.uniform(40, 260), rnd.uniform(30, 60)
        for k in range(4):
            d.ellipse(s([cx - r + k * r * 0.5, cy - r * 0.4, cx + k * r * 0.5 + r * 0.4, cy + r * 0.35]),
                      fill=(255, 250, 240, 120))
    hills(d, W, H, 470, 50, (96, 120, 110, 255), 1)
    keep(d, X0 + 790, 470, 150, wall=(120, 118, 124, 255), roof=(120, 50, 50, 255))
    hills(d, W, H, 560, 40, (70, 110, 60, 255), 2)
    for i in range(21):
        x = 30 + i * 75 + (i * 37) % 23
        tree(d, x, 600 + (i * 13) % 30, 26, (40, 84, 46, 255))
    hills(d, W, H, 680, 26, (46, 80, 40, 255), 5)
    img = done(img)
    img.convert("RGB").save(os.path.join(OUT, "menu_bkg.png"), optimize=True)


ROAD = (196, 164, 110, 255)
CASTLE_POS = [(260, 300), (700, 470), (1180, 330)]


def campaign_map():
    W, H = 1600, 768
    img, d = canvas(W, H)
    sky(d, W, H, (110, 160, 90), (84, 130, 70))
    rnd = random.Random(11)
    # Mountains along the top edge, under a strip of sky.
    d.rectangle(s([0, 0, W, 200]), fill=(150, 190, 220, 255))
    for i in range(12):
        x = i * 150 + rnd.uniform(-30, 30)
        h = rnd.uniform(120, 170)
        d.polygon(s([x - 120, 200, x, 200 - h, x + 120, 200]), fill=(124, 116, 112, 255), outline=(90, 84, 80, 255))
        d.polygon(s([x - 34, 200 - h * 0.72, x, 200 - h, x + 34, 200 - h * 0.72]), fill=(240, 240, 245, 255))
    # Meadows, a river and forests.
    for _ in range(90):
        x, y, r = rnd.uniform(0, W), rnd.uniform(210, H), rnd.uniform(20, 70)
        d.ellipse(s([x - r, y - r * 0.6, x + r, y + r * 0.6]), fill=(120 + rnd.randint(-12, 12), 170, 92, 120))
    river = [(x, 230 + 50 * math.sin(x / 190) + x * 0.2) for x in range(-20, W + 40, 20)]
    d.line([(x * SS, y * SS) for x, y in river], fill=(70, 120, 170, 255), width=s(26))
    d.line([(x * SS, (y - 4) * SS) for x, y in river], fill=(120, 170, 210, 255), width=s(8))
    for _ in range(60):
        x, y = rnd.uniform(0, W), rnd.uniform(0, H - 220)
        if any(abs(x - cx) < 110 and abs(y - cy) < 110 for cx, cy in CASTLE_POS):
            continue
        tree(d, x, H - y, rnd.uniform(10, 18), (36 + rnd.randint(0, 20), 86, 44, 255))
    # The road joining the castles (map y grows downwards in the picture).
    pts = [(80, H - 200)] + [(x, H - y) for x, y in CASTLE_POS] + [(1520, H - 520)]
    for a, b in zip(pts, pts[1:]):
        steps = 30
        line = []
        for k in range(steps + 1):
            t = k / steps
            x = a[0] + (b[0] - a[0]) * t
            y = a[1] + (b[1] - a[1]) * t + 40 * math.sin(t * math.pi) * (1 if a[0] < 700 else -1)
            line.append((x * SS, y * SS))
        d.line(line, fill=shade(ROAD, 0.7), width=s(22), joint="curve")
        d.line(line, fill=ROAD, width=s(16), joint="curve")
        for k in range(0, steps, 2):
            d.ellipse([line[k][0] - s(2), line[k][1] - s(2), line[k][0] + s(2), line[k][1] + s(2)],
                      fill=(150, 120, 80, 255))
    # Castle grounds: pale clearings under each mark.
    for x, y in CASTLE_POS:
        d.ellipse(s([x - 70, H - y - 24, x + 70, H - y + 40]), fill=(170, 190, 120, 200))
    done(img).convert("RGB").save(os.path.join(OUT, "campaign_map.png"), optimize=True)


def wide_button(face, w=300, h=64):
    img, d = canvas(w, h)
    d.rounded_rectangle(s([1, 2, w - 1, h - 1]), radius=s(18), fill=(20, 14, 10, 160))
    d.rounded_rectangle(s([2, 1, w - 2, h - 4]), radius=s(17), fill=shade(face, 0.55))
    for i in range(10):
        k = 1.2 - 0.4 * i / 10
        d.rounded_rectangle(s([5, 4 + i * 2.2, w - 5, h - 7]), radius=s(14), fill=shade(face, k))
    d.rounded_rectangle(s([5, 4, w - 5, h - 7]), radius=s(14), outline=GOLD, width=s(2))
    d.rounded_rectangle(s([16, 8, w - 16, h * 0.42]), radius=s(9), fill=mix(shade(face, 1.2), (255, 255, 255), 0.18))
    return done(img)


def panel(w, h):
    img, d = canvas(w, h)
    d.rounded_rectangle(s([0, 0, w, h]), radius=s(26), fill=(20, 14, 10, 200))
    d.rounded_rectangle(s([4, 4, w - 4, h - 4]), radius=s(22), fill=(64, 50, 40, 255), outline=GOLD, width=s(3))
    d.rounded_rectangle(s([14, 14, w - 14, h - 14]), radius=s(16), fill=(84, 66, 52, 255))
    return done(img)


def castle_mark(empty):
    img, d = canvas(120, 120)
    d.ellipse(s([14, 92, 106, 114]), fill=(0, 0, 0, 70))
    if empty:
        keep(d, 60, 104, 90, wall=(150, 146, 140, 150), roof=(120, 110, 100, 150))
        for x in range(20, 100, 16):
            d.line(s([x, 70, x + 8, 102]), fill=(90, 80, 70, 140), width=s(2))
    else:
        keep(d, 60, 104, 90)
    return done(img)


def flag(t):
    img, d = canvas(48, 64)
    d.rectangle(s([6, 4, 9, 62]), fill=(90, 64, 40, 255))
    pts = []
    for k in range(11):
        x = 9 + k * 3.4
        pts.append((x, 8 + 4 * math.sin(k * 0.6 + t * math.pi / 2)))
    low = [(x, y + 20) for x, y in reversed(pts)]
    d.polygon([(x * SS, y * SS) for x, y in pts + low], fill=(210, 50, 50, 255), outline=INK)
    d.ellipse(s([18, 14 + 2 * math.sin(1.5 + t), 28, 24 + 2 * math.sin(1.5 + t)]), fill=GOLD)
    return done(img)


def axe(t):
    """The axe stuck upright, swinging a little each frame."""
    img, d = canvas(64, 64)
    d.line(s([32, 60, 32, 10]), fill=(110, 74, 44, 255), width=s(5))
    d.line(s([32, 60, 32, 10]), fill=(150, 104, 64, 255), width=s(2))
    blade = [(32, 10), (12, 4), (6, 18), (12, 32), (32, 26)]
    d.polygon([(x * SS, y * SS) for x, y in blade], fill=(196, 204, 214, 255), outline=INK)
    d.line(s([12, 6, 8, 18, 12, 30]), fill=(240, 244, 250, 255), width=s(2))
    img = done(img)
    return img.rotate(-12 * math.sin(t * math.pi / 2), resample=Image.BICUBIC, center=(32, 60))


def promo():
    """The badge that points to the studio's other game: a small shield with a sprig."""
    img, d = canvas(96, 96)
    d.ellipse(s([6, 80, 90, 94]), fill=(0, 0, 0, 60))
    shield = [(48, 88), (14, 62), (14, 14), (82, 14), (82, 62)]
    d.polygon([(x * SS, y * SS) for x, y in shield], fill=(60, 100, 150, 255), outline=GOLD)
    d.line(s([48, 74, 48, 26]), fill=(96, 64, 40, 255), width=s(4))
    for k, (dx, dy) in enumerate([(-14, 34), (14, 40), (-14, 50), (14, 56)]):
        d.ellipse(s([48 + min(dx, 0), dy - 6, 48 + max(dx, 0), dy + 6]), fill=(90, 170, 80, 255), outline=INK)
    d.ellipse(s([40, 18, 56, 34]), fill=(200, 40, 60, 255), outline=INK)
    return done(img)


def padlock():
    """The mark on a level not reached yet."""
    img, d = canvas(56, 64)
    d.ellipse(s([4, 54, 52, 62]), fill=(0, 0, 0, 60))
    d.arc(s([14, 4, 42, 34]), 180, 360, fill=(150, 150, 160, 255), width=s(6))
    d.line(s([17, 19, 17, 28]), fill=(150, 150, 160, 255), width=s(6))
    d.line(s([39, 19, 39, 28]), fill=(150, 150, 160, 255), width=s(6))
    d.rounded_rectangle(s([8, 26, 48, 58]), radius=s(6), fill=GOLD, outline=INK, width=s(2))
    d.ellipse(s([24, 34, 32, 42]), fill=INK)
    d.rectangle(s([26, 40, 30, 50]), fill=INK)
    return done(img)


def need_buy():
    img, d = canvas(56, 56)
    d.ellipse(s([2, 2, 54, 54]), fill=(120, 40, 140, 255), outline=GOLD, width=s(3))
    gem(d, 28, 28, 16)
    return done(img)


def gem(d, cx, cy, r, color=(90, 200, 240, 255)):
    pts = [(cx - r, cy - r * 0.3), (cx - r * 0.5, cy - r * 0.8), (cx + r * 0.5, cy - r * 0.8),
           (cx + r, cy - r * 0.3), (cx, cy + r)]
    d.polygon([(x * SS, y * SS) for x, y in pts], fill=color, outline=INK)
    d.polygon(s([cx - r * 0.5, cy - r * 0.8, cx, cy - r * 0.3, cx + r * 0.5, cy - r * 0.8]), fill=shade(color, 1.3))
    d.line(s([cx - r, cy - r * 0.3, cx + r, cy - r * 0.3]), fill=INK, width=s(1))


def gem_pack(n):
    img, d = canvas(96, 96)
    d.ellipse(s([6, 66, 90, 90]), fill=(0, 0, 0, 60))
    spots = [(48, 50)] if n == 1 else [(36, 56), (60, 56), (48, 36)][:n + 1] if n == 2 else \
        [(30, 60), (48, 62), (66, 60), (38, 40), (58, 40), (48, 22)]
    for x, y in spots:
        gem(d, x, y, 15 if n < 3 else 13)
    return done(img)


def main():
    menu_background()
    campaign_map()
    a = Atlas("menus", 1024)
    a.add("menu_btn.png", wide_button((70, 130, 80, 255)))
    a.add("menu_btn_sel.png", wide_button((110, 170, 90, 255)))
    a.add("menu_btn_dis.png", wide_button((110, 110, 110, 255)))
    a.add("menu_panel.png", panel(520, 400))
    a.add("castle.png", castle_mark(False))
    a.add("castle_empty.png", castle_mark(True))
    for i in range(4):
        a.add("flag_%02d.png" % i, flag(i))
    for i in range(4):
        a.add("axe_%02d.png" % i, axe(i))
    a.add("promo.png", promo())
    a.add("lock.png", padlock())
    a.add("need_buy.png", need_buy())
    for i in range(3):
        a.add("gem_pack_%d.png" % (i + 1), gem_pack(i + 1))
    a.save()


if __name__ == "__main__":
    main()
