#!/usr/bin/env bash
# Runs a Windows program under 64-bit Wine in a throwaway Wine prefix of its
# own, with Wine's debug output off, and ends with the program's status.
#   wine-run.sh PROGRAM.exe [ARG...]
# Environment:
#   ORVINTA_WINE_DPI     the desktop's DPI in that prefix (96, Wine's default,
#                        is scale 1; 144 is 150 %), as Windows' display
#                        settings store it
#   ORVINTA_WINE_LOCALE  the locale Wine starts in (de_DE.UTF-8), which gives
#                        the Windows user's language
set -euo pipefail
if [[ $# -eq 0 ]]; then
  echo "usage: wine-run.sh PROGRAM.exe [ARG...]" >&2
  exit 2
fi
. "$(dirname "$0")/lib/wine-prefix.sh"
use_wine_prefix /usr/lib/wine/wineserver64
# Debian's wine wrapper needs the 32-bit Wine; the 64-bit loader runs alone.
if [[ -n ${ORVINTA_WINE_DPI:-} ]]; then
  /usr/lib/wine/wine64 reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD \
    /d "$ORVINTA_WINE_DPI" /f >/dev/null 2>&1
  # The registry is written when the server ends.
  /usr/lib/wine/wineserver64 -w
fi
if [[ -n ${ORVINTA_WINE_LOCALE:-} ]]; then
  export LC_ALL=$ORVINTA_WINE_LOCALE
  unset LANGUAGE
fi
status=0
/usr/lib/wine/wine64 "$@" || status=$?
exit "$status"
