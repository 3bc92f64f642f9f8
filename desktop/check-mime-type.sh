#!/usr/bin/env bash
# Builds a MIME database that holds only the given package beside the system's, and checks
# how the desktop names a table of files: map files by their glob and by their leading magic
# bytes whatever their name, other files not as maps.
# Usage: check-mime-type.sh PACKAGE.xml
set -euo pipefail
package=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/share/mime/packages" "$work/home" "$work/files"
cp "$package" "$work/share/mime/packages/"
export XDG_DATA_HOME="$work/home" XDG_DATA_DIRS="$work/share:/usr/share"
update-mime-database "$work/share/mime"

# The map array's header: magic 1077, packed flag, payload length (printf escapes).
map_header='\x35\x04\x00\x00\x01\x00\x00\x00\x00'
failed=0
# file name | content | expected type
while IFS='|' read -r name content expected; do
    printf '%b' "$content" > "$work/files/$name"
    actual=$(gio info -a standard::content-type "$work/files/$name" |
           sed -n 's/^ *standard::content-type: //p')
    if [ "$actual" != "$expected" ]; then
        echo "FAIL: $name is $actual, expected $expected"
        failed=1
    else
        echo "ok: $name is $actual"
    fi
done <<TABLE
route.qmx|$map_header|application/x-trovik-map
ROUTE.QMX|$map_header|application/x-trovik-map
route|$map_header|application/x-trovik-map
route.data|$map_header|application/x-trovik-map
notes.qmx|a map by its name alone|application/x-trovik-map
notes|plain words|text/plain
TABLE
exit $failed
