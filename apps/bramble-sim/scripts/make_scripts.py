#!/usr/bin/python3
"""Writes the build scripts that win campaign02, campaign03 and survival01 (campaign01's is
written by hand). A player's plan: a list of tower spots in the order they matter; at each
wave's start and a few times during it, build the next spots the money allows, then upgrade.
A move the money does not cover is refused and costs nothing, so every slot simply tries the
whole plan in order."""
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))

PLANS = {
    "campaign02": ("Wins River Crossing: the towers gather where the two roads meet, then along the last stretch.",
                   8, [0, 10, 20],
                   [("ligth", 28, 9), ("ligth", 28, 13), ("ice", 33, 13), ("ligth", 26, 9), ("heavy", 26, 13),
                    ("ligth", 33, 9), ("ligth", 14, 9), ("poison", 29, 17), ("heavy", 36, 13), ("ligth", 36, 9),
                    ("ligth", 10, 6), ("heavy", 39, 13), ("ligth", 39, 9), ("ligth", 27, 17)]),
    "campaign03": ("Wins Twin Gates: archers where all three roads meet before the castle, then along each road.",
                   10, [0, 8, 16, 24],
                   [("ligth", 38, 11), ("ligth", 34, 11), ("ligth", 39, 7), ("ligth", 35, 7), ("ice", 38, 12),
                    ("heavy", 34, 12), ("ligth", 40, 11), ("heavy", 37, 6), ("ligth", 34, 15), ("bigboom", 39, 14),
                    ("ligth", 30, 11), ("poison", 30, 5), ("heavy", 39, 17), ("ligth", 16, 2), ("ligth", 20, 9),
                    ("ligth", 8, 6), ("ligth", 12, 12), ("heavy", 34, 18), ("ligth", 26, 22), ("heavy", 41, 12)]),
    "survival01": ("Holds Endless Fields in survival: towers between the rows of the winding road reach two rows at once.",
                   12, [0, 8, 16],
                   [("ligth", 30, 7), ("ligth", 20, 8), ("ice", 36, 7), ("ligth", 10, 8), ("heavy", 25, 8),
                    ("ligth", 15, 14), ("ligth", 25, 14), ("heavy", 35, 14), ("bigboom", 30, 13),
                    ("poison", 8, 14), ("ligth", 33, 8), ("ligth", 13, 7), ("heavy", 18, 14), ("ligth", 38, 14),
                    ("heavy", 6, 7), ("ligth", 28, 14), ("ligth", 22, 14)]),
}


def main():
    for name, (note, waves, slots, spots) in PLANS.items():
        acts = []
        for w in range(1, waves + 1):
            for after in slots:
                for kind, c, r in spots:
                    a = {"wave": w, "build": kind, "cell": [c, r]}
                    if after:
                        a["after"] = after
                    acts.append(a)
                for kind, c, r in spots:
                    a = {"wave": w, "upgrade": [c, r]}
                    if after:
                        a["after"] = after
                    acts.append(a)
        with open(os.path.join(HERE, name + ".json"), "w") as f:
            f.write('{\n  "note": %s,\n  "actions": [\n' % json.dumps(note))
            f.write(",\n".join("    " + json.dumps(a) for a in acts))
            f.write("\n  ]\n}\n")


if __name__ == "__main__":
    main()
