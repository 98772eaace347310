#!/usr/bin/env bash
# The zip holds, in one folder named after it, the program, its readme, the
# licence of everything built into the program and what its libraries were
# built from.
#   windows-zip-test.sh ZIP
set -euo pipefail
zip=$1
folder=$(basename "$zip" .zip)
listed=$(cmake -E tar tf "$zip" | grep -v '/$' | sort)
expected=$(sort <<LIST
$folder/README.txt
$folder/licences/FreeType-FTL.txt
$folder/licences/GCC-runtime-copyright.txt
$folder/licences/MinGW-w64-runtime-copyright.txt
$folder/licences/Orvinta-and-Liberation-Sans-OFL.txt
$folder/licences/SFML-license.txt
$folder/licences/linked-libraries.txt
$folder/orvinta.exe
LIST
)
if [[ $listed != "$expected" ]]; then
  echo "FAIL: the zip holds other files than expected:" >&2
  diff <(echo "$expected") <(echo "$listed") >&2 || true
  exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && cmake -E tar xf "$zip")
for line in "SIL OPEN FONT LICENSE Version 1.1" "The FreeType Project LICENSE" \
  "SFML - Copyright (C)" "GCC RUNTIME LIBRARY EXCEPTION" "mingw-w64"; do
  grep -rqF -- "$line" "$work/$folder/licences" || {
    echo "FAIL: no licence text says: $line" >&2
    exit 1
  }
done
echo "PASS: $(basename "$zip"): $(wc -l <<<"$listed") files"
