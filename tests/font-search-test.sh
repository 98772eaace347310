#!/usr/bin/env bash
# A build folder whose cache holds the path of a font that is not Liberation
# Sans 2 (as a configure run before the right package was installed finds
# Debian 12's Liberation 1.x) configures cleanly once Liberation Sans 2 is
# where the search looks, and its cache then holds that font.
#   font-search-test.sh PROJECT_DIR
set -euo pipefail
project=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/liberation" "$work/build"
printf 'Liberation Sans\nVersion 1.07.4\n' >"$work/liberation/LiberationSans-Regular.ttf"
echo "ORVINTA_FONT:FILEPATH=$work/liberation/LiberationSans-Regular.ttf" >"$work/build/CMakeCache.txt"

if ! cmake -S "$project" -B "$work/build" -DORVINTA_BUILD_TESTS=OFF >"$work/configure.log" 2>&1; then
  echo "FAIL: configuring with a cached font that is not Liberation Sans 2 failed:" >&2
  cat "$work/configure.log" >&2
  exit 1
fi
font=$(sed -n 's/^ORVINTA_FONT:FILEPATH=//p' "$work/build/CMakeCache.txt")
if [[ $font == "$work"/* ]] || ! strings "$font" | grep '^Version 2\.' >/dev/null; then
  echo "FAIL: the cache holds $font, not Liberation Sans 2" >&2
  exit 1
fi
echo "PASS: the cached font was searched for again and found at $font"
