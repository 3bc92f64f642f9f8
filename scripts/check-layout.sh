#!/usr/bin/env bash
# Fails when a folder other than viewcontrol/ and demo/ includes a Qt header or names a Qt package.
set -euo pipefail
root=${1:-$(dirname "$0")/..}
cd "$root"
hits=$(grep -rnE '^\s*#\s*include\s*[<"](Q[A-Z]|Qt[A-Za-z]*/|qt)|find_package\(\s*Qt|Qt6::' \
           --include='*.h' --include='*.hpp' --include='*.cpp' --include='*.cc' \
           --include='CMakeLists.txt' --include='*.cmake' \
           engine codec mapdata graphio platform tools python bench fuzz cmake CMakeLists.txt 2>/dev/null || true)
if [ -n "$hits" ]; then
    echo "Qt is used outside viewcontrol/ and demo/:"
    echo "$hits"
    exit 1
fi
echo "Qt appears only in viewcontrol/ and demo/."
