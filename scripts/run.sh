#!/usr/bin/env bash
# Installs what is missing, builds Orvinta and opens the calculator.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DORVINTA_BUILD_TESTS=OFF
cmake --build build --target orvinta -j "${JOBS:-$(nproc)}"
exec build/orvinta
