#!/usr/bin/env bash
# Cross-builds Orvinta for 64-bit Windows on Debian: installs the missing
# cross tools, builds static FreeType and SFML (system, window, graphics) for
# Windows from Debian's own source packages, then the program, and leaves
# orvinta.exe, the zip and the installer in BUILD_DIR.
#   build-windows.sh [BUILD_DIR]        (build-windows by default)
# Environment:
#   ORVINTA_WINDOWS_CACHE  where the built libraries are kept, by version
#                          (~/.cache/orvinta-windows)
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib/debian-source.sh

build_dir=${1:-build-windows}
# SFML and FreeType come from this machine's own Debian release, so the
# Windows program draws text exactly as the Linux one built here does (the
# end-to-end tests compare the two); where the release's SFML source is not
# to be had (testing's SFML 3 tarball is not served), from Debian 13's.
source_suite=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
case $source_suite in
bookworm | trixie) ;;
*) source_suite=trixie ;;
esac
jobs=$(nproc)
toolchain=$PWD/cmake/x86_64-w64-mingw32.cmake

scripts/install-deps.sh --windows

cache_root=${ORVINTA_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/orvinta-windows}
source_index_update "$cache_root/apt" "$source_suite" >/dev/null
freetype_version=$(source_field freetype Version)
sfml_version=$(source_field libsfml Version)
prefix=$cache_root/freetype-$freetype_version-sfml-$sfml_version

build_dependencies() {
  local work
  work=$(mktemp -d)
  trap 'rm -rf "$work"' RETURN
  rm -rf "$prefix"

  tar -xf "$(fetch_orig freetype "$work")" -C "$work"
  cmake -S "$work"/freetype-* -B "$work/freetype-build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF \
    -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
  cmake --build "$work/freetype-build" -j "$jobs"
  cmake --install "$work/freetype-build"

  # Debian's tarball leaves out two bundled header sets; Debian's own
  # packages of them stand in.
  tar -xf "$(fetch_orig libsfml "$work")" -C "$work"
  local sfml
  sfml=$(echo "$work"/SFML-*)
  mkdir -p "$sfml/extlibs/headers/stb_image" "$sfml/extlibs/headers/vulkan"
  cp /usr/include/stb/stb_image.h /usr/include/stb/stb_image_write.h \
    "$sfml/extlibs/headers/stb_image/"
  cp -r /usr/include/vulkan/. "$sfml/extlibs/headers/vulkan/"
  if [[ -d /usr/include/vk_video ]]; then
    cp -r /usr/include/vk_video "$sfml/extlibs/headers/vulkan/"
  fi
  cmake -S "$sfml" -B "$work/sfml-build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
    -DBUILD_SHARED_LIBS=OFF -DSFML_BUILD_AUDIO=OFF -DSFML_BUILD_NETWORK=OFF \
    -DSFML_USE_SYSTEM_DEPS=ON -DSFML_USE_STATIC_STD_LIBS=ON -DSFML_BUILD_DOCS=OFF \
    -DSFML_BUILD_EXAMPLES=OFF
  cmake --build "$work/sfml-build" -j "$jobs"
  cmake --install "$work/sfml-build"
  # The licences that travel with a program these libraries are linked into.
  mkdir -p "$prefix/licences"
  cp "$work"/freetype-*/docs/FTL.TXT "$prefix/licences/FreeType-FTL.txt"
  cp "$sfml/license.md" "$prefix/licences/SFML-license.md"
  touch "$prefix/.complete"
}

if [[ ! -f $prefix/.complete ]]; then
  echo "build-windows: building FreeType $freetype_version and SFML $sfml_version for Windows"
  build_dependencies
fi

# A build folder configured against other library builds starts afresh: the
# packages it found are cached.
if [[ -f $build_dir/CMakeCache.txt ]] &&
  ! grep -qxF "ORVINTA_WINDOWS_LICENCES:PATH=$prefix/licences" "$build_dir/CMakeCache.txt"; then
  rm -rf "$build_dir/CMakeCache.txt" "$build_dir/CMakeFiles"
fi
cmake -S . -B "$build_dir" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_PREFIX_PATH="$prefix" -DORVINTA_WINDOWS_LICENCES="$prefix/licences" \
  -DORVINTA_BUILD_TESTS="${ORVINTA_BUILD_TESTS:-OFF}"
cmake --build "$build_dir" -j "$jobs"
ls -l "$build_dir"/orvinta.exe "$build_dir"/orvinta-*-win64.zip "$build_dir"/orvinta-*-win64-setup.exe
