#!/usr/bin/env bash
# Installs what is missing, then builds with -Werror and runs every test, and runs them again
# in a build with AddressSanitizer and UndefinedBehaviorSanitizer, and ends with a short fuzzing run.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

jobs=$(nproc)

configure_build_test() {  # name, then extra cmake arguments
    local name=$1
    shift
    echo "=== $name"
    cmake -S . -B "build/$name" -G Ninja -DTROVIK_WERROR=ON "$@"
    cmake --build "build/$name" -j "$jobs"
    ctest --test-dir "build/$name" --output-on-failure -j "$jobs" --no-tests=error
}

configure_build_test ci -DCMAKE_BUILD_TYPE=Release
configure_build_test asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTROVIK_BUILD_BENCH=OFF \
    -DTROVIK_SANITIZE=address,undefined

# The libFuzzer targets, built with clang and both sanitizers, each run for a bounded time.
scripts/fuzz.sh 60
