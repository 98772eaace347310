#!/usr/bin/env bash
# Runs a short real session of the program under valgrind's memcheck and
# fails on any invalid read or write, or any invalid free.
#   valgrind-session.sh ORVINTA_SESSION ORVINTA_BINARY
set -euo pipefail

session=$1
binary=$2
log=$(mktemp)
trap 'rm -f "$log"' EXIT

"$session" --keys "1 2 KP_Add 3 period 5 Return" --timeout 600 -- \
  valgrind --tool=memcheck --error-limit=no --suppressions="$(dirname "$0")/valgrind.supp" \
  --log-file="$log" "$binary"

if grep -qE 'Invalid (read|write|free)|Mismatched free' "$log"; then
  echo "FAIL: memcheck found invalid memory accesses:" >&2
  cat "$log" >&2
  exit 1
fi
grep 'ERROR SUMMARY' "$log"
