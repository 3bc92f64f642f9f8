#!/usr/bin/env bash
# The layout check on a small tree that breaks each rule once beside includes that keep them:
# it must fail and name exactly the lines that break a rule.
set -euo pipefail
check=$(cd "$(dirname "$0")" && pwd)/check-layout.sh
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
cd "$tree"
git init -q .
put() {  # file, then its lines
    mkdir -p "$(dirname "$1")"
    local file=$1
    shift
    printf '%s\n' "$@" >"$file"
}
put engine/include/trovik/Engine.h '#include "trovik/Types.h"' '#include "Internal.h"'
put engine/include/trovik/Types.h '#pragma once'
put engine/src/Internal.h '#pragma once'
put engine/src/Engine.cpp '#include "trovik/Engine.h"' '#include "Internal.h"' '#include "detail/Deep.h"'
put engine/src/detail/Deep.h '#include "../Internal.h"'
put engine/include/Loose.h '#pragma once'
put tools/one/src/One.h '#pragma once'
put tools/two/src/main.cpp '#include "trovik/Engine.h"' '#include "One.h"' '#include "../../one/src/One.h"' \
    '#include <vector>' '#include "gtest/gtest.h"'
put codec/src/Codec.cpp '#include <QWidget>'
put bench/Bench.cpp '#include "Internal.h"'
put engine/CMakeLists.txt 'add_library(e src/Engine.cpp)' 'target_include_directories(e PRIVATE src ${CMAKE_CURRENT_SOURCE_DIR}/src)'
put tools/two/CMakeLists.txt 'target_include_directories(two PRIVATE ${PROJECT_SOURCE_DIR}/tools/one/src ../../engine/include)'

if output=$("$check" . 2>&1); then
    echo "FAIL: the check passes a tree that breaks the rules:"
    echo "$output"
    exit 1
fi
expected=(
    "codec/src/Codec.cpp:1:#include <QWidget>"
    "engine/include/Loose.h"
    "tools/two/src/main.cpp: #include \"One.h\""
    "tools/two/src/main.cpp: #include \"../../one/src/One.h\""
    "engine/include/trovik/Engine.h: #include \"Internal.h\""
    "tools/two/CMakeLists.txt: \${PROJECT_SOURCE_DIR}/tools/one/src"
)
named=$(grep -c '^  ' <<<"$output")
for line in "${expected[@]}"; do
    grep -qxF "  $line" <<<"$output" || { echo "FAIL: not named: $line"; echo "$output"; exit 1; }
done
[ "$named" = "${#expected[@]}" ] || { echo "FAIL: named more than the faults:"; echo "$output"; exit 1; }
echo "the layout check names each fault and nothing else"
