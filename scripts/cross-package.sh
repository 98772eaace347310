#!/usr/bin/env bash
# Makes the release's Debian package for another architecture: cross-builds
# the program alone and packages it in build-ARCH/, in the throwaway chroot
# scripts/release.sh runs it in, with the same fixed conditions as the
# release's own build. Needs SOURCE_DATE_EPOCH and ORVINTA_MAINTAINER;
# ORVINTA_COMPILER_CACHE=on compiles through ccache.
#   cross-package.sh ARCH
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib/cross-architecture.sh
. scripts/lib/compiler-cache.sh

if [[ $# -ne 1 || -z ${SOURCE_DATE_EPOCH:-} || -z ${ORVINTA_MAINTAINER:-} ]]; then
  echo "usage: SOURCE_DATE_EPOCH=... ORVINTA_MAINTAINER=... cross-package.sh ARCH" >&2
  exit 2
fi
architecture=$1
cross_architecture "$architecture"
scripts/install-cross-deps.sh "$architecture"

umask 022
export TZ=UTC LC_ALL=C.UTF-8 QEMU_LD_PREFIX=/
build=build-$architecture
release_compiler_cache "$build"
cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/$cross_triple.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DORVINTA_BUILD_TESTS=OFF -DORVINTA_MAINTAINER="$ORVINTA_MAINTAINER" \
  "${compiler_cache[@]}"
cmake --build "$build" -j "${JOBS:-$(nproc)}"
(cd "$build" && cpack -G DEB)
