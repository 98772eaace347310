#!/usr/bin/env bash
# Runs the program and the UI Automation client (uia_client.cpp) side by side
# in one fresh Wine prefix, in the X display of with-xvfb.sh, and ends with
# the client's status. The program is ended afterwards. With a locale, Wine
# runs in it, which makes its language the Windows user's; the buttons file
# lists the names the client must find, in that language.
#   uia-client-session.sh ORVINTA_EXE UIA_CLIENT_EXE BUTTONS_FILE [LOCALE]
#                                                      e.g. de_DE.UTF-8
set -euo pipefail

program=$1
client=$2
buttons=$3
if [[ -n ${4:-} ]]; then
  export LC_ALL=$4
  unset LANGUAGE
fi
. "$(dirname "$0")/../scripts/lib/wine-prefix.sh"
use_wine_prefix wineserver
wine --version
# A prefix must be complete before anything else runs in it: a server ended
# early leaves a registry without the client's classes.
wineboot -i >/dev/null 2>&1
wineserver -w
wine "$program" >/dev/null 2>&1 &
status=0
timeout 120 wine "$client" "$buttons" || status=$?
exit "$status"
