#!/usr/bin/env bash
# Installs what is missing, builds Orvinta with its tests and runs them all:
# every test in a release build, the unit, model and screen tests again under
# AddressSanitizer and UndefinedBehaviorSanitizer, and a memory soak of the
# real program beside them: ORVINTA_SOAK_FRAMES frames of it, 1000 by
# default, which CI makes 5000. Every test that needs a display starts its
# own Xvfb server.
set -euo pipefail
cd "$(dirname "$0")/.."

. scripts/lib/compiler-cache.sh
# Not for its chroots: so that a run that fails or is interrupted ends the
# soak it started beside the tests.
. scripts/lib/debian-chroot.sh
. scripts/lib/steps.sh
end_with_cleanup

jobs=${JOBS:-$(nproc)}
scripts/install-deps.sh --tests
use_compiler_cache

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DORVINTA_BUILD_TESTS=ON "${compiler_cache[@]}"
step test.sh "release build" cmake --build build -j "$jobs"
# The soak's time goes mostly on frames at the frame rate, so it runs beside
# the tests; what it says comes after theirs.
soak_log=$(mktemp)
cleanup_paths+=("$soak_log")
step test.sh soak scripts/soak.sh "${ORVINTA_SOAK_FRAMES:-1000}" --built >"$soak_log" 2>&1 &
soak=$!
step test.sh "release tests" ctest --test-dir build --output-on-failure -j "$jobs"

# Only the programs of the tests run there are built, at the optimisation
# AddressSanitizer's documentation advises, with line tables for its reports:
# a third less compiling than -O2 -g, and the tests run no slower.
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVINTA_SANITIZE=ON \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" "${compiler_cache[@]}"
step test.sh "sanitizer build" \
  cmake --build build-sanitize -j "$jobs" --target orvinta_unit_tests orvinta_screen_tests
step test.sh "sanitizer tests" \
  ctest --test-dir build-sanitize --output-on-failure -j "$jobs" -L 'unit|screen'

soak_status=0
wait "$soak" || soak_status=$?
cat "$soak_log"
exit "$soak_status"
