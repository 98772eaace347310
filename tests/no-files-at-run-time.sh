#!/usr/bin/env bash
# Runs a short real session of the program under strace and checks that it
# opens no font file and creates or writes no file: the font is built in and
# the program saves nothing. The GL driver's shader cache is the driver's,
# not the program's, so it is pointed at a private folder that must stay
# empty with the cache turned off; device nodes the driver opens read-write
# are not files.
#   no-files-at-run-time.sh ORVINTA_SESSION ORVINTA_BINARY
set -euo pipefail

session=$1
binary=$2
workdir=$(mktemp -d)
trap 'rm -rf "$workdir"' EXIT
trace=$workdir/trace
mkdir "$workdir/cache"

XDG_CACHE_HOME=$workdir/cache MESA_SHADER_CACHE_DIR=$workdir/cache \
  MESA_SHADER_CACHE_DISABLE=true MESA_GLSL_CACHE_DISABLE=true \
  "$session" --keys "1 2 KP_Add 3 Return" --timeout 60 -- \
  strace -f -qq -o "$trace" -e trace=open,openat,creat,mkdir,mkdirat,rename,renameat,unlink,unlinkat \
  "$binary"

opens=$(grep -E '\bopen(at)?\(' "$trace" || true)
if [[ -z "$opens" ]]; then
  echo "FAIL: strace recorded no open calls at all" >&2
  exit 1
fi

fonts=$(grep -E '\.(ttf|otf|pfb|pcf)|/fonts/' <<<"$opens" || true)
writes=$(grep -E 'O_WRONLY|O_RDWR|O_CREAT|O_TRUNC' "$trace" | grep -vE '"/dev/' || true)
changes=$(grep -E '\b(creat|mkdir|mkdirat|rename|renameat|unlink|unlinkat)\(' "$trace" || true)
cached=$(find "$workdir/cache" -mindepth 1)

status=0
report() {
  if [[ -n "$2" ]]; then
    echo "FAIL: $1:" >&2
    echo "$2" >&2
    status=1
  fi
}
report "the program opened font files" "$fonts"
report "the program opened files for writing" "$writes"
report "the program created, renamed or removed files" "$changes"
report "something was written into the cache folder" "$cached"
if [[ $status -eq 0 ]]; then
  echo "PASS: $(wc -l <<<"$opens") opens, no font file, no file created or written"
fi
exit "$status"
