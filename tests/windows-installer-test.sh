#!/usr/bin/env bash
# Installs Orvinta with its installer's silent mode into a throwaway Wine
# prefix and checks the program, its readme and licences, the Start-menu
# shortcut with its description in the user's language and the Add/Remove
# Programs entry; then uninstalls silently and checks that all of them are
# gone. With a locale, Wine runs in it, which makes its language the Windows
# user's (German for de_DE.UTF-8); the description expected is the desktop
# entry's comment, in that language as the catalogue in PO_DIR has it.
#   windows-installer-test.sh SETUP.exe VERSION DESKTOP_ENTRY PO_DIR [LOCALE]
set -euo pipefail
setup=$1
version=$2
description=$(sed -n 's/^Comment=//p' "$3")
[[ -n $description ]] || { echo "windows-installer-test.sh: $3 has no Comment" >&2; exit 2; }
if [[ -n ${5:-} ]]; then
  export LC_ALL=$5
  unset LANGUAGE
  language=${5%%.*}
  [[ -f $4/$language.po ]] || language=${language%%_*}
  # shellcheck disable=SC2016 # expanded by the shell msgexec starts
  description=$(MSGID=$description msgexec -i "$4/$language.po" \
    sh -c '[ "$MSGEXEC_MSGID" = "$MSGID" ] && cat; true')
  [[ -n $description ]] || {
    echo "windows-installer-test.sh: $4/$language.po translates no description" >&2
    exit 2
  }
fi
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver64
. "$(dirname "$0")/../scripts/lib/wine-prefix.sh"
use_wine_prefix "$wineserver"
prefix=$WINEPREFIX

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

install_dir="$prefix/drive_c/Program Files/Orvinta"
shortcut="$prefix/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Orvinta.lnk"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Orvinta'

"$wine" "$setup" /S
# The installer hands work to other Wine processes: wait for all of them.
"$wineserver" -w

for file in orvinta.exe README.txt uninstall.exe licences/Orvinta-and-Liberation-Sans-OFL.txt \
  licences/SFML-license.txt licences/FreeType-FTL.txt licences/MinGW-w64-runtime-copyright.txt \
  licences/GCC-runtime-copyright.txt; do
  [[ -f "$install_dir/$file" ]] || fail "not installed: Program Files\\Orvinta\\$file"
done
[[ -f $shortcut ]] || fail "no Start-menu shortcut"
# The shortcut's description: the Shell Link's NAME_STRING, the first string
# after its header, item list and link information.
shortcut_description() {
  python3 - "$1" <<'PYTHON'
import struct, sys
data = open(sys.argv[1], "rb").read()
flags = struct.unpack_from("<I", data, 20)[0]
at = 76
if flags & 0x1:
    at += 2 + struct.unpack_from("<H", data, at)[0]
if flags & 0x2:
    at += struct.unpack_from("<I", data, at)[0]
if flags & 0x4:
    count = struct.unpack_from("<H", data, at)[0]
    wide = flags & 0x80
    text = data[at + 2:at + 2 + count * (2 if wide else 1)]
    print(text.decode("utf-16-le" if wide else "latin-1"))
PYTHON
}
if [[ -f $shortcut ]]; then
  shown=$(shortcut_description "$shortcut")
  [[ $shown == "$description" ]] || fail "the shortcut's description is '$shown'"
fi
# The entry is read once, whole, and every value is checked in that copy,
# so that what a failure prints is what was checked.
entry=$("$wine" reg query "$key" 2>/dev/null | tr -d '\r') || fail "no Add/Remove Programs entry"
check_value() {
  local value
  value=$(awk -v name="$1" '$1 == name { $1 = ""; $2 = ""; sub(/^ +/, ""); print }' <<<"$entry")
  [[ $value == "$2" ]] || fail "$1 is '$value'"
}
check_value DisplayName Orvinta
check_value DisplayVersion "$version"
check_value Publisher Orvinta
check_value DisplayIcon 'C:\Program Files\Orvinta\orvinta.exe'
check_value UninstallString '"C:\Program Files\Orvinta\uninstall.exe"'

"$wine" "$install_dir/uninstall.exe" /S
"$wineserver" -w

[[ ! -e $install_dir ]] || fail "the uninstaller left: $(ls -R "$install_dir")"
[[ ! -e $shortcut ]] || fail "the uninstaller left the Start-menu shortcut"
if "$wine" reg query "$key" >/dev/null 2>&1; then
  fail "the uninstaller left the Add/Remove Programs entry"
fi

if [[ $failures -ne 0 ]]; then
  exit 1
fi
echo "PASS: silent install (shortcut: $description), then silent uninstall of $(basename "$setup")"
