#!/usr/bin/env bash
# A session bus that takes the connection and then never answers, as a hung
# bus daemon does: the program must start, work and close all the same. Its
# first frame waits only a moment for the desktop's answer; the screen-reader
# bridge, which would ask that bus from the main thread, is not started while
# it has not answered, so keys typed once the program has set up after its
# first frame still work; and when it closes, the questions still waiting
# are given up, not waited for.
#   silent-session-bus-test.sh ORVINTA_SESSION ORVINTA_BINARY
set -euo pipefail

session=$1
binary=$2
workdir=$(mktemp -d)
bus_pid=
end_bus() {
  if [[ -n $bus_pid ]]; then
    kill "$bus_pid" 2>/dev/null || true
    wait "$bus_pid" 2>/dev/null || true
  fi
  rm -rf "$workdir"
}
trap end_bus EXIT

# The silent bus: every connection is accepted and held, and nothing is
# ever read from it or written to it.
python3 -c '
import socket, sys
listener = socket.socket(socket.AF_UNIX)
listener.bind(sys.argv[1])
listener.listen(16)
held = []
while True:
    held.append(listener.accept()[0])
' "$workdir/bus" &
bus_pid=$!
for _ in $(seq 100); do
  [[ -S $workdir/bus ]] && break
  sleep 0.05
done
if [[ ! -S $workdir/bus ]]; then
  echo "FAIL: the silent bus did not start" >&2
  exit 1
fi

status=0
env -u XDG_RUNTIME_DIR -u AT_SPI_BUS_ADDRESS -u NO_AT_BRIDGE \
  DBUS_SESSION_BUS_ADDRESS="unix:path=$workdir/bus" \
  timeout 60 "$session" --keys-after 3 --keys "1 KP_Add 2 Return" --expect +:3 -- "$binary" ||
  status=$?
if [[ $status -ne 0 ]]; then
  echo "FAIL: with a silent session bus, the session ended with status $status" >&2
  exit 1
fi
echo "PASS: with a silent session bus, 1+2 showed 3 and the program closed"
