#!/usr/bin/env bash
# Installs what is missing, builds and runs the game in a window when there is a display.
# Without one it runs the battle simulator on the first campaign level with the build script
# that wins it, and prints a line per wave, so the game can be seen playing on a server.
# Extra arguments go to the program (see `--help` of build/play/apps/bramblehold or
# build/play/apps/bramble-sim).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build/play -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBH_TESTS=OFF -DBH_BENCH=OFF >/dev/null
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  cmake --build build/play -j "$(nproc)" --target bramblehold_app
  exec build/play/apps/bramblehold "$@"
else
  cmake --build build/play -j "$(nproc)" --target bramble-sim
  echo "No display: the simulator plays the first campaign level with its winning build script."
  exec build/play/apps/bramble-sim 1 --script apps/bramble-sim/scripts/campaign01.json "$@"
fi
