"""The sprite sheet the art scripts share: frames packed in rows with a gap (2 pixels unless
told), written as NAME.png and NAME.plist (the frame-list format the game's atlas loader reads)
into content/Images/. Frames of one size with no gap make a plain grid.
"""
import os

from PIL import Image

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content", "Images")


class Atlas:
    def __init__(self, name, width, gap=2):
        self.name, self.width, self.gap, self.items = name, width, gap, []

    def add(self, frame, img):
        self.items.append((frame, img))

    def save(self):
        x = y = row = 0
        placed = []
        for frame, img in self.items:
            w, h = img.size
            if x + w > self.width:
                x, y, row = 0, y + row + self.gap, 0
            placed.append((frame, img, x, y))
            x += w + self.gap
            row = max(row, h)
        height = y + row
        sheet = Image.new("RGBA", (self.width, height), (0, 0, 0, 0))
        lines = ['<?xml version="1.0" encoding="UTF-8"?>',
                 '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">',
                 '<plist version="1.0">', '<dict>', '  <key>frames</key>', '  <dict>']
        for frame, img, px, py in placed:
            sheet.paste(img, (px, py))
            w, h = img.size
            lines += ['    <key>%s</key>' % frame, '    <dict>',
                      '      <key>frame</key><string>{{%d,%d},{%d,%d}}</string>' % (px, py, w, h),
                      '      <key>offset</key><string>{0,0}</string>', '      <key>rotated</key><false/>',
                      '      <key>sourceSize</key><string>{%d,%d}</string>' % (w, h), '    </dict>']
        lines += ['  </dict>', '  <key>metadata</key>', '  <dict>', '    <key>format</key><integer>2</integer>',
                  '    <key>textureFileName</key><string>%s.png</string>' % self.name, '  </dict>', '</dict>',
                  '</plist>', '']
        sheet.save(os.path.join(OUT, self.name + ".png"), optimize=True)
        with open(os.path.join(OUT, self.name + ".plist"), "w") as f:
            f.write("\n".join(lines))

