#!/usr/bin/env bash
# Installs what is missing, then builds with -Werror and runs every test (the desktop window's
# also on an Xvfb X server), and runs them again in a build with AddressSanitizer and
# UndefinedBehaviorSanitizer, runs the tests of worker threads (label async) repeatedly and a
# short soak of the engine's worker (label soak) under ThreadSanitizer, and ends with a short
# fuzzing run.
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

# The desktop window and the graph view widget's input (focus, menus, questions) once more on a
# real X server: Xvfb with Qt's xcb platform.
echo "=== demo and widget under Xvfb"
QT_QPA_PLATFORM=xcb xvfb-run -a build/ci/demo/demo_tests
QT_QPA_PLATFORM=xcb xvfb-run -a build/ci/viewcontrol/viewcontrol_tests
configure_build_test asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTROVIK_BUILD_BENCH=OFF \
    -DTROVIK_SANITIZE=address,undefined

# ThreadSanitizer on the tests of worker threads and their notifications, each case repeated
# 20 times in its process. The codec picks its processor-specific loops through resolvers that
# run before ThreadSanitizer has started; built without the function entry and exit hooks they
# do not call into it (reports then show shorter call stacks).
echo "=== tsan"
cmake -S . -B build/tsan -G Ninja -DTROVIK_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTROVIK_SANITIZE=thread -DTROVIK_BUILD_GUI=OFF -DTROVIK_BUILD_BENCH=OFF \
    -DTROVIK_BUILD_SOAK=ON -DCMAKE_CXX_FLAGS=--param=tsan-instrument-func-entry-exit=0
cmake --build build/tsan -j "$jobs"
GTEST_REPEAT=20 ctest --test-dir build/tsan -L async --output-on-failure -j "$jobs" --no-tests=error

# The soak of the engine's worker, a short version of the one in the README.
TROVIK_SOAK_ROUNDS=300 ctest --test-dir build/tsan -L soak --output-on-failure --no-tests=error

# The libFuzzer targets, built with clang and both sanitizers, each run briefly (eleven targets,
# under four minutes in all).
scripts/fuzz.sh 15
