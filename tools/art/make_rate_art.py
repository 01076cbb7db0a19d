#!/usr/bin/python3
"""Makes the rating dialog's art: a panel, gold star buttons and a round back button.

Run from the repository root:  /usr/bin/python3 tools/art/make_rate_art.py (needs Pillow, python3-pil)
Writes content/Images/rate.png and rate.plist.
"""
import math

from PIL import Image, ImageDraw

from atlas import Atlas

SS = 4  # drawn large, then scaled down for smooth edges


def star_points(cx, cy, r_out, r_in):
    pts = []
    for i in range(10):
        r = r_out if i % 2 == 0 else r_in
        a = math.pi / 2 + i * math.pi / 5
        pts.append((cx + r * math.cos(a), cy - r * math.sin(a)))
    return pts


def star(size, fill, rim, glow=None):
    big = Image.new("RGBA", (size * SS, size * SS), (0, 0, 0, 0))
    d = ImageDraw.Draw(big)
    c = size * SS / 2
    if glow:
        d.ellipse((4 * SS, 4 * SS, size * SS - 4 * SS, size * SS - 4 * SS), fill=glow)
    d.polygon(star_points(c, c + SS, c * 0.92, c * 0.40), fill=rim)
    d.polygon(star_points(c, c + SS, c * 0.80, c * 0.33), fill=fill)
    # a light upper facet
    d.polygon([(c, c * 0.25), (c - c * 0.18, c * 0.75), (c, c * 0.85)], fill=(255, 250, 210, 150))
    return big.resize((size, size), Image.LANCZOS)


def back_button(size):
    big = Image.new("RGBA", (size * SS, size * SS), (0, 0, 0, 0))
    d = ImageDraw.Draw(big)
    s = size * SS
    d.ellipse((2 * SS, 2 * SS, s - 2 * SS, s - 2 * SS), fill=(40, 30, 24, 255))
    d.ellipse((5 * SS, 5 * SS, s - 5 * SS, s - 5 * SS), fill=(190, 70, 56, 255))
    w = 7 * SS
    m = s * 0.33
    d.line((m, m, s - m, s - m), fill=(250, 240, 220, 255), width=w)
    d.line((s - m, m, m, s - m), fill=(250, 240, 220, 255), width=w)
    return big.resize((size, size), Image.LANCZOS)


def panel(w, h):
    big = Image.new("RGBA", (w * SS, h * SS), (0, 0, 0, 0))
    d = ImageDraw.Draw(big)
    d.rounded_rectangle((0, 0, w * SS - 1, h * SS - 1), radius=22 * SS, fill=(58, 40, 28, 255))
    d.rounded_rectangle((5 * SS, 5 * SS, w * SS - 5 * SS, h * SS - 5 * SS), radius=18 * SS,
                        fill=(122, 86, 52, 255))
    d.rounded_rectangle((12 * SS, 12 * SS, w * SS - 12 * SS, h * SS - 12 * SS), radius=14 * SS,
                        fill=(238, 222, 184, 255))
    return big.resize((w, h), Image.LANCZOS)


def main():
    cells = [
        ("rate_panel.png", panel(680, 300)),
        ("rate_star.png", star(84, (246, 196, 52, 255), (120, 70, 20, 255))),
        ("rate_star_sel.png", star(84, (255, 232, 120, 255), (150, 90, 20, 255), (255, 255, 200, 90))),
        ("rate_back.png", back_button(64)),
    ]
    a = Atlas("rate", 680 + 84 + 84 + 64 + 8)
    for name, img in cells:
        a.add(name, img)
    a.save()

if __name__ == "__main__":
    main()
