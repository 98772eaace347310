#!/usr/bin/env bash
# Run against an X server without the GLX extension (with-xvfb.sh
# --without-glx), the program must end within 5 seconds with status 1 and
# say that the server has no OpenGL.
#   no-glx-test.sh ORVINTA_BINARY
set -euo pipefail

binary=$1
errors=$(mktemp)
trap 'rm -f "$errors"' EXIT

status=0
timeout --signal=KILL 5 "$binary" 2>"$errors" || status=$?
message=$(cat "$errors")
if [[ $status -ne 1 ]]; then
  echo "FAIL: status $status without GLX, expected 1 (137 means still running after 5 s)" >&2
  echo "$message" >&2
  exit 1
fi
if ! grep -qF "display \"$DISPLAY\" has no OpenGL (GLX) support" <<<"$message"; then
  echo "FAIL: the message does not name the display and the missing GLX: $message" >&2
  exit 1
fi
echo "PASS: status 1 and: $message"
