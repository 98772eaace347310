#!/usr/bin/env bash
# Zips FOLDER (inside its parent) into ZIP so that the same files give the
# same bytes: entries in a fixed order with standard modes, no owner and no
# access or change times, every entry dated SOURCE_DATE_EPOCH when it is set.
#   make-zip.sh PARENT FOLDER ZIP
set -euo pipefail
parent=$1
folder=$2
zip=$3
cd "$parent"
find "$folder" -type d -exec chmod 0755 {} +
find "$folder" -type f -exec chmod 0644 {} +
find "$folder" -type f -name '*.exe' -exec chmod 0755 {} +
if [[ -n ${SOURCE_DATE_EPOCH:-} ]]; then
  find "$folder" -exec touch --no-dereference --date="@$SOURCE_DATE_EPOCH" {} +
fi
rm -f "$zip"
# Zip stores local times: UTC makes them the same wherever it runs.
find "$folder" -type f | LC_ALL=C sort | TZ=UTC zip -X -q -9 "$zip" -@
