#!/usr/bin/env bash
# Runs a short real session of the program under strace and checks that it
# opens no font file and opens nothing for writing, the GL driver's own
# shader cache aside: the font is built in and the program saves nothing.
#   no-files-at-run-time.sh ORVINTA_SESSION ORVINTA_BINARY
set -euo pipefail

session=$1
binary=$2
trace=$(mktemp)
trap 'rm -f "$trace"' EXIT

"$session" --keys "1 2 KP_Add 3 Return" --timeout 60 -- \
  strace -f -qq -o "$trace" -e trace=open,openat "$binary"

opens=$(grep -E '\bopen(at)?\(' "$trace" || true)
if [[ -z "$opens" ]]; then
  echo "FAIL: strace recorded no open calls at all" >&2
  exit 1
fi

fonts=$(grep -E '\.(ttf|otf|pfb|pcf)|/fonts/' <<<"$opens" || true)
writes=$(grep -E 'O_WRONLY|O_RDWR|O_CREAT|O_TRUNC' <<<"$opens" | grep -v '/mesa_shader_cache/' || true)

status=0
if [[ -n "$fonts" ]]; then
  echo "FAIL: the program opened font files:" >&2
  echo "$fonts" >&2
  status=1
fi
if [[ -n "$writes" ]]; then
  echo "FAIL: the program opened files for writing:" >&2
  echo "$writes" >&2
  status=1
fi
if [[ $status -eq 0 ]]; then
  echo "PASS: $(wc -l <<<"$opens") opens, no font file, nothing written outside the shader cache"
fi
exit "$status"
