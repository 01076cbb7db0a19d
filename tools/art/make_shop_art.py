#!/usr/bin/env python3
"""Makes the shop's art: item cards, tabs, buy buttons, the owned ribbon, the item icons, the
dialog panel and the header and footer bars.

Run from the repository root with Debian's Python (it has Pillow):
    /usr/bin/python3 tools/art/make_shop_art.py
Writes content/Images/shop.png + shop.plist. Drawn at four times the size and scaled down.
"""

from PIL import Image

from atlas import Atlas
from make_menu_art import CREAM, GOLD, INK, SS, canvas, done, gem, s, shade

WOOD = (104, 70, 44, 255)
WOOD_DARK = (62, 40, 26, 255)
PARCH = (240, 226, 190, 255)
GREEN = (70, 140, 72, 255)
ICON = 80


def rounded(d, box, r, fill, outline=None, width=0):
    d.rounded_rectangle(s(box), radius=s(r), fill=fill, outline=outline, width=s(width) if width else 0)


def card(w, h):
    img, d = canvas(w, h)
    rounded(d, [0, 0, w - 1, h - 1], 16, WOOD_DARK)
    rounded(d, [4, 4, w - 5, h - 5], 13, WOOD)
    rounded(d, [10, 10, w - 11, h - 11], 10, PARCH)
    # faint grain lines on the parchment
    for k in range(4):
        y = 20 + k * (h - 40) / 3
        d.line(s([24, y, w - 24, y]), fill=(226, 208, 166, 255), width=s(1))
    # the round well the picture sits in
    cx = w / 2 - 130
    d.ellipse(s([cx - 40, h / 2 - 40, cx + 40, h / 2 + 40]), fill=(214, 194, 150, 255), outline=shade(WOOD, 1.1),
              width=s(3))
    return done(img)


def tab(face):
    w, h = 240, 60
    img, d = canvas(w, h)
    rounded(d, [0, 0, w - 1, h - 1], 18, INK)
    rounded(d, [3, 3, w - 4, h - 4], 16, face)
    rounded(d, [8, 6, w - 9, h / 2], 12, shade(face, 1.18))
    return done(img)


def button(face, w=170, h=58):
    img, d = canvas(w, h)
    rounded(d, [0, 0, w - 1, h - 1], 16, INK)
    rounded(d, [3, 3, w - 4, h - 4], 14, face)
    rounded(d, [8, 6, w - 9, h / 2], 10, shade(face, 1.2))
    return done(img)


def ribbon():
    w, h = 150, 48
    img, d = canvas(w, h)
    pts = [(0, 6), (w, 6), (w - 14, h / 2 + 3), (w, h), (0, h), (14, h / 2 + 3)]
    d.polygon([(x * SS, y * SS) for x, y in pts], fill=(40, 110, 52, 255))
    pts = [(6, 10), (w - 6, 10), (w - 18, h / 2 + 3), (w - 6, h - 4), (6, h - 4), (18, h / 2 + 3)]
    d.polygon([(x * SS, y * SS) for x, y in pts], fill=(86, 166, 84, 255))
    return done(img)


def plus():
    img, d = canvas(40, 40)
    d.ellipse(s([1, 1, 39, 39]), fill=INK)
    d.ellipse(s([4, 4, 36, 36]), fill=GOLD)
    d.rectangle(s([17, 10, 23, 30]), fill=INK)
    d.rectangle(s([10, 17, 30, 23]), fill=INK)
    return done(img)


def small_gem():
    img, d = canvas(36, 36)
    gem(d, 18, 17, 14)
    return done(img)


def medallion(base):
    img, d = canvas(96, 96)
    d.ellipse(s([4, 4, 92, 92]), fill=INK)
    d.ellipse(s([8, 8, 88, 88]), fill=base)
    d.ellipse(s([14, 12, 82, 50]), fill=shade(base, 1.15))
    return img, d


def icon_bloodlust():
    img, d = medallion((150, 36, 40, 255))
    # a drop of blood
    d.polygon(s([48, 18, 30, 56, 66, 56]), fill=(230, 60, 60, 255))
    d.ellipse(s([30, 40, 66, 76]), fill=(230, 60, 60, 255))
    d.ellipse(s([38, 50, 48, 60]), fill=(255, 170, 170, 255))
    return done(img)


def icon_towerup():
    img, d = medallion((60, 90, 150, 255))
    d.rectangle(s([34, 40, 62, 76]), fill=(200, 196, 186, 255), outline=INK, width=s(2))
    for x in (34, 44, 54):
        d.rectangle(s([x, 32, x + 8, 42]), fill=(200, 196, 186, 255), outline=INK, width=s(2))
    d.polygon(s([48, 12, 36, 28, 60, 28]), fill=GOLD, outline=INK)
    return done(img)


def icon_megabomb():
    img, d = medallion((70, 60, 56, 255))
    d.ellipse(s([24, 32, 70, 78]), fill=(30, 30, 34, 255), outline=INK)
    d.ellipse(s([32, 40, 44, 52]), fill=(120, 120, 130, 255))
    d.line(s([60, 34, 70, 20]), fill=(170, 130, 80, 255), width=s(4))
    d.ellipse(s([64, 10, 80, 26]), fill=(255, 190, 60, 255))
    return done(img)


def icon_hero():
    img, d = medallion((90, 120, 70, 255))
    d.ellipse(s([34, 18, 62, 46]), fill=(236, 196, 160, 255), outline=INK, width=s(2))
    d.pieslice(s([32, 14, 64, 40]), 180, 360, fill=(150, 60, 40, 255))
    d.polygon(s([26, 84, 32, 50, 64, 50, 70, 84]), fill=(70, 80, 140, 255), outline=INK)
    return done(img)


def icon_money():
    img, d = medallion((120, 90, 40, 255))
    for k, (x, y) in enumerate([(30, 58), (48, 62), (66, 58), (40, 42), (58, 42), (49, 26)]):
        d.ellipse(s([x - 12, y - 12, x + 12, y + 12]), fill=GOLD, outline=INK, width=s(2))
        d.ellipse(s([x - 6, y - 6, x + 6, y + 6]), outline=shade(GOLD, 0.7), width=s(2))
    return done(img)


def icon_gems():
    img, d = medallion((60, 50, 100, 255))
    gem(d, 36, 54, 16)
    gem(d, 60, 54, 16, (120, 230, 150, 255))
    gem(d, 48, 32, 16, (230, 120, 200, 255))
    return done(img)


def icon_tower():
    img, d = medallion((110, 100, 90, 255))
    d.rectangle(s([30, 34, 66, 82]), fill=(176, 166, 150, 255), outline=INK, width=s(2))
    for x in (30, 42, 54):
        d.rectangle(s([x, 24, x + 12, 36]), fill=(176, 166, 150, 255), outline=INK, width=s(2))
    d.rectangle(s([42, 56, 54, 82]), fill=(70, 50, 36, 255))
    d.line(s([20, 78, 76, 20]), fill=GOLD, width=s(5))
    return done(img)


def icon_map():
    img, d = medallion((80, 120, 110, 255))
    d.polygon(s([20, 28, 38, 20, 58, 28, 76, 20, 76, 72, 58, 80, 38, 72, 20, 80]), fill=PARCH, outline=INK)
    d.line(s([28, 66, 40, 50, 52, 56, 66, 34]), fill=(190, 60, 50, 255), width=s(3))
    d.line(s([60, 30, 70, 40]), fill=(190, 60, 50, 255), width=s(3))
    d.line(s([70, 30, 60, 40]), fill=(190, 60, 50, 255), width=s(3))
    return done(img)


def icon_locked():
    img, d = canvas(96, 96)
    d.ellipse(s([4, 4, 92, 92]), fill=(50, 46, 44, 255))
    d.arc(s([30, 16, 66, 56]), 180, 360, fill=(190, 180, 160, 255), width=s(7))
    d.line(s([33, 36, 33, 46]), fill=(190, 180, 160, 255), width=s(7))
    d.line(s([63, 36, 63, 46]), fill=(190, 180, 160, 255), width=s(7))
    rounded(d, [24, 44, 72, 80], 6, GOLD, INK, 2)
    d.ellipse(s([43, 54, 53, 64]), fill=INK)
    d.rectangle(s([46, 60, 50, 72]), fill=INK)
    return done(img)


def panel(w, h):
    img, d = canvas(w, h)
    rounded(d, [0, 0, w - 1, h - 1], 24, WOOD_DARK)
    rounded(d, [6, 6, w - 7, h - 7], 20, WOOD)
    rounded(d, [16, 16, w - 17, h - 17], 14, PARCH)
    return done(img)


def frame(w, h):
    img, d = canvas(w, h)
    rounded(d, [0, 0, w - 1, h - 1], 14, shade(WOOD, 1.2))
    rounded(d, [5, 5, w - 6, h - 6], 11, (214, 194, 150, 255))
    return done(img)


def bar(w, h, top):
    img, d = canvas(w, h)
    d.rectangle(s([0, 0, w, h]), fill=WOOD_DARK)
    for k in range(0, w, 64):
        d.line(s([k, 0, k, h]), fill=shade(WOOD_DARK, 0.85), width=s(2))
    edge = h - 8 if top else 0
    d.rectangle(s([0, edge, w, edge + 8]), fill=shade(GOLD, 0.8))
    return done(img)


def pack_card(w, h):
    img, d = canvas(w, h)
    rounded(d, [0, 0, w - 1, h - 1], 18, WOOD_DARK)
    rounded(d, [5, 5, w - 6, h - 6], 15, (70, 60, 110, 255))
    rounded(d, [10, 10, w - 11, h * 0.62], 12, (96, 86, 150, 255))
    return done(img)


def close_button():
    img, d = canvas(64, 64)
    d.ellipse(s([2, 2, 62, 62]), fill=INK)
    d.ellipse(s([6, 6, 58, 58]), fill=(190, 70, 56, 255))
    d.line(s([22, 22, 42, 42]), fill=CREAM, width=s(7))
    d.line(s([42, 22, 22, 42]), fill=CREAM, width=s(7))
    return done(img)


def main():
    a = Atlas("shop", 1024)
    a.add("shop_header.png", bar(1024, 170, True))
    a.add("shop_footer.png", bar(1024, 110, False))
    a.add("shop_card.png", card(760, 92))
    a.add("shop_panel.png", panel(640, 440))
    a.add("shop_tab.png", tab((120, 84, 50, 255)))
    a.add("shop_tab_sel.png", tab((150, 108, 64, 255)))
    a.add("shop_tab_dis.png", tab((196, 150, 70, 255)))
    a.add("shop_buy.png", button(GREEN))
    a.add("shop_buy_sel.png", button(shade(GREEN, 1.25)))
    a.add("shop_buy_dis.png", button((120, 120, 120, 255)))
    a.add("shop_gems_btn.png", button((70, 110, 170, 255), 240, 58))
    a.add("shop_gems_btn_sel.png", button((100, 140, 200, 255), 240, 58))
    a.add("shop_pack.png", pack_card(230, 250))
    a.add("shop_frame.png", frame(300, 130))
    a.add("shop_owned.png", ribbon())
    a.add("shop_plus.png", plus())
    a.add("shop_gem.png", small_gem())
    a.add("shop_close.png", close_button())
    icons = [("item_bloodlust.png", icon_bloodlust), ("item_towerup.png", icon_towerup),
             ("item_megabomb.png", icon_megabomb), ("item_hero.png", icon_hero), ("item_money.png", icon_money),
             ("item_gems.png", icon_gems), ("item_tower.png", icon_tower), ("item_map.png", icon_map),
             ("item_locked.png", icon_locked)]
    for name, draw in icons:
        # drawn on a 96 grid, shown at 80 so they sit inside the card's well
        a.add(name, draw().resize((ICON, ICON), Image.LANCZOS))
    a.save()


if __name__ == "__main__":
    main()
