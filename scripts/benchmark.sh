#!/usr/bin/env bash
# Builds Orvinta and the floor program and measures both, in one private Xvfb
# for each system: start-up time, idle CPU and resident memory, each with its
# ratio to the floor, and on Linux where start-up goes, step by step, and how
# soon a key typed at the first frame shows. On Linux, both at the normal scale and on a desktop at
# 200 % (Xft.dpi 192, as xrdb sets it), each with no session bus (so no
# screen-reader bridge and no desktop settings), in an accessibility session
# (a D-Bus session with the AT-SPI bus, as a desktop with a screen reader
# has), where the bridge starts, in a desktop-settings session (dconf and
# the desktop portal, as GNOME has), where Orvinta listens for high contrast,
# and in an X desktop session (an XSETTINGS manager, as Xfce and MATE have),
# where it follows the theme and the DPI; then how long a key takes to show
# its digit while a hostile desktop floods Orvinta with settings, its idle
# CPU before and after, and the memory it keeps after bursts of a million
# events; the Windows build under Wine against the floor program built for Windows
# with the same libraries.
#   benchmark.sh [linux] [windows]      (both by default)
set -euo pipefail
cd "$(dirname "$0")/.."

systems=("$@")
[[ ${#systems[@]} -gt 0 ]] || systems=(linux windows)
for system in "${systems[@]}"; do
  case $system in
  linux | windows) ;;
  *)
    echo "usage: benchmark.sh [linux] [windows]" >&2
    exit 2
    ;;
  esac
done

scripts/install-deps.sh --tests
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DORVINTA_BUILD_TESTS=ON >/dev/null
cmake --build build --target orvinta orvinta_floor orvinta_picture_floor orvinta_startup \
  orvinta_flood -j "${JOBS:-$(nproc)}" >/dev/null
echo "$(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores, $(uname -m)," \
  "$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"
for system in "${systems[@]}"; do
  echo
  if [[ $system == linux ]]; then
    sfml=$(dpkg-query -W -f='${Version}' libsfml-dev | sed 's/[+~].*//')
    # Where start-up goes, step by step, beside the picture floor.
    timeline=(bench/run-timeline.sh build/orvinta build/bench/orvinta_picture_floor
      build/bench/orvinta_startup)
    for session in none accessibility desktop-settings x-desktop; do
      # The floor neither has a bridge nor follows the desktop's settings;
      # Orvinta does both where the session offers them. Peers are measured
      # once, in the first run.
      case $session in
      none)
        wrapper=()
        label="no session bus"
        ;;
      accessibility)
        wrapper=(tests/with-atspi.sh env PEERS=)
        label="accessibility session, screen-reader bridge on"
        ;;
      desktop-settings)
        wrapper=(tests/with-desktop-settings.sh env PEERS=)
        label="desktop portal and dconf running, high contrast off"
        ;;
      x-desktop)
        # The theme alone: the resource database still sets the scale.
        wrapper=(tests/with-xsettings-manager.sh 'Net/ThemeName "Adwaita"' env PEERS=)
        label="XSETTINGS manager running, theme Adwaita"
        ;;
      esac
      echo "Linux, SFML $sfml, scale 1, $label"
      tests/with-xvfb.sh "${wrapper[@]}" bench/run-benchmark.sh build/orvinta \
        build/bench/orvinta_floor build/bench/orvinta_startup build/bench/orvinta_picture_floor
      echo
      tests/with-xvfb.sh "${wrapper[@]}" "${timeline[@]}"
      echo
      echo "Linux, SFML $sfml, scale 2 (Xft.dpi 192), $label"
      tests/with-xvfb.sh "${wrapper[@]}" bash -c 'echo "Xft.dpi: 192" | xrdb -nocpp -load - &&
        SCALE=2 PEERS="" exec bench/run-benchmark.sh "$@"' scale2 build/orvinta \
        build/bench/orvinta_floor build/bench/orvinta_startup build/bench/orvinta_picture_floor
      echo
      tests/with-xvfb.sh "${wrapper[@]}" bash -c 'echo "Xft.dpi: 192" | xrdb -nocpp -load - &&
        SCALE=2 exec "$@"' scale2 "${timeline[@]}"
      echo
    done
    echo "Linux, SFML $sfml, scale 1, floods from a hostile X desktop (goal: each digit shown" \
      "within 100 ms of its key, idle CPU after as before, and the program's own memory" \
      "within 8 MiB of before after bursts)"
    tests/with-xvfb.sh build/bench/orvinta_flood build/orvinta
  else
    ORVINTA_BUILD_TESTS=ON scripts/build-windows.sh build-windows >/dev/null
    echo "Windows x64 under Wine"
    tests/with-xvfb.sh bench/wine-benchmark.sh build-windows/orvinta.exe \
      build-windows/bench/orvinta_floor.exe build/bench/orvinta_startup \
      build-windows/bench/orvinta_picture_floor.exe
  fi
done
