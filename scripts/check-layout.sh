#!/usr/bin/env bash
# The layout rules, each a check that names every file that breaks it:
# - only viewcontrol/ and demo/ include a Qt header or name a Qt package;
# - no folder includes another folder's private headers: a quoted include is found in the
#   including folder itself or under some folder's include/ (each program under tools/ is a
#   folder of its own), and no CMake file names another folder's src/;
# - public headers live under <folder>/include/<name>/ and include only public headers.
# bench/ is the one exception to the second rule: it measures internal passes of the engine and
# the codec that have no public face, through the *_internals targets those folders declare.
set -euo pipefail
root=${1:-$(dirname "$0")/..}
cd "$root"
failed=0
report() {  # title, then the offending lines
    local title=$1
    shift
    if [ $# -gt 0 ]; then
        echo "$title"
        printf '  %s\n' "$@"
        failed=1
    fi
}

# Qt.
mapfile -t hits < <(grep -rnE '^\s*#\s*include\s*[<"](Q[A-Z]|Qt[A-Za-z]*/|qt)|find_package\(\s*Qt|Qt6::' \
    --include='*.h' --include='*.hpp' --include='*.cpp' --include='*.cc' \
    --include='CMakeLists.txt' --include='*.cmake' \
    automation engine codec mapdata graphio platform tools python bench fuzz cmake CMakeLists.txt 2>/dev/null || true)
report "Qt is used outside viewcontrol/ and demo/:" "${hits[@]}"

# The folder a path lies in, into $folder: tools/<program> for the programs, else its top-level
# folder, and "." for the files at the top.
folder_of() {
    case $1 in
        tools/*/*) folder=${1#tools/}; folder=tools/${folder%%/*} ;;
        */*) folder=${1%%/*} ;;
        *) folder=. ;;
    esac
}

mapfile -t sources < <(git ls-files --cached --others --exclude-standard -- \
    '*.h' '*.hpp' '*.cpp' '*.cc' | grep -v '^build/' | sort -u)

# Every tail of every path, by where it can be found: in its own folder, under some folder's
# include/ (what any folder may include), or anywhere.
declare -A own_tail public_tail any_tail
loose=()
for file in "${sources[@]}"; do
    folder_of "$file"
    tail=$file
    while [[ $tail == */* ]]; do
        tail=${tail#*/}
        own_tail["$folder|$tail"]=1
        any_tail["$tail"]=1
    done
    if [[ $file == "$folder"/include/* ]]; then
        public_tail["${file#"$folder"/include/}"]=1
        [[ ${file#"$folder"/include/} == */* ]] || loose+=("$file")
    fi
done
report "Public headers outside include/<name>/:" "${loose[@]}"

reaches=()
private_in_public=()
for file in "${sources[@]}"; do
    folder_of "$file"
    [ "$folder" = bench ] && continue
    home=$folder
    while IFS= read -r included; do
        if [[ $included == *../* ]]; then
            # A relative path is the folder's own business only while it stays in the folder.
            folder_of "$(realpath -m --relative-to=. "${file%/*}/$included")"
            if [ "$folder" != "$home" ]; then
                reaches+=("$file: #include \"$included\"")
            fi
            folder=$home
        elif [ -z "${any_tail[$included]:-}" ]; then
            continue  # not one of ours
        elif [[ $file == */include/* ]]; then
            [ -n "${public_tail[$included]:-}" ] ||
                private_in_public+=("$file: #include \"$included\"")
        else
            [ -n "${own_tail[$home|$included]:-}" ] || [ -n "${public_tail[$included]:-}" ] ||
                reaches+=("$file: #include \"$included\"")
        fi
    done < <(sed -nE 's/^\s*#\s*include\s*"([^"]+)".*/\1/p' "$file")
done
report "Includes of another folder's private headers:" "${reaches[@]}"
report "Public headers that include private ones:" "${private_in_public[@]}"

# CMake files that name another folder's src/.
cmake_reaches=()
while IFS= read -r cmake_file; do
    folder_of "$cmake_file"
    dir=$(dirname "$cmake_file")
    while IFS= read -r path; do
        resolved=${path//\$\{PROJECT_SOURCE_DIR\}/.}
        resolved=${resolved//\$\{CMAKE_SOURCE_DIR\}/.}
        resolved=${resolved//\$\{CMAKE_CURRENT_SOURCE_DIR\}/$dir}
        resolved=${resolved//\$\{CMAKE_CURRENT_LIST_DIR\}/$dir}
        [[ $resolved == ./* || $resolved == /* ]] || resolved=$dir/$resolved
        resolved=$(realpath -m --relative-to=. "$resolved")
        home=$folder
        folder_of "$resolved"
        target=$folder
        folder=$home
        if [ "$target" != "$folder" ] && [ "$target" != . ] &&
            [[ /$resolved/ == */src/* ]]; then
            cmake_reaches+=("$cmake_file: $path")
        fi
    done < <(sed 's/#.*//' "$cmake_file" | grep -oE '[^[:space:]()"]*src\b[^[:space:]()"]*' |
             grep -E '/|^src' || true)
done < <(git ls-files --cached --others --exclude-standard -- 'CMakeLists.txt' '*/CMakeLists.txt' \
             '*.cmake' | grep -v '^build/')
report "CMake files that name another folder's src/:" "${cmake_reaches[@]}"

if [ "$failed" = 1 ]; then
    exit 1
fi
echo "Qt appears only in viewcontrol/ and demo/; no folder reaches into another's src/; public headers live under <folder>/include/<name>/."
