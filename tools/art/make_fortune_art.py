#!/usr/bin/python3
"""Makes the fortune wheel's art and the item icons the wheel and its prize dialog show.

Run from the repository root:  /usr/bin/python3 tools/art/make_fortune_art.py (needs Pillow, python3-pil)
Writes content/Images/fortune.png/.plist (wheel, arrow, sectors, buttons, prize panel) and
content/Images/items.png/.plist (one icon per item picture named in content/Xml/items.xml).
The disc's wedge colours match the "Colors" of the "Fortune" layout in content/Xml/gameMenu.xml.
"""
import math

from PIL import Image, ImageDraw, ImageFilter

from atlas import Atlas

SS = 4  # drawn this many times larger, then scaled down: smooth edges

# Clockwise from the top, one per prize sector.
WEDGES = [(214, 64, 58), (240, 150, 40), (246, 206, 64), (86, 178, 84),
          (48, 164, 170), (62, 112, 204), (142, 84, 190), (220, 88, 150)]
GOLD, GOLD_DARK, GOLD_LIGHT = (232, 184, 72), (140, 92, 24), (255, 236, 150)


def canvas(w, h):
    big = Image.new("RGBA", (w * SS, h * SS), (0, 0, 0, 0))
    return big, ImageDraw.Draw(big)


def done(big, w, h):
    return big.resize((w, h), Image.LANCZOS)


def lighter(c, f):
    return tuple(int(v + (255 - v) * f) for v in c[:3])


def darker(c, f):
    return tuple(int(v * (1 - f)) for v in c[:3])


def disc(r):
    """The wheel: coloured wedges (sector s spans 45s..45s+45 degrees clockwise from the top),
    each with a soft inner shade, inside a gold rim."""
    size = 2 * r
    big, d = canvas(size, size)
    c = r * SS
    # a dark drop shadow ring under the rim
    d.ellipse((0, 0, size * SS - 1, size * SS - 1), fill=(40, 22, 10, 255))
    rim = int(r * 0.09) * SS
    d.ellipse((SS, SS, size * SS - SS, size * SS - SS), fill=GOLD_DARK)
    d.ellipse((3 * SS, 3 * SS, size * SS - 3 * SS, size * SS - 3 * SS), fill=GOLD)
    inner = (rim, rim, size * SS - rim, size * SS - rim)
    for s, col in enumerate(WEDGES):
        start, end = 45 * s - 90, 45 * s - 45
        d.pieslice(inner, start, end, fill=col)
        # a lighter band towards the rim and a darker one near the hub give the wedges depth
        for k, f in ((0.80, 0.18), (0.62, 0.10)):
            pad = rim + int((r * SS - rim) * (1 - k))
            d.pieslice((pad, pad, size * SS - pad, size * SS - pad), start + 1, end - 1,
                       fill=lighter(col, f) if k > 0.7 else col)
        pad = rim + int((r * SS - rim) * 0.62)
        d.pieslice((pad, pad, size * SS - pad, size * SS - pad), start, end, fill=darker(col, 0.12))
    # thin gold rings at the rim's inner edge
    d.ellipse(inner, outline=GOLD_LIGHT, width=2 * SS)
    d.ellipse((rim - 5 * SS, rim - 5 * SS, size * SS - rim + 5 * SS, size * SS - rim + 5 * SS),
              outline=GOLD_DARK, width=2 * SS)
    # studs on the rim between the sectors' bulbs
    for k in range(16):
        a = math.radians(k * 22.5 + 11.25)
        rr = r * SS - rim / 2
        x, y = c + rr * math.sin(a), c - rr * math.cos(a)
        d.ellipse((x - 3 * SS, y - 3 * SS, x + 3 * SS, y + 3 * SS), fill=GOLD_DARK)
    return done(big, size, size)


def wedge_box(r):
    """Width and height of a 45-degree wedge image whose tip is at the left, 1.7 % up."""
    w = r
    h = int(math.ceil(r * math.sin(math.radians(45)) / (1 - 0.017))) + 2
    return w, h


def wedge_points(r, h, inset=0.0):
    tip = (0, (h - 0.017 * h) * SS)  # image y grows downwards
    pts = [tip]
    for k in range(0, 46):
        a = math.radians(k)
        pts.append(((r - inset) * math.cos(a) * SS, tip[1] - (r - inset) * math.sin(a) * SS))
    return pts, tip


def spoke(r):
    """A sector's edge: the gold spoke along the wedge's lower edge and a bulb at its end."""
    w, h = wedge_box(r)
    big, d = canvas(w, h)
    pts, tip = wedge_points(r, h)
    rim = r * 0.09
    end = (r - rim * 0.5) * SS
    d.line((tip[0], tip[1], end, tip[1]), fill=GOLD_DARK, width=6 * SS)
    d.line((tip[0], tip[1], end, tip[1]), fill=GOLD, width=3 * SS)
    # the bulb halfway along this sector's arc of the rim
    a = math.radians(22.5)
    rr = (r - rim * 0.5) * SS
    bx, by = rr * math.cos(a), tip[1] - rr * math.sin(a)
    glow = Image.new("RGBA", big.size, (0, 0, 0, 0))
    gd = ImageDraw.Draw(glow)
    gd.ellipse((bx - 12 * SS, by - 12 * SS, bx + 12 * SS, by + 12 * SS), fill=(255, 240, 170, 150))
    glow = glow.filter(ImageFilter.GaussianBlur(5 * SS))
    big.alpha_composite(glow)
    d = ImageDraw.Draw(big)
    d.ellipse((bx - 6 * SS, by - 6 * SS, bx + 6 * SS, by + 6 * SS), fill=(255, 250, 220, 255),
              outline=GOLD_DARK, width=SS)
    return done(big, w, h)


def highlight(r):
    """The lit sector under the arrow: a white glow over the wedge, tinted by the game."""
    w, h = wedge_box(r)
    big, d = canvas(w, h)
    pts, tip = wedge_points(r, h, inset=r * 0.09)
    d.polygon(pts, fill=(255, 255, 255, 120))
    d.line(pts + [pts[0]], fill=(255, 255, 255, 230), width=3 * SS)
    return done(big, w, h)


def arrow(w, h):
    """The pointer, tip at the top; the game turns it about a point below its base."""
    big, d = canvas(w, h)
    W, H = w * SS, h * SS
    cx = W / 2
    body = [(cx, 2 * SS), (W - 4 * SS, H * 0.30), (cx + W * 0.16, H * 0.30), (cx + W * 0.12, H - 10 * SS),
            (cx - W * 0.12, H - 10 * SS), (cx - W * 0.16, H * 0.30), (4 * SS, H * 0.30)]
    shadow = Image.new("RGBA", big.size, (0, 0, 0, 0))
    ImageDraw.Draw(shadow).polygon([(x + 3 * SS, y + 3 * SS) for x, y in body], fill=(0, 0, 0, 140))
    shadow = shadow.filter(ImageFilter.GaussianBlur(2 * SS))
    big.alpha_composite(shadow)
    d = ImageDraw.Draw(big)
    d.polygon(body, fill=(196, 32, 40), outline=(90, 10, 16), width=2 * SS)
    # a light bevel down the left half
    d.polygon([(cx, 6 * SS), (cx, H - 12 * SS), (cx - W * 0.10, H - 12 * SS), (cx - W * 0.12, H * 0.31),
               (10 * SS, H * 0.29)], fill=(236, 84, 84))
    d.ellipse((cx - W * 0.22, H - 22 * SS, cx + W * 0.22, H - 2 * SS), fill=GOLD, outline=GOLD_DARK,
              width=2 * SS)
    return done(big, w, h)


def hub(s):
    big, d = canvas(s, s)
    S = s * SS
    d.ellipse((0, 0, S - 1, S - 1), fill=GOLD_DARK)
    d.ellipse((3 * SS, 3 * SS, S - 3 * SS, S - 3 * SS), fill=GOLD)
    d.ellipse((S * 0.22, S * 0.22, S * 0.78, S * 0.78), fill=(250, 220, 120))
    d.ellipse((S * 0.30, S * 0.26, S * 0.52, S * 0.46), fill=(255, 248, 210))
    return done(big, s, s)


def badge(s):
    big, d = canvas(s, s)
    S = s * SS
    d.ellipse((0, 0, S - 1, S - 1), fill=(255, 246, 214), outline=GOLD_DARK, width=2 * SS)
    d.ellipse((3 * SS, 3 * SS, S - 3 * SS, S - 3 * SS), fill=(80, 40, 20), outline=GOLD, width=2 * SS)
    return done(big, s, s)


def button(w, h, top, bottom, edge):
    big, d = canvas(w, h)
    W, H = w * SS, h * SS
    d.rounded_rectangle((0, 4 * SS, W - 1, H - 1), radius=H // 2, fill=darker(edge, 0.3))
    d.rounded_rectangle((0, 0, W - 1, H - 5 * SS), radius=H // 2, fill=edge)
    for y in range(3 * SS, H - 8 * SS):
        f = y / (H - 8 * SS)
        col = tuple(int(top[i] * (1 - f) + bottom[i] * f) for i in range(3))
        d.line((3 * SS, y, W - 3 * SS, y), fill=col)
    mask = Image.new("L", big.size, 0)
    ImageDraw.Draw(mask).rounded_rectangle((3 * SS, 3 * SS, W - 3 * SS, H - 8 * SS), radius=H // 2 - 3 * SS,
                                           fill=255)
    face = Image.new("RGBA", big.size, (0, 0, 0, 0))
    face.paste(big, (0, 0), mask)
    out, od = canvas(w, h)
    od.rounded_rectangle((0, 4 * SS, W - 1, H - 1), radius=H // 2, fill=darker(edge, 0.35))
    od.rounded_rectangle((0, 0, W - 1, H - 5 * SS), radius=H // 2, fill=edge)
    out.alpha_composite(face)
    shine = Image.new("RGBA", big.size, (0, 0, 0, 0))
    ImageDraw.Draw(shine).rounded_rectangle((14 * SS, 7 * SS, W - 14 * SS, H * 0.36), radius=H // 5,
                                            fill=(255, 255, 255, 70))
    out.alpha_composite(shine)
    return done(out, w, h)


def close_button(s):
    big, d = canvas(s, s)
    S = s * SS
    d.ellipse((0, 2 * SS, S - 1, S - 1), fill=(90, 20, 20))
    d.ellipse((0, 0, S - 1, S - 3 * SS), fill=(206, 58, 52), outline=GOLD, width=3 * SS)
    m = S * 0.30
    for a, b in (((m, m), (S - m, S - m - 3 * SS)), ((S - m, m), (m, S - m - 3 * SS))):
        d.line(a + b, fill=(255, 244, 230), width=7 * SS)
    return done(big, s, s)


def panel(w, h):
    """The prize dialog: parchment in a gold frame with sun rays behind the prize."""
    big, d = canvas(w, h)
    W, H = w * SS, h * SS
    d.rounded_rectangle((0, 0, W - 1, H - 1), radius=28 * SS, fill=GOLD_DARK)
    d.rounded_rectangle((5 * SS, 5 * SS, W - 5 * SS, H - 5 * SS), radius=24 * SS, fill=GOLD)
    d.rounded_rectangle((14 * SS, 14 * SS, W - 14 * SS, H - 14 * SS), radius=18 * SS, fill=(250, 238, 206))
    rays = Image.new("RGBA", big.size, (0, 0, 0, 0))
    rd = ImageDraw.Draw(rays)
    cx, cy = W / 2, H * 0.36
    for k in range(16):
        a0, a1 = math.radians(k * 22.5), math.radians(k * 22.5 + 11)
        L = W
        rd.polygon([(cx, cy), (cx + L * math.cos(a0), cy + L * math.sin(a0)),
                    (cx + L * math.cos(a1), cy + L * math.sin(a1))], fill=(255, 214, 110, 70))
    mask = Image.new("L", big.size, 0)
    ImageDraw.Draw(mask).rounded_rectangle((14 * SS, 14 * SS, W - 14 * SS, H - 14 * SS), radius=18 * SS,
                                           fill=255)
    clipped = Image.new("RGBA", big.size, (0, 0, 0, 0))
    clipped.paste(rays, (0, 0), mask)
    big.alpha_composite(clipped)
    return done(big, w, h)


def banner(w, h):
    """The ribbon behind the title: a red band with folded tails and a gold edge."""
    big, d = canvas(w, h)
    W, H = w * SS, h * SS
    tail = W * 0.09
    for side in (1, -1):
        x0 = 0 if side == 1 else W
        pts = [(x0, H * 0.28), (x0 + side * tail * 1.4, H * 0.28), (x0 + side * tail * 1.4, H * 0.98),
               (x0, H * 0.98), (x0 + side * tail * 0.5, H * 0.63)]
        d.polygon(pts, fill=(120, 20, 26), outline=GOLD_DARK, width=2 * SS)
    body = (tail, 0, W - tail, H * 0.80)
    d.rectangle(body, fill=GOLD_DARK)
    d.rectangle((tail + 2 * SS, 2 * SS, W - tail - 2 * SS, H * 0.80 - 2 * SS), fill=GOLD)
    d.rectangle((tail + 6 * SS, 6 * SS, W - tail - 6 * SS, H * 0.80 - 6 * SS), fill=(176, 36, 44))
    d.rectangle((tail + 6 * SS, 6 * SS, W - tail - 6 * SS, H * 0.30), fill=(200, 56, 62))
    return done(big, w, h)


# --- item icons ---------------------------------------------------------------------------------

def icon_base(s, col):
    big, d = canvas(s, s)
    S = s * SS
    d.ellipse((2 * SS, 4 * SS, S - 2 * SS, S - 1), fill=(0, 0, 0, 90))
    d.ellipse((2 * SS, 2 * SS, S - 2 * SS, S - 4 * SS), fill=lighter(col, 0.75), outline=darker(col, 0.35),
              width=3 * SS)
    return big, d, S


def icon_gems(s):
    big, d, S = icon_base(s, (70, 140, 230))
    cx, cy = S / 2, S / 2
    top = [(cx - S * 0.28, cy - S * 0.08), (cx - S * 0.14, cy - S * 0.24), (cx + S * 0.14, cy - S * 0.24),
           (cx + S * 0.28, cy - S * 0.08)]
    d.polygon(top + [(cx, cy + S * 0.30)], fill=(64, 150, 240), outline=(20, 60, 130), width=2 * SS)
    d.polygon([top[0], top[3], (cx, cy + S * 0.30)], fill=(40, 110, 210))
    d.polygon([top[1], top[2], (cx + S * 0.08, cy - S * 0.08), (cx - S * 0.08, cy - S * 0.08)],
              fill=(170, 220, 255))
    d.polygon([(cx - S * 0.08, cy - S * 0.08), (cx + S * 0.08, cy - S * 0.08), (cx, cy + S * 0.30)],
              fill=(110, 190, 255))
    return done(big, s, s)


def icon_drop(s):
    big, d, S = icon_base(s, (200, 50, 50))
    cx, cy = S / 2, S * 0.56
    d.ellipse((cx - S * 0.2, cy - S * 0.12, cx + S * 0.2, cy + S * 0.26), fill=(200, 30, 36))
    d.polygon([(cx, S * 0.16), (cx - S * 0.19, cy + S * 0.02), (cx + S * 0.19, cy + S * 0.02)], fill=(200, 30, 36))
    d.ellipse((cx - S * 0.10, cy - S * 0.02, cx - S * 0.02, cy + S * 0.10), fill=(255, 150, 150))
    return done(big, s, s)


def icon_up(s):
    big, d, S = icon_base(s, (80, 170, 80))
    cx = S / 2
    d.polygon([(cx, S * 0.16), (cx + S * 0.26, S * 0.46), (cx + S * 0.11, S * 0.46), (cx + S * 0.11, S * 0.80),
               (cx - S * 0.11, S * 0.80), (cx - S * 0.11, S * 0.46), (cx - S * 0.26, S * 0.46)],
              fill=(60, 170, 70), outline=(20, 80, 30), width=2 * SS)
    return done(big, s, s)


def icon_bomb(s):
    big, d, S = icon_base(s, (120, 120, 130))
    cx, cy = S * 0.46, S * 0.58
    d.ellipse((cx - S * 0.24, cy - S * 0.24, cx + S * 0.24, cy + S * 0.24), fill=(40, 40, 50))
    d.ellipse((cx - S * 0.14, cy - S * 0.16, cx - S * 0.04, cy - S * 0.06), fill=(140, 140, 160))
    d.rectangle((cx + S * 0.10, cy - S * 0.32, cx + S * 0.20, cy - S * 0.20), fill=(90, 90, 100))
    d.line((cx + S * 0.16, cy - S * 0.32, cx + S * 0.26, cy - S * 0.42), fill=(150, 110, 60), width=3 * SS)
    d.ellipse((cx + S * 0.22, cy - S * 0.50, cx + S * 0.34, cy - S * 0.38), fill=(255, 200, 60))
    return done(big, s, s)


def icon_hero(s):
    big, d, S = icon_base(s, (200, 160, 60))
    cx = S / 2
    d.chord((cx - S * 0.26, S * 0.20, cx + S * 0.26, S * 0.72), 180, 360, fill=(170, 176, 190))
    d.rectangle((cx - S * 0.26, S * 0.46, cx + S * 0.26, S * 0.70), fill=(170, 176, 190))
    d.rectangle((cx - S * 0.18, S * 0.50, cx + S * 0.18, S * 0.56), fill=(40, 40, 50))
    d.rectangle((cx - S * 0.03, S * 0.50, cx + S * 0.03, S * 0.72), fill=(120, 126, 140))
    d.polygon([(cx, S * 0.08), (cx + S * 0.06, S * 0.22), (cx - S * 0.06, S * 0.22)], fill=(210, 40, 40))
    d.line((cx - S * 0.26, S * 0.46, cx + S * 0.26, S * 0.46), fill=(90, 96, 110), width=2 * SS)
    return done(big, s, s)


def icon_coins(s):
    big, d, S = icon_base(s, (230, 180, 60))
    for k, (x, y) in enumerate(((0.36, 0.58), (0.60, 0.60), (0.48, 0.40))):
        cx, cy = S * x, S * y
        d.ellipse((cx - S * 0.16, cy - S * 0.12, cx + S * 0.16, cy + S * 0.12), fill=(250, 204, 70),
                  outline=(150, 100, 20), width=2 * SS)
        d.ellipse((cx - S * 0.08, cy - S * 0.06, cx + S * 0.08, cy + S * 0.06), outline=(190, 140, 30), width=SS)
    return done(big, s, s)


def icon_map(s):
    big, d, S = icon_base(s, (190, 150, 100))
    d.rectangle((S * 0.22, S * 0.26, S * 0.78, S * 0.74), fill=(240, 222, 176), outline=(130, 90, 50), width=2 * SS)
    d.line((S * 0.30, S * 0.62, S * 0.44, S * 0.44, S * 0.56, S * 0.56, S * 0.68, S * 0.36), fill=(190, 60, 50),
           width=2 * SS)
    d.line((S * 0.62, S * 0.30, S * 0.72, S * 0.40), fill=(190, 60, 50), width=2 * SS)
    d.line((S * 0.72, S * 0.30, S * 0.62, S * 0.40), fill=(190, 60, 50), width=2 * SS)
    return done(big, s, s)


def icon_tower(s):
    big, d, S = icon_base(s, (140, 140, 150))
    d.rectangle((S * 0.34, S * 0.34, S * 0.66, S * 0.78), fill=(170, 160, 150), outline=(80, 70, 60), width=2 * SS)
    for k in range(3):
        x = S * (0.30 + k * 0.14)
        d.rectangle((x, S * 0.22, x + S * 0.10, S * 0.34), fill=(170, 160, 150), outline=(80, 70, 60), width=SS)
    d.rectangle((S * 0.45, S * 0.58, S * 0.55, S * 0.78), fill=(90, 60, 40))
    return done(big, s, s)


def main():
    r = 250
    a = Atlas("fortune", 1024)
    a.add("wheel_disc.png", disc(r))
    a.add("arrow.png", arrow(56, 200))
    a.add("wheel_sector.png", spoke(r - 2))
    a.add("sector.png", highlight(r - 2))
    a.add("wheel_hub.png", hub(76))
    a.add("count_bkg.png", badge(36))
    a.add("fortune_btn.png", button(280, 76, (120, 214, 96), (52, 150, 60), (30, 90, 30)))
    a.add("fortune_btn_sel.png", button(280, 76, (160, 236, 130), (80, 180, 80), (30, 90, 30)))
    a.add("fortune_btn_dis.png", button(280, 76, (176, 176, 176), (120, 120, 120), (70, 70, 70)))
    a.add("fortune_close.png", close_button(64))
    a.add("prize_panel.png", panel(540, 380))
    a.add("fortune_banner.png", banner(560, 96))
    a.save()

    s = 76
    icons = Atlas("items", 512)
    for name, fn in (("item_gems.png", icon_gems), ("item_bloodlust.png", icon_drop), ("item_towerup.png", icon_up),
                     ("item_megabomb.png", icon_bomb), ("item_hero.png", icon_hero), ("item_money.png", icon_coins),
                     ("item_map.png", icon_map), ("item_tower.png", icon_tower)):
        icons.add(name, fn(s))
    icons.save()


if __name__ == "__main__":
    main()
