#!/usr/bin/env bash
# Renders the manual page as man does and fails on any warning.
#   manpage-test.sh PAGE
set -euo pipefail

warnings=$(MANWIDTH=80 man --warnings -E UTF-8 -l "$1" 2>&1 >/dev/null)
if [[ -n "$warnings" ]]; then
  echo "FAIL: the manual page renders with warnings:" >&2
  echo "$warnings" >&2
  exit 1
fi
echo "PASS: $1 renders without warnings"
