#!/usr/bin/python3
"""Makes the widget art of the sample content: flat shapes with clear outlines.

Run from the repository root:  /usr/bin/python3 tools/art/make_gui_art.py (needs Pillow, python3-pil)
Writes into content/Images/ (PNG images and atlas property lists).
"""
import math
import os

from PIL import Image

from atlas import Atlas

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content", "Images")


class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [[0, 0, 0, 0] for _ in range(w * h)]

    def blend(self, x, y, rgba, cover):
        if cover <= 0 or x < 0 or y < 0 or x >= self.w or y >= self.h:
            return
        a = rgba[3] / 255.0 * min(cover, 1.0)
        d = self.px[y * self.w + x]
        da = d[3] / 255.0
        oa = a + da * (1 - a)
        if oa <= 0:
            return
        for i in range(3):
            d[i] = int(round((rgba[i] * a + d[i] * da * (1 - a)) / oa))
        d[3] = int(round(oa * 255))

    def shape(self, inside, rgba, box=None):
        """Fills the pixels where inside(x, y) holds, 4 samples a pixel (smooth edges)."""
        x0, y0, x1, y1 = box or (0, 0, self.w, self.h)
        for y in range(max(0, int(y0)), min(self.h, int(math.ceil(y1)))):
            for x in range(max(0, int(x0)), min(self.w, int(math.ceil(x1)))):
                n = sum(1 for sx, sy in ((0.25, 0.25), (0.75, 0.25), (0.25, 0.75), (0.75, 0.75))
                        if inside(x + sx, y + sy))
                self.blend(x, y, rgba, n / 4.0)

    def image(self):
        return Image.frombytes("RGBA", (self.w, self.h), bytes(v for p in self.px for v in p))

    def save(self, name):
        self.image().save(os.path.join(OUT, name), optimize=True)


def rounded(x0, y0, x1, y1, r):
    def inside(x, y):
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r and x0 <= x <= x1 and y0 <= y <= y1
    return inside


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def polygon(pts):
    def inside(x, y):
        c = False
        j = len(pts) - 1
        for i in range(len(pts)):
            xi, yi = pts[i]
            xj, yj = pts[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                c = not c
            j = i
        return c
    return inside


def outlined(c, inside_outer, inside_inner, line, fill):
    c.shape(inside_outer, line)
    c.shape(inside_inner, fill)


INK = (24, 24, 32, 255)


def panel(w, h, fill, r=None):
    c = Canvas(w, h)
    r = r if r is not None else h / 2 - 1
    outlined(c, rounded(0.5, 0.5, w - 0.5, h - 0.5, r), rounded(3.5, 3.5, w - 3.5, h - 3.5, max(r - 3, 1)), INK, fill)
    return c


def star_points(cx, cy, r_out, r_in):
    pts = []
    for i in range(10):
        a = -math.pi / 2 + i * math.pi / 5
        r = r_out if i % 2 == 0 else r_in
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def main():
    os.makedirs(OUT, exist_ok=True)

    # Plain white: tinted into fillers and backdrops.
    white = Canvas(512, 128)
    for p in white.px:
        p[:] = [255, 255, 255, 255]
    white.save("healthBar.png")

    # Button atlas: normal, selected (lighter, pressed look), disabled (grey).
    bw, bh = 200, 64
    buttons = Atlas("buttons", bw, gap=0)  # one column
    for name, fill in (("btn_normal.png", (70, 150, 90, 255)), ("btn_selected.png", (120, 200, 140, 255)),
                       ("btn_disabled.png", (140, 140, 140, 255))):
        buttons.add(name, panel(bw, bh, fill, r=14).image())
    buttons.save()

    # Slider: a track and a thumb in two states.
    panel(240, 16, (60, 60, 80, 255)).save("slider_track.png")
    for name, fill in (("slider_thumb.png", (240, 200, 60, 255)), ("slider_thumb_sel.png", (255, 240, 150, 255))):
        t = Canvas(24, 36)
        outlined(t, rounded(0.5, 0.5, 23.5, 35.5, 6), rounded(3.5, 3.5, 20.5, 32.5, 3), INK, fill)
        t.save(name)

    # Progress bar: a frame and its filling.
    panel(248, 28, (40, 40, 52, 255), r=8).save("progress_bkg.png")
    fill = Canvas(240, 20)
    fill.shape(rounded(0, 0, 240, 20, 6), (90, 170, 255, 255))
    fill.save("progress_fill.png")

    # Star, off and on.
    for name, col in (("star_off.png", (90, 90, 100, 255)), ("star_on.png", (255, 210, 40, 255))):
        s = Canvas(48, 48)
        s.shape(polygon(star_points(24, 25, 23, 10)), INK)
        s.shape(polygon(star_points(24, 25, 18, 7.5)), col)
        s.save(name)

    # A walking unit: 8 directions x 4 frames, unit_run_<Direction>_00.png ...
    dirs = ["East", "SouthEast", "South", "SouthWest", "West", "NorthWest", "North", "NorthEast"]
    cell = 48
    unit = Atlas("unit", cell * 4, gap=0)  # a row a direction
    for d, dname in enumerate(dirs):
        ang = d * math.pi / 4  # clockwise from east, y down in the image
        dx, dy = math.cos(ang), math.sin(ang)
        px, py = -dy, dx
        for f in range(4):
            c = Canvas(cell, cell)
            swing = (-1, 0, 1, 0)[f] * 7
            for side in (-1, 1):  # feet, stepping in turn
                fx = 24 + px * side * 13 + dx * swing * side
                fy = 26 + py * side * 13 + dy * swing * side
                c.shape(circle(fx, fy, 6), INK)
                c.shape(circle(fx, fy, 4), (120, 80, 50, 255))
            bob = (0, 1, 0, 1)[f]
            c.shape(circle(24, 24 - bob, 14), INK)
            c.shape(circle(24, 24 - bob, 11.5), (80, 130, 220, 255))
            nose = [(24 + dx * 21, 24 - bob + dy * 21), (24 + px * 7, 24 - bob + py * 7), (24 - px * 7, 24 - bob - py * 7)]
            c.shape(polygon(nose), (250, 250, 250, 255))
            unit.add("unit_run_%s_%02d.png" % (dname, f), c.image())
    unit.save()

    # A grid effect for the grid sprite: 4 x 2 cells of 64, a ring that grows and fades.
    grid = Canvas(256, 128)
    for n in range(8):
        ox, oy = (n % 4) * 64, (n // 4) * 64
        r = 8 + n * 3
        a = 255 - n * 22
        grid.shape(lambda x, y, ox=ox, oy=oy, r=r: r - 5 <= math.hypot(x - ox - 32, y - oy - 32) <= r,
                   (255, 140, 40, a), (ox, oy, ox + 64, oy + 64))
    grid.save("ring_grid.png")


if __name__ == "__main__":
    main()
