#!/usr/bin/env bash
# The same level, seed and script give byte-identical output: twice in a row, and in a batch
# at one process and at several.
set -euo pipefail
sim="$1"
here="$(cd "$(dirname "$0")" && pwd)"
level="${SIM_LEVEL:-sample01}"
script="${SIM_SCRIPT:-$here/fixtures/moves.json}"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
run() { "$sim" "$level" --script "$script" --no-wall "$@" || [ $? -le 2 ]; }
run --seed 7 > "$out/a.txt"
run --seed 7 > "$out/b.txt"
cmp "$out/a.txt" "$out/b.txt"
grep -q '"type":"end"' "$out/a.txt"
# Another seed is another battle only where chance plays a part; the run itself still works.
run --seed 8 > /dev/null
batch() { "$sim" "$level" --script "$script" --no-wall --batch --seeds 1-4 --difficulties easy,hard "$@"; }
batch -j 1 > "$out/j1.txt"
batch -j 3 > "$out/j3.txt"
cmp "$out/j1.txt" "$out/j3.txt"
[ "$(grep -c '"type":"run"' "$out/j1.txt")" -eq 8 ]
grep -q '"type":"summary","runs":8' "$out/j1.txt"
echo "determinism: same output twice and at -j 1 and -j 3"
