#!/usr/bin/env bash
# Reads orvinta.exe with a real UI Automation client, as Windows screen
# readers do. Debian 12's Wine 8 has no UI Automation client, and its
# mingw-w64 no client interface, so this runs in a clean Debian 13 system
# (scripts/lib/debian-chroot.sh): Debian 13's mingw-w64 builds the client
# (tests/uia_client.cpp) and Wine 10 runs it beside the program in an Xvfb
# of its own. The client lists the display and the 18 buttons, clicks
# 12 + 3 = at the buttons' centres, reads "+15" from the display and must
# receive LiveRegionChanged; with the Windows user's language German, and
# French, it reads the buttons' names in that language (the three runs side
# by side). The names and
# places it expects are the program's own, listed by ORVINTA_TABLES (the
# Linux build's orvinta_tables). Needs root.
#   test-windows-uia.sh ORVINTA_EXE ORVINTA_TABLES
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib/debian-chroot.sh

if [[ $# -ne 2 ]]; then
  echo "usage: test-windows-uia.sh ORVINTA_EXE ORVINTA_TABLES" >&2
  exit 2
fi
require_root
end_with_cleanup
scripts/install-deps.sh --chroots
program=$(realpath "$1")
interruptibly make_base trixie >/dev/null
# The client's compiler and Wine 10 are installed once and kept.
logs=${ORVINTA_DEBIAN_LOGS:-/var/tmp/orvinta-debian-logs}
mkdir -p "$logs"
interruptibly prepare_root trixie uia '
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends \
    g++-mingw-w64-x86-64-posix wine wine64 xvfb xauth' >"$logs/trixie-uia-packages.log" 2>&1 || {
  cat "$logs/trixie-uia-packages.log" >&2
  exit 1
}
root=$(new_root trixie uia)
tree=$(tree_of "$root")
cp "$program" "$tree/orvinta.exe"
for language in en de fr; do
  "$2" buttons "${language#en}" >"$tree/buttons-$language.tsv"
done
# shellcheck disable=SC2016 # expanded by the shell inside the root
interruptibly run_in_root "$root" '
  x86_64-w64-mingw32-g++-posix -std=c++20 -O2 -Wall -Wextra -Werror -static -Isrc \
    -municode -o uia_client.exe tests/uia_client.cpp -luiautomationcore -lole32 -loleaut32 -luuid
  # Each language in a Wine prefix and an X server of its own, side by side:
  # most of each run is Wine waiting.
  for locale in en de_DE.UTF-8 fr_FR.UTF-8; do
    tests/with-xvfb.sh tests/uia-client-session.sh orvinta.exe uia_client.exe \
      "buttons-${locale%%_*}.tsv" "${locale#en}" >"uia-${locale%%_*}.log" 2>&1 &
    echo "$!" >"uia-${locale%%_*}.pid"
  done
  status=0
  for language in en de fr; do
    wait "$(cat "uia-$language.pid")" || { echo "UI Automation in $language failed:"; status=1; }
    cat "uia-$language.log"
  done
  exit "$status"'
