#!/usr/bin/env bash
# Runs the real program in a private Xvfb, types a calculation and saves what
# the window shows to docs/screenshot.png (or the path given).
set -euo pipefail
cd "$(dirname "$0")/.."

output=${1:-docs/screenshot.png}
scripts/install-deps.sh --tests
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DORVINTA_BUILD_TESTS=ON
cmake --build build --target orvinta orvinta_session -j "$(nproc)"
tests/with-xvfb.sh build/tests/orvinta_session \
  --keys "1 2 3 4 period 5 KP_Multiply 2" --save "$output" -- build/orvinta
echo "saved $output"
