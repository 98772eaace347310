#!/usr/bin/env bash
# Where no D-Bus session runs, the program must start and close as before:
# no message, status 0, and no bus or accessibility daemon started. With no
# session address set, the D-Bus library would otherwise autolaunch a bus
# through dbus-launch (dbus-x11), whose daemons outlive the program. Nor
# does it load what only talks to a bus: GIO and the screen-reader bridge.
#   no-session-bus-test.sh ORVINTA_SESSION ORVINTA_BINARY
set -euo pipefail

session=$1
binary=$2
workdir=$(mktemp -d)
trap 'rm -rf "$workdir"' EXIT

if ! command -v dbus-launch >/dev/null; then
  echo "FAIL: dbus-launch (dbus-x11) is missing, so an autolaunch could not be seen" >&2
  exit 1
fi

status=0
env -u DBUS_SESSION_BUS_ADDRESS -u XDG_RUNTIME_DIR -u AT_SPI_BUS_ADDRESS -u NO_AT_BRIDGE \
  timeout 60 strace -f -qq -e trace=execve,open,openat -o "$workdir/trace" \
  "$session" --keys "1 KP_Add 2 Return" --expect +:3 -- "$binary" 2>"$workdir/errors" || status=$?
if [[ $status -ne 0 ]]; then
  echo "FAIL: the session ended with status $status" >&2
  cat "$workdir/errors" >&2
  exit 1
fi
if grep -iE "dbus|d-bus|at-spi|atspi|dbind|accessib" "$workdir/errors"; then
  echo "FAIL: the program wrote about D-Bus or accessibility, above" >&2
  exit 1
fi
started=$(grep -oE 'execve\("[^"]*"' "$workdir/trace" | sed 's/execve("//; s/"$//' |
  grep -vxF -e "$session" -e "$binary" || true)
if [[ -n $started ]]; then
  echo "FAIL: the session started other programs: $started" >&2
  exit 1
fi
loaded=$(grep -oE '"[^"]*/lib(gio-2\.0|atk-bridge-2\.0|dbus-1|atspi)\.so[^"]*"' "$workdir/trace" |
  sort -u || true)
if [[ -n $loaded ]]; then
  echo "FAIL: the program loaded libraries that only talk to a session bus: $loaded" >&2
  exit 1
fi
echo "PASS: status 0, nothing said of D-Bus, no other program started, no bus library loaded"
