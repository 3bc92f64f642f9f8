#!/usr/bin/env bash
# Installs what is missing, builds everything in Release and runs the main job: the desktop
# window when a display is there; without one, a route across the Metro stock map from station
# to station by name, and a picture of the window showing that route.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DTROVIK_BUILD_BENCH=OFF
cmake --build build/release
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    exec build/release/demo/TrovikDemo
fi
build/release/tools/trovik/trovik route stock:Metro "Station 1" "Station 30"
build/release/demo/TrovikDemo --screenshot build/metro-route.png --stock 3 --route 0,29
