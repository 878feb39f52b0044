#!/bin/bash
# Installs what building and testing need on Debian 12, when it is missing:
# the MinGW-w64 cross compiler, Wine (32-bit), Xvfb and X tools, CMake,
# Ninja, GoogleTest and Google Benchmark sources, clang for fuzzing,
# xorriso for the CD image of a medium (scripts/make-iso.sh),
# clang-format (the formatting of .clang-format), and
# the host's Japanese UTF-8 locale (Wine needs it to make file names with
# double-byte characters in the code page 932 tests), and fonts for the
# screenshots and text measures of the UI tests: Liberation Sans stands in
# for Arial, IPAGothic for the Japanese faces, DejaVu for the sample
# medium's faces.
set -euo pipefail

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

packages=(
    cmake ninja-build g++ clang libclang-rt-dev clang-format
    g++-mingw-w64-i686 binutils-mingw-w64-i686
    googletest libgtest-dev libbenchmark-dev
    wine wine32:i386 wine64
    xvfb xauth x11-apps xdotool imagemagick locales python3 wixl xorriso
    fonts-liberation fonts-ipafont-gothic fonts-dejavu-core
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "installing: ${missing[*]}"
    if ! dpkg --print-foreign-architectures | grep -qx i386; then
        as_root dpkg --add-architecture i386
    fi
    as_root apt-get -o DPkg::Lock::Timeout=600 update -qq
    as_root env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}"
fi

if ! locale -a 2>/dev/null | grep -qix 'ja_JP.utf8'; then
    echo "generating the ja_JP.UTF-8 locale"
    as_root sed -i 's/^# *ja_JP.UTF-8 UTF-8/ja_JP.UTF-8 UTF-8/' /etc/locale.gen
    grep -q '^ja_JP.UTF-8 UTF-8' /etc/locale.gen || echo 'ja_JP.UTF-8 UTF-8' | as_root tee -a /etc/locale.gen >/dev/null
    as_root locale-gen >/dev/null
fi
