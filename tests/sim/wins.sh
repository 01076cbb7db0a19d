#!/usr/bin/env bash
# A sample level played in the simulator with its build script on normal difficulty ends as
# expected: victory for a campaign level; for the survival field, the time limit reached with
# lives left. Usage: wins.sh SIM LEVEL SCRIPT EXPECTED_EXIT [simulator options]
set -uo pipefail
sim="$1" level="$2" script="$3" want="$4"
shift 4
out="$("$sim" "$level" --script "$script" --difficulty normal --no-wall "$@")"
rc=$?
end="$(printf '%s\n' "$out" | grep '"type":"end"')"
echo "$end"
if [ "$rc" -ne "$want" ]; then
  echo "exit code $rc, wanted $want" >&2
  printf '%s\n' "$out" | grep '"type":"wave"' >&2
  exit 1
fi
lives="$(printf '%s\n' "$end" | sed -n 's/.*"lives":\([0-9]*\).*/\1/p')"
if [ -z "$lives" ] || [ "$lives" -le 0 ]; then
  echo "no lives left" >&2
  exit 1
fi
