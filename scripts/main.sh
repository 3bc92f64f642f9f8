#!/usr/bin/env bash
# Installs what is missing, builds in Release and runs the main job: a route across the Metro
# stock map, from station to station by name.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DTROVIK_BUILD_BENCH=OFF
cmake --build build/release
build/release/tools/trovik/trovik route stock:Metro "Station 1" "Station 30"
