#!/usr/bin/env bash
# Validates the AppStream metadata, of one file or of an installed tree (as
# lintian does with a package). No error and no warning may be reported, with
# one named exception: url-homepage-missing, which only a homepage the
# project does not have could silence.
#   metainfo-test.sh METAINFO_FILE|ROOT_DIR
set -euo pipefail

metainfo=$1
accepted_warnings='url-homepage-missing'
validate=validate
if [[ -d $metainfo ]]; then
  validate="validate-tree"
fi

status=0
output=$(appstreamcli "$validate" --no-net "$metainfo" 2>&1) || status=$?
echo "$output"

errors=$(grep -E '^[[:space:]]*E:' <<<"$output" || true)
warnings=$(grep -E '^[[:space:]]*W:' <<<"$output" | grep -vE ":[[:space:]]*($accepted_warnings)([[:space:]]|$)" || true)
if [[ -n "$errors$warnings" ]]; then
  echo "FAIL: the metadata has errors or warnings:" >&2
  printf '%s\n' "$errors" "$warnings" | grep . >&2
  exit 1
fi
# A failing status with nothing but accepted warnings is the validator's
# verdict on those warnings; anything else means it could not validate.
if [[ $status -ne 0 ]] && ! grep -qE "^[[:space:]]*W:.*($accepted_warnings)" <<<"$output"; then
  echo "FAIL: appstreamcli ended with status $status" >&2
  exit 1
fi
echo "PASS: no error, no warning but the accepted ($accepted_warnings)"
