#!/usr/bin/env python3
"""Makes the gem an enemy drops: a faceted blue gem with a glint that sweeps across it.

Run from the repository root with Debian's Python (it has Pillow):
    /usr/bin/python3 tools/art/make_gem_art.py
Writes content/Images/gems.png + gems.plist: frames gem_drop_00.png ... gem_drop_07.png.
"""
import math
import os
import sys

from PIL import Image, ImageDraw, ImageFilter

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_hud_art import SS, Atlas, canvas, done, shade  # noqa: E402

SIZE = 40
BLUE = (70, 190, 255, 255)
FRAMES = 8


def facets(cx, cy, r):
    """The crown (top), the table edge and the pavilion point of a cut gem."""
    crown = [(cx - r, cy - r * 0.25), (cx - r * 0.55, cy - r * 0.8), (cx + r * 0.55, cy - r * 0.8),
             (cx + r, cy - r * 0.25)]
    point = (cx, cy + r)
    return crown, point


def gem_frame(k):
    img, d = canvas(SIZE, SIZE)
    cx, cy, r = SIZE / 2, SIZE / 2 - 1, 14
    # A soft halo, so the gem reads on grass and road alike.
    halo, hd = canvas(SIZE, SIZE)
    hd.ellipse([(cx - r - 3) * SS, (cy - r - 2) * SS, (cx + r + 3) * SS, (cy + r + 4) * SS],
               fill=(255, 255, 200, 90))
    img.alpha_composite(halo.filter(ImageFilter.GaussianBlur(3 * SS)))
    d = ImageDraw.Draw(img)
    crown, point = facets(cx, cy, r)
    pts = lambda ps: [(x * SS, y * SS) for x, y in ps]  # noqa: E731
    # Pavilion: left dark, middle bright, right mid.
    d.polygon(pts([crown[0], (cx - r * 0.35, cy - r * 0.25), point]), fill=shade(BLUE, 0.55))
    d.polygon(pts([(cx - r * 0.35, cy - r * 0.25), (cx + r * 0.35, cy - r * 0.25), point]), fill=BLUE)
    d.polygon(pts([(cx + r * 0.35, cy - r * 0.25), crown[3], point]), fill=shade(BLUE, 0.8))
    # Crown: table and two side facets.
    d.polygon(pts([crown[0], crown[1], (cx - r * 0.35, cy - r * 0.25)]), fill=shade(BLUE, 1.15))
    d.polygon(pts([crown[1], crown[2], (cx + r * 0.35, cy - r * 0.25), (cx - r * 0.35, cy - r * 0.25)]),
              fill=shade(BLUE, 1.45))
    d.polygon(pts([crown[2], crown[3], (cx + r * 0.35, cy - r * 0.25)]), fill=shade(BLUE, 1.0))
    d.line(pts(crown + [point, crown[0]]), fill=(20, 60, 110, 255), width=SS)
    # The glint: a light band that crosses the gem once over the loop.
    t = k / FRAMES
    gx = cx - r * 1.4 + t * r * 2.8
    band, bd = canvas(SIZE, SIZE)
    bd.polygon(pts([(gx - 2, cy - r), (gx + 2, cy - r), (gx - 4, cy + r), (gx - 8, cy + r)]), fill=(255, 255, 255, 150))
    mask, md = canvas(SIZE, SIZE)
    md.polygon(pts(crown + [point]), fill=(255, 255, 255, 255))
    band.putalpha(Image.composite(band.getchannel("A"), Image.new("L", band.size, 0), mask.getchannel("A")))
    img.alpha_composite(band)
    # A twinkle at the table's corner that swells and fades.
    tw = math.sin(math.pi * t) ** 2
    if tw > 0.05:
        sx, sy, sr = cx + r * 0.45, cy - r * 0.75, 1 + 4 * tw
        d = ImageDraw.Draw(img)
        d.polygon(pts([(sx, sy - sr), (sx + sr * 0.25, sy), (sx, sy + sr), (sx - sr * 0.25, sy)]), fill=(255, 255, 255, 230))
        d.polygon(pts([(sx - sr, sy), (sx, sy - sr * 0.25), (sx + sr, sy), (sx, sy + sr * 0.25)]), fill=(255, 255, 255, 230))
    return done(img)


def main():
    a = Atlas("gems", SIZE * 4 + 8)
    for k in range(FRAMES):
        a.add("gem_drop_%02d.png" % k, gem_frame(k))
    a.save()


if __name__ == "__main__":
    main()
