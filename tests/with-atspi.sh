#!/usr/bin/env bash
# Runs a command in an accessibility session of its own, as a desktop with a
# screen reader has one: a private D-Bus session bus with the AT-SPI bus and
# registry on it. The session bus starts no service on demand: what else the
# machine has installed (the desktop portal, say) stays out of the session.
# Run it inside with-xvfb.sh: the AT-SPI bus launcher publishes its address
# on the X display too.
#   with-atspi.sh COMMAND [ARG...]
set -euo pipefail

if [[ ${1:-} != --in-session ]]; then
  # shellcheck source=private-session-bus.sh
  . "$(dirname "$0")/private-session-bus.sh"
  config=$(mktemp -d)
  trap 'rm -rf "$config"' EXIT
  mkdir "$config/services"
  private_session_bus_config unix:tmpdir=/tmp "$config/services" >"$config/bus.conf"
  status=0
  env -u NO_AT_BRIDGE dbus-run-session --config-file="$config/bus.conf" -- "$0" --in-session "$@" ||
    status=$?
  exit "$status"
fi
shift
launcher=/usr/libexec/at-spi-bus-launcher
"$launcher" --launch-immediately 2>/dev/null &
launcher_pid=$!
trap 'kill "$launcher_pid" 2>/dev/null || true; wait "$launcher_pid" 2>/dev/null || true' EXIT
# The launcher owns its name on the session bus once its bus is up.
for _ in $(seq 100); do
  if dbus-send --session --print-reply --dest=org.freedesktop.DBus / \
    org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus 2>/dev/null | grep -q true; then
    break
  fi
  sleep 0.05
done
status=0
"$@" || status=$?
exit "$status"
