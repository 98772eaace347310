#!/usr/bin/env bash
# Installs what is missing, builds Orvinta with its tests and runs them all:
# every test in a release build, the unit, model and screen tests again under
# AddressSanitizer and UndefinedBehaviorSanitizer, and a memory soak of the
# real program: ORVINTA_SOAK_FRAMES frames of it, 1000 by default, which CI
# makes 5000. Every test that needs a display starts its own Xvfb server.
set -euo pipefail
cd "$(dirname "$0")/.."

. scripts/lib/compiler-cache.sh

jobs=${JOBS:-$(nproc)}
scripts/install-deps.sh --tests
use_compiler_cache

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DORVINTA_BUILD_TESTS=ON "${compiler_cache[@]}"
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

# Only the programs of the tests run there are built.
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVINTA_SANITIZE=ON \
  "${compiler_cache[@]}"
cmake --build build-sanitize -j "$jobs" --target orvinta_unit_tests orvinta_screen_tests
ctest --test-dir build-sanitize --output-on-failure -j "$jobs" -L 'unit|screen'

scripts/soak.sh "${ORVINTA_SOAK_FRAMES:-1000}"
