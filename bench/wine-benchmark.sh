#!/usr/bin/env bash
# Measures the Windows build against the Windows floor program under Wine on
# the current X display, as run-benchmark.sh measures the Linux build: both
# run in one Wine prefix made beforehand, with Wine's server kept running
# between them, and the server's CPU time counts as the program's.
#   wine-benchmark.sh ORVINTA.exe FLOOR.exe STARTUP_PROBE PICTURE_FLOOR.exe
set -euo pipefail
bench=$(dirname "$0")
probe=$3

. "$bench/../scripts/lib/wine-prefix.sh"
use_wine_prefix /usr/lib/wine/wineserver64

# A prefix is made once; a server killed before it has written the registry
# leaves it broken, so it is waited for.
/usr/lib/wine/wine64 wineboot -i >/dev/null 2>&1
/usr/lib/wine/wineserver64 -w
/usr/lib/wine/wineserver64 -f -p &
server=$!

# run-benchmark.sh starts each program by one path. Each program's first
# start in a prefix also sets the prefix up for it, so it is not measured.
declare -A programs=([orvinta]=$(realpath "$1") [floor]=$(realpath "$2")
  [picture_floor]=$(realpath "$4"))
for name in "${!programs[@]}"; do
  printf '#!/bin/sh\nexec /usr/lib/wine/wine64 "%s"\n' "${programs[$name]}" >"$wine_folder/$name"
  chmod +x "$wine_folder/$name"
  "$probe" "$wine_folder/$name" >/dev/null
done

/usr/lib/wine/wine64 --version
SERVER_PID=$server PEERS="" "$bench/run-benchmark.sh" "$wine_folder/orvinta" \
  "$wine_folder/floor" "$probe" "$wine_folder/picture_floor"
