#!/usr/bin/env bash
# Writes the installer's own texts in every language of po/LINGUAS as NSIS
# language strings, taken from the same translations as the program's: the
# Start-menu shortcut's description is the desktop entry's comment, read
# from the entry itself.
#   installer-strings.sh DESKTOP_ENTRY PO_DIR OUTPUT.nsh
set -euo pipefail
po_dir=$2
output=$3
description=$(sed -n 's/^Comment=//p' "$1")
if [[ -z $description ]]; then
  echo "installer-strings.sh: $1 has no Comment" >&2
  exit 1
fi

# NSIS's names for the languages.
declare -A nsis=([de]=GERMAN [es]=SPANISH [fr]=FRENCH [it]=ITALIAN [ja]=JAPANESE [nl]=DUTCH
  [pl]=POLISH [pt_BR]=PORTUGUESEBR [ru]=RUSSIAN [uk]=UKRAINIAN [zh_CN]=SIMPCHINESE)

# translation PO_FILE MSGID: the message's translation in the catalogue.
translation() {
  # shellcheck disable=SC2016 # expanded by the shell msgexec starts
  MSGID=$2 msgexec -i "$1" sh -c '[ "$MSGEXEC_MSGID" = "$MSGID" ] && cat; true'
}

{
  echo "; Generated from $po_dir at build time; do not edit."
  echo "LangString ShortcutDescription \${LANG_ENGLISH} \"$description\""
  while read -r language <&3; do
    name=${nsis[$language]:?"no NSIS language for $language"}
    text=$(translation "$po_dir/$language.po" "$description")
    if [[ -z $text || $text == *'"'* ]]; then
      echo "installer-strings.sh: $language has no usable translation of: $description" >&2
      exit 1
    fi
    echo "LangString ShortcutDescription \${LANG_$name} \"$text\""
  done 3< <(grep -v '^#' "$po_dir/LINGUAS")
} >"$output"
