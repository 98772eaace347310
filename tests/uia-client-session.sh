#!/usr/bin/env bash
# Runs the program and the UI Automation client (uia_client.cpp) side by side
# in one fresh Wine prefix, in the X display of with-xvfb.sh, and ends with
# the client's status. The program is ended afterwards. With a locale, Wine
# runs in it, which makes its language the Windows user's, and the client
# expects the names in that language.
#   uia-client-session.sh ORVINTA_EXE UIA_CLIENT_EXE [LOCALE]   e.g. de_DE.UTF-8
set -euo pipefail

program=$1
client=$2
language=
if [[ -n ${3:-} ]]; then
  export LC_ALL=$3
  unset LANGUAGE
  language=${3%%_*}
fi
prefix=$(mktemp -d)
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
cleanup() {
  wineserver -k 2>/dev/null || true
  rm -rf "$prefix"
}
trap cleanup EXIT
wine --version
# A prefix must be complete before anything else runs in it: a server ended
# early leaves a registry without the client's classes.
wineboot -i >/dev/null 2>&1
wineserver -w
wine "$program" >/dev/null 2>&1 &
status=0
timeout 120 wine "$client" ${language:+"$language"} || status=$?
exit "$status"
