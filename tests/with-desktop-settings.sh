#!/usr/bin/env bash
# Runs a command in a desktop session of its own whose settings a test can
# change for real, as a GNOME desktop changes them: a private D-Bus session
# bus (its socket is also the session's XDG_RUNTIME_DIR/bus), dconf's service
# holding the settings that GSettings' dconf backend reads and writes, and,
# unless --no-portal, the desktop portal with its GTK backend, which passes
# GNOME's settings on. Run it inside with-xvfb.sh: the portal's backend needs
# a display. Nothing is started on demand: the bus activates no service, and
# every process that joined the bus is ended by its PID when the command ends.
# With --kde the session is KDE Plasma's instead (XDG_CURRENT_DESKTOP=KDE),
# its portal backend KDE's.
#   with-desktop-settings.sh [--no-portal | --kde] COMMAND [ARG...]
# The command can switch high contrast with
#   gsettings set org.gnome.desktop.a11y.interface high-contrast true
set -euo pipefail

portal=gtk
case ${1:-} in
--no-portal)
  portal=
  shift
  ;;
--kde)
  portal=kde
  shift
  ;;
esac
if [[ $# -eq 0 ]]; then
  echo "usage: with-desktop-settings.sh [--no-portal | --kde] COMMAND [ARG...]" >&2
  exit 2
fi

workdir=$(mktemp -d)
export HOME=$workdir/home
export XDG_CONFIG_HOME=$workdir/config XDG_CACHE_HOME=$workdir/cache
export XDG_DATA_HOME=$workdir/data XDG_RUNTIME_DIR=$workdir/runtime
export XDG_CURRENT_DESKTOP=GNOME GSETTINGS_BACKEND=dconf
[[ $portal != kde ]] || export XDG_CURRENT_DESKTOP=KDE KDE_FULL_SESSION=true
export XDG_DESKTOP_PORTAL_DIR=$workdir/portals
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_DATA_HOME" "$XDG_DESKTOP_PORTAL_DIR" \
  "$workdir/services"
mkdir -m 700 "$XDG_RUNTIME_DIR"
[[ -z $portal ]] || cp "/usr/share/xdg-desktop-portal/portals/$portal.portal" "$XDG_DESKTOP_PORTAL_DIR/"

# A session bus whose only service folder is empty: what the test does not
# start itself does not run.
# shellcheck source=private-session-bus.sh
. "$(dirname "$0")/private-session-bus.sh"
private_session_bus_config "unix:path=$XDG_RUNTIME_DIR/bus" "$workdir/services" >"$workdir/bus.conf"

started=()
bus_pid=
bus() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus / "$@"
}
end_process() {
  kill "$1" 2>/dev/null || true
  timeout 5 tail --pid="$1" -f /dev/null || kill -KILL "$1" 2>/dev/null || true
}
cleanup() {
  local pid peers=()
  if [[ -n $bus_pid ]]; then
    # Every process on the bus, whoever started it; a name may be gone by
    # the time its process is asked for.
    for name in $(bus org.freedesktop.DBus.ListNames 2>/dev/null | grep -o '":[0-9.]*"' | tr -d '"' || true); do
      pid=$(bus org.freedesktop.DBus.GetConnectionUnixProcessID "string:$name" 2>/dev/null |
        awk '/uint32/ { print $2 }' || true)
      if [[ -n $pid ]]; then
        peers+=("$pid")
      fi
    done
  fi
  for pid in "${peers[@]}" "${started[@]}"; do
    end_process "$pid"
  done
  [[ -z $bus_pid ]] || end_process "$bus_pid"
  rm -rf "$workdir"
}
trap cleanup EXIT

dbus-daemon --nofork --config-file="$workdir/bus.conf" --print-address=3 \
  3>"$workdir/address" 2>"$workdir/bus.log" &
bus_pid=$!
for _ in $(seq 100); do
  [[ -s $workdir/address ]] && break
  sleep 0.05
done
DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$workdir/address")
export DBUS_SESSION_BUS_ADDRESS
[[ -n $DBUS_SESSION_BUS_ADDRESS ]] || {
  echo "with-desktop-settings.sh: the session bus did not start:" >&2
  cat "$workdir/bus.log" >&2
  exit 1
}

# start NAME COMMAND...: starts a service and waits until it owns its name.
start() {
  local name=$1
  shift
  "$@" >"$workdir/$name.log" 2>&1 &
  started+=($!)
  for _ in $(seq 200); do
    if bus org.freedesktop.DBus.NameHasOwner "string:$name" 2>/dev/null | grep -q true; then
      return 0
    fi
    sleep 0.05
  done
  echo "with-desktop-settings.sh: $name did not start:" >&2
  cat "$workdir/$name.log" >&2
  exit 1
}
start ca.desrt.dconf /usr/libexec/dconf-service
if [[ -n $portal ]]; then
  # Where the backend is installed differs between releases: its D-Bus
  # service file says.
  backend=org.freedesktop.impl.portal.desktop.$portal
  start "$backend" "$(sed -n 's/^Exec=//p' "/usr/share/dbus-1/services/$backend.service")"
  start org.freedesktop.portal.Desktop /usr/libexec/xdg-desktop-portal
fi

status=0
"$@" || status=$?
exit "$status"
