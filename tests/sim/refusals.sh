#!/usr/bin/env bash
# Moves the game refuses are reported with their index and reason while the run goes on; a
# script that does not parse, an unknown level and a bad option are refused before any run
# with exit code 3.
set -uo pipefail
sim="$1"
here="$(cd "$(dirname "$0")" && pwd)"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
fail() { echo "$*" >&2; exit 1; }

"$sim" sample01 --script "$here/fixtures/moves.json" --no-wall > "$out/run.txt"
rc=$?
[ "$rc" -le 2 ] || fail "the run stopped with $rc"
grep -q '"type":"refused","action":1,"move":"build".*"reason":"cell off the field"' "$out/run.txt" ||
  fail "the build off the field was not refused"
grep -q '"type":"refused","action":4,"move":"sell".*"reason":"no tower there"' "$out/run.txt" ||
  fail "the sale of nothing was not refused"
grep -q '"type":"refused","action":0,' "$out/run.txt" && fail "the build on a free cell was refused"
grep -q '"type":"end"' "$out/run.txt" || fail "no end line after the refusals"
[ "$(grep '"type":"wave"' "$out/run.txt" | head -1 | sed -n 's/.*"towers":\([0-9]*\).*/\1/p')" -ge 1 ] ||
  fail "the tower built at the start is not counted"

printf '{"actions": [\n  {"at": 1, "sell": [1, 2]}\n  {"at": 2}\n]}\n' > "$out/bad.json"
"$sim" sample01 --script "$out/bad.json" > /dev/null 2> "$out/err.txt"
[ $? -eq 3 ] || fail "a broken script was not refused with 3"
grep -q "line 3, column 3" "$out/err.txt" || fail "no line and column: $(cat "$out/err.txt")"

"$sim" no_such_level > /dev/null 2> "$out/err.txt"
[ $? -eq 3 ] || fail "an unknown level was not refused with 3"
grep -q "no_such_level" "$out/err.txt" || fail "the message does not name the level"
"$sim" sample01 --difficulty brutal > /dev/null 2>&1
[ $? -eq 3 ] || fail "a bad option was not refused with 3"
echo "refusals: reported with index and reason; bad input refused with 3"
