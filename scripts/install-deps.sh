#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, and only those that are missing.
# Runs apt-get as root, or through sudo for an ordinary user.
set -euo pipefail

packages=(
    cmake ninja-build g++ clang libclang-rt-14-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    zlib1g-dev libboost-graph-dev libexpat1-dev time
    libosmium2-dev libprotozero-dev libbz2-dev
    qt6-base-dev fonts-dejavu-core libfontconfig-dev
    python3-dev pybind11-dev python3-pytest mypy python3-numpy
    pkgconf man-db librsvg2-bin doxygen
    desktop-file-utils appstream shared-mime-info libglib2.0-bin
    xvfb xauth
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
    as_root=()
else
    as_root=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
