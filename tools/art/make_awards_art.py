#!/usr/bin/python3
"""Makes the achievements art: a medal for every achievement, the locked medal shown until one is
earned, the row plate of the achievements list, its slider, the trophy of the awards dialog and the
main menu's trophy button, and the notice board that slides in when an achievement is earned.

Run from the repository root:  /usr/bin/python3 tools/art/make_awards_art.py (needs Pillow, python3-pil)
Writes content/Images/awards.png + awards.plist, content/Images/msg_board.png and ach_track.png.
Everything is drawn at four times the size and scaled down, for smooth edges.
"""
import math
import os

from PIL import Image, ImageDraw, ImageFilter

from atlas import Atlas, OUT

SS = 4
INK = (40, 26, 14, 255)

# Medal metals: rim, face, highlight.
GOLD = ((150, 98, 22, 255), (232, 186, 64, 255), (255, 236, 150, 255))
SILVER = ((96, 104, 116, 255), (188, 196, 206, 255), (246, 250, 255, 255))
BRONZE = ((110, 60, 26, 255), (196, 120, 62, 255), (240, 186, 130, 255))
IRON = ((46, 46, 52, 255), (92, 94, 102, 255), (130, 132, 140, 255))


def canvas(w, h):
    img = Image.new("RGBA", (w * SS, h * SS), (0, 0, 0, 0))
    return img, ImageDraw.Draw(img)


def done(img):
    w, h = img.size
    return img.resize((w // SS, h // SS), Image.LANCZOS)


def P(*pts):
    return [(x * SS, y * SS) for x, y in pts]


def box(x0, y0, x1, y1):
    return [x0 * SS, y0 * SS, x1 * SS, y1 * SS]


def ribbon(d, cx, top, colors):
    """Two ribbon tails hanging from behind the medal."""
    a, b = colors
    d.polygon(P((cx - 20, top), (cx - 4, top), (cx - 10, top + 40), (cx - 18, top + 34), (cx - 28, top + 42)), fill=a)
    d.polygon(P((cx + 4, top), (cx + 20, top), (cx + 28, top + 42), (cx + 18, top + 34), (cx + 10, top + 40)), fill=b)


def medal(metal, ribbon_colors, emblem, size=84):
    """A round medal with a ribbon, the emblem stamped on its face."""
    w, h = size, size + 12
    img, d = canvas(w, h)
    cx, cy, r = w / 2, size / 2 + 10, size / 2 - 4
    ribbon(d, cx, cy + r - 40, ribbon_colors)
    rim, face, hi = metal
    # soft shadow
    sh = Image.new("RGBA", img.size, (0, 0, 0, 0))
    ImageDraw.Draw(sh).ellipse(box(cx - r + 2, cy - r + 4, cx + r + 2, cy + r + 4), fill=(0, 0, 0, 110))
    sh = sh.filter(ImageFilter.GaussianBlur(3 * SS))
    img.alpha_composite(sh)
    d = ImageDraw.Draw(img)
    # scalloped rim
    pts = []
    for i in range(48):
        a = i / 48 * 2 * math.pi
        rr = r if i % 2 == 0 else r - 3
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    d.polygon(P(*pts), fill=rim)
    d.ellipse(box(cx - r + 5, cy - r + 5, cx + r - 5, cy + r - 5), fill=face)
    # upper-left shine and lower-right shade give the face some depth
    d.pieslice(box(cx - r + 5, cy - r + 5, cx + r - 5, cy + r - 5), 150, 300, fill=hi)
    d.ellipse(box(cx - r + 9, cy - r + 9, cx + r - 9, cy + r - 9), fill=face)
    d.ellipse(box(cx - r + 9, cy - r + 9, cx + r - 9, cy + r - 9), outline=rim, width=2 * SS)
    emblem(d, cx, cy, r - 12, rim)
    return done(img)


# --- emblems: drawn in the rim colour on the face, within radius r -----------------------------

def swords(d, cx, cy, r, c):
    for s in (-1, 1):
        d.line(P((cx - s * r * 0.7, cy + r * 0.7), (cx + s * r * 0.55, cy - r * 0.55)), fill=c, width=5 * SS)
        d.polygon(P((cx + s * r * 0.55, cy - r * 0.55), (cx + s * r * 0.8, cy - r * 0.8), (cx + s * r * 0.75, cy - r * 0.45)), fill=c)
        gx, gy = cx - s * r * 0.42, cy + r * 0.42
        d.line(P((gx - r * 0.22, gy - s * r * 0.22 * -1), (gx + r * 0.22, gy + s * r * 0.22 * -1)), fill=c, width=4 * SS)


def wings(d, cx, cy, r, c):
    # a target ring crossed by a feathered arrow
    d.ellipse(box(cx - r * 0.75, cy - r * 0.75, cx + r * 0.75, cy + r * 0.75), outline=c, width=3 * SS)
    d.ellipse(box(cx - r * 0.35, cy - r * 0.35, cx + r * 0.35, cy + r * 0.35), fill=c)
    d.line(P((cx - r * 0.9, cy + r * 0.9), (cx + r * 0.6, cy - r * 0.6)), fill=c, width=3 * SS)
    d.polygon(P((cx + r * 0.85, cy - r * 0.85), (cx + r * 0.38, cy - r * 0.62), (cx + r * 0.62, cy - r * 0.38)), fill=c)
    for k in (0.62, 0.8):
        x, y = cx - r * k, cy + r * k
        d.line(P((x, y), (x - r * 0.25, y - r * 0.05)), fill=c, width=2 * SS)
        d.line(P((x, y), (x + r * 0.05, y + r * 0.25)), fill=c, width=2 * SS)


def bomb(d, cx, cy, r, c):
    d.ellipse(box(cx - r * 0.62, cy - r * 0.45, cx + r * 0.62, cy + r * 0.8), fill=c)
    d.rectangle(box(cx - r * 0.18, cy - r * 0.62, cx + r * 0.18, cy - r * 0.4), fill=c)
    d.arc(box(cx, cy - r * 1.0, cx + r * 0.6, cy - r * 0.45), 180, 270, fill=c, width=2 * SS)
    for a in range(0, 360, 45):
        x = cx + r * 0.58 + math.cos(math.radians(a)) * r * 0.2
        y = cy - r * 0.82 + math.sin(math.radians(a)) * r * 0.2
        d.line(P((cx + r * 0.58, cy - r * 0.82), (x, y)), fill=c, width=SS * 2)


def flask(d, cx, cy, r, c):
    d.rectangle(box(cx - r * 0.16, cy - r * 0.85, cx + r * 0.16, cy - r * 0.35), fill=c)
    d.polygon(P((cx - r * 0.16, cy - r * 0.38), (cx + r * 0.16, cy - r * 0.38), (cx + r * 0.7, cy + r * 0.7),
                (cx - r * 0.7, cy + r * 0.7)), fill=c)
    # bubbles
    d.ellipse(box(cx - r * 0.3, cy + r * 0.15, cx - r * 0.06, cy + r * 0.39), fill=(255, 255, 255, 120))
    d.ellipse(box(cx + r * 0.1, cy + r * 0.35, cx + r * 0.28, cy + r * 0.53), fill=(255, 255, 255, 120))


def hammer(d, cx, cy, r, c):
    d.line(P((cx - r * 0.6, cy + r * 0.75), (cx + r * 0.25, cy - r * 0.1)), fill=c, width=5 * SS)
    d.polygon(P((cx - r * 0.05, cy - r * 0.7), (cx + r * 0.35, cy - r * 0.95), (cx + r * 0.85, cy - r * 0.35),
                (cx + r * 0.55, cy - r * 0.05)), fill=c)


def chevrons(d, cx, cy, r, c):
    for k in (-0.45, 0.05, 0.55):
        y = cy + r * k
        d.line(P((cx - r * 0.6, y + r * 0.3), (cx, y - r * 0.2), (cx + r * 0.6, y + r * 0.3)), fill=c, width=5 * SS,
               joint="curve")


def crown(d, cx, cy, r, c):
    d.polygon(P((cx - r * 0.75, cy + r * 0.45), (cx - r * 0.8, cy - r * 0.45), (cx - r * 0.38, cy - r * 0.05),
                (cx, cy - r * 0.7), (cx + r * 0.38, cy - r * 0.05), (cx + r * 0.8, cy - r * 0.45),
                (cx + r * 0.75, cy + r * 0.45)), fill=c)
    d.rectangle(box(cx - r * 0.75, cy + r * 0.52, cx + r * 0.75, cy + r * 0.72), fill=c)
    for x, y in ((cx - r * 0.8, cy - r * 0.45), (cx, cy - r * 0.7), (cx + r * 0.8, cy - r * 0.45)):
        d.ellipse(box(x - r * 0.12, y - r * 0.12, x + r * 0.12, y + r * 0.12), fill=c)


def crown_star(d, cx, cy, r, c):
    crown(d, cx, cy + r * 0.15, r * 0.85, c)
    star(d, cx, cy - r * 0.72, r * 0.28, c)


def hourglass(d, cx, cy, r, c):
    d.rectangle(box(cx - r * 0.6, cy - r * 0.85, cx + r * 0.6, cy - r * 0.68), fill=c)
    d.rectangle(box(cx - r * 0.6, cy + r * 0.68, cx + r * 0.6, cy + r * 0.85), fill=c)
    d.polygon(P((cx - r * 0.45, cy - r * 0.68), (cx + r * 0.45, cy - r * 0.68), (cx + r * 0.08, cy),
                (cx + r * 0.45, cy + r * 0.68), (cx - r * 0.45, cy + r * 0.68), (cx - r * 0.08, cy)), outline=c,
              width=3 * SS)
    d.polygon(P((cx - r * 0.3, cy + r * 0.66), (cx + r * 0.3, cy + r * 0.66), (cx, cy + r * 0.3)), fill=c)


def heart(d, cx, cy, r, c):
    d.ellipse(box(cx - r * 0.75, cy - r * 0.6, cx + r * 0.05, cy + r * 0.15), fill=c)
    d.ellipse(box(cx - r * 0.05, cy - r * 0.6, cx + r * 0.75, cy + r * 0.15), fill=c)
    d.polygon(P((cx - r * 0.72, cy - r * 0.1), (cx + r * 0.72, cy - r * 0.1), (cx, cy + r * 0.8)), fill=c)
    # the crack: the castle was all but lost
    d.line(P((cx + r * 0.05, cy - r * 0.45), (cx - r * 0.1, cy - r * 0.1), (cx + r * 0.12, cy + r * 0.15),
             (cx - r * 0.02, cy + r * 0.5)), fill=(255, 250, 230, 255), width=2 * SS)


def shield(d, cx, cy, r, c):
    d.polygon(P((cx - r * 0.7, cy - r * 0.7), (cx + r * 0.7, cy - r * 0.7), (cx + r * 0.7, cy),
                (cx, cy + r * 0.85), (cx - r * 0.7, cy)), fill=c)
    d.polygon(P((cx - r * 0.5, cy - r * 0.52), (cx + r * 0.5, cy - r * 0.52), (cx + r * 0.5, cy - r * 0.05),
                (cx, cy + r * 0.6), (cx - r * 0.5, cy - r * 0.05)), fill=(255, 250, 230, 90))
    d.line(P((cx, cy - r * 0.52), (cx, cy + r * 0.6)), fill=c, width=3 * SS)


def star(d, cx, cy, r, c):
    pts = []
    for i in range(10):
        a = math.radians(-90 + i * 36)
        rr = r if i % 2 == 0 else r * 0.45
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    d.polygon(P(*pts), fill=c)


def stars(d, cx, cy, r, c):
    star(d, cx, cy - r * 0.05, r * 0.62, c)
    star(d, cx - r * 0.62, cy + r * 0.45, r * 0.3, c)
    star(d, cx + r * 0.62, cy + r * 0.45, r * 0.3, c)


def padlock(d, cx, cy, r, c):
    d.arc(box(cx - r * 0.42, cy - r * 0.85, cx + r * 0.42, cy + r * 0.05), 180, 360, fill=c, width=5 * SS)
    d.line(P((cx - r * 0.42 + 1, cy - r * 0.4), (cx - r * 0.42 + 1, cy - r * 0.1)), fill=c, width=5 * SS)
    d.line(P((cx + r * 0.42 - 1, cy - r * 0.4), (cx + r * 0.42 - 1, cy - r * 0.1)), fill=c, width=5 * SS)
    d.rounded_rectangle(box(cx - r * 0.62, cy - r * 0.15, cx + r * 0.62, cy + r * 0.72), radius=3 * SS, fill=c)
    d.ellipse(box(cx - r * 0.12, cy + r * 0.05, cx + r * 0.12, cy + r * 0.29), fill=(30, 30, 34, 255))
    d.rectangle(box(cx - r * 0.05, cy + r * 0.2, cx + r * 0.05, cy + r * 0.5), fill=(30, 30, 34, 255))


RED_RIBBON = ((178, 40, 40, 255), (140, 28, 30, 255))
BLUE_RIBBON = ((44, 84, 170, 255), (30, 60, 130, 255))
GREEN_RIBBON = ((50, 130, 60, 255), (34, 96, 44, 255))
PURPLE_RIBBON = ((120, 60, 150, 255), (88, 40, 112, 255))
GREY_RIBBON = ((84, 84, 90, 255), (64, 64, 70, 255))

MEDALS = [
    ("ach_kill.png", BRONZE, RED_RIBBON, swords),
    ("ach_sky.png", SILVER, BLUE_RIBBON, wings),
    ("ach_bomb.png", BRONZE, RED_RIBBON, bomb),
    ("ach_poison.png", SILVER, GREEN_RIBBON, flask),
    ("ach_build.png", BRONZE, BLUE_RIBBON, hammer),
    ("ach_upgrade.png", SILVER, PURPLE_RIBBON, chevrons),
    ("ach_win.png", GOLD, RED_RIBBON, crown),
    ("ach_hard_win.png", GOLD, PURPLE_RIBBON, crown_star),
    ("ach_survival.png", SILVER, PURPLE_RIBBON, hourglass),
    ("ach_maniac.png", GOLD, RED_RIBBON, heart),
    ("ach_shield.png", GOLD, BLUE_RIBBON, shield),
    ("ach_collector.png", GOLD, GREEN_RIBBON, stars),
]


def locked_medal():
    return medal(IRON, GREY_RIBBON, padlock)


def row_plate(w, h):
    """A dark wooden plate with a brass edge and a round socket where the medal sits."""
    img, d = canvas(w, h)
    d.rounded_rectangle(box(0, 0, w - 1, h - 1), radius=14 * SS, fill=(58, 36, 20, 235))
    d.rounded_rectangle(box(3, 3, w - 4, h - 4), radius=12 * SS, fill=(96, 64, 38, 235))
    for y in range(9, h - 8, 6):
        d.line(box(18, y, w - 18, y + 1), fill=(86, 56, 32, 235), width=SS)
    d.rounded_rectangle(box(3, 3, w - 4, h - 4), radius=12 * SS, outline=(198, 152, 76, 255), width=2 * SS)
    # the medal socket on the left
    d.ellipse(box(12, h / 2 - 40, 92, h / 2 + 40), fill=(40, 24, 12, 235), outline=(170, 128, 60, 255), width=2 * SS)
    # the points badge on the right
    d.rounded_rectangle(box(w - 120, h / 2 - 22, w - 16, h / 2 + 22), radius=10 * SS, fill=(40, 24, 12, 235),
                        outline=(170, 128, 60, 255), width=2 * SS)
    star(d, w - 96, h / 2, 13, (236, 196, 92, 255))
    return done(img)


def trophy(w, h):
    img, d = canvas(w, h)
    cx = w / 2
    gold, dark, hi = (232, 186, 64, 255), (150, 98, 22, 255), (255, 236, 150, 255)
    # handles
    for s in (-1, 1):
        d.arc(box(cx + s * 50 - 22, 22, cx + s * 50 + 22, 84), 270 if s > 0 else 90, 90 if s > 0 else 270,
              fill=dark, width=7 * SS)
    d.pieslice(box(cx - 52, -30, cx + 52, 110), 0, 180, fill=gold)
    d.rectangle(box(cx - 52, 14, cx + 52, 42), fill=gold)
    d.pieslice(box(cx - 40, -8, cx + 40, 96), 20, 80, fill=hi)
    d.rectangle(box(cx - 9, 108, cx + 9, 132), fill=dark)
    d.polygon(P((cx - 30, 150), (cx + 30, 150), (cx + 14, 128), (cx - 14, 128)), fill=gold)
    d.rounded_rectangle(box(cx - 46, 150, cx + 46, h - 4), radius=4 * SS, fill=(96, 64, 38, 255),
                        outline=dark, width=2 * SS)
    d.rectangle(box(cx - 26, 160, cx + 26, h - 14), fill=(232, 186, 64, 255))
    star(d, cx, 58, 20, (255, 250, 220, 255))
    d.ellipse(box(cx - 52, 8, cx + 52, 22), fill=dark)
    return done(img)


def trophy_button(w, selected):
    img, d = canvas(w, w)
    ring = (236, 196, 92, 255) if not selected else (255, 230, 140, 255)
    d.ellipse(box(2, 4, w - 2, w), fill=(0, 0, 0, 90))
    d.ellipse(box(2, 2, w - 2, w - 4), fill=(70, 130, 80, 255) if not selected else (92, 160, 100, 255),
              outline=ring, width=4 * SS)
    small = trophy(150, 180).resize((int(w * 0.55), int(w * 0.66)), Image.LANCZOS)
    img = done(img)
    img.alpha_composite(small, (int(w * 0.225), int(w * 0.15)))
    return img


def slider_track(w, h):
    img, d = canvas(w, h)
    d.rounded_rectangle(box(w / 2 - 6, 0, w / 2 + 6, h - 1), radius=6 * SS, fill=(40, 24, 12, 255),
                        outline=(170, 128, 60, 255), width=2 * SS)
    return done(img)


def slider_thumb(w, selected):
    img, d = canvas(w, w)
    face = (236, 196, 92, 255) if not selected else (255, 230, 140, 255)
    d.ellipse(box(2, 2, w - 2, w - 2), fill=face, outline=(120, 78, 18, 255), width=3 * SS)
    d.line(box(w * 0.3, w / 2, w * 0.7, w / 2), fill=(120, 78, 18, 255), width=3 * SS)
    return done(img)


def message_board(w, h):
    """The notice that slides in: a banner with a round window on the left for the medal."""
    img, d = canvas(w, h)
    d.rounded_rectangle(box(30, 8, w - 2, h - 8), radius=16 * SS, fill=(52, 34, 20, 240),
                        outline=(198, 152, 76, 255), width=3 * SS)
    d.rounded_rectangle(box(36, 14, w - 8, h - 14), radius=12 * SS, outline=(120, 84, 40, 255), width=SS)
    # the window: a brass ring, the medal shows through the hole
    d.ellipse(box(2, 2, h - 2, h - 2), fill=(198, 152, 76, 255))
    d.ellipse(box(7, 7, h - 7, h - 7), fill=(0, 0, 0, 0))
    return done(img)


def main():
    sheet = Atlas("awards", 1024)
    sheet.add("ach_row.png", row_plate(880, 92))
    sheet.add("a0.png", locked_medal())
    for name, metal, colors, emblem in MEDALS:
        sheet.add(name, medal(metal, colors, emblem))
    sheet.add("awards_trophy.png", trophy(150, 180).resize((80, 96), Image.LANCZOS))
    sheet.add("btn_trophy.png", trophy_button(92, False))
    sheet.add("btn_trophy_sel.png", trophy_button(92, True))
    sheet.add("ach_thumb.png", slider_thumb(40, False))
    sheet.add("ach_thumb_sel.png", slider_thumb(40, True))
    sheet.save()
    # Plain images, not frames: the board's background and a slider's track are read as files.
    message_board(420, 96).save(os.path.join(OUT, "msg_board.png"), optimize=True)
    slider_track(28, 420).save(os.path.join(OUT, "ach_track.png"), optimize=True)


if __name__ == "__main__":
    main()
