#!/usr/bin/env bash
# Installs what is missing, builds in Release and runs the main job: a route on a stock graph.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DTROVIK_BUILD_BENCH=OFF
cmake --build build/release
build/release/tools/example/route-example
