#!/usr/bin/env bash
# Cross-builds Orvinta for another Debian architecture and tests it under
# qemu-user (scripts/cross-test.sh) in a fresh clean chroot of a Debian
# suite, so this machine's own packages stay as they are. Needs root.
#   test-cross.sh ARCH [SUITE]    ARCH: arm64 or armhf (Debian 12, bookworm,
#                                 by default) or riscv64 (Debian 13, trixie)
# Environment: as scripts/test-on-debian.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib/debian-chroot.sh
. scripts/lib/cross-architecture.sh

if [[ $# -lt 1 || $# -gt 2 ]]; then
  echo "usage: test-cross.sh ARCH [SUITE]" >&2
  exit 2
fi
architecture=$1
cross_architecture "$architecture"
suite=${2:-$cross_default_suite}
require_root
check_suite_name "$suite"
end_with_cleanup
scripts/install-deps.sh --chroots
logs=${ORVINTA_DEBIAN_LOGS:-/var/tmp/orvinta-debian-logs}
mkdir -p "$logs"
log=$logs/$suite-$architecture.log

started=$(date +%s)
interruptibly prepare_cross_root "$suite" "$architecture" "$logs/$suite-$architecture-packages.log" || {
  echo "$suite $architecture: no system to test in, see $logs/$suite-$architecture-packages.log"
  exit 1
}
root=$(new_root "$suite" "$architecture")
status=0
interruptibly run_in_root "$root" "./scripts/cross-test.sh $architecture" >"$log" 2>&1 || status=$?
remove_root "$root"
result=$([[ $status -eq 0 ]] && echo passed || echo failed)
echo "$suite $architecture: $result in $(($(date +%s) - started)) s, log: $log"
exit "$status"
