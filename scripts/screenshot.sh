#!/usr/bin/env bash
# Runs the real program in a private Xvfb, types a calculation and saves what
# the window shows to docs/screenshot.png (or the path given); with
# --high-contrast, in a desktop session whose high-contrast switch is on, to
# docs/screenshot-high-contrast.png (or the path given).
#   screenshot.sh [--high-contrast] [PATH]
set -euo pipefail
cd "$(dirname "$0")/.."

session=()
output=docs/screenshot.png
if [[ ${1:-} == --high-contrast ]]; then
  shift
  session=(tests/with-desktop-settings.sh bash -c
    'gsettings set org.gnome.desktop.a11y.interface high-contrast true && exec "$@"' high-contrast)
  output=docs/screenshot-high-contrast.png
fi
output=${1:-$output}
scripts/install-deps.sh --tests
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DORVINTA_BUILD_TESTS=ON
cmake --build build --target orvinta orvinta_session -j "${JOBS:-$(nproc)}"
tests/with-xvfb.sh "${session[@]}" build/tests/orvinta_session \
  --keys "1 2 3 4 period 5 KP_Multiply 2" --save "$output" -- build/orvinta
echo "saved $output"
