#!/usr/bin/env bash
# Runs a command against a private Xvfb server that lives exactly as long as
# the command. Each caller gets its own server, so windows opened by parallel
# tests never race each other on one display. Like a desktop's server, it
# does not reset between clients: a program that asks the server something
# and disconnects before opening its window must find the server as it was.
# The screen is large enough for the window at twice the normal scale, or
# the size --screen gives (a small touch screen, a laptop's), 24 bits deep
# or as deep as --depth says. With --without-glx the server offers no
# OpenGL, as some remote and VNC displays do; with --vnc it is TigerVNC's
# Xvnc, as remote desktops run, which no viewer is let into.
#   with-xvfb.sh [--without-glx] [--screen WIDTHxHEIGHT] [--depth BITS] [--vnc]
#                COMMAND [ARG...]
set -euo pipefail

server_options=()
screen=2048x2048
depth=24
vnc=false
while [[ $# -gt 0 ]]; do
  case $1 in
  --without-glx)
    server_options+=(-extension GLX)
    shift
    ;;
  --screen)
    screen=${2:?}
    shift 2
    ;;
  --depth)
    depth=${2:?}
    shift 2
    ;;
  --vnc)
    vnc=true
    shift
    ;;
  *) break ;;
  esac
done
if [[ $# -eq 0 ]]; then
  echo "usage: with-xvfb.sh [--without-glx] [--screen WIDTHxHEIGHT] [--depth BITS] [--vnc]" \
    "COMMAND [ARG...]" >&2
  exit 2
fi

workdir=$(mktemp -d)
if $vnc; then
  # Viewers may connect only through a socket in the private folder.
  server=(Xvnc -geometry "$screen" -depth "$depth" -SecurityTypes None -rfbport -1
    -rfbunixpath "$workdir/vnc")
else
  server=(Xvfb -screen 0 "${screen}x${depth}")
fi
"${server[@]}" -displayfd 3 -nolisten tcp -noreset "${server_options[@]}" \
  3>"$workdir/display" 2>"$workdir/xvfb.log" &
xvfb_pid=$!
# The server is asked to end, and made to if it has not within ten seconds:
# a server that hangs as it ends must not hold the test up until its time-out.
cleanup() {
  kill "$xvfb_pid" 2>/dev/null || true
  local state
  for _ in $(seq 100); do
    # Ended, if only a zombie waiting to be reaped.
    state=$(cut -d' ' -f3 "/proc/$xvfb_pid/stat" 2>/dev/null || echo Z)
    [[ $state != Z ]] || break
    sleep 0.1
  done
  kill -KILL "$xvfb_pid" 2>/dev/null || true
  wait "$xvfb_pid" 2>/dev/null || true
  rm -rf "$workdir"
}
trap cleanup EXIT

# Xvfb writes its display number once it accepts connections.
for _ in $(seq 200); do
  [[ -s "$workdir/display" ]] && break
  if ! kill -0 "$xvfb_pid" 2>/dev/null; then
    echo "with-xvfb.sh: ${server[0]} failed to start:" >&2
    cat "$workdir/xvfb.log" >&2
    exit 1
  fi
  sleep 0.05
done
if [[ ! -s "$workdir/display" ]]; then
  echo "with-xvfb.sh: ${server[0]} did not become ready" >&2
  exit 1
fi

DISPLAY=":$(head -n 1 "$workdir/display")"
export DISPLAY
# Windows on the private server are not announced to the desktop's screen
# reader, nor drawn in the desktop's high-contrast look: neither the
# accessibility bridge nor the desktop's settings are reached unless a test
# starts a session of its own (with-atspi.sh, with-desktop-settings.sh).
export NO_AT_BRIDGE=1
unset DBUS_SESSION_BUS_ADDRESS
# Programs under test speak English unless a test asks for another language.
unset LANGUAGE LC_ALL LC_MESSAGES
export LANG=C.UTF-8
export XDG_RUNTIME_DIR=$workdir/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
status=0
"$@" || status=$?
exit "$status"
