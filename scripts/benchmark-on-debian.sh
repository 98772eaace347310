#!/usr/bin/env bash
# Runs scripts/benchmark.sh linux on clean Debian releases, each in a fresh
# chroot as scripts/test-on-debian.sh makes them (scripts/lib/debian-chroot.sh),
# with the committed tree, and prints each release's tables. Run it on an
# otherwise idle machine: the figures are times and CPU shares. Needs root.
#   benchmark-on-debian.sh SUITE...     e.g. benchmark-on-debian.sh trixie testing
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib/debian-chroot.sh

if [[ $# -eq 0 ]]; then
  echo "usage: benchmark-on-debian.sh SUITE..." >&2
  exit 2
fi
require_root
for suite in "$@"; do
  check_suite_name "$suite"
done
end_with_cleanup
scripts/install-deps.sh --chroots

for suite in "$@"; do
  interruptibly make_base "$suite" >/dev/null
  root=$(new_root "$suite")
  echo "== Debian $suite"
  status=0
  interruptibly run_in_root "$root" "./scripts/benchmark.sh linux" || status=$?
  remove_root "$root"
  [[ $status -eq 0 ]] || exit "$status"
done
