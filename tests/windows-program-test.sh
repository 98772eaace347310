#!/usr/bin/env bash
# orvinta.exe as Windows sees it: a GUI program (no console window opens)
# with the calculator's icon at seven sizes, version information and an
# application manifest, no link time in its header, and no DLL to ship with
# it: every DLL it imports is one of Windows' own.
#   windows-program-test.sh TOOL_PREFIX PROGRAM.exe    (TOOL_PREFIX: x86_64-w64-mingw32-)
set -euo pipefail
tools=$1
program=$2
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

headers=$("${tools}objdump" -p "$program")
grep -q 'Subsystem.*(Windows GUI)' <<<"$headers" || fail "not a GUI program"
grep -qE '^Time/Date\s+Thu Jan  1 00:00:00 1970' <<<"$headers" ||
  fail "the header carries a link time: $(grep 'Time/Date' <<<"$headers")"

system_dlls=" advapi32 comctl32 comdlg32 gdi32 imm32 kernel32 msvcrt ole32 oleaut32 opengl32 \
shell32 uiautomationcore user32 version winmm ws2_32 "
imports=$(awk '/DLL Name:/ { print $3 }' <<<"$headers")
[[ -n $imports ]] || fail "no imports found"
for dll in $imports; do
  name=$(tr '[:upper:]' '[:lower:]' <<<"${dll%.*}")
  [[ $system_dlls == *" $name "* ]] || fail "it imports $dll, which is not part of Windows"
done

resources=$("${tools}windres" -J coff -i "$program" -O rc)
[[ $(grep -c 'RT_ICON' <<<"$resources") -eq 7 ]] || fail "it does not carry the icon at seven sizes"
grep -q 'RT_GROUP_ICON' <<<"$resources" || fail "it has no icon group"
grep -q 'RT_MANIFEST' <<<"$resources" || fail "it has no manifest"
strings=$(strings -el "$program")
for text in "Orvinta, a small desktop calculator" ProductName ProductVersion; do
  grep -qF "$text" <<<"$strings" || fail "its version information lacks $text"
done

[[ $failures -eq 0 ]] || exit 1
echo "PASS: a GUI program with icon, version information and manifest; imports: $(tr '\n' ' ' <<<"$imports")"
