#!/usr/bin/env bash
# Makes the API reference and fails on any warning about the engine's and the widget's
# interfaces (ITrovik.h, IPlotara.h: a member without documentation, a documentation error)
# and on any documentation error elsewhere; other headers may leave members undocumented.
# Usage: check-reference.sh DOXYGEN FOLDER (FOLDER holds the Doxyfile and gets the output)
set -euo pipefail
doxygen=$1
folder=$2
rm -rf "$folder/html" "$folder/warnings.log"
(cd "$folder" && "$doxygen" Doxyfile)
[ -f "$folder/html/index.html" ] || { echo "no reference was made"; exit 1; }
faults=$(awk 'NF && !(/ is not documented\.$/ && !/\/(ITrovik|IPlotara)\.h:/)' "$folder/warnings.log")
if [ -n "$faults" ]; then
    echo "$faults"
    exit 1
fi
echo "the interfaces are documented, member by member"
