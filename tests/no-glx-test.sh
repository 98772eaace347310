#!/usr/bin/env bash
# Starts the program against an X server without the GLX extension: it must
# end within 5 seconds with status 1 and say that the server has no OpenGL.
#   no-glx-test.sh ORVINTA_BINARY
set -euo pipefail

binary=$1
workdir=$(mktemp -d)
Xvfb -displayfd 3 -extension GLX -screen 0 640x640x24 -nolisten tcp \
  3>"$workdir/display" 2>"$workdir/xvfb.log" &
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; rm -rf "$workdir"' EXIT
for _ in $(seq 200); do
  [[ -s "$workdir/display" ]] && break
  sleep 0.05
done
display=":$(head -n 1 "$workdir/display")"

status=0
DISPLAY=$display timeout --signal=KILL 5 "$binary" 2>"$workdir/stderr" || status=$?
message=$(cat "$workdir/stderr")
if [[ $status -ne 1 ]]; then
  echo "FAIL: status $status without GLX, expected 1 (137 means still running after 5 s)" >&2
  echo "$message" >&2
  exit 1
fi
if ! grep -qF "display \"$display\" has no OpenGL (GLX) support" <<<"$message"; then
  echo "FAIL: the message does not name the display and the missing GLX: $message" >&2
  exit 1
fi
echo "PASS: status 1 and: $message"
