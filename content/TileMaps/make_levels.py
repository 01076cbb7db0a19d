#!/usr/bin/python3
"""Writes the sample campaign's battle fields: tile maps, painted backgrounds, the castle and the
level pictures of the loader screen. Drawn with Pillow (Debian python3-pil); run with
/usr/bin/python3 from anywhere. Outputs land beside this script and in content/Images/.

Per level NAME (44 x 24 cells of 32 px = 1408 x 768 points, wider than any phone screen shows):
  NAME.tmx      layers "Enemies" (gid 2 walkable, 1 blocked) and "Towers" (gid 3 buildable) in
                base64 + zlib, object group "Points" with the roads (start, checkpoints, finish),
                as the map editor saves them. Rows count from the top.
  NAME_bg.png   the field as the player sees it: grass, roads with worn edges, water with
                shores, rocks and trees on the cells nothing may use.
Shared: castle.png (the castle at the end of the roads), ../Images/levels.png + levels.plist
(one picture per level, frame "NAME.png", for the loader screen).

The map is deterministic: every random choice comes from a generator seeded by the level name.
"""
import base64
import math
import os
import random
import struct
import zlib

from PIL import Image, ImageChops, ImageDraw, ImageFilter

HERE = os.path.dirname(os.path.abspath(__file__))
IMAGES = os.path.join(HERE, "..", "Images")
W, H, TILE = 44, 24, 32
PW, PH = W * TILE, H * TILE

GRASS, ROAD, WATER, ROCK, TREE = 0, 1, 2, 3, 4

# Each road: a list of cells (column, row) it passes; consecutive cells share a row or a
# column. The road is two cells wide, the cell given and the one right of / below it.
LEVELS = {
    "campaign01": {
        "title": "Meadow Road",
        "roads": [[(0, 5), (18, 5), (18, 16), (41, 16)]],
        "water": [("ellipse", 3, 14, 9, 21), ("ellipse", 30, 2, 38, 8)],
        "rocks": [(26, 10), (27, 10), (26, 11), (9, 9), (34, 20)],
        "trees": 28,
    },
    "campaign02": {
        "title": "River Crossing",
        "roads": [[(0, 3), (12, 3), (12, 11), (41, 11)],
                  [(0, 19), (30, 19), (30, 11)]],
        "water": [("river", 21, 24)],
        "rocks": [(6, 10), (7, 10), (36, 4), (37, 4), (36, 5)],
        "trees": 34,
    },
    "campaign03": {
        "title": "Twin Gates",
        "roads": [[(0, 4), (10, 4), (10, 14), (24, 14), (24, 9), (41, 9)],
                  [(14, 0), (14, 7), (32, 7), (32, 9)],
                  [(0, 20), (36, 20), (36, 9)]],
        "water": [("ellipse", 16, 16, 22, 19), ("ellipse", 2, 8, 6, 12)],
        "rocks": [(28, 2), (29, 2), (28, 3), (40, 16), (41, 17)],
        "trees": 30,
    },
    "survival01": {
        "title": "Endless Fields",
        "roads": [[(0, 3), (38, 3), (38, 10), (4, 10), (4, 17), (41, 17)]],
        "water": [("ellipse", 12, 19, 20, 23), ("ellipse", 26, 19, 33, 23)],
        "rocks": [(20, 6), (21, 6), (20, 7), (10, 13), (30, 13), (31, 13)],
        "trees": 24,
    },
    # Many enemies at once on one long winding road, with room for 60 towers beside it.
    "stress01": {
        "title": "Proving Ground",
        "roads": [[(0, 1), (40, 1), (40, 6), (2, 6), (2, 11), (40, 11), (40, 16), (2, 16), (2, 21),
                   (41, 21)]],
        "water": [],
        "rocks": [],
        "trees": 0,
        "picture": False,
    },
}


def road_cells(road):
    cells = set()
    for (c0, r0), (c1, r1) in zip(road, road[1:]):
        for c in range(min(c0, c1), max(c0, c1) + 1):
            for r in range(min(r0, r1), max(r0, r1) + 1):
                for dc in (0, 1):
                    for dr in (0, 1):
                        cells.add((c + dc, r + dr))
    return {(c, r) for c, r in cells if 0 <= c < W and 0 <= r < H}


def in_water(shape, c, r):
    if shape[0] == "ellipse":
        _, c0, r0, c1, r1 = shape
        cx, cy, rx, ry = (c0 + c1) / 2, (r0 + r1) / 2, (c1 - c0) / 2 + 0.5, (r1 - r0) / 2 + 0.5
        return ((c - cx) / rx) ** 2 + ((r - cy) / ry) ** 2 <= 1
    _, c0, c1 = shape  # a river from the top to the bottom, bending
    shift = round(1.5 * math.sin(r / 4.0))
    return c0 + shift <= c <= c1 + shift


def plan(name, cfg):
    rng = random.Random(name)
    kind = [[GRASS] * W for _ in range(H)]
    roads = [road_cells(rd) for rd in cfg["roads"]]
    on_road = set().union(*roads) if roads else set()
    for r in range(H):
        for c in range(W):
            if (c, r) in on_road:
                kind[r][c] = ROAD
            elif any(in_water(s, c, r) for s in cfg["water"]):
                kind[r][c] = WATER
    for c, r in cfg["rocks"]:
        if kind[r][c] == GRASS:
            kind[r][c] = ROCK
    # Trees on the edges of the field, never next to a road (towers want those cells).
    placed = 0
    tries = 0
    while placed < cfg["trees"] and tries < 5000:
        tries += 1
        c, r = rng.randrange(W), rng.randrange(H)
        edge = c < 3 or c > W - 4 or r < 2 or r > H - 3
        if kind[r][c] != GRASS or (not edge and rng.random() < 0.8):
            continue
        if any((c + dc, r + dr) in on_road for dc in (-1, 0, 1) for dr in (-1, 0, 1)):
            continue
        kind[r][c] = TREE
        placed += 1
    return kind, roads


def encode(cells):
    raw = b"".join(struct.pack("<I", v) for v in cells)
    return base64.b64encode(zlib.compress(raw, 9)).decode("ascii")


def write_tmx(name, cfg, kind):
    enemies, towers = [], []
    for r in range(H):
        for c in range(W):
            k = kind[r][c]
            enemies.append(2 if k == ROAD else (1 if k in (WATER, ROCK, TREE) else 0))
            towers.append(3 if k == GRASS else 0)
    objects = []
    for i, road in enumerate(cfg["roads"], start=1):
        finish = cfg["roads"][0][-1]
        pts = list(road)
        # Every road ends at the castle: a branch that joins another road goes on along it.
        if i > 1:
            join = pts[-1]
            main = cfg["roads"][0]
            for k in range(len(main) - 1):
                (a0, b0), (a1, b1) = main[k], main[k + 1]
                if min(a0, a1) <= join[0] <= max(a0, a1) and min(b0, b1) <= join[1] <= max(b0, b1):
                    pts += main[k + 1:]
                    break
            else:
                pts.append(finish)
        objects.append(("start", pts[0], [("group", str(i))]))
        for order, p in enumerate(pts[1:-1], start=1):
            objects.append(("point", p, [(str(i), str(order))]))
        objects.append(("finish", pts[-1], [("group", str(i))]))
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           '<map version="1.10" tiledversion="1.10.2" orientation="orthogonal" renderorder="right-down" '
           'width="%d" height="%d" tilewidth="%d" tileheight="%d" infinite="0" nextlayerid="4" '
           'nextobjectid="%d">' % (W, H, TILE, TILE, len(objects) + 1),
           ' <tileset firstgid="1" name="cells" tilewidth="%d" tileheight="%d" tilecount="3" columns="3">'
           % (TILE, TILE),
           '  <image source="cells.png" width="%d" height="%d"/>' % (3 * TILE, TILE),
           ' </tileset>']
    for lid, (lname, cells) in enumerate([("Enemies", enemies), ("Towers", towers)], start=1):
        out += [' <layer id="%d" name="%s" width="%d" height="%d">' % (lid, lname, W, H),
                '  <data encoding="base64" compression="zlib">', '   ' + encode(cells), '  </data>',
                ' </layer>']
    out.append(' <objectgroup id="3" name="Points">')
    for oid, (oname, (c, r), props) in enumerate(objects, start=1):
        # In the middle of the two-cell-wide road, y from the top as the editor writes it.
        x, y = c * TILE + TILE, r * TILE + TILE
        out.append('  <object id="%d" name="%s" x="%d" y="%d">' % (oid, oname, x, y))
        out.append('   <properties>')
        out += ['    <property name="%s" value="%s"/>' % kv for kv in props]
        out += ['   </properties>', '   <point/>', '  </object>']
    out += [' </objectgroup>', '</map>']
    with open(os.path.join(HERE, name + ".tmx"), "w", newline="\n") as f:
        f.write("\n".join(out) + "\n")


# --- painting -------------------------------------------------------------------------------

def noise(rng, w, h, scale, lo, hi):
    """Smooth value noise in [lo, hi] as a greyscale image."""
    small = Image.new("L", (max(2, w // scale), max(2, h // scale)))
    small.putdata([rng.randint(lo, hi) for _ in range(small.width * small.height)])
    return small.resize((w, h), Image.BICUBIC)


def tint(mask_l, rgb):
    """An RGB image of the colour, scaled by the greyscale mask (128 = the colour itself)."""
    base = Image.new("RGB", mask_l.size, rgb)
    return ImageChops.multiply(base, Image.merge("RGB", [mask_l.point(lambda v: min(255, v * 2))] * 3))


def cell_mask(kind, what, grow=0):
    m = Image.new("L", (PW, PH), 0)
    d = ImageDraw.Draw(m)
    for r in range(H):
        for c in range(W):
            if kind[r][c] in what:
                d.rectangle([c * TILE - grow, r * TILE - grow, (c + 1) * TILE - 1 + grow, (r + 1) * TILE - 1 + grow],
                            fill=255)
    return m


def paint(name, kind):
    rng = random.Random("paint-" + name)
    # Grass: two scales of noise over a green, lighter patches, then blades.
    light = ImageChops.add(noise(rng, PW, PH, 48, 90, 150), noise(rng, PW, PH, 6, 0, 30), scale=1.0)
    img = tint(light, (84, 142, 58))
    d = ImageDraw.Draw(img)
    for _ in range(5200):
        x, y = rng.randrange(PW), rng.randrange(PH)
        g = rng.randint(120, 190)
        d.line([(x, y), (x + rng.randint(-2, 2), y - rng.randint(3, 6))], fill=(50, g, 40), width=1)
    for _ in range(160):  # small flowers
        x, y = rng.randrange(PW), rng.randrange(PH)
        col = rng.choice([(240, 230, 120), (250, 250, 250), (230, 150, 190)])
        d.ellipse([x - 1, y - 1, x + 1, y + 1], fill=col)

    # Water: rounded shapes with a sandy shore and a dark rim, ripples on top.
    water = cell_mask(kind, (WATER,)).filter(ImageFilter.GaussianBlur(9)).point(lambda v: 255 if v > 110 else 0)
    shore = water.filter(ImageFilter.MaxFilter(9))
    img.paste((196, 178, 120), (0, 0), shore.filter(ImageFilter.GaussianBlur(2)))
    deep = tint(noise(rng, PW, PH, 32, 100, 140), (52, 112, 180))
    img.paste(deep, (0, 0), water.filter(ImageFilter.GaussianBlur(1.5)))
    rim = ImageChops.subtract(water.filter(ImageFilter.MaxFilter(3)), water.filter(ImageFilter.MinFilter(5)))
    img.paste((30, 70, 120), (0, 0), rim)
    d = ImageDraw.Draw(img)
    wpx = water.load()
    for _ in range(900):
        x, y = rng.randrange(PW), rng.randrange(PH)
        if wpx[x, y] and wpx[min(PW - 1, x + 10), y]:
            d.arc([x - 8, y - 3, x + 8, y + 3], 200, 340, fill=(150, 200, 240), width=1)

    # Roads: worn dirt with a darker edge and a soft shadow onto the grass, then pebbles.
    road = cell_mask(kind, (ROAD,)).filter(ImageFilter.GaussianBlur(5)).point(lambda v: 255 if v > 100 else 0)
    shadow = road.filter(ImageFilter.MaxFilter(5)).filter(ImageFilter.GaussianBlur(4))
    img.paste((46, 84, 36), (0, 0), shadow.point(lambda v: v * 2 // 3))
    dirt = tint(ImageChops.add(noise(rng, PW, PH, 24, 105, 140), noise(rng, PW, PH, 3, 0, 20)), (176, 140, 92))
    img.paste(dirt, (0, 0), road)
    edge = ImageChops.subtract(road, road.filter(ImageFilter.MinFilter(7))).filter(ImageFilter.GaussianBlur(1.5))
    img.paste((122, 92, 58), (0, 0), edge)
    d = ImageDraw.Draw(img)
    rpx = road.load()
    for _ in range(1400):
        x, y = rng.randrange(PW), rng.randrange(PH)
        if rpx[x, y]:
            s = rng.randint(1, 3)
            g = rng.randint(120, 170)
            d.ellipse([x - s, y - s, x + s, y + s], fill=(g, g - 16, g - 40), outline=(90, 70, 50))
    # Wheel ruts along the roads.
    for _ in range(500):
        x, y = rng.randrange(PW), rng.randrange(PH)
        if rpx[x, y]:
            d.point((x, y), fill=(150, 116, 76))

    # Rocks and trees, shaded from the top left, each with an outline and a shadow.
    d = ImageDraw.Draw(img, "RGBA")
    for r in range(H):
        for c in range(W):
            x, y = c * TILE + TILE // 2, r * TILE + TILE // 2
            if kind[r][c] == ROCK:
                x += rng.randint(-3, 3)
                d.ellipse([x - 13, y - 4, x + 15, y + 14], fill=(0, 0, 0, 70))
                pts = [(x - 13, y + 8), (x - 10, y - 8), (x + 2, y - 13), (x + 13, y - 4), (x + 12, y + 10)]
                d.polygon(pts, fill=(128, 126, 120), outline=(40, 38, 36))
                d.polygon([(x - 9, y - 6), (x + 1, y - 11), (x + 4, y - 2), (x - 6, y + 2)], fill=(170, 168, 160))
                d.line([(x - 2, y + 8), (x + 6, y - 1)], fill=(80, 78, 74), width=1)
            elif kind[r][c] == TREE:
                x += rng.randint(-4, 4)
                y += rng.randint(-4, 4)
                d.ellipse([x - 14, y + 2, x + 16, y + 16], fill=(0, 0, 0, 80))
                d.rectangle([x - 2, y + 2, x + 2, y + 12], fill=(96, 64, 36), outline=(40, 26, 16))
                for dx, dy, rr, col in ((0, -4, 14, (38, 96, 40)), (-5, -8, 8, (58, 128, 52)),
                                        (4, -10, 6, (84, 156, 70))):
                    d.ellipse([x + dx - rr, y + dy - rr, x + dx + rr, y + dy + rr], fill=col,
                              outline=(20, 50, 22) if rr == 14 else None)
    return img


def castle():
    """The castle: a keep between two towers, stone with a lit and a shaded side."""
    w, h = 112, 112
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    ink = (30, 26, 24, 255)
    d.ellipse([8, 88, 104, 110], fill=(0, 0, 0, 90))
    stone, lit, dark = (150, 144, 134, 255), (190, 184, 172, 255), (104, 98, 92, 255)
    # The keep.
    d.rectangle([30, 36, 82, 98], fill=stone, outline=ink, width=2)
    d.rectangle([56, 38, 80, 96], fill=dark)
    for x in range(30, 82, 12):
        d.rectangle([x, 28, x + 7, 38], fill=stone, outline=ink, width=2)
    # Two round towers with conical roofs.
    for cx in (22, 90):
        d.rectangle([cx - 12, 44, cx + 12, 100], fill=stone, outline=ink, width=2)
        d.rectangle([cx + 2, 46, cx + 10, 98], fill=dark)
        d.rectangle([cx - 10, 46, cx - 6, 98], fill=lit)
        d.polygon([(cx - 16, 46), (cx, 12), (cx + 16, 46)], fill=(168, 52, 44, 255), outline=ink)
        d.polygon([(cx, 12), (cx + 16, 46), (cx + 4, 46)], fill=(120, 34, 30, 255))
        d.rectangle([cx - 2, 60, cx + 2, 70], fill=ink)
    # Gate, window and a flag.
    d.rounded_rectangle([46, 70, 66, 98], radius=9, fill=(70, 44, 26, 255), outline=ink, width=2)
    for y in range(74, 98, 6):
        d.line([(48, y), (64, y)], fill=(40, 26, 16, 255))
    d.rectangle([52, 46, 60, 56], fill=(250, 214, 110, 255), outline=ink)
    d.line([(56, 28), (56, 4)], fill=ink, width=2)
    d.polygon([(57, 4), (76, 9), (57, 14)], fill=(60, 110, 200, 255), outline=ink)
    # Mortar lines.
    for y in range(48, 98, 10):
        d.line([(31, y), (55, y)], fill=dark, width=1)
    img.save(os.path.join(HERE, "castle.png"), optimize=True)


def pictures(names):
    """The loader's level pictures: the field scaled down, in a frame."""
    pw, ph = 352, 192
    sheet = Image.new("RGBA", (pw, ph * len(names)), (0, 0, 0, 0))
    frames = []
    for i, name in enumerate(names):
        bg = Image.open(os.path.join(HERE, name + "_bg.png")).convert("RGBA").resize((pw - 8, ph - 8), Image.LANCZOS)
        frame = Image.new("RGBA", (pw, ph), (40, 30, 22, 255))
        d = ImageDraw.Draw(frame)
        d.rounded_rectangle([0, 0, pw - 1, ph - 1], radius=8, fill=(92, 64, 40, 255), outline=(24, 18, 12, 255),
                            width=2)
        frame.paste(bg, (4, 4))
        d.rectangle([4, 4, pw - 5, ph - 5], outline=(230, 200, 140, 255), width=1)
        sheet.paste(frame, (0, i * ph))
        frames.append((name + ".png", 0, i * ph, pw, ph))
    sheet.save(os.path.join(IMAGES, "levels.png"), optimize=True)
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">',
             '<plist version="1.0">', '<dict>', '  <key>frames</key>', '  <dict>']
    for f, x, y, w, h in frames:
        lines += ['    <key>%s</key>' % f, '    <dict>',
                  '      <key>frame</key><string>{{%d,%d},{%d,%d}}</string>' % (x, y, w, h),
                  '      <key>offset</key><string>{0,0}</string>', '      <key>rotated</key><false/>',
                  '      <key>sourceSize</key><string>{%d,%d}</string>' % (w, h), '    </dict>']
    lines += ['  </dict>', '  <key>metadata</key>', '  <dict>', '    <key>format</key><integer>2</integer>',
              '    <key>textureFileName</key><string>levels.png</string>', '  </dict>', '</dict>', '</plist>', '']
    with open(os.path.join(IMAGES, "levels.plist"), "w", newline="\n") as f:
        f.write("\n".join(lines))


def main():
    for name, cfg in LEVELS.items():
        kind, _ = plan(name, cfg)
        write_tmx(name, cfg, kind)
        paint(name, kind).save(os.path.join(HERE, name + "_bg.png"), optimize=True)
    castle()
    pictures([n for n, s in LEVELS.items() if s.get("picture", True)])


if __name__ == "__main__":
    main()
