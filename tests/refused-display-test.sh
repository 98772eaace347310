#!/usr/bin/env bash
# Run against an X server that cannot serve the window, the program must end
# within 5 seconds with status 1 and one line that names the display and the
# reason: a server without the GLX extension (with-xvfb.sh --without-glx),
# or one of fewer than 16 bits (--depth 15), whose OpenGL visuals, if any,
# are of another depth than the screen's.
#   refused-display-test.sh ORVINTA_BINARY EXPECTED_REASON
set -euo pipefail

binary=$1
reason=$2
errors=$(mktemp)
trap 'rm -f "$errors"' EXIT

status=0
timeout --signal=KILL 5 "$binary" 2>"$errors" || status=$?
message=$(cat "$errors")
if [[ $status -ne 1 ]]; then
  echo "FAIL: status $status, expected 1 (137 means still running after 5 s)" >&2
  echo "$message" >&2
  exit 1
fi
if [[ $(wc -l <"$errors") -ne 1 ]] || ! grep -qF "display \"$DISPLAY\" $reason" <<<"$message"; then
  echo "FAIL: not one line naming the display and \"$reason\": $message" >&2
  exit 1
fi
echo "PASS: status 1 and: $message"
