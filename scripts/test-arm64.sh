#!/usr/bin/env bash
# Cross-builds Orvinta for Debian arm64 and tests it under qemu-user
# (scripts/cross-test-arm64.sh) in a fresh clean chroot of a Debian suite, so
# this machine's own packages stay as they are. Needs root.
#   test-arm64.sh [SUITE]               (bookworm by default)
# Environment: as scripts/test-on-debian.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib/debian-chroot.sh

suite=${1:-bookworm}
require_root
check_suite_name "$suite"
logs=${ORVINTA_DEBIAN_LOGS:-/var/tmp/orvinta-debian-logs}
mkdir -p "$logs"
log=$logs/$suite-arm64.log

started=$(date +%s)
if ! make_base "$suite" >"$logs/$suite-base.log" 2>&1; then
  echo "$suite arm64: the base could not be made, see $logs/$suite-base.log"
  exit 1
fi
root=$(new_root "$suite")
status=0
run_in_root "$root" ./scripts/cross-test-arm64.sh >"$log" 2>&1 || status=$?
remove_root "$root"
result=$([[ $status -eq 0 ]] && echo passed || echo failed)
echo "$suite arm64: $result in $(($(date +%s) - started)) s, log: $log"
exit "$status"
