#!/usr/bin/env python3
"""Makes the art of the in-battle tutorial pages and of the help screen.

Run from the repository root with Debian's Python (it has Pillow):
    /usr/bin/python3 tools/art/make_help_art.py
Writes into content/Images/: help.png + help.plist (the tutorial panel and its pictures: a drag
from the build menu onto the field, a tower being upgraded, the wave call, the three abilities,
the hero's walk, the tap hint) and help_screen_1.png … help_screen_3.png (the help screen's
pages). The pictures carry no words: the texts are localized labels of the layouts.
"""
import math
import os

from PIL import Image

from atlas import Atlas
from make_hud_art import (CREAM, GOLD, SS, ability_icon, canvas, coin, done, hero_figure, s, shade, square_button,
                          tower_shape)

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content", "Images")

GRASS = (92, 140, 70, 255)
ROAD = (176, 146, 102, 255)
WOOD = (70, 48, 34, 240)
SKIN = (244, 206, 168, 255)


def panel(w, h):
    """A dark wooden board with a gold frame and corner studs."""
    img, d = canvas(w, h)
    d.rounded_rectangle(s([0, 0, w, h]), radius=s(22), fill=shade(GOLD, 0.45))
    d.rounded_rectangle(s([4, 4, w - 4, h - 4]), radius=s(19), fill=GOLD)
    d.rounded_rectangle(s([9, 9, w - 9, h - 9]), radius=s(15), fill=WOOD)
    for i in range(14, h - 14, 22):  # planks
        d.line(s([16, i, w - 16, i]), fill=(82, 58, 42, 255), width=s(1))
    for cx, cy in ((20, 20), (w - 20, 20), (20, h - 20), (w - 20, h - 20)):
        d.ellipse(s([cx - 5, cy - 5, cx + 5, cy + 5]), fill=shade(GOLD, 0.8))
        d.ellipse(s([cx - 2, cy - 4, cx + 1, cy - 1]), fill=(255, 250, 220, 200))
    return done(img)


def hand(d, x, y, k=1.0):
    """A pointing hand whose finger tip is at (x, y)."""
    def r(v):
        return v * k
    d.rounded_rectangle(s([x - r(7), y, x + r(7), y + r(34)]), radius=s(r(7)), fill=SKIN, outline=(150, 100, 70, 255),
                        width=SS)
    d.rounded_rectangle(s([x - r(10), y + r(24), x + r(30), y + r(64)]), radius=s(r(12)), fill=SKIN,
                        outline=(150, 100, 70, 255), width=SS)
    for i in range(3):
        fx = x + r(9 + i * 7)
        d.line(s([fx, y + r(28), fx, y + r(40)]), fill=(190, 140, 110, 255), width=SS)
    d.rounded_rectangle(s([x - r(4), y + r(3), x + r(4), y + r(10)]), radius=s(r(3)), fill=(255, 236, 222, 255))


def dashes(d, pts, colour, width=3, dash=10, gap=8):
    """A dashed poly-line through the points."""
    for (x0, y0), (x1, y1) in zip(pts, pts[1:]):
        length = math.hypot(x1 - x0, y1 - y0)
        t = 0.0
        while t < length:
            a, b = t / length, min(t + dash, length) / length
            d.line(s([x0 + (x1 - x0) * a, y0 + (y1 - y0) * a, x0 + (x1 - x0) * b, y0 + (y1 - y0) * b]), fill=colour,
                   width=s(width))
            t += dash + gap


def arrow_head(d, x, y, ang, size, colour):
    pts = [(x, y), (x - size * math.cos(ang - 0.5), y - size * math.sin(ang - 0.5)),
           (x - size * math.cos(ang + 0.5), y - size * math.sin(ang + 0.5))]
    d.polygon([(px * SS, py * SS) for px, py in pts], fill=colour)


def curve(p0, p1, p2, n=16):
    return [((1 - t) ** 2 * p0[0] + 2 * (1 - t) * t * p1[0] + t * t * p2[0],
             (1 - t) ** 2 * p0[1] + 2 * (1 - t) * t * p1[1] + t * t * p2[1]) for t in (i / n for i in range(n + 1))]


def field(d, w, h, road_y):
    d.rounded_rectangle(s([0, 0, w, h]), radius=s(14), fill=GRASS)
    for i in range(0, w, 26):
        for j in range(6, h, 22):
            d.line(s([i + (j % 13), j, i + (j % 13) + 3, j - 5]), fill=shade(GRASS, 1.2), width=SS)
    d.rectangle(s([0, road_y - 18, w, road_y + 18]), fill=ROAD)
    d.line(s([0, road_y - 18, w, road_y - 18]), fill=shade(ROAD, 0.7), width=s(2))
    d.line(s([0, road_y + 18, w, road_y + 18]), fill=shade(ROAD, 0.7), width=s(2))


def enemy(d, cx, base):
    d.ellipse(s([cx - 10, base - 26, cx + 10, base - 4]), fill=(120, 60, 140, 255))
    d.ellipse(s([cx - 5, base - 20, cx - 1, base - 16]), fill=(255, 240, 120, 255))
    d.ellipse(s([cx + 2, base - 20, cx + 6, base - 16]), fill=(255, 240, 120, 255))
    d.rectangle(s([cx - 8, base - 4, cx - 3, base]), fill=(60, 30, 70, 255))
    d.rectangle(s([cx + 3, base - 4, cx + 8, base]), fill=(60, 30, 70, 255))


def pic_drag(w=300, h=190):
    img, d = canvas(w, h)
    field(d, w, h - 70, 70)
    # the build menu's strip with a tower button
    d.rounded_rectangle(s([8, h - 66, w - 8, h - 4]), radius=s(10), fill=(46, 36, 30, 255), outline=GOLD, width=s(2))
    for i, kind in enumerate((0, 2, 1)):
        cx = 48 + i * 70
        d.rounded_rectangle(s([cx - 28, h - 60, cx + 28, h - 10]), radius=s(8), fill=(86, 70, 56, 255))
        tower_shape(d, cx, h - 14, kind)
    # the dragged tower with its range over a free cell
    d.ellipse(s([190, 6, 290, 106]), fill=(255, 255, 255, 50), outline=(255, 255, 255, 170), width=s(2))
    tower_shape(d, 240, 78, 0)
    dashes(d, curve((48, h - 60), (80, 40), (222, 66)), CREAM)
    arrow_head(d, 226, 64, -0.3, 14, CREAM)
    hand(d, 236, 70, 0.9)
    return done(img)


def pic_upgrade(w=260, h=190):
    img, d = canvas(w, h)
    field(d, w, h, 150)
    tower_shape(d, 90, 122, 2)
    d.ellipse(s([50, 60, 130, 140]), outline=(255, 255, 255, 170), width=s(2))
    # the upgrade button above the tower, a coin beside it
    for k, dy in ((1.0, 0), (0.8, 18)):
        cx, cy = 180, 56 + dy
        pts = [(cx, cy - 26), (cx + 22 * k, cy - 4), (cx + 9 * k, cy - 4), (cx + 9 * k, cy + 8), (cx - 9 * k, cy + 8),
               (cx - 9 * k, cy - 4), (cx - 22 * k, cy - 4)]
        d.polygon([(x * SS, y * SS) for x, y in pts], fill=(120, 220, 90, 255), outline=(40, 100, 30, 255))
    coin(d, 214, 120, 15)
    coin(d, 190, 132, 12)
    hand(d, 96, 88, 0.8)
    return done(img)


def pic_wave(w=260, h=190):
    img, d = canvas(w, h)
    field(d, w, h, 110)
    for i, cx in enumerate((40, 78, 116)):
        enemy(d, cx, 124 - (i % 2) * 4)
    # the castle at the road's end
    d.rectangle(s([186, 54, 246, 128]), fill=(168, 160, 150, 255))
    for i in range(4):
        d.rectangle(s([186 + i * 17, 42, 196 + i * 17, 56]), fill=(168, 160, 150, 255))
    d.rectangle(s([206, 96, 226, 128]), fill=(70, 50, 40, 255))
    d.polygon([(x * SS, y * SS) for x, y in [(216, 16), (236, 26), (216, 34)]], fill=(220, 70, 60, 255))
    d.line(s([216, 16, 216, 44]), fill=(90, 70, 50, 255), width=s(2))
    # the next-wave bar, tapped
    img2, _ = square_button(150, 40, (120, 84, 52, 255))
    img.alpha_composite(img2, (20 * SS, 10 * SS))
    hand(d, 94, 28, 0.8)
    return done(img)


def pic_abilities(w=300, h=110):
    img, d = canvas(w, h)
    for i in range(3):
        cx = 56 + i * 94
        d.ellipse(s([cx - 40, 14, cx + 40, 94]), fill=shade(GOLD, 0.5))
        d.ellipse(s([cx - 36, 18, cx + 36, 90]), fill=(60, 46, 40, 255))
        ability_icon(d, cx, 56, i)
    return done(img)


def pic_hero(w=300, h=190):
    img, d = canvas(w, h)
    field(d, w, h, 132)
    d.ellipse(s([30, 54, 90, 80]), outline=(120, 255, 120, 220), width=s(3))  # the selection ring
    hero_figure(d, 60, 72, 'e', 0)
    pts = [(84, 70), (150, 110), (250, 128)]
    dashes(d, pts, CREAM)
    arrow_head(d, 250, 128, 0.18, 14, CREAM)
    for bx in (150, 196):  # bomb marks
        by = 110 + (bx - 150) * 0.18
        d.ellipse(s([bx - 12, by - 6, bx + 12, by + 6]), outline=(255, 90, 60, 255), width=s(3))
    hand(d, 250, 128, 0.8)
    return done(img)


def pic_tap(size=72):
    img, d = canvas(size, size)
    for r, a in ((30, 70), (22, 120)):
        d.ellipse(s([24 - r / 2, 14 - r / 2, 24 + r / 2, 14 + r / 2]), outline=(255, 255, 255, a), width=s(2))
    hand(d, 24, 14, 0.8)
    return done(img)


def screen_page(pics, w=760, h=420):
    """A help-screen page: the board with its pictures side by side."""
    img = panel(w, h)
    total = sum(p.size[0] for p in pics) + 30 * (len(pics) - 1)
    x = (w - total) // 2
    for p in pics:
        img.alpha_composite(p, (x, (h - p.size[1]) // 2))
        x += p.size[0] + 30
    return img


def main():
    sheet = Atlas("help", 1024)
    pics = {"help_drag.png": pic_drag(), "help_upgrade.png": pic_upgrade(), "help_wave.png": pic_wave(),
            "help_abilities.png": pic_abilities(), "help_hero.png": pic_hero(), "help_tap.png": pic_tap()}
    sheet.add("help_panel.png", panel(620, 370))
    for name, pic in pics.items():
        sheet.add(name, pic)
    sheet.save()
    pages = [
        [pics["help_drag.png"], pics["help_wave.png"]],
        [pics["help_upgrade.png"], pics["help_abilities.png"]],
        [pics["help_hero.png"]],
    ]
    for i, page in enumerate(pages, 1):
        screen_page(page).save(os.path.join(OUT, "help_screen_%d.png" % i))


if __name__ == "__main__":
    main()
