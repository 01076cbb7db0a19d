#!/usr/bin/python3
"""Draws what bramble-sim printed as a PNG: lives, money and enemies alive per wave, one line per
difficulty, so a designer sees at which wave a level gets too hard.

    bramble-sim campaign01 --script s.json | tools/plot_sim.py one_run.png
    bramble-sim campaign01 --script s.json --batch --seeds 1-20 -j 8 > b.txt
    tools/plot_sim.py batch.png b.txt

A single run's "wave" lines give one line; a batch's "run" lines give one line per difficulty,
the mean over its runs at each wave (a run that ended earlier counts at the waves it reached).
Needs matplotlib (Debian python3-matplotlib); the build does not.
"""
import json
import sys
from collections import defaultdict

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402

ORDER = ["easy", "normal", "hard"]
COLOURS = {"easy": "#3b8f3b", "normal": "#2f6db5", "hard": "#c0392b", "run": "#2f6db5"}


def read(streams):
    single = []
    runs = defaultdict(list)
    for stream in streams:
        for line in stream:
            line = line.strip()
            if not line.startswith("{"):
                continue
            try:
                rec = json.loads(line)
            except ValueError:
                continue
            if rec.get("type") == "wave":
                single.append(rec)
            elif rec.get("type") == "run":
                runs[rec.get("difficulty", "normal")].append(rec.get("per_wave", []))
    series = {}
    if runs:
        for diff, lists in runs.items():
            acc = defaultdict(lambda: [0.0, 0.0, 0.0, 0])
            for per in lists:
                for w in per:
                    a = acc[w["wave"]]
                    a[0] += w["lives"]
                    a[1] += w["money"]
                    a[2] += w["peak_enemies"]
                    a[3] += 1
            waves = sorted(acc)
            series[diff] = (waves, [acc[w][0] / acc[w][3] for w in waves], [acc[w][1] / acc[w][3] for w in waves],
                            [acc[w][2] / acc[w][3] for w in waves], len(lists))
    elif single:
        series["run"] = ([w["wave"] for w in single], [w["lives"] for w in single], [w["money"] for w in single],
                         [w.get("peak_enemies", w["enemies"]) for w in single], 1)
    return series


def main():
    if len(sys.argv) < 2:
        sys.stderr.write(__doc__)
        return 2
    out = sys.argv[1]
    streams = [open(p) for p in sys.argv[2:]] or [sys.stdin]
    series = read(streams)
    if not series:
        sys.stderr.write("plot_sim: no wave or run lines in the input\n")
        return 1
    fig, axes = plt.subplots(3, 1, figsize=(8, 9), sharex=True)
    titles = ["Lives left", "Money", "Enemies alive (most at once)"]
    names = sorted(series, key=lambda d: ORDER.index(d) if d in ORDER else 9)
    for name in names:
        waves, lives, money, enemies, n = series[name]
        label = name if name == "run" else "%s (%d runs)" % (name, n)
        for ax, ys in zip(axes, (lives, money, enemies)):
            ax.plot(waves, ys, marker="o", color=COLOURS.get(name), label=label)
    for ax, t in zip(axes, titles):
        ax.set_title(t)
        ax.grid(True, alpha=0.3)
    axes[0].set_ylim(bottom=0)
    axes[0].legend()
    axes[-1].set_xlabel("Wave")
    axes[-1].xaxis.get_major_locator().set_params(integer=True)
    fig.tight_layout()
    fig.savefig(out, dpi=100)
    return 0


if __name__ == "__main__":
    sys.exit(main())
