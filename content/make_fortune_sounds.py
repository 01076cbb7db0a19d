#!/usr/bin/python3
"""Makes the fortune wheel's two sounds as small mono 16-bit WAV files (standard library only):
the tick as the arrow passes a sector and the chime when the prize pops up.

Run from anywhere:  /usr/bin/python3 content/make_fortune_sounds.py
"""
import math
import os
import struct
import wave

RATE = 22050
HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "Sounds")


def write(name, samples):
    with wave.open(os.path.join(HERE, name), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s)) * 30000)) for s in samples))


def tick():
    n = int(RATE * 0.04)
    return [0.6 * math.sin(2 * math.pi * 1800 * i / RATE) * math.exp(-i / (RATE * 0.008)) for i in range(n)]


def chime():
    n = int(RATE * 0.6)
    out = []
    for i in range(n):
        t = i / RATE
        s = 0.0
        # a rising major arpeggio, each note ringing on
        for k, f in enumerate((784.0, 988.0, 1175.0, 1568.0)):
            start = k * 0.08
            if t >= start:
                u = t - start
                s += 0.22 * math.sin(2 * math.pi * f * u) * math.exp(-u * 5)
        out.append(s)
    return out


if __name__ == "__main__":
    write("fortune_sector_sound.wav", tick())
    write("fortune_reward_popup.wav", chime())
