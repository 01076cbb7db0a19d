#!/usr/bin/env bash
# Fails when a C or C++ source differs from the committed .clang-format style; prints the
# places. Fix them with clang-format -i.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v clang-format >/dev/null; then
  echo "clang-format is missing (scripts/deps.sh installs it)" >&2
  exit 1
fi
find src engine tests apps bench fuzz tools -path tests/fixtures -prune -o \
     \( -name '*.h' -o -name '*.hpp' -o -name '*.c' -o -name '*.cpp' \) -print0 |
  xargs -0 clang-format --dry-run -Werror
