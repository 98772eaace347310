#!/usr/bin/env bash
# Cross-builds Orvinta for another Debian architecture on an amd64 Debian
# system with Debian's multiarch packages, and tests what it built under
# qemu-user: the unit tests (the rules tables, the key and click tables and
# the 200,000-press model), a session of the program (its window, 12 + 3 =
# showing 15, closing it ends it with status 0), and the Debian package's
# checks. It adds the architecture and its packages to the system it runs
# on, so scripts/test-cross.sh runs it in a throwaway chroot. Needs root.
#   cross-test.sh ARCH                 (arm64, armhf or riscv64)
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib/cross-architecture.sh
. scripts/lib/compiler-cache.sh

if [[ $# -ne 1 ]]; then
  echo "usage: cross-test.sh ARCH" >&2
  exit 2
fi
architecture=$1
cross_architecture "$architecture"
scripts/install-cross-deps.sh "$architecture" --tests

# qemu-user finds the target's loader and libraries where multiarch put them.
export QEMU_LD_PREFIX=/
toolchain=$PWD/cmake/$cross_triple.cmake
build=build-$architecture
jobs=${JOBS:-$(nproc)}

use_compiler_cache
cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
  "${compiler_cache[@]}"
cmake --build "$build" -j "$jobs"
file "$build/orvinta"
ctest --test-dir "$build" --output-on-failure -j "$jobs" -L unit

# Emulated OpenGL takes seconds for a first frame, and up to a second for each
# key: the session allows two minutes for each step.
qemu=$(command -v "$cross_qemu")
tests/with-xvfb.sh "$qemu" "$build/tests/orvinta_session" \
  --keys "1 2 KP_Add 3 Return" --expect "+:15" --timeout 120 -- "$qemu" "$build/orvinta"
echo "$architecture session: 12 + 3 = showed 15, and closing the window ended the program with status 0"

CMAKE_TOOLCHAIN_FILE=$toolchain tests/package-test.sh "$PWD"
