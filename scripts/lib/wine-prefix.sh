# shellcheck shell=bash
# A throwaway Wine prefix, sourced by the scripts that run Windows programs
# under Wine, with Wine's debug output off and neither Mono nor Gecko asked
# for. When the script exits, the prefix's server is ended and the prefix
# removed, with the folder the server made for its socket: Debian's Wine
# makes that in TMPDIR, names it in the prefix, and leaves it. (Setting
# TMPDIR instead is no way out: Debian 13's Wine 10 aborts when it is set.)
#   use_wine_prefix WINESERVER   WINESERVER: the Wine server program that
#                                ends the prefix's server
# Sets WINEPREFIX, inside wine_folder, a folder for the script's own files.

use_wine_prefix() {
  wine_server=$1
  wine_folder=$(mktemp -d)
  mkdir "$wine_folder/prefix"
  export WINEPREFIX=$wine_folder/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  trap end_wine_prefix EXIT
}

end_wine_prefix() {
  local socket_folder
  "$wine_server" -k 2>/dev/null || true
  socket_folder=$(cat "$WINEPREFIX/wineserver" 2>/dev/null || true)
  if [[ $socket_folder =~ ^wine-[A-Za-z0-9]+$ ]]; then
    rm -rf "${TMPDIR:-/tmp}/$socket_folder"
  fi
  rm -rf "$wine_folder"
}
