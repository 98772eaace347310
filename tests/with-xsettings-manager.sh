#!/usr/bin/env bash
# Runs a command on the current X display while Debian's xsettingsd, a real
# XSETTINGS manager such as Xfce's or MATE's, publishes these settings (its
# configuration's lines), and ends the manager by its PID afterwards.
#   with-xsettings-manager.sh SETTINGS COMMAND [ARG...]
# e.g. with-xsettings-manager.sh 'Net/ThemeName "Adwaita"' bench/run-benchmark.sh ...
set -euo pipefail
if [[ $# -lt 2 ]]; then
  echo "usage: with-xsettings-manager.sh SETTINGS COMMAND [ARG...]" >&2
  exit 2
fi
workdir=$(mktemp -d)
printf '%s\n' "$1" >"$workdir/xsettingsd.conf"
shift
xsettingsd -c "$workdir/xsettingsd.conf" 2>"$workdir/xsettingsd.log" &
manager=$!
trap 'kill "$manager" 2>/dev/null || true; wait "$manager" 2>/dev/null || true; rm -rf "$workdir"' EXIT
# The manager is ready once it has taken the screen's settings selection.
for _ in $(seq 200); do
  grep -q 'Took ownership of selection' "$workdir/xsettingsd.log" && break
  sleep 0.05
done
status=0
"$@" || status=$?
exit "$status"
