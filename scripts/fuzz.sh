#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, AddressSanitizer and UndefinedBehaviorSanitizer in
# build/fuzz, then runs each for a bounded time, starting from the seed corpus in fuzz/corpus
# and the inputs of past findings in fuzz/regressions.
# Usage: scripts/fuzz.sh [seconds per target, default 60] [extra libFuzzer options ...]
# New inputs go to build/fuzz/corpus, findings to build/fuzz/artifacts.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
shift || true
targets=(codec_unpack_fuzzer codec_roundtrip_fuzzer graphml_fuzzer map_array_fuzzer
         map_file_fuzzer picture_rows_fuzzer engine_map_array_fuzzer engine_invoke_fuzzer
         dimacs_fuzzer tsplib_fuzzer edge_list_fuzzer osm_xml_fuzzer osm_pbf_fuzzer)

CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTROVIK_WERROR=ON -DTROVIK_BUILD_FUZZ=ON -DTROVIK_BUILD_GUI=OFF -DTROVIK_BUILD_BENCH=OFF \
    -DTROVIK_SANITIZE=address,undefined
cmake --build build/fuzz --target "${targets[@]}" -j "$(nproc)"

mkdir -p build/fuzz/artifacts
for target in "${targets[@]}"; do
    name=${target#codec_}
    name=${name%_fuzzer}
    echo "=== fuzz $target for ${seconds}s"
    mkdir -p "build/fuzz/corpus/$name"
    inputs=("fuzz/corpus/$name")
    if [[ -d fuzz/regressions/$name ]]; then
        inputs+=("fuzz/regressions/$name")
    fi
    "build/fuzz/fuzz/$target" "build/fuzz/corpus/$name" "${inputs[@]}" \
        -max_total_time="$seconds" -timeout=60 -rss_limit_mb=4096 \
        -artifact_prefix="build/fuzz/artifacts/$target-" -print_final_stats=1 "$@"
done
