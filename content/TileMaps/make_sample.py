#!/usr/bin/python3
"""Writes the sample battle map and its pictures (run from anywhere; outputs land here).

sample.tmx     32 x 24 cells of 32 px (1024 x 768), as the Tiled editor saves it: layers
               "Enemies" and "Towers" in base64 + zlib, object group "Points" holding road 1
               (start, checkpoints 1 and 2, finish).
cells.png      the tileset: gid 1 rock, gid 2 road (walkable), gid 3 tower spot (the grid
               shown while a tower is dragged).
sample_bg.png  the battle background: grass with a lighter road on the road cells.

Conventions: layer "Enemies" gid 2 = walkable, 0 = no tile, anything else blocks; layer
"Towers" gid 3 = a tower may stand there. Rows count from the top of the map.
"""
import base64
import os
import struct
import zlib

from PIL import Image

W, H, TILE = 32, 24, 32
HERE = os.path.dirname(os.path.abspath(__file__))

# The road: three 2-cell-wide strips, east, then south, then east again.
ROAD_STRIPS = [  # (first col, last col, first row, last row)
    (0, 15, 4, 5),
    (14, 15, 4, 19),
    (14, 31, 18, 19),
]
# Rock: not walkable, no towers.
ROCK = (24, 27, 5, 8)
# Tower spots on the road itself (placement then has to keep a way open).
ROAD_SPOTS = [(6, 5), (7, 5)]
# Road objects: (name, col, row, properties).
POINTS = [
    ("start", 1, 4, [("group", "1")]),
    ("point", 14, 4, [("1", "1")]),
    ("point", 14, 18, [("1", "2")]),
    ("finish", 30, 18, [("group", "1")]),
]


def in_strip(col, row, strip):
    c0, c1, r0, r1 = strip
    return c0 <= col <= c1 and r0 <= row <= r1


def is_road(col, row):
    return any(in_strip(col, row, s) for s in ROAD_STRIPS)


def layers():
    enemies, towers = [], []
    for row in range(H):
        for col in range(W):
            road = is_road(col, row)
            rock = in_strip(col, row, ROCK)
            enemies.append(2 if road else (1 if rock else 0))
            spot = (not road and not rock) or (col, row) in ROAD_SPOTS
            towers.append(3 if spot else 0)
    return enemies, towers


def encode(cells):
    raw = b"".join(struct.pack("<I", c) for c in cells)
    return base64.b64encode(zlib.compress(raw)).decode("ascii")


def write_tmx(path):
    enemies, towers = layers()
    out = []
    out.append('<?xml version="1.0" encoding="UTF-8"?>')
    out.append('<map version="1.10" tiledversion="1.10.2" orientation="orthogonal" renderorder="right-down" '
               'width="%d" height="%d" tilewidth="%d" tileheight="%d" infinite="0" nextlayerid="4" '
               'nextobjectid="%d">' % (W, H, TILE, TILE, len(POINTS) + 1))
    out.append(' <tileset firstgid="1" name="cells" tilewidth="%d" tileheight="%d" tilecount="3" columns="3">'
               % (TILE, TILE))
    out.append('  <image source="cells.png" width="%d" height="%d"/>' % (3 * TILE, TILE))
    out.append(' </tileset>')
    for lid, (name, cells) in enumerate([("Enemies", enemies), ("Towers", towers)], start=1):
        out.append(' <layer id="%d" name="%s" width="%d" height="%d">' % (lid, name, W, H))
        out.append('  <data encoding="base64" compression="zlib">')
        out.append('   ' + encode(cells))
        out.append('  </data>')
        out.append(' </layer>')
    out.append(' <objectgroup id="3" name="Points">')
    for oid, (name, col, row, props) in enumerate(POINTS, start=1):
        # Point objects in the middle of their cell; Tiled's y counts from the top.
        x, y = col * TILE + TILE // 2, row * TILE + TILE // 2
        out.append('  <object id="%d" name="%s" x="%d" y="%d">' % (oid, name, x, y))
        out.append('   <properties>')
        for k, v in props:
            out.append('    <property name="%s" value="%s"/>' % (k, v))
        out.append('   </properties>')
        out.append('   <point/>')
        out.append('  </object>')
    out.append(' </objectgroup>')
    out.append('</map>')
    with open(path, "w", newline="\n") as f:
        f.write("\n".join(out) + "\n")


def write_png(path, width, height, pixel):
    """pixel(x, y) -> (r, g, b, a), y from the top."""
    img = Image.new("RGBA", (width, height))
    img.putdata([pixel(x, y) for y in range(height) for x in range(width)])
    img.save(path, optimize=True)


def grass(x, y):
    # Two greens in a loose checker, so the picture is not a flat sheet.
    dark = ((x // 8) + (y // 8)) % 2
    return (70, 130, 50, 255) if dark else (78, 140, 56, 255)


def background(x, y):
    col, row = x // TILE, y // TILE
    if is_road(col, row):
        return (196, 170, 118, 255)
    if in_strip(col, row, ROCK):
        return (110, 110, 104, 255)
    return grass(x, y)


def cells_tile(x, y):
    tile, tx, ty = x // TILE, x % TILE, y % TILE
    edge = tx in (0, TILE - 1) or ty in (0, TILE - 1)
    if tile == 0:  # rock
        return (90, 90, 84, 200)
    if tile == 1:  # road
        return (200, 176, 120, 120)
    return (255, 255, 255, 160) if edge else (255, 255, 255, 40)  # tower spot grid


def main():
    write_tmx(os.path.join(HERE, "sample.tmx"))
    write_png(os.path.join(HERE, "cells.png"), 3 * TILE, TILE, cells_tile)
    write_png(os.path.join(HERE, "sample_bg.png"), W * TILE, H * TILE, background)


if __name__ == "__main__":
    main()
