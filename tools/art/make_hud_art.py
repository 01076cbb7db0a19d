#!/usr/bin/env python3
"""Makes the battle HUD, build and upgrade menu, ability and hero art of the sample content.

Run from the repository root with Debian's Python (it has Pillow):
    /usr/bin/python3 tools/art/make_hud_art.py
Writes into content/Images/: hud.png + hud.plist (read-outs, buttons, tower and ability
buttons, the upgrade menu), fx.png + fx.plist (ability and hero-bomb animations, the bomb mark,
the selection ring) and bomber.png + bomber.plist (the hero's walk and attack frames).
Everything is drawn at four times the size and scaled down, for smooth edges.
"""
import math
import os

from PIL import Image, ImageDraw, ImageFilter

from atlas import Atlas

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content", "Images")
SS = 4  # supersampling

GOLD = (236, 196, 92, 255)
DARK = (38, 30, 26, 220)
CREAM = (246, 236, 206, 255)


def canvas(w, h):
    img = Image.new("RGBA", (w * SS, h * SS), (0, 0, 0, 0))
    return img, ImageDraw.Draw(img)


def done(img):
    w, h = img.size
    return img.resize((w // SS, h // SS), Image.LANCZOS)


def s(v):
    return [c * SS for c in v] if isinstance(v, (list, tuple)) else v * SS


def shade(c, k):
    return tuple(max(0, min(255, int(ch * k))) for ch in c[:3]) + (c[3] if len(c) > 3 else 255,)


def round_button(size, face, ring=GOLD, glow=None):
    """A round button: a dark rim, a gradient face and a light spot."""
    img, d = canvas(size, size)
    r = size / 2
    if glow:
        for i in range(8, 0, -1):
            a = int(glow[3] * (1 - i / 9))
            d.ellipse(s([r - r + 0.5 - i * 0 + 0, 0.5, size - 0.5, size - 0.5]), outline=glow[:3] + (a,), width=SS)
    d.ellipse(s([1, 1, size - 1, size - 1]), fill=shade(ring, 0.55))
    d.ellipse(s([3, 3, size - 3, size - 3]), fill=ring)
    steps = 12
    for i in range(steps):
        k = 1.15 - 0.45 * i / steps
        inset = 6 + i * (r - 8) / steps
        d.ellipse(s([inset, inset * 0.9 + 1, size - inset, size - inset * 1.1]), fill=shade(face, k))
    d.ellipse(s([r * 0.55, r * 0.28, r * 1.05, r * 0.62]), fill=(255, 255, 255, 70))
    return img, d


def square_button(w, h, face, ring=GOLD, radius=12):
    img, d = canvas(w, h)
    d.rounded_rectangle(s([1, 1, w - 1, h - 1]), radius=s(radius), fill=shade(ring, 0.5))
    d.rounded_rectangle(s([3, 3, w - 3, h - 3]), radius=s(radius - 2), fill=ring)
    for i in range(10):
        k = 1.1 - 0.4 * i / 10
        inset = 6 + i * 1.5
        d.rounded_rectangle(s([inset, inset, w - inset, h - inset]), radius=s(max(2, radius - 4)), fill=shade(face, k))
    d.rounded_rectangle(s([10, 8, w - 10, 16]), radius=s(4), fill=(255, 255, 255, 36))
    return img, d


def star(d, cx, cy, ro, ri, fill, outline=None):
    pts = []
    for i in range(10):
        a = -math.pi / 2 + i * math.pi / 5
        rr = ro if i % 2 == 0 else ri
        pts.append(((cx + rr * math.cos(a)) * SS, (cy + rr * math.sin(a)) * SS))
    d.polygon(pts, fill=fill, outline=outline)


def gem(d, cx, cy, r, fill=(90, 200, 255, 255)):
    top = [(cx - r, cy - r * 0.3), (cx - r * 0.5, cy - r * 0.8), (cx + r * 0.5, cy - r * 0.8), (cx + r, cy - r * 0.3)]
    body = top + [(cx, cy + r)]
    d.polygon([(x * SS, y * SS) for x, y in body], fill=shade(fill, 0.7))
    d.polygon([(x * SS, y * SS) for x, y in [(cx - r * 0.5, cy - r * 0.3), (cx + r * 0.5, cy - r * 0.3), (cx, cy + r)]],
              fill=fill)
    d.polygon([(x * SS, y * SS) for x, y in top], fill=shade(fill, 1.3))


def coin(d, cx, cy, r):
    d.ellipse(s([cx - r, cy - r, cx + r, cy + r]), fill=(150, 110, 30, 255))
    d.ellipse(s([cx - r + 2, cy - r + 2, cx + r - 2, cy + r - 2]), fill=(250, 205, 70, 255))
    d.ellipse(s([cx - r * 0.55, cy - r * 0.55, cx + r * 0.55, cy + r * 0.55]), outline=(190, 140, 40, 255), width=s(2))


def heart_shield(d, cx, cy, r):
    pts = [(cx - r, cy - r * 0.8), (cx + r, cy - r * 0.8), (cx + r, cy), (cx, cy + r), (cx - r, cy)]
    d.polygon([(x * SS, y * SS) for x, y in pts], fill=(120, 30, 30, 255))
    pts = [(cx - r + 3, cy - r * 0.8 + 3), (cx + r - 3, cy - r * 0.8 + 3), (cx + r - 3, cy), (cx, cy + r - 4),
           (cx - r + 3, cy)]
    d.polygon([(x * SS, y * SS) for x, y in pts], fill=(220, 60, 60, 255))
    d.rectangle(s([cx - 2, cy - r * 0.6, cx + 2, cy + r * 0.5]), fill=(255, 230, 200, 255))
    d.rectangle(s([cx - r * 0.5, cy - r * 0.25, cx + r * 0.5, cy - r * 0.05]), fill=(255, 230, 200, 255))


def flag(d, cx, cy, r):
    d.rectangle(s([cx - r * 0.7, cy - r, cx - r * 0.5, cy + r]), fill=(120, 90, 60, 255))
    pts = [(cx - r * 0.5, cy - r), (cx + r, cy - r * 0.6), (cx - r * 0.5, cy - r * 0.1)]
    d.polygon([(x * SS, y * SS) for x, y in pts], fill=(230, 80, 60, 255))


def tower_shape(d, cx, base, kind):
    """A small tower silhouette for a build button, coloured by kind."""
    colours = [(120, 200, 90), (150, 120, 90), (110, 190, 240), (200, 160, 255), (120, 220, 80), (240, 140, 60),
               (210, 210, 220)]
    c = colours[kind] + (255,)
    stone = (176, 166, 150, 255)
    d.rectangle(s([cx - 14, base - 30, cx + 14, base]), fill=stone)
    d.rectangle(s([cx - 14, base - 30, cx + 14, base - 26]), fill=shade(stone, 1.2))
    for i in range(3):
        d.rectangle(s([cx - 16 + i * 12, base - 38, cx - 8 + i * 12, base - 30]), fill=stone)
    d.rectangle(s([cx - 4, base - 12, cx + 4, base]), fill=(70, 50, 40, 255))
    if kind == 0:  # arrows
        d.line(s([cx - 12, base - 50, cx + 12, base - 62]), fill=c, width=s(3))
        d.polygon([(x * SS, y * SS) for x, y in [(cx + 14, base - 63), (cx + 6, base - 63), (cx + 10, base - 56)]], fill=c)
    elif kind == 1:  # heavy cannon
        d.rectangle(s([cx - 6, base - 52, cx + 16, base - 42]), fill=(70, 70, 80, 255))
        d.ellipse(s([cx - 10, base - 54, cx + 4, base - 40]), fill=(90, 90, 100, 255))
    elif kind == 2:  # ice crystal
        for a in range(6):
            ang = a * math.pi / 3
            d.line(s([cx, base - 52, cx + 12 * math.cos(ang), base - 52 + 12 * math.sin(ang)]), fill=c, width=s(3))
    elif kind == 3:  # lightning orb
        d.ellipse(s([cx - 9, base - 60, cx + 9, base - 42]), fill=c)
        d.line(s([cx - 2, base - 58, cx + 3, base - 51, cx - 3, base - 49, cx + 2, base - 42]), fill=(255, 255, 255, 255),
               width=s(2))
    elif kind == 4:  # poison flask
        d.ellipse(s([cx - 10, base - 56, cx + 10, base - 38]), fill=c)
        d.rectangle(s([cx - 3, base - 62, cx + 3, base - 54]), fill=(200, 200, 190, 255))
    elif kind == 5:  # big boom mortar
        d.ellipse(s([cx - 12, base - 54, cx + 12, base - 38]), fill=(60, 60, 60, 255))
        d.ellipse(s([cx - 3, base - 62, cx + 5, base - 54]), fill=c)
    else:  # blade
        d.ellipse(s([cx - 12, base - 58, cx + 12, base - 40]), outline=c, width=s(3))
        d.line(s([cx - 12, base - 49, cx + 12, base - 49]), fill=c, width=s(3))


def ability_icon(d, cx, cy, kind):
    if kind == 0:  # bloodlust: a red drop with a sword
        pts = [(cx, cy - 22), (cx + 14, cy + 2), (cx, cy + 18), (cx - 14, cy + 2)]
        d.polygon([(x * SS, y * SS) for x, y in pts], fill=(210, 30, 40, 255))
        d.ellipse(s([cx - 14, cy - 8, cx + 14, cy + 18]), fill=(210, 30, 40, 255))
        d.ellipse(s([cx - 7, cy - 2, cx - 1, cy + 6]), fill=(255, 150, 150, 255))
    elif kind == 1:  # tower up: golden double arrow
        for k, dy in ((1.0, 0), (0.8, 14)):
            pts = [(cx, cy - 22 + dy), (cx + 16 * k, cy - 6 + dy), (cx + 7 * k, cy - 6 + dy), (cx + 7 * k, cy + 4 + dy),
                   (cx - 7 * k, cy + 4 + dy), (cx - 7 * k, cy - 6 + dy), (cx - 16 * k, cy - 6 + dy)]
            d.polygon([(x * SS, y * SS) for x, y in pts], fill=(255, 210, 60, 255), outline=(150, 100, 20, 255))
    else:  # mega bomb
        d.ellipse(s([cx - 18, cy - 12, cx + 16, cy + 22]), fill=(40, 40, 48, 255))
        d.ellipse(s([cx - 10, cy - 6, cx - 2, cy + 2]), fill=(140, 140, 160, 255))
        d.rectangle(s([cx - 2, cy - 20, cx + 6, cy - 10]), fill=(120, 110, 100, 255))
        d.line(s([cx + 2, cy - 20, cx + 10, cy - 28]), fill=(200, 160, 80, 255), width=s(2))
        star(d, cx + 12, cy - 30, 6, 3, (255, 220, 80, 255))


def hero_figure(d, cx, base, facing, step, attack=0.0):
    """The bomber hero: a dwarf-like figure with a satchel; facing 'e', 's' or 'n'."""
    bob = math.sin(step * math.pi / 3) * 2
    leg = math.sin(step * math.pi / 3) * 5
    body = (70, 110, 170, 255)
    skin = (240, 200, 160, 255)
    # legs
    d.rectangle(s([cx - 7 + leg * 0.3, base - 14, cx - 2 + leg * 0.3, base]), fill=(60, 50, 40, 255))
    d.rectangle(s([cx + 2 - leg * 0.3, base - 14, cx + 7 - leg * 0.3, base]), fill=(60, 50, 40, 255))
    # body
    d.rounded_rectangle(s([cx - 11, base - 36 + bob, cx + 11, base - 12 + bob]), radius=s(6), fill=body)
    d.rectangle(s([cx - 11, base - 22 + bob, cx + 11, base - 18 + bob]), fill=(140, 100, 50, 255))
    # head
    d.ellipse(s([cx - 9, base - 52 + bob, cx + 9, base - 34 + bob]), fill=skin)
    if facing != 'n':
        d.polygon([(x * SS, y * SS) for x, y in [(cx - 9, base - 40 + bob), (cx + 9, base - 40 + bob), (cx, base - 26 + bob)]],
                  fill=(200, 120, 60, 255))  # beard
        ex = 3 if facing == 'e' else 0
        d.ellipse(s([cx - 4 + ex, base - 46 + bob, cx - 2 + ex, base - 44 + bob]), fill=(30, 30, 30, 255))
        d.ellipse(s([cx + 2 + ex, base - 46 + bob, cx + 4 + ex, base - 44 + bob]), fill=(30, 30, 30, 255))
    d.pieslice(s([cx - 10, base - 56 + bob, cx + 10, base - 40 + bob]), 180, 360, fill=(180, 40, 40, 255))  # cap
    # arm with a bomb when attacking
    ax = cx + (12 if facing != 'n' else -12)
    reach = attack * 10
    d.line(s([cx + 6, base - 30 + bob, ax + reach, base - 32 + bob - reach * 0.5]), fill=skin, width=s(4))
    if attack > 0:
        bx, by = ax + reach + 3, base - 36 + bob - reach * 0.5
        d.ellipse(s([bx - 5, by - 5, bx + 5, by + 5]), fill=(40, 40, 48, 255))


def explosion(d, cx, cy, r, t, hue=(255, 170, 40)):
    """A burst at phase t in [0, 1]: growing rings and a fading core."""
    for k in range(6, 0, -1):
        rr = r * (0.3 + 0.7 * t) * k / 6
        a = int(230 * (1 - t) * (0.4 + 0.6 * (1 - k / 6)))
        c = (hue[0], max(0, hue[1] - k * 20), max(0, hue[2] - k * 5), a)
        d.ellipse(s([cx - rr, cy - rr * 0.8, cx + rr, cy + rr * 0.8]), fill=c)
    core = r * 0.35 * (1 - t)
    d.ellipse(s([cx - core, cy - core, cx + core, cy + core]), fill=(255, 250, 220, int(255 * (1 - t))))


def make_hud():
    a = Atlas("hud", 1024)
    img, d = canvas(196, 52)
    d.rounded_rectangle(s([1, 1, 195, 51]), radius=s(14), fill=(20, 16, 12, 200))
    d.rounded_rectangle(s([3, 3, 193, 49]), radius=s(12), fill=(58, 44, 34, 220), outline=GOLD, width=s(2))
    a.add("hud_bar.png", done(img))
    icons = {"score": lambda d: star(d, 20, 21, 17, 7, (255, 220, 90, 255), (150, 110, 30, 255)),
             "money": lambda d: coin(d, 20, 20, 16), "shield": lambda d: heart_shield(d, 20, 21, 16),
             "wave": lambda d: flag(d, 20, 20, 16), "gem": lambda d: gem(d, 20, 20, 16)}
    for name, draw in icons.items():
        img, d = canvas(40, 40)
        draw(d)
        a.add("hud_icon_%s.png" % name, done(img))

    def pause_face(d, sel):
        if sel:
            d.polygon([(x * SS, y * SS) for x, y in [(26, 20), (26, 44), (46, 32)]], fill=CREAM)
        else:
            d.rectangle(s([23, 20, 29, 44]), fill=CREAM)
            d.rectangle(s([35, 20, 41, 44]), fill=CREAM)

    def speed_face(d, sel):
        col = (255, 230, 120, 255) if sel else CREAM
        for ox in (0, 14):
            d.polygon([(x * SS, y * SS) for x, y in [(16 + ox, 21), (16 + ox, 43), (30 + ox, 32)]], fill=col)

    def options_face(d, sel):
        for k in range(8):
            ang = k * math.pi / 4
            d.line(s([32, 32, 32 + 16 * math.cos(ang), 32 + 16 * math.sin(ang)]), fill=CREAM, width=s(6))
        d.ellipse(s([19, 19, 45, 45]), fill=CREAM)
        d.ellipse(s([26, 26, 38, 38]), fill=(70, 80, 110, 255))

    def gem_face(d, sel):
        gem(d, 29, 32, 15)
        d.rectangle(s([42, 16, 46, 30]), fill=CREAM)
        d.rectangle(s([37, 21, 51, 25]), fill=CREAM)

    faces = {"pause": ((70, 80, 110, 255), pause_face), "speed": ((70, 110, 80, 255), speed_face),
             "options": ((70, 80, 110, 255), options_face), "gem": ((60, 100, 150, 255), gem_face)}
    for name, (face, draw) in faces.items():
        for sel in (False, True):
            img, d = round_button(64, shade(face, 1.25) if sel else face)
            draw(d, sel)
            a.add("hud_btn_%s%s.png" % (name, "_sel" if sel else ""), done(img))
    # tower buttons: a framed tower with room for the price below
    for kind in range(7):
        for off in (False, True):
            img, d = square_button(80, 88, (96, 120, 84, 255) if not off else (80, 80, 80, 255),
                                   ring=GOLD if not off else (130, 130, 130, 255))
            d.rounded_rectangle(s([10, 64, 70, 82]), radius=s(6), fill=(20, 16, 12, 170))
            tower_shape(d, 40, 62, kind)
            im = done(img)
            if off:
                grey = im.convert("LA").convert("RGBA")
                grey.putalpha(im.split()[3])
                im = grey
            a.add("hud_tower_%d%s.png" % (kind, "_off" if off else ""), im)
    for kind in range(3):
        for on in (False, True):
            face = [(120, 40, 40, 255), (120, 100, 40, 255), (50, 50, 70, 255)][kind]
            img, d = round_button(80, shade(face, 1.3) if on else face, ring=(255, 240, 140, 255) if on else GOLD)
            if on:
                d.ellipse(s([2, 2, 78, 78]), outline=(255, 255, 200, 255), width=s(3))
            ability_icon(d, 40, 38, kind)
            d.rounded_rectangle(s([46, 56, 76, 76]), radius=s(8), fill=(20, 16, 12, 220))
            a.add("hud_abil_%d%s.png" % (kind, "_on" if on else ""), done(img))
    for sel in (False, True):
        img, d = round_button(80, (60, 90, 140, 255))
        hero_figure(d, 40, 70, 's', 0)
        if sel:
            img, d = canvas(80, 80)
            d.ellipse(s([1, 1, 79, 79]), outline=(120, 255, 120, 255), width=s(5))
            a.add("hud_hero_portrait_selected.png", done(img))
        else:
            a.add("hud_hero_portrait.png", done(img))
    img, d = canvas(34, 34)
    d.ellipse(s([1, 1, 33, 33]), fill=(20, 16, 12, 220))
    d.ellipse(s([7, 9, 27, 29]), fill=(40, 40, 48, 255))
    d.line(s([20, 10, 26, 4]), fill=(230, 180, 80, 255), width=s(2))
    a.add("hud_hero_bomber_ability01.png", done(img))
    # upgrade menu
    ups = {"sell": (150, 60, 50, 255), "up": (60, 140, 70, 255), "up_off": (90, 90, 90, 255),
           "max": (110, 110, 120, 255), "shop": (60, 100, 150, 255)}
    for name, face in ups.items():
        img, d = round_button(64, face)
        if name == "sell":
            coin(d, 32, 26, 12)
        elif name.startswith("up"):
            d.polygon([(x * SS, y * SS) for x, y in [(32, 12), (46, 28), (38, 28), (38, 38), (26, 38), (26, 28), (18, 28)]],
                      fill=CREAM)
        elif name == "max":
            star(d, 32, 26, 14, 6, CREAM)
        else:
            gem(d, 32, 26, 12)
        d.rounded_rectangle(s([10, 42, 54, 60]), radius=s(6), fill=(20, 16, 12, 200))
        a.add("upg_%s.png" % name, done(img))
    img, d = canvas(150, 36)
    d.rounded_rectangle(s([1, 1, 149, 35]), radius=s(10), fill=(30, 24, 18, 210), outline=GOLD, width=s(2))
    d.polygon([(x * SS, y * SS) for x, y in [(68, 12), (82, 18), (68, 24)]], fill=GOLD)
    a.add("upg_power.png", done(img))
    img, d = canvas(24, 24)
    gem(d, 12, 12, 10)
    a.add("upg_gem.png", done(img))
    a.save()


def make_fx():
    a = Atlas("fx", 1024)
    for f in range(8):  # bloodlust: red sparks rising in a spiral
        img, d = canvas(64, 80)
        t = f / 7
        for k in range(10):
            ang = k * 0.9 + t * 6
            y = 70 - (k * 6 + t * 30) % 64
            x = 32 + 18 * math.cos(ang) * (1 - y / 100)
            r = 4 * (1 - t * 0.6)
            d.ellipse(s([x - r, y - r, x + r, y + r]), fill=(230, 40, 40, int(230 * (1 - t * 0.7))))
        a.add("abil_blood_%02d.png" % f, done(img))
    for f in range(8):  # tower up: golden chevrons rising
        img, d = canvas(64, 80)
        t = f / 7
        for k in range(3):
            y = 70 - ((k * 22 + t * 40) % 66)
            alpha = int(255 * (1 - t * 0.5))
            pts = [(16, y + 10), (32, y - 4), (48, y + 10), (48, y + 16), (32, y + 2), (16, y + 16)]
            d.polygon([(x * SS, yy * SS) for x, yy in pts], fill=(255, 210, 60, alpha))
        a.add("abil_up_%02d.png" % f, done(img))
    for f in range(6):  # the mega bomb falling (anchored at its bottom)
        img, d = canvas(72, 120)
        y = 8 + f * 16
        for k in range(4):
            d.line(s([30 + k * 4, y - 6 - k * 6, 30 + k * 4, y - 20 - k * 6]), fill=(255, 255, 255, 120), width=s(2))
        d.ellipse(s([18, y, 54, y + 40]), fill=(40, 40, 48, 255))
        d.ellipse(s([24, y + 6, 32, y + 14]), fill=(150, 150, 170, 255))
        d.polygon([(x * SS, yy * SS) for x, yy in [(26, y), (46, y), (52, y - 12), (20, y - 12)]], fill=(90, 90, 100, 255))
        a.add("abil_mega_fall_%02d.png" % f, done(img))
    for f in range(8):
        img, d = canvas(192, 160)
        explosion(d, 96, 80, 90, f / 8)
        a.add("abil_mega_boom_%02d.png" % f, done(img))
    for f in range(4):  # the hero's bomb
        img, d = canvas(24, 24)
        d.ellipse(s([3, 5, 21, 23]), fill=(40, 40, 48, 255))
        d.line(s([14, 6, 18, 1]), fill=(255, 200 - f * 30, 60, 255), width=s(2))
        a.add("hero_bomb_%02d.png" % f, done(img))
    for f in range(6):
        img, d = canvas(96, 80)
        explosion(d, 48, 40, 44, f / 6, hue=(255, 140, 30))
        a.add("hero_expl_%02d.png" % f, done(img))
    img, d = canvas(40, 28)  # a bomb mark on the ground
    d.ellipse(s([2, 2, 38, 26]), outline=(255, 90, 40, 255), width=s(3))
    d.line(s([12, 8, 28, 20]), fill=(255, 90, 40, 255), width=s(3))
    d.line(s([28, 8, 12, 20]), fill=(255, 90, 40, 255), width=s(3))
    a.add("effects/gui_pointer_denied/r_03.png", done(img))
    img, d = canvas(64, 32)  # the hero's selection ring
    d.ellipse(s([2, 2, 62, 30]), outline=(120, 255, 120, 255), width=s(4))
    d.ellipse(s([8, 6, 56, 26]), outline=(120, 255, 120, 120), width=s(2))
    a.add("bomber/shadow/select.png", done(img))
    img, d = canvas(48, 20)
    d.ellipse(s([2, 2, 46, 18]), fill=(0, 0, 0, 90))
    a.add("hero_shadow_00.png", done(img))
    a.save()


def make_hero():
    a = Atlas("bomber", 512)
    for facing in ("e", "s", "n"):
        for f in range(6):
            img, d = canvas(48, 64)
            hero_figure(d, 24 if facing != 'e' else 22, 62, facing, f)
            a.add("hero_run_%s_%02d.png" % (facing, f), done(img))
        for f in range(4):
            img, d = canvas(48, 64)
            hero_figure(d, 22, 62, facing, 0, attack=f / 3)
            a.add("hero_atk_%s_%02d.png" % (facing, f), done(img))
        img, d = canvas(48, 64)
        hero_figure(d, 24, 62, facing, 1.5)
        a.add("hero_idle_%s_00.png" % facing, done(img))
    a.save()


if __name__ == "__main__":
    make_hud()
    make_fx()
    make_hero()
