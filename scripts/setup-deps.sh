#!/bin/bash
# Installs what building and testing need on Debian 12, when it is missing:
# the MinGW-w64 cross compiler, Wine (32-bit), Xvfb and X tools, CMake,
# Ninja, GoogleTest and Google Benchmark sources, clang for fuzzing.
set -euo pipefail

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

packages=(
    cmake ninja-build g++ clang libclang-rt-dev
    g++-mingw-w64-i686 binutils-mingw-w64-i686
    googletest libgtest-dev libbenchmark-dev
    wine wine32:i386 wine64
    xvfb xauth x11-apps xdotool imagemagick
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "installing: ${missing[*]}"
if ! dpkg --print-foreign-architectures | grep -qx i386; then
    as_root dpkg --add-architecture i386
fi
as_root apt-get update -qq
as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
