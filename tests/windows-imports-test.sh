#!/usr/bin/env bash
# orvinta.exe must run on a bare Windows: every DLL it imports must be one of
# Windows' own, none of the compiler's or a library's.
#   windows-imports-test.sh OBJDUMP PROGRAM.exe
set -euo pipefail
objdump=$1
program=$2
system_dlls=" advapi32 comctl32 comdlg32 gdi32 imm32 kernel32 msvcrt ole32 oleaut32 opengl32 \
shell32 user32 version winmm ws2_32 "
imports=$("$objdump" -p "$program" | awk '/DLL Name:/ { print $3 }')
[[ -n $imports ]] || { echo "FAIL: no imports found in $program" >&2; exit 1; }
status=0
for dll in $imports; do
  name=$(tr '[:upper:]' '[:lower:]' <<<"${dll%.*}")
  if [[ $system_dlls != *" $name "* ]]; then
    echo "FAIL: $(basename "$program") imports $dll, which is not part of Windows" >&2
    status=1
  fi
done
echo "imports: $(tr '\n' ' ' <<<"$imports")"
exit "$status"
