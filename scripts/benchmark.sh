#!/usr/bin/env bash
# Builds Orvinta and the floor program and measures both in one private Xvfb:
# start-up time, idle CPU and resident memory, each with its ratio to the
# floor.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh --tests
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DORVINTA_BUILD_TESTS=ON
cmake --build build --target orvinta orvinta_floor orvinta_startup -j "$(nproc)" >/dev/null
echo "$(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores, $(uname -m)," \
  "$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"
tests/with-xvfb.sh bench/run-benchmark.sh build/orvinta build/bench/orvinta_floor \
  build/bench/orvinta_startup
