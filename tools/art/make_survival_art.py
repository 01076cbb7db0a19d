#!/usr/bin/python3
"""Makes the survival select's art: the wooden frame around a level picture and the padlock.

Run from the repository root:  /usr/bin/python3 tools/art/make_survival_art.py (needs Pillow, python3-pil)
Writes content/Images/survival.png and survival.plist.
"""

from PIL import Image, ImageDraw

from atlas import Atlas

SS = 4


def frame(w, h, border):
    big = Image.new("RGBA", (w * SS, h * SS), (0, 0, 0, 0))
    d = ImageDraw.Draw(big)
    d.rounded_rectangle((0, 0, w * SS - 1, h * SS - 1), radius=14 * SS, fill=(52, 34, 20, 255))
    d.rounded_rectangle((3 * SS, 3 * SS, w * SS - 3 * SS, h * SS - 3 * SS), radius=12 * SS,
                        fill=(150, 104, 58, 255))
    # wood grain
    for y in range(6 * SS, h * SS - 6 * SS, 5 * SS):
        d.line((6 * SS, y, w * SS - 6 * SS, y + SS), fill=(130, 88, 48, 255), width=SS)
    # the window the picture shows through
    d.rectangle((border * SS, border * SS, (w - border) * SS, (h - border) * SS), fill=(0, 0, 0, 0))
    d.rectangle((border * SS - 2 * SS, border * SS - 2 * SS, (w - border) * SS + 2 * SS,
                 (h - border) * SS + 2 * SS), outline=(60, 40, 22, 255), width=2 * SS)
    for cx, cy in ((border // 2, border // 2), (w - border // 2, border // 2), (border // 2, h - border // 2),
                   (w - border // 2, h - border // 2)):
        d.ellipse(((cx - 3) * SS, (cy - 3) * SS, (cx + 3) * SS, (cy + 3) * SS), fill=(214, 190, 120, 255))
    return big.resize((w, h), Image.LANCZOS)


def padlock(w, h):
    big = Image.new("RGBA", (w * SS, h * SS), (0, 0, 0, 0))
    d = ImageDraw.Draw(big)
    # dim the picture under the lock
    d.rectangle((0, 0, w * SS, h * SS), fill=(10, 12, 20, 150))
    cx, cy = w * SS // 2, h * SS // 2 + 12 * SS
    bw, bh = 60 * SS, 48 * SS
    d.arc((cx - 22 * SS, cy - bh // 2 - 34 * SS, cx + 22 * SS, cy - bh // 2 + 18 * SS), 180, 360,
          fill=(200, 204, 214, 255), width=9 * SS)
    d.rounded_rectangle((cx - bw // 2, cy - bh // 2, cx + bw // 2, cy + bh // 2), radius=8 * SS,
                        fill=(222, 170, 52, 255), outline=(96, 62, 16, 255), width=3 * SS)
    d.ellipse((cx - 7 * SS, cy - 12 * SS, cx + 7 * SS, cy + 2 * SS), fill=(70, 44, 12, 255))
    d.rectangle((cx - 3 * SS, cy - 2 * SS, cx + 3 * SS, cy + 14 * SS), fill=(70, 44, 12, 255))
    return big.resize((w, h), Image.LANCZOS)


def main():
    cells = [("surv_frame.png", frame(376, 216, 12)), ("surv_lock.png", padlock(352, 192))]
    a = Atlas("survival", 376 + 2 + 352)
    for name, img in cells:
        a.add(name, img)
    a.save()

if __name__ == "__main__":
    main()
