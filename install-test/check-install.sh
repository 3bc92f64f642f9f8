#!/usr/bin/env bash
# Installs a build into a fresh prefix and uses the prefix as a user would: checks what was
# installed, runs the installed programs, and builds two small programs against the
# libraries, once through the CMake package and once through pkg-config, with nothing but the
# prefix on the search paths, and runs them against the installed libraries.
#
# Environment: BUILD (the build folder), CXX (its C++ compiler), LIBDIR, BINDIR, INCLUDEDIR,
# DATADIR and MANDIR (the install folders, relative to the prefix), GUI and DEMO (1 when the
# graph view widget and the desktop application are built, else 0), PYTHON and PYTHON_SITE
# (the interpreter and the module's folder under the prefix, when the module is built).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
unset LD_LIBRARY_PATH DESTDIR

fail() {
    echo "FAIL: $*"
    exit 1
}

cmake --install "$BUILD" --prefix "$prefix" >"$work/install.log" 2>&1 ||
    fail "cmake --install: $(cat "$work/install.log")"

# What is installed.
expect_file() { [ -f "$prefix/$1" ] || fail "$1 is not installed"; }
expect_link() { [ "$(readlink "$prefix/$1")" = "$2" ] || fail "$1 does not point to $2"; }
libraries=(OVTrovikPath)
programs=(trovik)
[ "$GUI" = 1 ] && libraries+=(OVPlotara) && programs+=(trovik-shot)
[ "$DEMO" = 1 ] && programs+=(TrovikDemo)
for library in "${libraries[@]}"; do
    expect_link "$LIBDIR/lib$library.so" "lib$library.so.1"
    expect_link "$LIBDIR/lib$library.so.1" "lib$library.so.1.0.0.1"
    expect_file "$LIBDIR/lib$library.so.1.0.0.1"
    expect_file "$LIBDIR/pkgconfig/$(tr 'A-Z' 'a-z' <<<"$library").pc"
done
for file in "$INCLUDEDIR/trovik/ITrovik.h" "$INCLUDEDIR/trovik/automation/Automation.h" \
            "$LIBDIR/cmake/Trovik/TrovikConfig.cmake" \
            "$LIBDIR/cmake/Trovik/TrovikConfigVersion.cmake" "$MANDIR/man1/trovik.1"; do
    expect_file "$file"
done
if [ "$GUI" = 1 ]; then
    for file in "$INCLUDEDIR/plotara/CPlotara.h" "$INCLUDEDIR/plotara/Export.h" \
                "$MANDIR/man1/trovik-shot.1" "$MANDIR/man1/TrovikDemo.1" \
                "$DATADIR/applications/org.trovik.TrovikDemo.desktop" \
                "$DATADIR/metainfo/org.trovik.TrovikDemo.metainfo.xml" \
                "$DATADIR/mime/packages/trovik-map.xml" "$DATADIR/mime/mime.cache" \
                "$DATADIR/icons/hicolor/scalable/apps/org.trovik.TrovikDemo.svg"; do
        expect_file "$file"
    done
    for size in 16 22 24 32 48 64 128 256; do
        expect_file "$DATADIR/icons/hicolor/${size}x$size/apps/org.trovik.TrovikDemo.png"
    done
fi
# Headers only under the package's own names, where no other package's can collide with them.
header_folders=(trovik)
[ "$GUI" = 1 ] && header_folders+=(plotara)
[ "$(ls "$prefix/$INCLUDEDIR" | sort)" = "$(printf '%s\n' "${header_folders[@]}" | sort)" ] ||
    fail "$INCLUDEDIR holds $(ls "$prefix/$INCLUDEDIR" | tr '\n' ' ')"
# The programs and nothing else; nothing of the tests, benchmarks or fuzzers anywhere.
[ "$(ls "$prefix/$BINDIR" | sort)" = "$(printf '%s\n' "${programs[@]}" | sort)" ] ||
    fail "$BINDIR holds $(ls "$prefix/$BINDIR" | tr '\n' ' ')"
strays=$(find "$prefix" -name '*test*' -o -name '*bench*' -o -name '*fuzz*' -o -name '*.a')
[ -z "$strays" ] || fail "installed by mistake: $strays"

# The installed programs find the installed libraries, with no library path set.
loaded_by() {  # program, library: the file the program loads the library from
    realpath "$(ldd "$prefix/$BINDIR/$1" | sed -n "s/^\s*lib$2\.so\.1 => \(\S*\).*/\1/p")"
}
links=("trovik OVTrovikPath")
[ "$GUI" = 1 ] && links+=("trovik-shot OVTrovikPath" "trovik-shot OVPlotara")
for link in "${links[@]}"; do
    read -r program library <<<"$link"
    [ "$(loaded_by "$program" "$library")" = "$(realpath "$prefix/$LIBDIR/lib$library.so.1")" ] ||
        fail "$program does not load lib$library from the prefix"
done
# The command-line programs name the package's version.
for program in trovik trovik-shot; do
    [ "$program" = trovik ] || [ "$GUI" = 1 ] || continue
    version=$("$prefix/$BINDIR/$program" --version) || fail "$program --version fails"
    [ "$version" = "$program 1.0.0.1" ] || fail "$program --version says \"$version\""
done
"$prefix/$BINDIR/trovik" route stock:Metro "Station 1" "Station 30" >/dev/null ||
    fail "the installed trovik does not answer"
"$prefix/$BINDIR/trovik" stock Metro "$work/metro.qmx" >/dev/null
if [ "$GUI" = 1 ]; then
    "$prefix/$BINDIR/trovik-shot" "$work/metro.qmx" "$work/metro.png" ||
        fail "the installed trovik-shot does not draw"
fi
# The application loads both libraries by name, from the prefix's library folder.
if [ "$DEMO" = 1 ]; then
    QT_QPA_PLATFORM=offscreen "$prefix/$BINDIR/TrovikDemo" --screenshot "$work/demo.png" &&
        [ -f "$work/demo.png" ] || fail "the installed TrovikDemo does not start"
fi

# A user's programs: they must run on the installed libraries, not on the build folder's.
run_user_program() {  # program, library it must run on, then VAR=VALUE settings for it
    local program=$1 library=$2
    shift 2
    local loaded
    loaded=$(env QT_QPA_PLATFORM=offscreen "$@" "$program") || fail "$program failed"
    [ "$(realpath "$loaded")" = "$(realpath "$prefix/$LIBDIR/lib$library.so.1")" ] ||
        fail "$program ran on $loaded"
}
users=(route)
[ "$GUI" = 1 ] && users+=(view)
declare -A library_of=([route]=OVTrovikPath [view]=OVPlotara)
declare -A packages_of=([route]="ovtrovikpath" [view]="ovplotara ovtrovikpath")

export CMAKE_PREFIX_PATH=$prefix
export PKG_CONFIG_PATH=$prefix/$LIBDIR/pkgconfig
configure_user() {  # build folder, then cache settings
    local build=$1
    shift
    cmake -S "$here/consumer" -B "$build" -DCMAKE_CXX_COMPILER="$CXX" \
        -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF "$@" >"$build.log" 2>&1
}
configure_user "$work/cmake" || fail "find_package(Trovik 1.0): $(cat "$work/cmake.log")"
cmake --build "$work/cmake" -j2 >"$work/cmake-build.log" 2>&1 ||
    fail "build with the CMake package: $(cat "$work/cmake-build.log")"
for user in "${users[@]}"; do
    run_user_program "$work/cmake/$user" "${library_of[$user]}"
done
# Another major version is not compatible.
if configure_user "$work/cmake-2" -DTROVIK_WANTED=2.0; then
    fail "find_package(Trovik 2.0) accepts version 1"
fi

[ "$(pkg-config --modversion ovtrovikpath)" = 1.0.0.1 ] || fail "pkg-config does not know ovtrovikpath"
for user in "${users[@]}"; do
    # shellcheck disable=SC2046 # the flags are words
    "$CXX" -std=c++20 "$here/consumer/$user.cpp" -o "$work/$user-pc" \
        $(pkg-config --cflags --libs ${packages_of[$user]}) ||
        fail "build of $user with pkg-config"
    run_user_program "$work/$user-pc" "${library_of[$user]}" LD_LIBRARY_PATH="$prefix/$LIBDIR"
done

# The examples, built from their installed sources against the prefix and run as a user would.
examples=$prefix/$DATADIR/doc/trovik/examples
{ cmake -S "$examples" -B "$work/examples" -DCMAKE_CXX_COMPILER="$CXX" \
      -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF && cmake --build "$work/examples" -j2; } \
    >"$work/examples.log" 2>&1 || fail "the examples do not build: $(cat "$work/examples.log")"
expect_answer() {  # what, the line expected, then the command
    local what=$1 line=$2 answer
    shift 2
    answer=$("$@" 2>&1) || fail "$what fails: $answer"
    grep -qxF -- "$line" <<<"$answer" || fail "$what answers: $answer"
}
expect_answer "examples/route" "shortest route: 0 2 28 29  (weight 208.216)" \
    "$work/examples/route" "$work/metro.qmx" 0 29 11 19
if [ "$GUI" = 1 ]; then
    QT_QPA_PLATFORM=offscreen "$work/examples/viewer" "$work/metro.qmx" --screenshot \
        "$work/viewer.png" && [ -s "$work/viewer.png" ] || fail "examples/viewer does not show the map"
fi
if [ -n "${PYTHON:-}" ]; then
    expect_answer "examples/route.py" \
        "shortest route: Station 1 -> Station 3 -> Station 29 -> Station 30 (208.216)" \
        env PYTHONPATH="$prefix/$PYTHON_SITE" "$PYTHON" "$examples/route.py" "$work/metro.qmx" \
        "Station 1" "Station 30" "Station 12" "Station 20"
fi
echo "installed and used from $prefix"
