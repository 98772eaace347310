#!/usr/bin/env bash
# Cross-builds Orvinta for 64-bit Windows on Debian: installs the missing
# cross tools, builds static FreeType and SFML (system, window, graphics) for
# Windows from Debian 12's complete source packages, with Debian's patches,
# security fixes among them, then the program, and leaves orvinta.exe, the
# zip and the installer in BUILD_DIR.
#   build-windows.sh [BUILD_DIR]        (build-windows by default)
# Environment:
#   ORVINTA_WINDOWS_CACHE  where the built libraries are kept, by version
#                          (~/.cache/orvinta-windows)
#   ORVINTA_COMPILER_CACHE on: the program is compiled through ccache (off)
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib/debian-source.sh
. scripts/lib/compiler-cache.sh

build_dir=${1:-build-windows}
# Whatever Debian release builds it, a Windows release links in the same
# libraries: Debian 12's, the newest release whose source packages the
# registry serves whole (Debian 13's come as upstream tarballs only, without
# Debian's patches).
source_suite=bookworm
jobs=${JOBS:-$(nproc)}
toolchain=$PWD/cmake/x86_64-w64-mingw32.cmake

scripts/install-deps.sh --windows

cache_root=${ORVINTA_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/orvinta-windows}
# The work and staging folders go when the script ends, however it ends.
cleanup_dirs=()
trap 'rm -rf "${cleanup_dirs[@]}"' EXIT
# Builds side by side (CI makes a release beside the Windows tests) share the
# cache: one reads the index and builds the libraries while the other waits.
mkdir -p "$cache_root"
exec 9>"$cache_root/lock"
flock 9
source_index_update "$cache_root/apt" "$source_suite" >/dev/null
freetype_version=$(source_field freetype Version)
sfml_version=$(source_field libsfml Version)
prefix=$cache_root/debian-freetype-$freetype_version-sfml-$sfml_version

# record_source COMPONENT PACKAGE SOURCE_DIR: what a library linked into the
# program was built from: its upstream version, the Debian source package
# and the SHA-256 of its .dsc, the Debian patches applied in order, and the
# SHA-256 of every library source file (src/, include/) those patches
# change, as built.
record_source() {
  local component=$1 package=$2 source=$3 version upstream dsc patch file series
  version=$(source_field "$package" Version)
  upstream=${version%-*}
  echo "$component upstream ${upstream%%+*}"
  echo "$component debian-source $package $version"
  dsc=${source%/*}/${package}_${version#*:}.dsc
  echo "$component dsc-sha256 $(sha256sum <"$dsc" | cut -d' ' -f1)"
  mapfile -t series < <(patch_series "$source/debian/patches")
  for patch in "${series[@]}"; do
    echo "$component patch $patch"
  done
  for file in $(cd "$source/debian/patches" && patched_sources "${series[@]}"); do
    if [[ -f $source/$file ]]; then
      echo "$component patched-file $file $(sha256sum <"$source/$file" | cut -d' ' -f1)"
    fi
  done
}

# build_dependencies: builds the libraries and their records into a staging
# folder beside the cache, installed as if into $prefix, checks that every
# library is there, and only then moves them into place: the cache holds
# whole builds or none.
build_dependencies() {
  local work freetype sfml staged
  work=$(mktemp -d)
  staged=$(mktemp -d "$cache_root/staged.XXXXXX")
  cleanup_dirs+=("$work" "$staged")
  local installed=$staged$prefix
  mkdir -p "$installed/licences"

  freetype=$(fetch_source freetype "$work")
  cmake -S "$freetype" -B "$work/freetype-build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF \
    -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
  cmake --build "$work/freetype-build" -j "$jobs"
  DESTDIR=$staged cmake --install "$work/freetype-build"

  # Debian's tarball leaves out two bundled header sets; Debian's own
  # packages of them stand in.
  sfml=$(fetch_source libsfml "$work")
  mkdir -p "$sfml/extlibs/headers/stb_image" "$sfml/extlibs/headers/vulkan"
  cp /usr/include/stb/stb_image.h /usr/include/stb/stb_image_write.h \
    "$sfml/extlibs/headers/stb_image/"
  cp -r /usr/include/vulkan/. "$sfml/extlibs/headers/vulkan/"
  if [[ -d /usr/include/vk_video ]]; then
    cp -r /usr/include/vk_video "$sfml/extlibs/headers/vulkan/"
  fi
  cmake -S "$sfml" -B "$work/sfml-build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_PREFIX_PATH="$installed" \
    -DBUILD_SHARED_LIBS=OFF -DSFML_BUILD_AUDIO=OFF -DSFML_BUILD_NETWORK=OFF \
    -DSFML_USE_SYSTEM_DEPS=ON -DSFML_USE_STATIC_STD_LIBS=ON -DSFML_BUILD_DOCS=OFF \
    -DSFML_BUILD_EXAMPLES=OFF
  cmake --build "$work/sfml-build" -j "$jobs"
  DESTDIR=$staged cmake --install "$work/sfml-build"
  # The licences that travel with a program these libraries are linked into,
  # and what the libraries were built from.
  cp "$freetype/docs/FTL.TXT" "$installed/licences/FreeType-FTL.txt"
  cp "$sfml/license.md" "$installed/licences/SFML-license.md"
  {
    record_source FreeType freetype "$freetype"
    record_source SFML libsfml "$sfml"
  } >"$installed/licences/linked-libraries.txt"
  local library
  for library in libfreetype.a libsfml-system-s.a libsfml-window-s.a libsfml-graphics-s.a \
    libsfml-main.a; do
    [[ -s $installed/lib/$library ]] || {
      echo "build-windows: $library was not built" >&2
      return 1
    }
  done
  touch "$installed/.complete"
  rm -rf "$prefix"
  mv "$installed" "$prefix"
}

if [[ ! -f $prefix/.complete ]]; then
  echo "build-windows: building FreeType $freetype_version and SFML $sfml_version for Windows"
  build_dependencies
fi
flock -u 9

# A build folder configured against other library builds starts afresh: the
# packages it found are cached.
if [[ -f $build_dir/CMakeCache.txt ]] &&
  ! grep -qxF "ORVINTA_WINDOWS_LICENCES:PATH=$prefix/licences" "$build_dir/CMakeCache.txt"; then
  rm -rf "$build_dir/CMakeCache.txt" "$build_dir/CMakeFiles"
fi
release_compiler_cache "$build_dir"
cmake -S . -B "$build_dir" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_PREFIX_PATH="$prefix" -DORVINTA_WINDOWS_LICENCES="$prefix/licences" \
  -DORVINTA_BUILD_TESTS="${ORVINTA_BUILD_TESTS:-OFF}" "${compiler_cache[@]}"
cmake --build "$build_dir" -j "$jobs"
ls -l "$build_dir"/orvinta.exe "$build_dir"/orvinta-*-win64.zip "$build_dir"/orvinta-*-win64-setup.exe
