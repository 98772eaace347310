#!/usr/bin/env bash
# Cross-builds Orvinta for Debian arm64 on an amd64 Debian system with
# Debian's multiarch packages, and tests what it built under qemu-user: the
# unit tests (the rules tables, the key and click tables and the 200,000-press
# model), a session of the arm64 program (its window, 12 + 3 = showing 15,
# closing it ends it with status 0), and the arm64 Debian package's checks.
# It adds the arm64 architecture and packages to the system it runs on, so
# scripts/test-arm64.sh runs it in a throwaway chroot. Needs root.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib/font-package.sh

host_packages=(
  crossbuild-essential-arm64 cmake make pkg-config gettext qemu-user-static "$font_package"
  xvfb x11-xkb-utils clang-format
  desktop-file-utils appstream dpkg-dev file lintian devscripts man-db
)
arm64_packages=(
  libsfml-dev libx11-dev libatk1.0-dev libatk-bridge2.0-dev libglib2.0-dev libgl1-mesa-dri
  libgtest-dev libxtst-dev libxcomposite-dev libxdamage-dev
)

dpkg --add-architecture arm64
export DEBIAN_FRONTEND=noninteractive
apt-get update -q
apt-get install -y -q --no-install-recommends "${host_packages[@]}" "${arm64_packages[@]/%/:arm64}"

# qemu-user finds the arm64 loader and libraries where multiarch put them.
export QEMU_LD_PREFIX=/
toolchain=$PWD/cmake/aarch64-linux-gnu.cmake
jobs=$(nproc)

cmake -S . -B build-arm64 -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release
cmake --build build-arm64 -j "$jobs"
file build-arm64/orvinta
ctest --test-dir build-arm64 --output-on-failure -j "$jobs" -L unit

# Emulated OpenGL takes seconds for a first frame: the session allows two
# minutes for each step.
qemu=$(command -v qemu-aarch64-static)
tests/with-xvfb.sh "$qemu" build-arm64/tests/orvinta_session \
  --keys "1 2 KP_Add 3 Return" --expect "+:15" --timeout 120 -- "$qemu" build-arm64/orvinta
echo "arm64 session: 12 + 3 = showed 15, and closing the window ended the program with status 0"

CMAKE_TOOLCHAIN_FILE=$toolchain tests/package-test.sh "$PWD"
