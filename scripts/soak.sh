#!/usr/bin/env bash
# Runs the real program through a storm of random input and at least FRAMES
# frames (5000 by default) and fails if its resident memory grows by more
# than 4 MiB or it no longer calculates afterwards. Builds them first, unless
# --built says the build folder holds them already (as scripts/test.sh,
# which runs the soak beside its tests, has it).
#   soak.sh [FRAMES] [--built]
set -euo pipefail
cd "$(dirname "$0")/.."

frames=${1:-5000}
if [[ ${2:-} != --built ]]; then
  scripts/install-deps.sh --tests
  cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DORVINTA_BUILD_TESTS=ON
  cmake --build build --target orvinta orvinta_soak -j "${JOBS:-$(nproc)}"
fi
tests/with-xvfb.sh build/tests/orvinta_soak build/orvinta "$frames"
