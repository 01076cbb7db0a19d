#!/usr/bin/env bash
# Installs what is missing, builds and runs the game: in a window when there is a display,
# headless otherwise. Extra arguments go to the game (see `build/play/apps/bramblehold --help`).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build/play -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBH_TESTS=OFF -DBH_BENCH=OFF >/dev/null
cmake --build build/play -j "$(nproc)" --target bramblehold_app
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/play/apps/bramblehold "$@"
else
  exec build/play/apps/bramblehold --headless --seconds 3 "$@"
fi
