#!/usr/bin/env bash
# Installs what is missing, builds Orvinta with its tests and runs them all.
# Every test that needs a display starts its own Xvfb server.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j "$(nproc)"
ctest --test-dir build --output-on-failure -j "$(nproc)"
