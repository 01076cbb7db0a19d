#!/usr/bin/python3
"""Writes the sample particle effects and their textures.

Particles/<name>.plist: a property-list array of 41 numbers (as strings) read by position.
Images/particle_*.png: white soft dots; the effect's colours tint them.
Run from anywhere: python3 content/Particles/make_particles.py
"""
import math
import os

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
CONTENT = os.path.dirname(HERE)

# Index -> meaning, as the game reads the array. 0 and 36 are not read.
NAMES = {
    1: "duration", 2: "gravityX", 3: "gravityY", 4: "angle", 5: "angleVar",
    6: "radialAccel", 7: "radialAccelVar", 8: "sourceX", 9: "sourceY",
    10: "posVarX", 11: "posVarY", 12: "life", 13: "lifeVar", 14: "speed", 15: "speedVar",
    16: "startSize", 17: "startSizeVar", 18: "endSize",
    19: "startR", 20: "startG", 21: "startB", 22: "startA",
    23: "startVarR", 24: "startVarG", 25: "startVarB", 26: "startVarA",
    27: "endR", 28: "endG", 29: "endB", 30: "endA",
    31: "endVarR", 32: "endVarG", 33: "endVarB", 34: "endVarA",
    35: "totalParticles", 37: "startSpin", 38: "startSpinVar", 39: "endSpin", 40: "endSpinVar",
}
INDEX = {v: k for k, v in NAMES.items()}

EFFECTS = {
    # A missile's smoke trail: emits for as long as the missile flies (duration -1), grey
    # puffs that grow and fade.
    "missile_trail": dict(
        duration=-1, angle=180, angleVar=20, life=0.75, lifeVar=0.25, speed=20, speedVar=8,
        posVarX=2, posVarY=2, startSize=10, startSizeVar=3, endSize=26,
        startR=0.85, startG=0.85, startB=0.85, startA=0.8,
        endR=0.5, endG=0.5, endB=0.5, endA=0,
        totalParticles=40, startSpinVar=90, endSpin=180),
    # The flame tower's stream: short-lived hot particles thrown forward.
    "fire_stream": dict(
        duration=-1, gravityY=30, angle=0, angleVar=8, life=0.5, lifeVar=0.125,
        speed=180, speedVar=30, posVarX=3, posVarY=3, startSize=14, startSizeVar=4, endSize=30,
        startR=1, startG=0.8, startB=0.25, startA=1, startVarG=0.1,
        endR=0.9, endG=0.15, endB=0.05, endA=0,
        totalParticles=60),
    # The ice tower's frost: pale blue mist thrown forward, slower and wider than a flame.
    "frost_stream": dict(
        duration=-1, angle=0, angleVar=10, life=0.55, lifeVar=0.15,
        speed=160, speedVar=25, posVarX=3, posVarY=3, startSize=12, startSizeVar=4, endSize=28,
        startR=0.75, startG=0.92, startB=1, startA=0.95, startVarB=0.05,
        endR=0.35, endG=0.6, endB=1, endA=0,
        totalParticles=60),
}


def plist(values):
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" '
             '"http://www.apple.com/DTDs/PropertyList-1.0.dtd">',
             '<plist version="1.0">', '<array>']
    for v in values:
        lines.append("  <string>%s</string>" % ("%g" % v))
    lines += ["</array>", "</plist>", ""]
    return "\n".join(lines)


def png(path, size, falloff):
    """A white dot whose alpha falls from the centre to the edge."""
    img = Image.new("RGBA", (size, size))
    c = (size - 1) / 2.0
    px = []
    for y in range(size):
        for x in range(size):
            d = math.hypot(x - c, y - c) / (size / 2.0)
            a = max(0.0, 1.0 - d) ** falloff
            px.append((255, 255, 255, int(round(a * 255))))
    img.putdata(px)
    img.save(path, optimize=True)


def main():
    for name, params in sorted(EFFECTS.items()):
        values = [0.0] * 41
        for k, v in params.items():
            values[INDEX[k]] = float(v)
        with open(os.path.join(HERE, name + ".plist"), "w") as f:
            f.write(plist(values))
    images = os.path.join(CONTENT, "Images")
    os.makedirs(images, exist_ok=True)
    png(os.path.join(images, "particle_smoke.png"), 32, 1.5)
    png(os.path.join(images, "particle_fire.png"), 16, 2.0)


if __name__ == "__main__":
    main()
